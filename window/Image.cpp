/*
 * Reads a picture and fits the widget to it, keeping the old size on failure.
 */
#include "Image.h"

namespace Affine {

TImage::TImage(QWidget* Parent) : QWidget(Parent) {}

void TImage::SetPictureResource(const QString& Resource)
{
    FResource = Resource;
    FPicture = QImage(Resource);
    if (!FPicture.isNull())
        resize(FPicture.size());
}

}  // namespace Affine
