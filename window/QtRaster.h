// 8-bit QImages seen as the resampling core's raster views, and their colour tables.
#pragma once

#include <QImage>

#include "raster/ColourTable.h"
#include "raster/RasterView.h"

namespace Affine {

inline TConstGreyRaster GreyView(const QImage& Image)
{
    return {Image.constBits(), Image.width(), Image.height(), Image.bytesPerLine()};
}

inline TGreyRaster GreyView(QImage& Image)
{
    return {Image.bits(), Image.width(), Image.height(), Image.bytesPerLine()};
}

inline TColourTable ColourTableOf(const QImage& Image)
{
    const QList<QRgb> Colours = Image.colorTable();
    return MakeColourTable({Colours.constData(), std::size_t(Colours.size())});
}

}  // namespace Affine
