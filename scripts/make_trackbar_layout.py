#!/usr/bin/env python3
"""Writes the track bars' numbers from the window's own layout (window/Form1.ui) as a C++ header:
each bar's range, start position and page step, by its name, for the track bars' table.

usage: make_trackbar_layout.py FORM1_UI HEADER_OUT"""
import sys

from form_layout import Form


def main(ui, header):
    rows = [f'    {{"{bar.name}", {bar.number("minimum")}, {bar.number("maximum")}, {bar.number("value")}, '
            f'{bar.number("pageStep")}}},' for bar in Form(ui).track_bars()]
    text = f"""// Written from {ui.split('/')[-2]}/{ui.split('/')[-1]} by scripts/make_trackbar_layout.py: do not edit.
#pragma once

namespace Affine {{

struct TTrackBarLayout {{
    const char* Name;
    int Minimum, Maximum, Start, PageStep;
}};

inline constexpr TTrackBarLayout TrackBarLayouts[] = {{
{chr(10).join(rows)}
}};

}}  // namespace Affine
"""
    with open(header, "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main(*sys.argv[1:3])
