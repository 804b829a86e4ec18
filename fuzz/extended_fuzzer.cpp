// Fuzzes the extended arithmetic in integers against the x87 itself: a chain of operations on the
// input's numbers, which must give the same bits at every step, and the same store, truncation and
// rounding to integers. Only where long double is the x87's format; elsewhere it checks nothing.
#include <cstdint>
#include <limits>

#include "fuzz/FuzzInput.h"
#include "tests/support/NativeX87.h"

using namespace Affine;
using namespace Affine::Testing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if constexpr (std::numeric_limits<long double>::digits == 64) {
        TReader In(Data, Size);
        const double First = In.Real();
        TSoftExtended S(First);
        long double X = First;
        // Up to eight operations: no chain of doubles that long leaves the x87's exponent range.
        for (int Step = 0; Step < 8; ++Step) {
            const double D = In.Real();
            switch (In.Byte() % 4) {
            case 0: S = S + D; X = X + D; break;
            case 1: S = S - D; X = X - D; break;
            case 2: S = S * D; X = X * D; break;
            default: S = S / D; X = X / D; break;
            }
            if (!SameBits(Native(S), X) || !SameBits(S.ToDouble(), static_cast<double>(X)) ||
                S.TruncToInt32() != X87Truncation(X) || S.RoundToInt64() != X87Rounding(X))
                __builtin_trap();  // the integer form left the x87
        }
    }
    return 0;
}
