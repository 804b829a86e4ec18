// Errors raised inside a handler end that handler only: the message is shown in an error box
// titled with the application's name once the handler has returned, and the program goes on.
#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace Affine {

// Where the message of a caught exception goes; the default shows a modal error box.
using TErrorReporter = std::function<void(const QString& Title, const QString& Message)>;
void SetErrorReporter(TErrorReporter Reporter);

void ReportException(std::exception_ptr Error);

template <typename Handler>
void RunHandler(Handler&& Body)
{
    try {
        Body();
    } catch (...) {
        ReportException(std::current_exception());
    }
}

}  // namespace Affine
