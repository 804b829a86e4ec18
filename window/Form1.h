// The demonstration window: four track bars set the transformer's parameters; the source view shows
// the picture with the transformed square outlined in red, the preview the framed region resampled.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <array>
#include <memory>

#include "geometry/TrackBarValues.h"

class QLabel;

namespace Ui {
class TForm1;
}

namespace Affine {

class TPaintBox;
class TTrackBar;

class TForm1 : public QWidget {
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

    // The objects the window owns besides its components; empty before FormCreate has made them and
    // after FormDestroy.
    const QImage* PreviewBitmap() const { return FPreviewBitmap.get(); }
    const QImage* ViewBitmap() const { return FViewBitmap.get(); }
    const TRotatePoints* RotatePoints() const { return FRotatePoints.get(); }

private:
    // A track bar of the layout with its role and the label that shows its value.
    struct TTrackBarBinding {
        const TTrackBarRole* Role;
        TTrackBar* Bar;
        QLabel* Value;
    };

    void BindEvents();
    QRect OutlineChange() const;

    std::unique_ptr<Ui::TForm1> ui;
    std::array<TTrackBarBinding, TrackBarRoles.size()> FTrackBars;  // in the order of TrackBarRoles
    std::unique_ptr<QImage> FPreviewBitmap;
    std::unique_ptr<QImage> FViewBitmap;
    std::unique_ptr<TRotatePoints> FRotatePoints;
    QRect FShownOutline;  // the outline's bounds in the view's last transfer; empty before the first
};

}  // namespace Affine
