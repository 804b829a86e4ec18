// The demonstration window: four track bars set the transformer's parameters; the source view shows
// the picture with the transformed square outlined in red, the preview the framed region resampled.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

#include "geometry/RotatePoints.h"
#include "ui_Form1.h"

class QLabel;

namespace Affine {

class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* Parent = nullptr);
    ~TForm1() override;

    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void PaintBox1Paint(QObject* Sender);
    void TrackBar1Change(QObject* Sender);
    void PaintBox2Paint(QObject* Sender);

    // The owned objects, for inspection; empty before FormCreate and after FormDestroy.
    const QImage* PreviewBitmap() const { return FPreviewBitmap.get(); }
    const QImage* ViewBitmap() const { return FViewBitmap.get(); }
    const TRotatePoints* RotatePoints() const { return FRotatePoints.get(); }

private:
    void BindEvents();
    QRect OutlineChange() const;

    std::unique_ptr<QImage> FPreviewBitmap;
    std::unique_ptr<QImage> FViewBitmap;
    std::unique_ptr<TRotatePoints> FRotatePoints;
    QRect FShownOutline;  // the outline's bounds in the view's last transfer; empty before the first
};

// A label sizes its width to its text, growing to the right of its fixed left edge.
void SetCaption(QLabel& Label, const QString& Text);
// The user's decimal separator, from the system locale.
QString DecimalSeparator();
// A position as its label shows it: in decimal, without grouping.
QString DecimalCaption(int Position);
// Tenths as the scale's label shows them: position / 10 with at least one digit before the
// separator and exactly two after it (0.10, 10.00).
QString ScaleCaption(int Position, const QString& Separator);
// 256 entries, entry i = (255 - i, 255 - i, 255 - i): the preview stores 255 - v.
QList<QRgb> InvertedGreyPalette();

}  // namespace Affine
