#include "Form1.h"
#include "ui_Form1.h"

#include <QLabel>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>

#include "Accessibility.h"
#include "Appearance.h"
#include "Translations.h"
#include "HandlerErrors.h"
#include "FaultSeam.h"
#include "PainterCanvas.h"
#include "QtRaster.h"
#include "TrackBar.h"

namespace Affine {

namespace {

// The outline's canvas: a painter with a red pen on the view's back buffer, for one paint.
class TOutlinePainter : public TCanvas {
public:
    explicit TOutlinePainter(QImage& View) : FPainter(&View), FCanvas(FPainter) { FPainter.setPen(Qt::red); }

    TBrushStyle BrushStyle() const override { return FCanvas.BrushStyle(); }
    void SetBrushStyle(TBrushStyle Style) override { FCanvas.SetBrushStyle(Style); }
    void Polyline(std::span<const TPoint> Points) override { FCanvas.Polyline(Points); }
    void Polygon(std::span<const TPoint> Points) override { FCanvas.Polygon(Points); }

private:
    QPainter FPainter;
    TPainterCanvas FCanvas;
};

QRect ToQRect(const TRect& R)
{
    return R.Right <= R.Left || R.Bottom <= R.Top ? QRect() : QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

}  // namespace

TForm1::TForm1(QWidget* Parent) : QWidget(Parent), ui(std::make_unique<Ui::TForm1>())
{
    // Before any widget exists: a widget's accessible interface is made once, at its first event.
    InstallAccessibleInterfaces();
    ui->setupUi(this);
    for (std::size_t I = 0; I < TrackBarRoles.size(); ++I) {
        TTrackBar* Bar = FTrackBars[I] = findChild<TTrackBar*>(QLatin1String(TrackBarRoles[I].TrackBar));
        Bar->Role = &TrackBarRoles[I];
        Bar->ValueLabel = findChild<QLabel*>(QLatin1String(TrackBarRoles[I].ValueLabel));
    }
    const QImage& Picture = ui->Image1->Picture();  // 8 bits a pixel, its colours as RGB32 words
    FDemonstration = std::make_unique<TDemonstration>(static_cast<THost&>(*this), GreyView(Picture), ColourTableOf(Picture));
    UsePixelFontSizes(*this);
    // The explanation keeps its width and takes the height of its lines as the face wraps them.
    ui->Label8->resize(ui->Label8->width(), ui->Label8->heightForWidth(ui->Label8->width()));
    if (CaptionsTranslated())
        MakeRoomForTranslatedCaptions(*this);
    DescribeForScreenReaders(*this);
    move(192, 107);
    setFixedSize(size());  // sized to its components; they never move
    BindEvents();
    RunHandler([this] { FormCreate(this); });
    ui->TrackBar1->setFocus();
}

TForm1::~TForm1()
{
    RunHandler([this] { FormDestroy(this); });
}

TPaintBox* TForm1::PreviewBox() const { return ui->PaintBox1; }

TPaintBox* TForm1::SourceViewBox() const { return ui->PaintBox2; }

void TForm1::BindEvents()
{
    ui->PaintBox1->OnPaint = [this](QObject* Sender) { PaintBox1Paint(Sender); };
    ui->PaintBox2->OnPaint = [this](QObject* Sender) { PaintBox2Paint(Sender); };
    for (TTrackBar* Bar : FTrackBars)
        Bar->OnChange = [this](QObject* Sender) { RunHandler([&] { TrackBar1Change(Sender); }); };
}

// The model's bitmaps as images, as far as the create handler has made them: the preview through
// the inverted grey palette, the back buffer in the display's format.
void TForm1::SeeBitmaps()
{
    if (const TGreyRaster Preview = FDemonstration->PreviewBitmap(); Preview.Bits) {
        FPreviewBitmap = std::make_unique<QImage>(Preview.Bits, Preview.Width, Preview.Height, Preview.Stride,
                                                  QImage::Format_Indexed8);
        FPreviewBitmap->setColorTable(InvertedGreyPalette());
    }
    if (const TPixelRaster View = FDemonstration->ViewBitmap(); View.Bits)
        FViewBitmap = std::make_unique<QImage>(reinterpret_cast<uchar*>(View.Bits), View.Width, View.Height,
                                               View.Stride * 4, QImage::Format_RGB32);
}

void TForm1::FormCreate(QObject*)
{
    const auto SeeThem = qScopeGuard([this] { SeeBitmaps(); });  // also what a failed handler made
    TTrackBarPositions Positions;
    for (const TTrackBar* Bar : FTrackBars)
        Positions.*TTrackBarPositions::Field(Bar->Role->Parameter) = Bar->value();
    FDemonstration->FormCreate(ui->PaintBox1->width(), ui->PaintBox1->height(), ui->PaintBox2->width(),
                               ui->PaintBox2->height(), Positions);
    ui->PaintBox1->setAttribute(Qt::WA_OpaquePaintEvent);
    ui->PaintBox2->setAttribute(Qt::WA_OpaquePaintEvent);
    for (const TTrackBar* Bar : FTrackBars)
        SetCaption(*Bar->ValueLabel, ValueCaption(Bar->Role->Parameter, Bar->value()));
}

void TForm1::FormDestroy(QObject*)
{
    FPreviewBitmap.reset();
    FViewBitmap.reset();
    FDemonstration->FormDestroy();
}

void TForm1::TrackBar1Change(QObject* Sender)
{
    // The label shows its new text at the window's next paint, as the thumb does: its paint waits
    // until the repaint has painted the two views alone.
    const auto ShowLabelLater = qScopeGuard([this] {
        if (FChangedValue)
            FChangedValue->setUpdatesEnabled(true);  // schedules its paint
        FChangedValue = nullptr;
    });
    // The first track bar that is the sender (TrackBar1 to TrackBar4, in that order).
    const auto Sent = std::find(FTrackBars.begin(), FTrackBars.end(), Sender);
    std::optional<std::size_t> Bar;
    if (Sent != FTrackBars.end())
        Bar = std::size_t(Sent - FTrackBars.begin());
    FDemonstration->TrackBar1Change(Bar, Bar ? (*Sent)->value() : 0);
}

void TForm1::PaintBox2Paint(QObject*) { FDemonstration->PaintBox2Paint(); }

void TForm1::PaintBox1Paint(QObject*) { FDemonstration->PaintBox1Paint(); }

void TForm1::Fault(const char* Handler)
{
    if (HandlerFault)
        HandlerFault(Handler);
}

void TForm1::ShowValue(std::size_t Bar, int Position)
{
    FChangedValue = FTrackBars[Bar]->ValueLabel;
    FChangedValue->setUpdatesEnabled(false);
    SetCaption(*FChangedValue, ValueCaption(FTrackBars[Bar]->Role->Parameter, Position));
}

void TForm1::RepaintSourceView(const TRect& Change) { ui->PaintBox2->Repaint(ToQRect(Change)); }

void TForm1::RepaintPreview() { ui->PaintBox1->Repaint(); }

std::unique_ptr<TCanvas> TForm1::OutlineCanvas(const TPixelRaster&) { return std::make_unique<TOutlinePainter>(*FViewBitmap); }

void TForm1::TransferSourceView() { ui->PaintBox2->BlockTransfer(*FViewBitmap); }

void TForm1::TransferPreview() { ui->PaintBox1->BlockTransfer(*FPreviewBitmap); }

}  // namespace Affine
