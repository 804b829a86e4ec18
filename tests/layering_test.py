#!/usr/bin/env python3
"""Each layer includes only itself and the layers it stands on, and only the window and the program
include Qt; the page (web) stands beside the window, on the Qt-free layers alone.
usage: layering_test.py SOURCE_DIR"""
import re
import sys
from pathlib import Path

# Each layer with the layers it may include besides itself.
BELOW = {
    "arithmetic": [],
    "geometry": ["arithmetic"],
    "resampling": ["arithmetic", "geometry"],
    "window": ["arithmetic", "geometry", "resampling"],
    "app": ["arithmetic", "geometry", "resampling", "window"],
    "web": ["arithmetic", "geometry", "resampling"],
}
LAYERS = list(BELOW)
QT_FREE = {"arithmetic", "geometry", "resampling", "web"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def main():
    root = Path(sys.argv[1])
    faults = []
    checked = 0
    for layer in LAYERS:
        allowed = {layer, *BELOW[layer]}
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in {".h", ".cpp", ".in"}:
                continue
            checked += 1
            for kind, name in INCLUDE.findall(path.read_text(encoding="utf-8")):
                folder = name.split("/")[0] if "/" in name else layer
                if kind == '"' and folder in LAYERS and folder not in allowed:
                    faults.append(f"{path.relative_to(root)} includes {name}, a layer {layer} does not stand on")
                if layer in QT_FREE and (name.startswith("Q") or name.startswith("ui_")):
                    faults.append(f"{path.relative_to(root)} includes {name} in a layer without Qt")
    for fault in faults:
        print(fault)
    print(f"{checked} files of {len(LAYERS)} layers checked, {len(faults)} includes out of place")
    return 1 if faults or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
