#include "HandlerErrors.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>

namespace Affine {

namespace {

void ShowErrorBox(const QString& Title, const QString& Message)
{
    QMessageBox::critical(QApplication::activeWindow(), Title, Message);
}

TErrorReporter& Reporter()
{
    static TErrorReporter Current = ShowErrorBox;
    return Current;
}

QString MessageOf(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& E) {
        return QString::fromLocal8Bit(E.what());
    } catch (...) {
        return QStringLiteral("Unknown error.");
    }
}

}  // namespace

void SetErrorReporter(TErrorReporter NewReporter) { Reporter() = std::move(NewReporter); }

void ReportException(std::exception_ptr Error)
{
    const QString Title = QApplication::applicationDisplayName();
    const QString Message = MessageOf(Error);
    // Queued, so that a box never opens a nested event loop inside a paint.
    QMetaObject::invokeMethod(
        qApp, [Title, Message] { Reporter()(Title, Message); }, Qt::QueuedConnection);
}

}  // namespace Affine
