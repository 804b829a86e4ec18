#include "Application.h"

#include <QFont>

#include "HandlerErrors.h"

namespace Affine {

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv)
{
    InstallFontSubstitutes();
}

bool TApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        ReportException(std::current_exception());
        return false;
    }
}

void InstallFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"),
                               {QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"),
                                QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
}

}  // namespace Affine
