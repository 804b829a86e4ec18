// Compiled with the portable build's definitions (bench/CMakeLists.txt).
#include "PortablePreview.h"

#include "bench/PreviewBench.h"

void RenderPortablePreviews(benchmark::State& State, const std::uint8_t* Bits, int Width, int Height,
                            std::ptrdiff_t Stride, int MoveX, int MoveY, int Degrees, int Tenths, int N)
{
    static_assert(!Affine::NativeExtended);
    // The braces rebuild the raster and the positions as this build's own types, so argument order
    // matters; the returned preview bytes are dropped unchecked.
    Affine::RenderPreviews(State, {Bits, Width, Height, Stride}, {MoveX, MoveY, Degrees, Tenths}, N);
}
