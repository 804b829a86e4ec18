#!/usr/bin/env python3
"""Starts the real program on a virtual X server, works its track bars with real key presses,
and checks screenshots of the window against values computed here from the picture file.

usage: e2e_xvfb.py PROGRAM PICTURE.bmp SCREENSHOT_DIR
"""
import math
import os
import struct
import subprocess
import sys
import time

from Xlib import X, display, protocol

PROGRAM, PICTURE, OUT = sys.argv[1:4]
VIEW = (4, 20)       # the source view's place in the window
PREVIEW = (404, 324)  # the preview's place in the window
RED, WHITE = (255, 0, 0), (255, 255, 255)


def read_bmp(path):
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    rows = [data[offset + (height - 1 - y) * width: offset + (height - y) * width] for y in range(height)]
    return width, height, rows


W, H, PIXELS = read_bmp(PICTURE)


def expected_preview(move_x, move_y, degrees, tenths):
    """The preview as grey levels on screen, by the bilinear rule in double precision."""
    angle, scale = degrees * math.pi / 180, tenths / 10
    c, s = math.cos(angle), math.sin(angle)
    out = {}
    for row in range(64):
        for col in range(64):
            dx, dy = col - 32, row - 32
            px = 32 + scale * (c * dx - s * dy) + move_x
            py = 32 + scale * (s * dx + c * dy) + move_y
            ix, iy = int(px), int(py)  # toward zero
            if not (0 <= ix < W and 0 <= iy < H):
                out[col, row] = 255
                continue
            fx, fy = px - ix, py - iy
            a = PIXELS[iy][ix]
            b = PIXELS[iy][ix + 1] if ix < W - 1 else a
            cc = PIXELS[iy + 1][ix] if iy < H - 1 else a
            d = PIXELS[iy + 1][ix + 1] if ix < W - 1 and iy < H - 1 else cc
            upper = (1 - fx) * a + fx * b
            lower = (1 - fx) * cc + fx * d
            stored = round(255 - ((1 - fy) * upper + fy * lower)) & 0xFF
            out[col, row] = 255 - stored
    return out


def outline_corners(move_x, move_y, degrees, tenths):
    angle, scale = degrees * math.pi / 180, tenths / 10
    c, s = math.cos(angle), math.sin(angle)
    return [(int(32 + scale * (c * (x - 32) - s * (y - 32)) + move_x),
             int(32 + scale * (s * (x - 32) + c * (y - 32)) + move_y))
            for x, y in ((0, 0), (0, 64), (64, 64), (64, 0))]


def start_xvfb():
    """A virtual X server on the first free display number from a spread-out start."""
    for number in range(100 + os.getpid() % 400, 1000):
        if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                  stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return server, str(number)
            if server.poll() is not None:
                break
            time.sleep(0.05)
        server.kill()
        server.wait()
    raise RuntimeError("no display number free for Xvfb")


class Session:
    def __init__(self):
        self.xvfb, number = start_xvfb()
        self.env = dict(os.environ, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.program = subprocess.Popen([PROGRAM], env=self.env)
        self.window = self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Form1$").split()[0]
        geometry = self.xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=") for line in geometry.split())
        self.origin = int(values["X"]), int(values["Y"])
        self.size = int(values["WIDTH"]), int(values["HEIGHT"])
        self.xdotool("mousemove", "--sync", str(self.origin[0] + 200), str(self.origin[1] + 5))
        self.xdotool("windowfocus", "--sync", self.window)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True,
                              text=True, timeout=30).stdout

    def keys(self, *names):
        self.xdotool("key", "--delay", "30", *names)

    def screenshot(self, name):
        path = os.path.join(OUT, name + ".png")
        x, y = self.origin
        crop = f"{self.size[0]}x{self.size[1]}+{x}+{y}"
        subprocess.run(["import", "-window", "root", "-crop", crop, path], env=self.env, check=True, timeout=30)
        ppm = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True, timeout=30).stdout
        header, body = ppm.split(b"\n", 3)[:3], ppm.split(b"\n", 3)[3]
        width, height = map(int, header[1].split())
        return lambda px, py: tuple(body[(py * width + px) * 3:(py * width + px) * 3 + 3])

    def close(self):
        """Asks the window to close as a window manager would, and returns the exit code."""
        conn = display.Display(self.env["DISPLAY"])
        window = conn.create_resource_object("window", int(self.window))
        protocols, delete = conn.intern_atom("WM_PROTOCOLS"), conn.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        conn.flush()
        try:
            return self.program.wait(timeout=20)
        finally:
            conn.close()

    def stop(self):
        if self.program.poll() is None:
            self.program.kill()
        self.xvfb.terminate()
        self.xvfb.wait()


def check_views(session, name, params, tolerance):
    """Retries briefly: the window redraws asynchronously from the key presses' point of view."""
    deadline = time.time() + 10
    while True:
        pixel = session.screenshot(name)
        errors = compare(pixel, params, tolerance)
        if not errors or time.time() > deadline:
            break
        time.sleep(0.3)
    for error in errors[:10]:
        print(f"{name}: {error}")
    return not errors


def compare(pixel, params, tolerance):
    errors = []
    preview = expected_preview(*params)
    for (col, row), grey in preview.items():
        got = pixel(PREVIEW[0] + col, PREVIEW[1] + row)
        if got[0] != got[1] or got[1] != got[2] or abs(got[0] - grey) > tolerance:
            errors.append(f"preview ({col},{row}) is {got}, expected grey {grey}")
    for x, y in outline_corners(*params):
        if 0 <= x < 360 and 0 <= y < 480 and pixel(VIEW[0] + x, VIEW[1] + y) != RED:
            errors.append(f"outline corner ({x},{y}) is {pixel(VIEW[0] + x, VIEW[1] + y)}, expected red")
    # Away from the outline the view is the picture itself.
    for x, y in ((10, 10), (350, 470), (100, 400), (300, 50)):
        got, grey = pixel(VIEW[0] + x, VIEW[1] + y), PIXELS[y][x]
        if got != (grey, grey, grey):
            errors.append(f"view ({x},{y}) is {got}, expected grey {grey}")
    return errors


def main():
    os.makedirs(OUT, exist_ok=True)
    session = Session()
    ok = True
    try:
        if session.size != (558, 504):
            print(f"window size {session.size}, expected 558 x 504")
            ok = False
        ok &= check_views(session, "1-start", (148, 208, 0, 10), 0)
        session.keys("Right", "Right", "Right", "Tab", "Prior")           # X 151, then Y 218
        ok &= check_views(session, "2-translated", (151, 218, 0, 10), 0)
        session.keys("Tab", "Prior", "Prior", "Prior", "Tab", "Right", "Right", "Right", "Right", "Right")
        ok &= check_views(session, "3-rotated-scaled", (151, 218, 30, 15), 1)  # 30 degrees, 1.50
        session.keys("shift+Tab", "shift+Tab", "shift+Tab", "End", "Tab", "End")  # X 360, Y 480
        ok &= check_views(session, "4-outside", (360, 480, 30, 15), 1)
        code = session.close()
        if code != 0:
            print(f"exit code {code}")
            ok = False
    finally:
        session.stop()
    print("e2e: " + ("1 passed, 0 failed" if ok else "0 passed, 1 failed"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
