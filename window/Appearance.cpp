#include "Appearance.h"

#include <QFont>
#include <QLabel>
#include <QLocale>

#include <algorithm>

#include "raster/ColourTable.h"

namespace Affine {

namespace {

// The layout's Japanese face, which the captions are drawn in.
const QString JapaneseFace = QStringLiteral("ＭＳ ゴシック");

// The width a one-line label needs for Text: its advance and the label's margins.
int OneLineWidth(const QLabel& Label, const QString& Text)
{
    const QMargins Margins = Label.contentsMargins();
    return Label.fontMetrics().horizontalAdvance(Text) + Margins.left() + Margins.right() + 2 * Label.margin();
}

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

}  // namespace

QString DecimalSeparator() { return QLocale::system().decimalPoint(); }

QString ValueCaption(TParameter Parameter, int Position)
{
    return QString::fromStdString(ValueText(Parameter, Position, DecimalSeparator().toStdString()));
}

void SetCaption(QLabel& Label, const QString& Text)
{
    if (Label.text() == Text)
        return;
    Label.setText(Text);
    // The text's advance is what sizeHint() would give a one-line label, at a fraction of the cost.
    // A fixed size, rather than a plain one, also spares every later change of text a request to
    // lay out the window, which has no layout to redo.
    Label.setFixedSize(OneLineWidth(Label, Text), Label.height());
}

void UsePixelFontSizes(QWidget& Form)
{
    UsePixelFontSize(Form);
    for (QLabel* Label : Form.findChildren<QLabel*>())
        if (Label->font().family() != Form.font().family())
            UsePixelFontSize(*Label);
}

void MakeRoomForTranslatedCaptions(QWidget& Form)
{
    const int Margin = 4;  // the layout's, between a component and the window's edge
    QList<QLabel*> Captions;
    for (QLabel* Label : Form.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (Label->font().family() == JapaneseFace)
            Captions << Label;
    std::sort(Captions.begin(), Captions.end(), [](QLabel* A, QLabel* B) { return A->y() < B->y(); });
    for (QLabel* Caption : Captions) {
        Caption->setFont(Form.font());
        const QRect Was = Caption->geometry();
        const int Room = Form.width() - Margin - Was.left();
        const int Needed = OneLineWidth(*Caption, Caption->text());
        QSize Size = Was.size();
        if (!Caption->wordWrap() && Needed > Size.width()) {
            Size.setWidth(std::min(Needed, Room));
            Caption->setWordWrap(Needed > Room);
        }
        if (Caption->wordWrap())
            Size.setHeight(std::max(Was.height(), Caption->heightForWidth(Size.width())));
        else
            Size.setHeight(std::max(Was.height(), Caption->fontMetrics().height()));
        Caption->resize(Size);
        // What stands below it across the same columns moves down as far as it grew, and at least
        // far enough to leave the layout's margin under its text.
        QList<QWidget*> Below;
        const int Bottom = Was.top() + Size.height();
        int Lower = Bottom - (Was.bottom() + 1);
        for (QWidget* Other : Form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (Other != Caption && !Other->isHidden() && Other->y() > Was.top() &&
                Other->x() < Was.left() + Size.width() && Was.left() < Other->x() + Other->width()) {
                Below << Other;
                Lower = std::max(Lower, Bottom + Margin - Other->y());
            }
        if (Lower > 0)
            for (QWidget* Other : Below)
                Other->move(Other->x(), Other->y() + Lower);
    }
    int Bottom = Form.height();
    for (QWidget* Child : Form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!Child->isHidden())
            Bottom = std::max(Bottom, Child->geometry().bottom() + 1 + Margin);
    Form.resize(Form.width(), Bottom);
}

void InstallFontSubstitutes()
{
    // Windows without the Japanese fonts' local names knows MS Gothic by its English one, and Yu
    // Gothic and Meiryo come with every Windows since 8; the rest are Linux's.
    QFont::insertSubstitutions(JapaneseFace,
                               {QStringLiteral("MS Gothic"), QStringLiteral("Yu Gothic"), QStringLiteral("Meiryo"),
                                QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic"),
                                QStringLiteral("Noto Sans CJK JP")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
}

QList<QRgb> InvertedGreyPalette()
{
    const auto Ramp = InvertedGreyRamp();
    return QList<QRgb>(Ramp.begin(), Ramp.end());
}

}  // namespace Affine
