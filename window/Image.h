// A picture held with the layout. It keeps the picture's own 8-bit raster, which the views read
// directly, and sizes itself to it.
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
    // The same picture in the display's 32-bit format, converted once: drawing it is a plain copy,
    // where the 8-bit picture would go through its colour table at every paint.
    const QImage& DisplayPicture() const { return FDisplayPicture; }
    QString PictureResource() const { return FResource; }
    void SetPictureResource(const QString& Resource);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString FResource;
    QImage FPicture;
    QImage FDisplayPicture;
};

}  // namespace Affine
