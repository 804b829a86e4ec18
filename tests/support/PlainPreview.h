// The resampling written plainly, pixel by pixel, step by step: the oracle the optimised core
// must match byte for byte. It is kept apart from the library's own exact path (ExactPreview) on
// purpose: a fault there would also be the fast path's fallback, and only an independent copy,
// written without the library's shortcuts (its rounding by shifting, its precomputed sine and
// cosine), notices it.
#pragma once

#include "geometry/RotatePoints.h"
#include "raster/RasterView.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

void PlainRenderPreview(const TRotatePoints& Transformer, const TConstGreyRaster& Source,
                        const TRect& Bounds, const TGreyRaster& Target, int Width, int Height);

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
