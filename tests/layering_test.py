"""Each layer includes only itself and the layers it stands on, and only the window and the program
include Qt; the page (web) stands beside the window, on the Qt-free layers alone. The window and
the page leave the demonstration's own work (the centre, the transformation, the outline, the
resampling, the colour tables, the parameters) to the model (demo).
Option: --root, the source tree."""
import re
from pathlib import Path

import pytest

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


def sources(root, layer):
    return [p for p in sorted((root / layer).rglob("*")) if p.suffix in {".h", ".cpp", ".in"}]


@pytest.mark.parametrize("layer", LAYERS)
def test_layer_includes_only_what_it_stands_on(options, layer):
    root, faults = Path(options.root), []
    allowed = {layer, *BELOW[layer]}
    files = sources(root, layer)
    assert files, f"no sources in {layer}/"
    for path in files:
        for kind, name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            folder = name.split("/")[0] if "/" in name else layer
            if kind == '"' and folder in LAYERS and folder not in allowed:
                faults.append(f"{path.relative_to(root)} includes {name}, a layer {layer} does not stand on")
            if layer in QT_FREE and (name.startswith("Q") or name.startswith("ui_")):
                faults.append(f"{path.relative_to(root)} includes {name} in a layer without Qt")
    assert not faults, "\n".join(faults)


@pytest.mark.parametrize("adapter", ADAPTERS)
def test_adapter_leaves_the_models_work_to_it(options, adapter):
    faults = [f"{adapter}:{number} does the model's work itself: {line.strip()}"
              for number, line in enumerate((Path(options.root) / adapter).read_text(encoding="utf-8").splitlines(), 1)
              if MODEL_ONLY.search(line.split("//")[0])]
    assert not faults, "\n".join(faults)
