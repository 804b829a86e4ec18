#include "HandlerErrors.h"
#include "HandlerFaults.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>

namespace Affine {

std::function<void(const char* Where)> HandlerFault;

namespace {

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

void ReportException(std::exception_ptr Error)
{
    const QString Title = QApplication::applicationDisplayName();
    const QString Message = MessageOf(Error);
    // Queued, so that a box never opens a nested event loop inside a paint.
    QMetaObject::invokeMethod(
        qApp, [Title, Message] { QMessageBox::critical(QApplication::activeWindow(), Title, Message); },
        Qt::QueuedConnection);
}

}  // namespace Affine
