/*
 * Prepares fonts and translation at construction, then wraps each event's delivery in one
 * catch-all.
 */
#include "Application.h"

#include "Appearance.h"
#include "HandlerErrors.h"
#include "Translations.h"

namespace Affine {

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv)
{
    InstallFontSubstitutes();
    InstallTranslation(*this);
}

bool TApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        ReportException(std::current_exception());
        // The receiver's own result is lost with the exception, so the event counts as not
        // handled.
        return false;
    }
}

}  // namespace Affine
