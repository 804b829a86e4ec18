#include "Appearance.h"

#include <QFont>
#include <QLabel>
#include <QLocale>

#include "raster/ColourTable.h"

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
    const QMargins Margins = Label.contentsMargins();
    Label.setFixedSize(Label.fontMetrics().horizontalAdvance(Text) + Margins.left() + Margins.right() +
                           2 * Label.margin(),
                       Label.height());
}

void UsePixelFontSizes(QWidget& Form)
{
    UsePixelFontSize(Form);
    for (QLabel* Label : Form.findChildren<QLabel*>())
        if (Label->font().family() != Form.font().family())
            UsePixelFontSize(*Label);
}

void InstallFontSubstitutes()
{
    // Windows without the Japanese fonts' local names knows MS Gothic by its English one, and Yu
    // Gothic and Meiryo come with every Windows since 8; the rest are Linux's.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"),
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
