// A view drawn smaller than its pixels on a screen that has fewer device pixels than it has pixels
// (a narrow frame at a device-pixel ratio of 1): each reduced pixel the area average of the pixels
// it covers, so that every pixel counts, and a colour kept wherever it stands under a reduced pixel,
// so that a one-pixel outline stays whole and unbroken at any reduction (a browser's own scaling
// drops whole rows and columns, and the outline with them).
#pragma once

#include <cstdint>

#include "geometry/PointEx.h"
#include "raster/RasterView.h"

namespace Affine {

using TConstPixelRaster = TRasterView<const std::uint32_t>;

// Target's pixels under Part of Source (a rectangle of Source's pixels) made again from Source,
// which Target must not exceed in either direction: each of the four bytes of a pixel the
// average of the pixels under it weighted by the area of each that it covers, rounded to nearest
// (halves up); a pixel under which any pixel is Keep is Keep. Returns the part of Target made.
TRect ReduceArea(const TConstPixelRaster& Source, const TPixelRaster& Target, std::uint32_t Keep, const TRect& Part);

}  // namespace Affine
