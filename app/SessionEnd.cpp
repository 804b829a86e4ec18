#include "SessionEnd.h"

#include <QApplication>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace Affine {

#ifdef Q_OS_UNIX

namespace {

int SignalPipe[2] = {-1, -1};

// A signal handler may do next to nothing: one byte into a pipe that the event loop watches.
void OnSignal(int)
{
    const char Byte = 1;
    [[maybe_unused]] const ssize_t Written = ::write(SignalPipe[1], &Byte, 1);
}

}  // namespace

void CatchSessionEndSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0)
        return;  // the program still runs; it just ends the default way on these signals
    struct sigaction Action = {};
    Action.sa_handler = OnSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (const int Signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(Signal, &Action, nullptr);
}

void CloseWindowsWhenTheSessionEnds()
{
    if (SignalPipe[0] < 0)
        return;
    auto* Notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(Notifier, &QSocketNotifier::activated, qApp, [] {
        char Byte;
        [[maybe_unused]] const ssize_t Read = ::read(SignalPipe[0], &Byte, 1);
        QApplication::closeAllWindows();
    });
}

#else
// Elsewhere the system closes the window itself.
void CatchSessionEndSignals() {}
void CloseWindowsWhenTheSessionEnds() {}
#endif

}  // namespace Affine
