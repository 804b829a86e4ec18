// A picture held with the layout. It keeps the picture's own 8-bit raster, which the views read
// directly, and sizes itself to it. The layout keeps it hidden, so it never paints itself.
#pragma once

#include <QImage>
#include <QWidget>

namespace Affine {

class TImage : public QWidget {
    Q_OBJECT
    // A resource path (":/…"); the picture is read from the program itself, never from a file.
    Q_PROPERTY(QString pictureResource READ PictureResource WRITE SetPictureResource)
public:
    explicit TImage(QWidget* Parent = nullptr);

    const QImage& Picture() const { return FPicture; }
    QString PictureResource() const { return FResource; }
    void SetPictureResource(const QString& Resource);

private:
    QString FResource;
    QImage FPicture;
};

}  // namespace Affine
