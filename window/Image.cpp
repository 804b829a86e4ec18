#include "Image.h"

#include <QPainter>

namespace Affine {

TImage::TImage(QWidget* Parent) : QWidget(Parent) {}

void TImage::SetPictureResource(const QString& Resource)
{
    FResource = Resource;
    FPicture = QImage(Resource);
    if (!FPicture.isNull())
        resize(FPicture.size());
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, FPicture);
}

}  // namespace Affine
