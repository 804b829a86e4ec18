// The demonstration window: four track bars set the transformer's parameters; the source view shows
// the picture with the transformed square outlined in red, the preview the framed region resampled.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <array>
#include <memory>

#include "demo/Demonstration.h"

class QLabel;

namespace Ui {
class TForm1;
}

namespace Affine {

class TPaintBox;
class TTrackBar;

class TForm1 : public QWidget, private TDemonstration::THost {
    Q_OBJECT
public:
    explicit TForm1(QWidget* Parent = nullptr);
    ~TForm1() override;

    // The handlers, bound to their components' events by the constructor. TrackBar1Change serves
    // all four track bars and tells them apart by the sender.
    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void TrackBar1Change(QObject* Sender);
    void PaintBox2Paint(QObject* Sender);
    void PaintBox1Paint(QObject* Sender);

    // The two views: the preview (PaintBox1) and the source view (PaintBox2). The other components
    // are found by their names (TrackBar1, Label9, ...).
    TPaintBox* PreviewBox() const;
    TPaintBox* SourceViewBox() const;

    // The objects the window owns besides its components (the model's, the bitmaps seen as
    // images); empty before FormCreate has made them and after FormDestroy.
    const QImage* PreviewBitmap() const { return FPreviewBitmap.get(); }
    const QImage* ViewBitmap() const { return FViewBitmap.get(); }
    const TRotatePoints* RotatePoints() const { return FDemonstration->RotatePoints(); }

private:
    void BindEvents();
    void SeeBitmaps();

    // What the model asks of the window.
    void Fault(const char* Handler) override;
    void ShowValue(std::size_t Bar, int Position) override;
    void RepaintSourceView(const TRect& Change) override;
    void RepaintPreview() override;
    std::unique_ptr<TCanvas> OutlineCanvas(const TPixelRaster& View) override;
    void TransferSourceView() override;
    void TransferPreview() override;

    std::unique_ptr<Ui::TForm1> ui;
    std::array<TTrackBar*, TrackBarRoles.size()> FTrackBars;  // in the order of TrackBarRoles, each bound to its role
    std::unique_ptr<TDemonstration> FDemonstration;
    std::unique_ptr<QImage> FPreviewBitmap;  // the model's bitmaps, as images
    std::unique_ptr<QImage> FViewBitmap;
    QLabel* FChangedValue = nullptr;  // shows its new text at the window's next paint
};

}  // namespace Affine
