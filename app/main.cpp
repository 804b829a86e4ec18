// The program: one window, run until it is closed. It takes no command line: Qt is handed the
// program's name alone, so options such as -reverse or -stylesheet change nothing. The display
// still comes from the environment (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM, QT_SCALE_FACTOR).
#include <QIcon>

#include "app/SessionEnd.h"
#include "app/Version.h"
#include "window/Application.h"
#include "window/Form1.h"

int main(int argc, char** argv)
{
    Affine::CatchSessionEndSignals();  // before anything that takes time: a signal from here on ends it cleanly
    char Name[] = "affine-demo";
    int Argc = 1;
    char* Argv[] = {argc > 0 && argv[0] ? argv[0] : Name, nullptr};
    Affine::TApplication Application(Argc, Argv);
    Application.setApplicationName(QStringLiteral("AffineDemo"));
    Application.setApplicationVersion(QStringLiteral(AFFINE_FILE_VERSION));
    // Where the desktop draws the caption's icon from the desktop entry (Wayland), it is this one.
    Application.setDesktopFileName(QStringLiteral(AFFINE_APP_ID));
    Application.setWindowIcon(QIcon(QStringLiteral(":/app/icon.xpm")));

    Affine::CloseWindowsWhenTheSessionEnds();
    Affine::TForm1 Form1;
    Form1.show();
    return Application.exec();
}
