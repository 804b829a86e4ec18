/*
 * Holds one process-wide hook, empty at start; calling it empty throws std::bad_function_call.
 */
#include "FaultInjection.h"

namespace Affine {

std::function<void(const char* Where)> FaultHook;

}  // namespace Affine
