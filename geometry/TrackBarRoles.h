// The four track bars in one table: which bar sets which parameter of the transformer, which label
// shows its value and which labels name it, its range and start, and how its value reads. The window
// builds its handlers and its screen-reader names from it; no part of it needs a widget or the
// extended arithmetic (TrackBarValues.h turns positions into parameters).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Affine {

// The transformer's parameter that a track bar writes.
enum class TParameter { MoveX, MoveY, Angle, Scale };

struct TTrackBarRole {
    TParameter Parameter;
    const char* TrackBar;    // the components' names in the window's layout
    const char* ValueLabel;  // shows the value
    const char* Marker;      // beside the bar: its name ("X", or the caption itself)
    const char* Heading;     // a caption over several bars that their names begin with, or null
    int Minimum, Maximum, Start;
    int PositionsPerUnit;    // 10 where the value is shown in tenths (the scale: 10 reads 1.00)
};

// In the order in which the change handler compares the sender with the bars.
inline constexpr std::array<TTrackBarRole, 4> TrackBarRoles{{
    {TParameter::MoveX, "TrackBar1", "Label9", "Label4", "Label3", 0, 360, 148, 1},
    {TParameter::MoveY, "TrackBar2", "Label10", "Label5", "Label3", 0, 480, 208, 1},
    {TParameter::Angle, "TrackBar3", "Label11", "Label6", nullptr, 0, 360, 0, 1},
    {TParameter::Scale, "TrackBar4", "Label12", "Label7", nullptr, 1, 100, 10, 10},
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

// The value as its label shows it: the position in decimal, without grouping; the scale as
// position / 10 with at least one digit before DecimalSeparator and exactly two after it (0.10,
// 10.00). UTF-8.
std::string ValueText(TParameter Parameter, int Position, std::string_view DecimalSeparator);

}  // namespace Affine
