/*
 * Joins the JSON by hand from TrackBarRoles, the table the window also finds its track bars by, so
 * a role added there reaches the page too.
 */
#include "TrackBarTable.h"

#include "geometry/TrackBarRoles.h"

namespace Affine {

std::string TrackBarTableJson()
{
    // The ids are plain letters and digits and the texts digits and ".": nothing to escape.
    const auto Text = [](const char* Name, const std::string& Value) { return '"' + std::string(Name) + "\":\"" + Value + '"'; };
    const auto Number = [](const char* Name, int Value) { return '"' + std::string(Name) + "\":" + std::to_string(Value); };
    std::string Json = "[";
    for (const TTrackBarRole& R : TrackBarRoles) {
        // Json holds just "[" before the first object, so a size of 1 means no comma yet. A null
        // Heading becomes "", as std::string must not be built from a null pointer.
        Json += (Json.size() > 1 ? ",{" : "{") + Text("trackBar", R.TrackBar) + "," + Text("valueLabel", R.ValueLabel) +
                "," + Text("marker", R.Marker) + "," + Text("heading", R.Heading ? R.Heading : "") + "," +
                Number("minimum", R.Minimum) + "," + Number("maximum", R.Maximum) + "," + Number("start", R.Start) +
                "," + Number("pageStep", R.PageStep) + "," + Number("positionsPerUnit", R.PositionsPerUnit) + "," +
                Text("startText", ValueText(R.Parameter, R.Start, ".")) + "}";
    }
    return Json + "]";
}

}  // namespace Affine
