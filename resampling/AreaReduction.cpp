#include "resampling/AreaReduction.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Affine {

namespace {

// Along one direction, Source pixels onto Target (Target <= Source) in units of 1 / Target of a
// source pixel: source pixel I spans [I * Target, (I + 1) * Target), reduced pixel X spans
// [X * Source, (X + 1) * Source), so every weight is a whole number and a reduced pixel's add up
// to Source.
struct TSpan {
    int First = 0;               // the first source pixel under the reduced one
    std::vector<int> Weights;    // the area of each, from First on
};

std::vector<TSpan> Spans(int Source, int Target, int From, int To)
{
    std::vector<TSpan> Result;
    for (int X = From; X < To; ++X) {
        const std::int64_t Begin = std::int64_t(X) * Source, End = Begin + Source;
        TSpan Span;
        Span.First = int(Begin / Target);
        for (std::int64_t I = Span.First; I * Target < End; ++I)
            Span.Weights.push_back(int(std::min(End, (I + 1) * Target) - std::max(Begin, I * Target)));
        Result.push_back(std::move(Span));
    }
    return Result;
}

}  // namespace

TRect ReduceArea(const TConstPixelRaster& Source, const TPixelRaster& Target, std::uint32_t Keep, const TRect& Part)
{
    const int W = Source.Width, H = Source.Height, w = Target.Width, h = Target.Height;
    if (IsEmpty(Part) || w <= 0 || h <= 0)
        return {};
    // The reduced pixels that cover any of Part.
    const TRect Made{int(std::int64_t(std::max(Part.Left, 0)) * w / W), int(std::int64_t(std::max(Part.Top, 0)) * h / H),
                     int((std::int64_t(std::min(Part.Right, W)) * w + W - 1) / W),
                     int((std::int64_t(std::min(Part.Bottom, H)) * h + H - 1) / H)};
    if (IsEmpty(Made))
        return {};
    const std::vector<TSpan> Columns = Spans(W, w, Made.Left, Made.Right), Rows = Spans(H, h, Made.Top, Made.Bottom);
    const std::uint64_t Area = std::uint64_t(W) * H, Half = Area / 2;
    for (int Y = Made.Top; Y < Made.Bottom; ++Y) {
        const TSpan& Row = Rows[std::size_t(Y - Made.Top)];
        std::uint32_t* Out = Target.Row(Y);
        for (int X = Made.Left; X < Made.Right; ++X) {
            const TSpan& Column = Columns[std::size_t(X - Made.Left)];
            std::uint64_t Sum[4] = {};
            bool Kept = false;
            for (std::size_t J = 0; J < Row.Weights.size() && !Kept; ++J) {
                const std::uint32_t* In = Source.Row(Row.First + int(J)) + Column.First;
                for (std::size_t I = 0; I < Column.Weights.size(); ++I) {
                    const std::uint32_t Pixel = In[I];
                    if (Pixel == Keep) {
                        Kept = true;
                        break;
                    }
                    const std::uint64_t Weight = std::uint64_t(Row.Weights[J]) * std::uint64_t(Column.Weights[I]);
                    for (int Byte = 0; Byte < 4; ++Byte)
                        Sum[Byte] += Weight * (Pixel >> (8 * Byte) & 0xFFu);
                }
            }
            std::uint32_t Reduced = Keep;
            if (!Kept) {
                Reduced = 0;
                for (int Byte = 0; Byte < 4; ++Byte)
                    Reduced |= std::uint32_t((Sum[Byte] + Half) / Area) << (8 * Byte);
            }
            Out[X] = Reduced;
        }
    }
    return Made;
}

}  // namespace Affine
