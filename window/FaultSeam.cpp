/*
 * Holds the hook that TForm1::Fault checks before calling, as it starts empty.
 */
#include "FaultSeam.h"

namespace Affine {

std::function<void(const char* Where)> HandlerFault;

}  // namespace Affine
