// The program: one window, run until it is closed.
#include <QIcon>

#include "app/SessionEnd.h"
#include "app/Version.h"
#include "window/Application.h"
#include "window/Form1.h"

int main(int argc, char** argv)
{
    Affine::TApplication Application(argc, argv);
    Application.setApplicationName(QStringLiteral("AffineDemo"));
    Application.setApplicationVersion(QStringLiteral(AFFINE_FILE_VERSION));
    Application.setWindowIcon(QIcon(QStringLiteral(":/app/icon.xpm")));

    Affine::TForm1 Form1;
    Form1.show();
    Affine::CloseWindowsWhenTheSessionEnds();
    return Application.exec();
}
