#include "RasterCanvas.h"

#include <cmath>
#include <cstdlib>
#include <utility>

// What follows is Qt's aliased cosmetic stroker, QCosmeticStroker in qtbase's
// src/gui/painting/qcosmeticstroker.cpp, for a solid pen one pixel wide: its drawPath (a path's
// segments and how a closed one joins), clipLine, calcLastPoint, capAdjust and the aliased
// drawLine, each below under a name of its own. The arithmetic is the raster engine's for 64-bit
// processors, on every processor: positions in 26.6 fixed point, steps in 16.16 held in 64 bits, the
// clipping in doubles (built, as every layer, without contracting a multiply and an add into one
// rounding).

namespace Affine {

namespace {

using TFixed = std::int64_t;  // 16.16

enum TCaps { NoCaps = 0, CapBegin = 1, CapEnd = 2 };
enum TDirection {
    TopToBottom = 0x1,
    BottomToTop = 0x2,
    LeftToRight = 0x4,
    RightToLeft = 0x8,
    VerticalMask = 0x3,
    HorizontalMask = 0xc
};

int To26Dot6(double V) { return static_cast<int>(V * 64.); }

TFixed FixedDiv(int X, int Y) { return TFixed(X) * (1 << 16) / Y; }

int SwapCaps(int Caps) { return ((Caps & CapBegin) << 1) | ((Caps & CapEnd) >> 1); }

// A segment in 26.6 fixed point along its major axis (A, rising from A1 to A2) and across it (B).
struct TAxes {
    bool Vertical;
    bool Swapped;  // its ends exchanged to make A rise
    int A1, A2, B1, B2;

    TPoint Point(int A, int B) const { return Vertical ? TPoint{B, A} : TPoint{A, B}; }
    int Direction() const
    {
        return Vertical ? (Swapped ? BottomToTop : TopToBottom) : (Swapped ? RightToLeft : LeftToRight);
    }
};

// False where the segment has no length in 26.6 fixed point.
bool SplitAxes(double X1, double Y1, double X2, double Y2, TAxes& S)
{
    const int FX1 = To26Dot6(X1), FY1 = To26Dot6(Y1), FX2 = To26Dot6(X2), FY2 = To26Dot6(Y2);
    S.Vertical = std::abs(FX2 - FX1) < std::abs(FY2 - FY1);
    if (!S.Vertical && FX1 == FX2)
        return false;
    S.A1 = S.Vertical ? FY1 : FX1, S.A2 = S.Vertical ? FY2 : FX2;
    S.B1 = S.Vertical ? FX1 : FY1, S.B2 = S.Vertical ? FX2 : FY2;
    S.Swapped = S.A1 > S.A2;
    if (S.Swapped) {
        std::swap(S.A1, S.A2);
        std::swap(S.B1, S.B2);
    }
    return true;
}

// B (16.16) at the centre of the pixel row A along the major axis, from B at A1.
TFixed AcrossAt(int A, int A1, TFixed B, TFixed Step)
{
    const int Round = Step > 0 ? 32 : 0;
    return B + (((A * (1 << 6)) + Round - A1) * Step >> 6);
}

// A square cap reaches half a pixel beyond each end it is set on.
void CapAdjust(int Caps, int& Start, int& End, TFixed& Across, TFixed Step)
{
    if (Caps & CapBegin) {
        Start -= 32;
        Across -= Step >> 1;
    }
    if (Caps & CapEnd)
        End += 32;
}

// Cuts the segment where its A coordinate leaves [Min, Max], B following along it; true if it lies
// wholly beyond one end. Forget runs where an end is cut.
template <typename TForget>
bool ClipAxis(double& A1, double& B1, double& A2, double& B2, double Min, double Max, const TForget& Forget)
{
    if (A1 < Min) {
        if (A2 <= Min)
            return true;
        B1 += (B2 - B1) / (A2 - A1) * (Min - A1);
        A1 = Min;
    } else if (A1 > Max) {
        if (A2 >= Max)
            return true;
        B1 += (B2 - B1) / (A2 - A1) * (Max - A1);
        A1 = Max;
    }
    if (A2 < Min) {
        Forget();
        B2 += (B2 - B1) / (A2 - A1) * (Min - A2);
        A2 = Min;
    } else if (A2 > Max) {
        Forget();
        B2 += (B2 - B1) / (A2 - A1) * (Max - A2);
        A2 = Max;
    }
    return false;
}


// One segment's run of pixels along its major axis: A from its first row to End (exclusive), B
// across it in 16.16 at A, moving by Step a row; First and Last its end pixels in drawing order.
struct TRun {
    TAxes Ax;
    TFixed Step = 0, B = 0;
    int A = 0, End = 0;
    TPoint First, Last;
    bool AxisAligned = false;

    // The run of a segment with its caps; LastPixel is the pixel the stroke drew last.
    static TRun Of(const TAxes& Axes, int Caps, TPoint LastPixel)
    {
        TRun R;
        R.Ax = Axes;
        R.Step = FixedDiv(Axes.B2 - Axes.B1, Axes.A2 - Axes.A1);
        R.B = TFixed(Axes.B1) * (1 << 10);
        CapAdjust(Caps, R.Ax.A1, R.Ax.A2, R.B, R.Step);
        R.A = (R.Ax.A1 + 32) >> 6;
        R.End = (R.Ax.A2 + 32) >> 6;
        // Where the cap rounded away from the last pixel the stroke drew, start on it again.
        if ((Caps & CapBegin) && (Axes.Vertical ? LastPixel.Y : LastPixel.X) == R.A + 1)
            ++R.A;
        if (R.Empty())
            return R;
        R.B = AcrossAt(R.A, R.Ax.A1, R.B, R.Step);
        R.First = Axes.Point(R.A, int(R.B >> 16));
        R.Last = Axes.Point(R.End - 1, int((R.B + (R.End - R.A - 1) * R.Step) >> 16));
        if (Axes.Swapped)
            std::swap(R.First, R.Last);
        R.AxisAligned = std::abs(R.Step) < (1 << 14);
        return R;
    }

    bool Empty() const { return A == End; }

    // Where the run meets the previous segment's last pixel (drawn going PreviousDirection): no
    // pixel twice at the joint and none missing.
    void Join(TPoint Previous, int PreviousDirection, bool PreviousAxisAligned)
    {
        const int Direction = Ax.Direction();
        const int DX = std::abs(Previous.X - First.X), DY = std::abs(Previous.Y - First.Y);
        if (First == Previous)
            DropJoint();
        else if (PreviousDirection != Direction &&
                 ((AxisAligned && PreviousAxisAligned && Previous.X != First.X && Previous.Y != First.Y) ||
                  DX > 1 || DY > 1))
            TakeJoint();
        else if (PreviousDirection == Direction && DX <= 1 && DY > 1)
            ShiftAcross();
    }

    template <typename TPlot>
    void Plot(const TPlot& Pixel)
    {
        do {
            const TPoint P = Ax.Point(A, int(B >> 16));
            Pixel(P.X, P.Y);
            B += Step;
        } while (++A < End);
    }

private:
    // The joint is drawn already.
    void DropJoint()
    {
        if (Ax.Swapped) {
            --End;
        } else {
            ++A;
            B += Step;
        }
    }
    // A pixel would be missing at the joint: take one more.
    void TakeJoint()
    {
        if (Ax.Swapped) {
            ++End;
        } else {
            --A;
            B -= Step;
        }
    }
    // Running on beside the previous segment in the same direction: half a step across. (The
    // engine's case for ends between pixels: no whole-pixel outline in the tests reaches it.)
    void ShiftAcross()
    {
        B += Step >> 1;
        const int LastAcross = int((Ax.Swapped ? B : B + (End - A - 1) * Step) >> 16);
        Last = Ax.Vertical ? TPoint{LastAcross, Last.Y} : TPoint{Last.X, LastAcross};
    }
};

}  // namespace

void TRasterCanvas::Pixel(int X, int Y)
{
    if (X < 0 || X >= FTarget.Width || Y < 0 || Y >= FTarget.Height)
        return;
    FTarget.Row(Y)[X] = FPen;
}


// Clips the segment to the target and a pixel around it, across then down; true if nothing of it
// is left. A cut end forgets the stroke's last pixel.
bool TRasterCanvas::Clip(double& X1, double& Y1, double& X2, double& Y2, TStroke* S) const
{
    const auto Forget = [S] {
        if (S)
            S->LastPixel.X = INT_MIN;
    };
    if (!std::isfinite(X1) || !std::isfinite(Y1) || !std::isfinite(X2) || !std::isfinite(Y2))
        return true;
    if (ClipAxis(X1, Y1, X2, Y2, -1, FTarget.Width + 1, Forget) ||
        ClipAxis(Y1, X1, Y2, X2, -1, FTarget.Height + 1, Forget)) {
        Forget();
        return true;
    }
    return false;
}

// The direction and last pixel of the segment that closes a contour, so that its first segment
// joins it without a gap or a repeated pixel.
void TRasterCanvas::LastPointOf(TStroke& S, double X1, double Y1, double X2, double Y2) const
{
    S.LastPixel = {INT_MIN, INT_MIN};
    TAxes Ax;
    if (Clip(X1, Y1, X2, Y2, nullptr) || !SplitAxes(X1, Y1, X2, Y2, Ax))
        return;
    const TFixed Step = FixedDiv(Ax.B2 - Ax.B1, Ax.A2 - Ax.A1);
    const int First = (Ax.A1 + 32) >> 6, End = (Ax.A2 + 32) >> 6;
    if (First == End)
        return;
    const TFixed B = AcrossAt(First, Ax.A1, TFixed(Ax.B1) * (1 << 10), Step);
    S.LastPixel = Ax.Swapped ? Ax.Point(First, int(B >> 16))
                             : Ax.Point(End - 1, int((B + (End - First - 1) * Step) >> 16));
    S.LastDirection = Ax.Direction();
    S.LastAxisAligned = std::abs(Step) < (1 << 14);
}

// One segment, stepping one pixel along its major axis.
void TRasterCanvas::Segment(TStroke& S, double X1, double Y1, double X2, double Y2, int Caps)
{
    TAxes Ax;
    if (Clip(X1, Y1, X2, Y2, &S) || !SplitAxes(X1, Y1, X2, Y2, Ax))
        return;
    const int Direction = Ax.Direction();
    if (Ax.Swapped)
        Caps = SwapCaps(Caps);
    // Turning back along the same axis: the pixel where the two meet belongs to this segment too.
    if ((S.LastDirection ^ (Ax.Vertical ? VerticalMask : HorizontalMask)) == Direction)
        Caps |= Ax.Swapped ? CapEnd : CapBegin;
    TRun Run = TRun::Of(Ax, Caps, S.LastPixel);
    if (Run.Empty())
        return;
    if (S.LastPixel.X > INT_MIN)
        Run.Join(S.LastPixel, S.LastDirection, S.LastAxisAligned);
    S.LastDirection = Direction;
    S.LastAxisAligned = Run.AxisAligned;
    Run.Plot([this](int X, int Y) { Pixel(X, Y); });
    S.LastPixel = Run.Last;
}

// A path of straight segments through Points, closed back to its first point if ImplicitClose.
// A path whose last point is its first is closed as well, and, like an implicitly closed one, has
// no caps: its ends join.
void TRasterCanvas::Path(std::span<const TPoint> Points, bool ImplicitClose)
{
    if (Points.size() < 2)
        return;
    const auto X = [&](std::size_t I) { return double(Points[I].X); };
    const auto Y = [&](std::size_t I) { return double(Points[I].Y); };
    const std::size_t Count = Points.size();
    TStroke S;
    const bool EndsAtStart = X(0) == X(Count - 1) && Y(0) == Y(Count - 1);
    const bool Closed = ImplicitClose || EndsAtStart;
    int Caps = Closed ? NoCaps : CapBegin;
    if (Closed) {
        const std::size_t Before = EndsAtStart && Count > 2 ? Count - 2 : Count - 1;
        LastPointOf(S, X(Before), Y(Before), X(0), Y(0));
    }
    // (The engine lets a segment shorter than a pixel that drew nothing pass its start on to the
    // next; between whole-pixel points no segment is that short but an empty one, which it passes on
    // unchanged.)
    for (std::size_t I = 1; I < Count; ++I) {
        if (!Closed && I == Count - 1)
            Caps |= CapEnd;
        Segment(S, X(I - 1), Y(I - 1), X(I), Y(I), Caps);
        Caps = NoCaps;
    }
    if (ImplicitClose)
        Segment(S, X(Count - 1), Y(Count - 1), X(0), Y(0), NoCaps);
}

// As the window's canvas draws a polyline: the segments, then every point but the last.
void TRasterCanvas::Polyline(std::span<const TPoint> Points)
{
    if (Points.size() < 2)
        return;
    Path(Points, false);
    for (const TPoint& P : Points.first(Points.size() - 1))
        Pixel(P.X, P.Y);
}

// As the window's canvas draws a polygon: the closed outline, then every vertex. (The raster
// engine draws an axis-aligned rectangle given in one particular order by another route; a turned
// and scaled square never comes in that order, so it is not followed here.)
void TRasterCanvas::Polygon(std::span<const TPoint> Points)
{
    if (Points.size() < 2)
        return;
    Path(Points, true);
    for (const TPoint& P : Points)
        Pixel(P.X, P.Y);
}

}  // namespace Affine
