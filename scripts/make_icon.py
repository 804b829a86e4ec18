#!/usr/bin/env python3
"""Draws the application icon once: 32 x 32, 16 colours, a grey picture with a turned red square.
Writes app/icon.xpm (used by the program) and, with ImageMagick, app/icon.ico (Windows builds) and
the desktop's icon theme copies in app/icons/hicolor: the same pixels doubled to 64, 128 and 256
(each pixel a square block, so they stay crisp) and as an SVG of one square per pixel."""
import math
import os
import subprocess
import tempfile

APP_ID = "org.affinedemo.AffineDemo"

SIZE = 32
GREYS = [(i * 17, i * 17, i * 17) for i in range(14)]   # 14 greys ...
RED, WHITE = (220, 0, 0), (255, 255, 255)                 # ... plus red and white: 16 colours
COLOURS = GREYS + [RED, WHITE]
KEYS = "abcdefghijklmn" + "R" + "W"


def pixel(x, y):
    # The turned square: its outline, 1.2 pixels wide, 25 degrees, centre (16, 16), half-side 10.
    a = math.radians(25)
    dx, dy = x + 0.5 - 16, y + 0.5 - 16
    u, v = dx * math.cos(a) + dy * math.sin(a), -dx * math.sin(a) + dy * math.cos(a)
    edge = max(abs(u), abs(v))
    if abs(edge - 10) < 1.2:
        return KEYS.index("R")
    if x in (0, SIZE - 1) or y in (0, SIZE - 1):
        return 0
    # A soft diagonal gradient stands for the photograph.
    return min(13, 3 + (x + y) * 10 // (2 * SIZE))


def main():
    lines = ['/* XPM */', 'static const char *icon[] = {', f'"{SIZE} {SIZE} {len(COLOURS)} 1",']
    lines += [f'"{k} c #{r:02X}{g:02X}{b:02X}",' for k, (r, g, b) in zip(KEYS, COLOURS)]
    rows = ['"' + "".join(KEYS[pixel(x, y)] for x in range(SIZE)) + '"' for y in range(SIZE)]
    lines += [r + "," for r in rows[:-1]] + [rows[-1], "};"]
    with open("app/icon.xpm", "w") as f:
        f.write("\n".join(lines) + "\n")
    with tempfile.TemporaryDirectory() as folder:  # the 16-colour step, in a folder of its own
        sixteen = os.path.join(folder, "icon16.bmp")
        subprocess.run(["convert", "app/icon.xpm", "-colors", "16", "-type", "Palette", "BMP3:" + sixteen], check=True)
        subprocess.run(["convert", sixteen, "app/icon.ico"], check=True)
    write_theme_icons()


def write_theme_icons():
    for size in (32, 64, 128, 256):
        folder = f"app/icons/hicolor/{size}x{size}/apps"
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["convert", "app/icon.xpm", "-filter", "point", "-resize", f"{size}x{size}",
                        "-strip", f"PNG32:{folder}/{APP_ID}.png"], check=True)
    folder = "app/icons/hicolor/scalable/apps"
    os.makedirs(folder, exist_ok=True)
    squares = []
    for y in range(SIZE):
        x = 0
        while x < SIZE:  # one rectangle for each run of a colour along a row
            key, end = pixel(x, y), x
            while end < SIZE and pixel(end, y) == key:
                end += 1
            r, g, b = COLOURS[key]
            squares.append(f'<rect x="{x}" y="{y}" width="{end - x}" height="1" fill="#{r:02X}{g:02X}{b:02X}"/>')
            x = end
    with open(f"{folder}/{APP_ID}.svg", "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
                f'viewBox="0 0 {SIZE} {SIZE}" shape-rendering="crispEdges">\n')
        f.write("\n".join(squares) + "\n</svg>\n")


if __name__ == "__main__":
    main()
