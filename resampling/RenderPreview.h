// The preview resampling: every pixel of a Width x Height area of Target is mapped through the
// transformer into Source, sampled bilinearly, and stored inverted (255 - v).
#pragma once

#include "raster/RasterView.h"
#include "geometry/RotatePoints.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

// A pixel whose truncated source position lies outside the half-open Bounds is left untouched.
// Bounds is clipped to Source's extent and the area to Target's, so that no argument can make the
// call read or write outside either raster.
void RenderPreview(const TRotatePoints& Transformer, const TConstGreyRaster& Source,
                   const TRect& Bounds, const TGreyRaster& Target, int Width, int Height);

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
