#include "Form1.h"
#include "ui_Form1.h"

#include <QLabel>
#include <QPainter>
#include <QScopeGuard>

#include <stdexcept>

#include "Accessibility.h"
#include "Appearance.h"
#include "HandlerErrors.h"
#include "HandlerFaults.h"
#include "PainterCanvas.h"
#include "QtRaster.h"
#include "TrackBar.h"
#include "resampling/RenderPreview.h"

namespace Affine {

namespace {

// Draws Picture at the top-left corner of Target. An 8-bit picture of Target's size goes through
// its colour table row by row, without a painter's setup and its conversion.
void DrawPicture(QImage& Target, const QImage& Picture)
{
    if (Picture.format() == QImage::Format_Indexed8 && Target.format() == QImage::Format_RGB32 &&
        Target.size() == Picture.size()) {
        const TColourTable Table = ColourTableOf(Picture);
        uchar* Rows = Target.bits();
        for (int Y = 0; Y < Picture.height(); ++Y)
            ExpandRow(Table, Picture.constScanLine(Y),
                      reinterpret_cast<QRgb*>(Rows + qsizetype(Y) * Target.bytesPerLine()), Picture.width());
        return;
    }
    QPainter(&Target).drawImage(QPoint(0, 0), Picture);
}

// The pixels that an outline through Points covers: Qt's aliased pen keeps within its points.
QRect Bounds(const TPointArray& Points)
{
    QRect Result;
    for (const TPoint& P : Points)
        Result |= QRect(P.X, P.Y, 1, 1);
    return Result;
}

void Fault(const char* Where)
{
    if (HandlerFault)
        HandlerFault(Where);
}

}  // namespace

TForm1::TForm1(QWidget* Parent) : QWidget(Parent), ui(std::make_unique<Ui::TForm1>())
{
    // Before any widget exists: a widget's accessible interface is made once, at its first event.
    InstallAccessibleInterfaces();
    ui->setupUi(this);
    for (std::size_t I = 0; I < TrackBarRoles.size(); ++I)
        FTrackBars[I] = {&TrackBarRoles[I], findChild<TTrackBar*>(QLatin1String(TrackBarRoles[I].TrackBar)),
                         findChild<QLabel*>(QLatin1String(TrackBarRoles[I].ValueLabel))};
    UsePixelFontSizes(*this);
    // The explanation keeps its width and takes the height of its lines as the face wraps them.
    ui->Label8->resize(ui->Label8->width(), ui->Label8->heightForWidth(ui->Label8->width()));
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
    for (const TTrackBarBinding& T : FTrackBars)
        T.Bar->OnChange = [this](QObject* Sender) { RunHandler([&] { TrackBar1Change(Sender); }); };
}

void TForm1::FormCreate(QObject*)
{
    FPreviewBitmap = std::make_unique<QImage>(ui->PaintBox1->size(), QImage::Format_Indexed8);
    Fault("FormCreate");
    ui->PaintBox1->setAttribute(Qt::WA_OpaquePaintEvent);
    FPreviewBitmap->setColorTable(InvertedGreyPalette());

    FViewBitmap = std::make_unique<QImage>(ui->PaintBox2->size(), QImage::Format_RGB32);
    ui->PaintBox2->setAttribute(Qt::WA_OpaquePaintEvent);

    FRotatePoints = std::make_unique<TRotatePoints>();
    FRotatePoints->SetRect({0, 0, ui->PaintBox1->width(), ui->PaintBox1->height()});
    // The four parameters first (FMoveX, FMoveY, FAngle, FScale), then the four value labels.
    for (const TTrackBarBinding& T : FTrackBars)
        WriteParameter(*FRotatePoints, T.Role->Parameter, T.Bar->value());
    for (const TTrackBarBinding& T : FTrackBars)
        SetCaption(*T.Value, ValueCaption(T.Role->Parameter, T.Bar->value()));
}

void TForm1::FormDestroy(QObject*)
{
    FPreviewBitmap.reset();
    FViewBitmap.reset();
    FRotatePoints.reset();
}

void TForm1::TrackBar1Change(QObject* Sender)
{
    Fault("TrackBar1Change");
    if (!FRotatePoints)  // the create handler failed before making it
        throw std::runtime_error("The transformer was not created.");
    // The label shows its new text at the window's next paint, as the thumb does: its paint waits
    // until the repaint below has painted the two views alone.
    QLabel* Changed = nullptr;
    const auto ShowLabelLater = qScopeGuard([&] {
        if (Changed)
            Changed->setUpdatesEnabled(true);  // schedules its paint
    });
    // The first track bar that is the sender (TrackBar1 to TrackBar4, in that order) writes its
    // parameter, then its label.
    for (const TTrackBarBinding& T : FTrackBars) {
        if (Sender != T.Bar)
            continue;
        WriteParameter(*FRotatePoints, T.Role->Parameter, T.Bar->value());
        Changed = T.Value;
        Changed->setUpdatesEnabled(false);
        SetCaption(*Changed, ValueCaption(T.Role->Parameter, T.Bar->value()));
        break;
    }
    ui->PaintBox2->Repaint(OutlineChange());
}

// The part of the source view that the parameters just written can change: the outline as the
// view shows it and the outline that its next paint will draw. Everything else in the view is the
// picture, which the screen already shows. Empty, which repaints the whole view, until the view
// has shown an outline.
QRect TForm1::OutlineChange() const
{
    if (FShownOutline.isEmpty())
        return {};
    // The view's paint has set the centre, which never moves again, so the outline it will draw
    // is the transformation of the points as they stand.
    TPointExArray Results;
    TPointArray Next;
    FRotatePoints->TransformInto(Results, Next);
    return FShownOutline | Bounds(Next);
}

void TForm1::PaintBox2Paint(QObject*)
{
    Fault("PaintBox2Paint");
    if (!FViewBitmap || !FRotatePoints)
        return;  // the create handler failed before making them
    DrawPicture(*FViewBitmap, ui->Image1->Picture());
    {
        QPainter Canvas(FViewBitmap.get());
        FRotatePoints->CalcCenter();
        FRotatePoints->Transform();
        Canvas.setPen(Qt::red);
        TPainterCanvas Outline(Canvas);
        FRotatePoints->Draw(Outline, false);
    }
    ui->PaintBox2->BlockTransfer(*FViewBitmap);
    FShownOutline = Bounds(FRotatePoints->IntResults());
    // The preview next, with the centre and parameters of the outline just drawn.
    ui->PaintBox1->Repaint();
}

void TForm1::PaintBox1Paint(QObject*)
{
    Fault("PaintBox1Paint");
    if (!FPreviewBitmap || !FRotatePoints)
        return;
    FPreviewBitmap->fill(0);  // entry 0 of the inverted palette: white
    const TRect Bounds{0, 0, ui->PaintBox2->width(), ui->PaintBox2->height()};
    RenderPreview(*FRotatePoints, GreyView(ui->Image1->Picture()), Bounds, GreyView(*FPreviewBitmap),
                  ui->PaintBox1->width(), ui->PaintBox1->height());
    ui->PaintBox1->BlockTransfer(*FPreviewBitmap);
}

}  // namespace Affine
