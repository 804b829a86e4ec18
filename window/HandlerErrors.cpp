#include "HandlerErrors.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>
#include <QStringDecoder>

namespace Affine {

namespace {

// An error's text: UTF-8 where it is that (as this program's own and Linux's are), otherwise the
// system's 8-bit code page (as Windows' run-time library writes it).
QString TextOf(const char* What)
{
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString Text = Utf8(QByteArrayView(What));
    return Utf8.hasError() ? QString::fromLocal8Bit(What) : Text;
}

QString MessageOf(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& E) {
        return TextOf(E.what());
    } catch (...) {
        return QStringLiteral("Unknown error.");
    }
}

// The window the box belongs to: the active one, or, where none is active (the user is in another
// program), the program's shown window, so that the box is never left free behind it.
QWidget* OwnerWindow()
{
    if (QWidget* Active = QApplication::activeWindow())
        return Active;
    for (QWidget* Top : QApplication::topLevelWidgets())
        if (Top->isVisible() && Top->isWindow() && !qobject_cast<QMessageBox*>(Top))
            return Top;
    return nullptr;
}

}  // namespace

void ReportException(std::exception_ptr Error)
{
    const QString Title = QApplication::applicationDisplayName();
    const QString Message = MessageOf(Error);
    // Queued, so that a box never opens a nested event loop inside a paint.
    QMetaObject::invokeMethod(
        qApp, [Title, Message] { QMessageBox::critical(OwnerWindow(), Title, Message); },
        Qt::QueuedConnection);
}

}  // namespace Affine
