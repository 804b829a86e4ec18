// What a view shows on screen, read from a grab of the window in device pixels, so that the same
// checks hold at every screen scale.
#pragma once

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Affine {

// The window as it stands on screen, in device pixels; nothing is painted for the grab. Headless,
// the window's buffer is its screen: a copy of it is what the user would see. (The offscreen
// platform's own window grab mixes logical and device sizes on scaled screens.)
// Without such a buffer there is nothing to read: a failure, never an empty picture that every
// pixel loop would pass over.
inline QImage GrabScreen(QWidget& Window)
{
    const auto* Buffer = Window.backingStore() ? dynamic_cast<const QImage*>(Window.backingStore()->paintDevice())
                                               : nullptr;
    if (!Buffer || Buffer->isNull()) {
        ADD_FAILURE() << "the window has no raster buffer to read the screen from";
        return {};
    }
    return Buffer->copy();
}

// The device pixels of Box in Shot; a failure where Shot does not hold all of them.
inline QImage ShownBox(const QImage& Shot, const QWidget& Box)
{
    const double Scale = Shot.devicePixelRatio();
    const QPoint Origin = Box.mapTo(Box.window(), QPoint(0, 0));
    const QRect Device(int(std::lround(Origin.x() * Scale)), int(std::lround(Origin.y() * Scale)),
                       int(std::lround(Box.width() * Scale)), int(std::lround(Box.height() * Scale)));
    if (Shot.isNull() || !Shot.rect().contains(Device)) {
        ADD_FAILURE() << "the screenshot does not hold " << Box.objectName().toStdString();
        return {};
    }
    return Shot.copy(Device);
}

// The device pixel at the centre of the logical pixel (X, Y) of Box.
inline QRgb ShownPixel(const QImage& Shot, const QWidget& Box, int X, int Y)
{
    const double Scale = Shot.devicePixelRatio();
    const QPoint At = Box.mapTo(Box.window(), QPoint(X, Y));
    return Shot.pixel(int((At.x() + 0.5) * Scale), int((At.y() + 0.5) * Scale));
}

using TExpectedPixel = std::function<QRgb(int X, int Y)>;

// Every device pixel of Box in Shot shows Expected of a logical pixel of the box. At a whole
// scale s that is exactly the pixel (X / s, Y / s), so each logical pixel is an s x s block of its
// own colour; at a fractional scale it is the nearest logical pixel, give or take one where
// rounding places the boundary between two. Nothing is blended either way.
inline testing::AssertionResult ShowsPixels(const QImage& Shot, const QWidget& Box, const TExpectedPixel& Expected)
{
    const double Scale = Shot.devicePixelRatio();
    const bool Whole = Scale == std::floor(Scale);
    const QPoint Origin = Box.mapTo(Box.window(), QPoint(0, 0));
    const int Left = int(std::lround(Origin.x() * Scale)), Top = int(std::lround(Origin.y() * Scale));
    const int Width = int(std::lround(Box.width() * Scale)), Height = int(std::lround(Box.height() * Scale));
    if (Shot.isNull() || Width <= 0 || Height <= 0 || !Shot.rect().contains(QRect(Left, Top, Width, Height)))
        return testing::AssertionFailure() << "the screenshot does not hold " << Box.objectName().toStdString();
    const auto Logical = [&](int Device, int Size) { return std::min(int(std::floor(Device / Scale)), Size - 1); };
    for (int DY = 0; DY < Height; ++DY)
        for (int DX = 0; DX < Width; ++DX) {
            const QRgb Got = Shot.pixel(Left + DX, Top + DY);
            const int X = Logical(DX, Box.width()), Y = Logical(DY, Box.height());
            bool Match = Got == Expected(X, Y);
            for (int NY = std::max(Y - 1, 0); !Whole && !Match && NY <= std::min(Y + 1, Box.height() - 1); ++NY)
                for (int NX = std::max(X - 1, 0); !Match && NX <= std::min(X + 1, Box.width() - 1); ++NX)
                    Match = Got == Expected(NX, NY);
            if (!Match)
                return testing::AssertionFailure()
                       << Box.objectName().toStdString() << " device pixel (" << DX << "," << DY << ") at scale "
                       << Scale << " is #" << std::hex << (Got & 0xFFFFFF) << ", expected #"
                       << (Expected(X, Y) & 0xFFFFFF) << std::dec << " of logical pixel (" << X << "," << Y << ")";
        }
    return testing::AssertionSuccess();
}

}  // namespace Affine
