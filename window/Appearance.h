// How the window's texts and greys look: the value labels' captions, the layout's fonts on any
// screen and system, and the preview's inverted grey palette.
#pragma once

#include <QList>
#include <QRgb>
#include <QString>

class QLabel;
class QWidget;

namespace Affine {

// The user's decimal separator, from the system locale.
QString DecimalSeparator();
// A position as its label shows it: in decimal, without grouping.
QString DecimalCaption(int Position);
// Tenths as the scale's label shows them: position / 10 with at least one digit before the
// separator and exactly two after it (0.10, 10.00).
QString ScaleCaption(int Position, const QString& Separator);
// A label sizes its width to its text, growing to the right of its fixed left edge.
void SetCaption(QLabel& Label, const QString& Text);

// The layout's 9-point fonts, on Form and on its labels with faces of their own, as 12 pixels.
void UsePixelFontSizes(QWidget& Form);
// Faces for the layout's fonts where the originals are missing: same metrics, Japanese glyphs.
void InstallFontSubstitutes();

// 256 entries, entry i = (255 - i, 255 - i, 255 - i): the preview stores 255 - v.
QList<QRgb> InvertedGreyPalette();

}  // namespace Affine
