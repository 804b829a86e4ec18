#include "Form1.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScopeGuard>

#include <cstdlib>
#include <stdexcept>

#include "Accessibility.h"
#include "HandlerErrors.h"
#ifdef AFFINE_FAULT_INJECTION
#include "FaultInjection.h"
#endif
#include "PainterCanvas.h"
#include "QtRaster.h"
#include "RenderPreview.h"
#include "TrackBarValues.h"

namespace Affine {

namespace {

// The layout is drawn in pixels at 96 dpi, where 9 points are 12 pixels; a pixel size keeps text
// in its place on screens of any density.
void UsePixelFontSize(QWidget& Widget)
{
    QFont Font = Widget.font();
    if (Font.pointSize() == 9) {
        Font.setPixelSize(12);
        Widget.setFont(Font);
    }
}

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

// What each track bar drives, in the order in which the sender is compared: its value label, the
// transformer's parameter, and how its position becomes the parameter and the label's text.
struct TTrackBarRole {
    TTrackBar* Ui::TForm1::*TrackBar;
    QLabel* Ui::TForm1::*Label;
    double TRotatePoints::*Parameter;
    double (*Value)(int Position);
    QString (*Caption)(int Position);
};

double Translation(int Position) { return Position; }
QString UserScaleCaption(int Position) { return ScaleCaption(Position, DecimalSeparator()); }

const TTrackBarRole TrackBarRoles[] = {
    {&Ui::TForm1::TrackBar1, &Ui::TForm1::Label9, &TRotatePoints::FMoveX, Translation, DecimalCaption},
    {&Ui::TForm1::TrackBar2, &Ui::TForm1::Label10, &TRotatePoints::FMoveY, Translation, DecimalCaption},
    {&Ui::TForm1::TrackBar3, &Ui::TForm1::Label11, &TRotatePoints::FAngle, AngleFromPosition, DecimalCaption},
    {&Ui::TForm1::TrackBar4, &Ui::TForm1::Label12, &TRotatePoints::FScale, ScaleFromPosition, UserScaleCaption},
};

// Where a test build injects a handler's error; nothing in the program's own build.
void Fault([[maybe_unused]] const char* Where)
{
#ifdef AFFINE_FAULT_INJECTION
    if (FaultHook)
        FaultHook(Where);
#endif
}

}  // namespace

QList<QRgb> InvertedGreyPalette()
{
    QList<QRgb> Palette(256);
    for (int i = 0; i < 256; ++i)
        Palette[i] = qRgb(255 - i, 255 - i, 255 - i);
    return Palette;
}

QString DecimalSeparator() { return QLocale::system().decimalPoint(); }

QString DecimalCaption(int Position) { return QString::number(Position); }

QString ScaleCaption(int Position, const QString& Separator)
{
    // The quotient has one decimal place, so its text follows from the integer alone.
    const int Magnitude = std::abs(Position);
    return (Position < 0 ? QStringLiteral("-") : QString()) + QString::number(Magnitude / 10) + Separator +
           QString::number(Magnitude % 10) + QLatin1Char('0');
}

void SetCaption(QLabel& Label, const QString& Text)
{
    if (Label.text() == Text)
        return;
    Label.setText(Text);
    // The text's advance is what sizeHint() would give a one-line label, at a fraction of the cost.
    // A fixed size, rather than a plain one, also spares every later change of text a request to
    // lay out the window, which has no layout to redo.
    const QMargins Margins = Label.contentsMargins();
    Label.setFixedSize(Label.fontMetrics().horizontalAdvance(Text) + Margins.left() + Margins.right() +
                           2 * Label.margin(),
                       Label.height());
}

TForm1::TForm1(QWidget* Parent) : QWidget(Parent)
{
    // Before any widget exists: a widget's accessible interface is made once, at its first event.
    InstallAccessibleInterfaces();
    setupUi(this);
    UsePixelFontSize(*this);
    for (QLabel* Label : findChildren<QLabel*>())
        if (Label->font().family() != font().family())
            UsePixelFontSize(*Label);
    // The explanation keeps its width and takes the height of its lines as the face wraps them.
    Label8->resize(Label8->width(), Label8->heightForWidth(Label8->width()));
    DescribeForScreenReaders(*this);
    move(192, 107);
    setFixedSize(size());  // sized to its components; they never move
    BindEvents();
    RunHandler([this] { FormCreate(this); });
    TrackBar1->setFocus();
}

TForm1::~TForm1()
{
    RunHandler([this] { FormDestroy(this); });
}

void TForm1::BindEvents()
{
    PaintBox1->OnPaint = [this](QObject* Sender) { PaintBox1Paint(Sender); };
    PaintBox2->OnPaint = [this](QObject* Sender) { PaintBox2Paint(Sender); };
    for (TTrackBar* TrackBar : {TrackBar1, TrackBar2, TrackBar3, TrackBar4})
        TrackBar->OnChange = [this](QObject* Sender) { RunHandler([&] { TrackBar1Change(Sender); }); };
}

void TForm1::FormCreate(QObject*)
{
    FPreviewBitmap = std::make_unique<QImage>(PaintBox1->size(), QImage::Format_Indexed8);
    Fault("FormCreate");
    PaintBox1->setAttribute(Qt::WA_OpaquePaintEvent);
    FPreviewBitmap->setColorTable(InvertedGreyPalette());

    FViewBitmap = std::make_unique<QImage>(PaintBox2->size(), QImage::Format_RGB32);
    PaintBox2->setAttribute(Qt::WA_OpaquePaintEvent);

    FRotatePoints = std::make_unique<TRotatePoints>();
    FRotatePoints->SetRect({0, 0, PaintBox1->width(), PaintBox1->height()});
    for (const TTrackBarRole& Role : TrackBarRoles)  // the four parameters, then the four labels
        FRotatePoints.get()->*Role.Parameter = Role.Value((this->*Role.TrackBar)->value());
    for (const TTrackBarRole& Role : TrackBarRoles)
        SetCaption(*(this->*Role.Label), Role.Caption((this->*Role.TrackBar)->value()));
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
    // The first track bar that is the sender, in the table's order, writes its parameter and label.
    // The label shows its new text at the window's next paint, as the thumb does; the repaint
    // below paints the two views alone.
    QLabel* Changed = nullptr;
    const auto ShowLabelLater = qScopeGuard([&] {
        if (Changed)
            Changed->setUpdatesEnabled(true);  // schedules its paint
    });
    for (const TTrackBarRole& Role : TrackBarRoles) {
        TTrackBar* TrackBar = this->*Role.TrackBar;
        if (Sender != TrackBar)
            continue;
        FRotatePoints.get()->*Role.Parameter = Role.Value(TrackBar->value());
        Changed = this->*Role.Label;
        Changed->setUpdatesEnabled(false);
        SetCaption(*Changed, Role.Caption(TrackBar->value()));
        break;
    }
    PaintBox2->Repaint(OutlineChange());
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
    DrawPicture(*FViewBitmap, Image1->Picture());
    {
        QPainter Canvas(FViewBitmap.get());
        FRotatePoints->CalcCenter();
        FRotatePoints->Transform();
        Canvas.setPen(Qt::red);
        TPainterCanvas Outline(Canvas);
        FRotatePoints->Draw(Outline, false);
    }
    PaintBox2->BlockTransfer(*FViewBitmap);
    FShownOutline = Bounds(FRotatePoints->IntResults());
    // The preview next, with the centre and parameters of the outline just drawn.
    PaintBox1->Repaint();
}

void TForm1::PaintBox1Paint(QObject*)
{
    Fault("PaintBox1Paint");
    if (!FPreviewBitmap || !FRotatePoints)
        return;
    FPreviewBitmap->fill(0);  // entry 0 of the inverted palette: white
    const TRect Bounds{0, 0, PaintBox2->width(), PaintBox2->height()};
    RenderPreview(*FRotatePoints, GreyView(Image1->Picture()), Bounds, GreyView(*FPreviewBitmap),
                  PaintBox1->width(), PaintBox1->height());
    PaintBox1->BlockTransfer(*FPreviewBitmap);
}

}  // namespace Affine
