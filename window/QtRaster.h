// 8-bit QImages seen as the resampling core's raster views.
#pragma once

#include <QImage>

#include "GreyRaster.h"

namespace Affine {

inline TConstGreyRaster GreyView(const QImage& Image)
{
    return {Image.constBits(), Image.width(), Image.height(), Image.bytesPerLine()};
}

inline TGreyRaster GreyView(QImage& Image)
{
    return {Image.bits(), Image.width(), Image.height(), Image.bytesPerLine()};
}

}  // namespace Affine
