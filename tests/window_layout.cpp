// Prints the window's layout as Qt lays it out when the window is shown (headless): the client
// area's size, then each shown component's rectangle in it, by name, as JSON. The page's layout is
// held against this, the running window, rather than against the file both are made from.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <cstdio>

#include "window/Application.h"
#include "window/Form1.h"

namespace {

QJsonArray Rectangle(const QRect& R) { return {R.x(), R.y(), R.width(), R.height()}; }

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Affine::TApplication Application(argc, argv);
    Affine::TForm1 Form1;
    Form1.show();
    QCoreApplication::processEvents();
    QJsonObject Components;
    for (const QWidget* Component : Form1.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!Component->objectName().isEmpty() && Component->isVisible())
            Components.insert(Component->objectName(), Rectangle(Component->geometry()));
    const QJsonObject Layout{{"client", QJsonArray{Form1.width(), Form1.height()}}, {"components", Components}};
    std::puts(QJsonDocument(Layout).toJson(QJsonDocument::Compact).constData());
    return 0;
}
