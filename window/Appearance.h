// How the window's texts and greys look: the value labels' captions, the layout's fonts on any
// screen and system, and the preview's inverted grey palette.
#pragma once

#include <QList>
#include <QRgb>
#include <QString>

#include "geometry/TrackBarRoles.h"

class QLabel;
class QWidget;

namespace Affine {

// The user's decimal separator, from the system locale.
QString DecimalSeparator();
// The value of a track bar at Position as its label shows it (ValueText), with the user's separator.
QString ValueCaption(TParameter Parameter, int Position);
// A label sizes its width to its text, growing to the right of its fixed left edge.
void SetCaption(QLabel& Label, const QString& Text);

// The layout's 9-point fonts, on Form and on its labels with faces of their own, as 12 pixels.
void UsePixelFontSizes(QWidget& Form);
// Captions in another language than the window's own (Japanese): in the window's Latin face, each
// as wide as its text up to the window's right margin and wrapped there, what stands below a
// caption that grew taller moved down as far within its column, and Form as tall as what it holds.
void MakeRoomForTranslatedCaptions(QWidget& Form);
// Faces for the layout's fonts where the originals are missing: same metrics, Japanese glyphs.
void InstallFontSubstitutes();

// The inverted grey ramp (InvertedGreyRamp) as Qt's colour table.
QList<QRgb> InvertedGreyPalette();

}  // namespace Affine
