// The resampling of one preview pixel exactly as the algorithm states it: the position through the
// transformer in extended precision, truncation, the acceptance test, the neighbours with their
// fallbacks, bilinear interpolation, and 255 - v rounded half to even and stored as its low 8 bits.
// It renders whole previews where the fast path cannot be planned, and every pixel that the fast
// path leaves undecided.
#pragma once

#include <cstdint>

#include "raster/RasterView.h"
#include "geometry/RotatePoints.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

class TExactSampler {
public:
    // Accept is the acceptance rectangle already clipped to Source.
    TExactSampler(const TRotatePoints& Transformer, const TConstGreyRaster& Source, const TRect& Accept);

    // Writes the pixel at (Column, Row) unless its position is rejected.
    void Render(int Column, int Row, std::uint8_t& Out) const;

private:
    const TRotatePoints& FTransformer;
    TSinCos FSinCos;  // of the transformer's angle, computed once
    TConstGreyRaster FSource;
    TRect FAccept;
};

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
