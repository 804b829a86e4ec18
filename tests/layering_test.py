#!/usr/bin/env python3
"""Each layer includes only itself and the layers before it, and only the window and the program
include Qt. usage: layering_test.py SOURCE_DIR"""
import re
import sys
from pathlib import Path

LAYERS = ["arithmetic", "geometry", "resampling", "window", "app"]
QT_FREE = {"arithmetic", "geometry", "resampling"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def main():
    root = Path(sys.argv[1])
    faults = []
    checked = 0
    for index, layer in enumerate(LAYERS):
        allowed = set(LAYERS[: index + 1])
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in {".h", ".cpp", ".in"}:
                continue
            checked += 1
            for kind, name in INCLUDE.findall(path.read_text(encoding="utf-8")):
                folder = name.split("/")[0] if "/" in name else layer
                if kind == '"' and folder in LAYERS and folder not in allowed:
                    faults.append(f"{path.relative_to(root)} includes {name}, a layer after {layer}")
                if layer in QT_FREE and (name.startswith("Q") or name.startswith("ui_")):
                    faults.append(f"{path.relative_to(root)} includes {name} in a layer without Qt")
    for fault in faults:
        print(fault)
    print(f"{checked} files of {len(LAYERS)} layers checked, {len(faults)} includes out of place")
    return 1 if faults or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
