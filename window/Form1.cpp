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
    for (TTrackBar* TrackBar : {ui->TrackBar1, ui->TrackBar2, ui->TrackBar3, ui->TrackBar4})
        TrackBar->OnChange = [this](QObject* Sender) { RunHandler([&] { TrackBar1Change(Sender); }); };
}

TTrackBarPositions TForm1::Positions() const
{
    return {ui->TrackBar1->value(), ui->TrackBar2->value(), ui->TrackBar3->value(), ui->TrackBar4->value()};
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
    const TTrackBarPositions P = Positions();
    SetParameters(*FRotatePoints, P);
    SetCaption(*ui->Label9, DecimalCaption(P.MoveX));
    SetCaption(*ui->Label10, DecimalCaption(P.MoveY));
    SetCaption(*ui->Label11, DecimalCaption(P.Degrees));
    SetCaption(*ui->Label12, ScaleCaption(P.Tenths, DecimalSeparator()));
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
    // The label shows its new text at the window's next paint, as the thumb does; the repaint below
    // paints the two views alone.
    QLabel* Changed = nullptr;
    const auto ShowLabelLater = qScopeGuard([&] {
        if (Changed)
            Changed->setUpdatesEnabled(true);  // schedules its paint
    });
    const auto Caption = [&](QLabel* Label, const QString& Text) {
        Changed = Label;
        Label->setUpdatesEnabled(false);
        SetCaption(*Label, Text);
    };
    // The first track bar that is the sender writes its parameter, then its label.
    if (Sender == ui->TrackBar1) {
        FRotatePoints->FMoveX = ui->TrackBar1->value();
        Caption(ui->Label9, DecimalCaption(ui->TrackBar1->value()));
    } else if (Sender == ui->TrackBar2) {
        FRotatePoints->FMoveY = ui->TrackBar2->value();
        Caption(ui->Label10, DecimalCaption(ui->TrackBar2->value()));
    } else if (Sender == ui->TrackBar3) {
        FRotatePoints->FAngle = AngleFromPosition(ui->TrackBar3->value());
        Caption(ui->Label11, DecimalCaption(ui->TrackBar3->value()));
    } else if (Sender == ui->TrackBar4) {
        FRotatePoints->FScale = ScaleFromPosition(ui->TrackBar4->value());
        Caption(ui->Label12, ScaleCaption(ui->TrackBar4->value(), DecimalSeparator()));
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
    TPointArray Next;
    for (const TPointEx& P : FRotatePoints->Points())
        Next.push_back(PointExToPoint(FRotatePoints->TransformPoint(P)));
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
