// An uncompressed 8-bit BMP file read into a test raster (resampling/Bitmap decodes it).
#pragma once

#include "TestRaster.h"

namespace Affine::Testing {

// False where Path is not such a file; the colour table is not read.
bool ReadBmp(const char* Path, TTestRaster& Picture);

}  // namespace Affine::Testing
