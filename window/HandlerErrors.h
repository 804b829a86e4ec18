// Errors raised inside a handler end that handler only: the message is shown in an error box
// titled with the application's name once the handler has returned, and the program goes on.
#pragma once

#include <exception>

namespace Affine {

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
