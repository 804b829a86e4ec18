// The resampling written plainly, pixel by pixel, step by step: the oracle the optimised core
// must match byte for byte.
#pragma once

#include "window/GreyRaster.h"
#include "geometry/RotatePoints.h"

namespace Affine {

void PlainRenderPreview(const TRotatePoints& Transformer, const TConstGreyRaster& Source,
                        const TRect& Bounds, const TGreyRaster& Target, int Width, int Height);

}  // namespace Affine
