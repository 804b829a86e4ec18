#!/usr/bin/env python3
"""Each layer includes only itself and the layers it stands on, and only the window and the program
include Qt; the page (web) stands beside the window, on the Qt-free layers alone. The window and
the page leave the demonstration's own work (the centre, the transformation, the outline, the
resampling, the colour tables, the parameters) to the model (demo).
usage: layering_test.py SOURCE_DIR"""
import re
import sys
from pathlib import Path

# Each layer with the layers it may include besides itself.
BELOW = {
    "arithmetic": [],
    "geometry": ["arithmetic"],
    "raster": ["arithmetic", "geometry"],
    "resampling": ["arithmetic", "geometry", "raster"],
    "demo": ["arithmetic", "geometry", "raster", "resampling"],
    "window": ["arithmetic", "geometry", "raster", "resampling", "demo"],
    "app": ["arithmetic", "geometry", "raster", "resampling", "demo", "window"],
    "web": ["arithmetic", "geometry", "raster", "resampling", "demo"],
}
LAYERS = list(BELOW)
QT_FREE = {"arithmetic", "geometry", "raster", "resampling", "demo", "web"}
# What the model does for both adapters, which neither may do itself.
MODEL_ONLY = re.compile(r"\b(CalcCenter|Transform|Draw|RenderPreview|ExpandRow|WriteParameter)\s*\(")
ADAPTERS = ["window/Form1.cpp", "web/Page.cpp"]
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
    for adapter in ADAPTERS:
        for number, line in enumerate((root / adapter).read_text(encoding="utf-8").splitlines(), 1):
            if MODEL_ONLY.search(line.split("//")[0]):
                faults.append(f"{adapter}:{number} does the model's work itself: {line.strip()}")
    for fault in faults:
        print(fault)
    print(f"{checked} files of {len(LAYERS)} layers checked, {len(faults)} includes out of place")
    return 1 if faults or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
