#!/usr/bin/env python3
"""One-off conversion of the astronaut photograph (public domain, NASA; shipped by
Debian's python3-skimage) into the 360 x 480 8-bit grey BMP embedded in the program.

Run once; the result is committed as demo/resources/picture.bmp. Needs python3-skimage.
"""
import struct
import sys

import numpy as np
from skimage import data, transform

W, H = 360, 480


def grey_portrait():
    rgb = data.astronaut().astype(np.float64) / 255.0   # 512 x 512 x 3
    # A 3:4 portrait crop around the face and shoulders, then down to 360 x 480.
    crop = rgb[:, 48:48 + 384, :]
    small = transform.resize(crop, (H, W), order=3, anti_aliasing=True)
    grey = 0.299 * small[..., 0] + 0.587 * small[..., 1] + 0.114 * small[..., 2]
    return np.clip(np.rint(grey * 255.0), 0, 255).astype(np.uint8)


def bmp_bytes(pixels):
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
    rows = b"".join(pixels[y].tobytes() for y in range(H - 1, -1, -1))  # bottom-up
    offset = 14 + 40 + len(palette)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(rows), 0, 0, 256, 0)
    return file_header + info_header + palette + rows


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "demo/resources/picture.bmp"
    blob = bmp_bytes(grey_portrait())
    assert len(blob) == 173878
    with open(out, "wb") as f:
        f.write(blob)
