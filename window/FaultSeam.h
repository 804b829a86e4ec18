// A seam for the tests of the handlers' errors: the window calls HandlerFault at the start of each
// of its handlers (and in the create handler after its first object) with the handler's name, and
// whatever it throws is that handler's error. The program never sets it.
#pragma once

#include <functional>

namespace Affine {

extern std::function<void(const char* Where)> HandlerFault;

}  // namespace Affine
