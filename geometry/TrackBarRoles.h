// The four track bars in one table: which bar sets which parameter of the transformer, which label
// shows its value and which labels name it, its range and start, and how its value reads. The window
// builds its handlers and its screen-reader names from it; no part of it needs a widget or the
// extended arithmetic (TrackBarValues.h turns positions into parameters).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "TrackBarLayout.h"  // the bars' ranges, starts and page steps, written from the window's layout

namespace Affine {

// The transformer's parameter that a track bar writes.
enum class TParameter { MoveX, MoveY, Angle, Scale };

struct TTrackBarRole {
    TParameter Parameter;
    const char* TrackBar;    // the components' names in the window's layout
    const char* ValueLabel;  // shows the value
    const char* Marker;      // beside the bar: its name ("X", or the caption itself)
    const char* Heading;     // a caption over several bars that their names begin with, or null
    int Minimum, Maximum, Start, PageStep;
    int PositionsPerUnit;    // 10 where the value is shown in tenths (the scale: 10 reads 1.00)
};

// The role of a bar of the layout, its numbers the layout's.
constexpr TTrackBarRole Role(TParameter Parameter, const char* TrackBar, const char* ValueLabel, const char* Marker,
                             const char* Heading, int PositionsPerUnit)
{
    for (const TTrackBarLayout& L : TrackBarLayouts)
        if (std::string_view(L.Name) == TrackBar)
            return {Parameter, TrackBar, ValueLabel, Marker, Heading, L.Minimum, L.Maximum, L.Start, L.PageStep,
                    PositionsPerUnit};
    throw "a track bar that the window's layout does not have";  // stops the compilation
}

// In the order in which the change handler compares the sender with the bars.
inline constexpr std::array<TTrackBarRole, 4> TrackBarRoles{{
    Role(TParameter::MoveX, "TrackBar1", "Label9", "Label4", "Label3", 1),
    Role(TParameter::MoveY, "TrackBar2", "Label10", "Label5", "Label3", 1),
    Role(TParameter::Angle, "TrackBar3", "Label11", "Label6", nullptr, 1),
    Role(TParameter::Scale, "TrackBar4", "Label12", "Label7", nullptr, 10),
}};

// The four positions: translation in pixels, angle in whole degrees, scale in tenths.
struct TTrackBarPositions {
    int MoveX = 0;
    int MoveY = 0;
    int Degrees = 0;
    int Tenths = 10;

    // The field that holds the position of the bar that writes Parameter.
    static constexpr int TTrackBarPositions::*Field(TParameter Parameter)
    {
        switch (Parameter) {
        case TParameter::MoveX: return &TTrackBarPositions::MoveX;
        case TParameter::MoveY: return &TTrackBarPositions::MoveY;
        case TParameter::Angle: return &TTrackBarPositions::Degrees;
        case TParameter::Scale: return &TTrackBarPositions::Tenths;
        }
        return &TTrackBarPositions::MoveX;
    }
    int Of(TParameter Parameter) const { return this->*Field(Parameter); }
};

// Every bar at its start.
constexpr TTrackBarPositions StartPositions()
{
    TTrackBarPositions Positions;
    for (const TTrackBarRole& R : TrackBarRoles)
        Positions.*TTrackBarPositions::Field(R.Parameter) = R.Start;
    return Positions;
}

// The value as its label shows it: the position in decimal, without grouping; the scale as
// position / 10 with at least one digit before DecimalSeparator and exactly two after it (0.10,
// 10.00). UTF-8.
std::string ValueText(TParameter Parameter, int Position, std::string_view DecimalSeparator);

}  // namespace Affine
