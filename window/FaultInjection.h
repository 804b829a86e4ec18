// Test builds only (the window_faults library): a hook called at the start of each handler of the
// window (and inside the create handler after its first object) with the handler's name; whatever
// it throws is that handler's error. The program's own build has no such hook.
#pragma once

#include <functional>

namespace Affine {

extern std::function<void(const char* Where)> FaultHook;

}  // namespace Affine
