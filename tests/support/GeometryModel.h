// The transformer's arithmetic in the MPFR model of the x87's format (TX87): one rounding to a
// double at each store, extended precision in between, the sine and cosine correctly rounded by
// MPFR. Independent of the code it checks; with a variant that skips or adds one rounding, to show
// which cases tell the two apart.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/PointEx.h"
#include "geometry/TrackBarValues.h"
#include "tests/support/Mpfr.h"

namespace Affine::Testing {

enum class TVariant { AsDescribed, ScaleProductNotStored, RotationProductsStored };

struct TModelSinCos {
    TX87 Sin, Cos;
};

inline TModelSinCos ModelSinCos(double Angle) { return {Sin(TX87(Angle)), Cos(TX87(Angle))}; }

inline TPointEx ModelAdd(const TPointEx& A, const TPointEx& B)
{
    return {(TX87(A.X) + TX87(B.X)).ToDouble(), (TX87(A.Y) + TX87(B.Y)).ToDouble()};
}

inline TPointEx ModelSub(const TPointEx& A, const TPointEx& B)
{
    return {(TX87(A.X) - TX87(B.X)).ToDouble(), (TX87(A.Y) - TX87(B.Y)).ToDouble()};
}

inline TPointEx ModelRotateDelta(const TPointEx& D, const TModelSinCos& SC, TVariant Variant = TVariant::AsDescribed)
{
    if (Variant == TVariant::RotationProductsStored) {
        const auto Stored = [](const TX87& V) { return TX87(V.ToDouble()); };
        return {(Stored(SC.Cos * TX87(D.X)) - Stored(SC.Sin * TX87(D.Y))).ToDouble(),
                (Stored(SC.Sin * TX87(D.X)) + Stored(SC.Cos * TX87(D.Y))).ToDouble()};
    }
    return {(SC.Cos * TX87(D.X) - SC.Sin * TX87(D.Y)).ToDouble(), (SC.Sin * TX87(D.X) + SC.Cos * TX87(D.Y)).ToDouble()};
}

inline TPointEx ModelRotate(const TPointEx& P, const TPointEx& C, const TModelSinCos& SC,
                            TVariant Variant = TVariant::AsDescribed)
{
    return ModelAdd(ModelRotateDelta(ModelSub(P, C), SC, Variant), C);
}

inline TPointEx ModelScale(const TPointEx& P, const TPointEx& C, double Factor, TVariant Variant = TVariant::AsDescribed)
{
    const TPointEx D = ModelSub(P, C);
    if (Variant == TVariant::ScaleProductNotStored)
        return {(TX87(D.X) * TX87(Factor) + TX87(C.X)).ToDouble(), (TX87(D.Y) * TX87(Factor) + TX87(C.Y)).ToDouble()};
    return ModelAdd({(TX87(D.X) * TX87(Factor)).ToDouble(), (TX87(D.Y) * TX87(Factor)).ToDouble()}, C);
}

// Rotation about C, then scaling about C, then the translation.
inline TPointEx ModelTransform(const TPointEx& P, const TPointEx& C, const TModelSinCos& SC, double Scale,
                               double MoveX, double MoveY, TVariant Variant = TVariant::AsDescribed)
{
    return ModelAdd(ModelScale(ModelRotate(P, C, SC, Variant), C, Scale, Variant), {MoveX, MoveY});
}

// Truncation toward zero (finite values).
inline TPoint ModelTruncate(const TPointEx& P)
{
    return {std::int32_t(TX87(P.X).Truncated()), std::int32_t(TX87(P.Y).Truncated())};
}

// The window's parameters at track-bar positions: the degrees times the decimal constant and the
// tenths divided by 10, each in extended precision, stored as doubles.
inline double ModelAngle(int Degrees)
{
    return (TX87(Degrees) * TX87::Decimal("0.017453292519943295769")).ToDouble();
}

inline double ModelScaleFactor(int Tenths) { return (TX87(Tenths) / TX87(10)).ToDouble(); }

// The outline's corners in the source view: the corners of the 64 x 64 square about (32, 32), in
// the order (0, 0), (0, 64), (64, 64), (64, 0), before truncation.
inline std::array<TPointEx, 4> ModelCorners(const TTrackBarPositions& P)
{
    const TModelSinCos SC = ModelSinCos(ModelAngle(P.Degrees));
    const double Scale = ModelScaleFactor(P.Tenths);
    std::array<TPointEx, 4> Corners;
    const TPointEx Square[] = {{0, 0}, {0, 64}, {64, 64}, {64, 0}};
    for (int i = 0; i < 4; ++i)
        Corners[i] = ModelTransform(Square[i], {32, 32}, SC, Scale, P.MoveX, P.MoveY);
    return Corners;
}

}  // namespace Affine::Testing
