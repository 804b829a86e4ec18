#!/usr/bin/env python3
"""Starts the real program on a virtual X server, works its track bars with real key presses,
and checks screenshots of the window against values computed here from the picture file.

usage: e2e_xvfb.py PROGRAM PICTURE.bmp SCREENSHOT_DIR [SCALE] [-- PROGRAM_ARGUMENTS...]
       e2e_xvfb.py PROGRAM PICTURE.bmp SCREENSHOT_DIR session-end

With SCALE (QT_SCALE_FACTOR, a whole number), every pixel of the picture and of the preview must
show as a SCALE x SCALE block of one colour. The program takes no command line: given arguments
(say -reverse, -stylesheet, -platform), it must behave exactly as without them.
"""
import os
import signal
import subprocess
import sys
import time

from Xlib import X, display, protocol

from e2e_common import RED, Picture, Screenshot, outline_corners, program_command, start_xvfb, verdict

ARGS = sys.argv[1:sys.argv.index("--")] if "--" in sys.argv else sys.argv[1:]
PROGRAM_ARGUMENTS = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
PROGRAM, PICTURE, OUT = ARGS[0:3]
SESSION_END = len(ARGS) > 3 and ARGS[3] == "session-end"
SCALE = int(ARGS[3]) if len(ARGS) > 3 and not SESSION_END else 1
MAGENTA = (255, 0, 255)  # what a style sheet given on the command line would paint
VIEW = (4, 20)       # the source view's place in the window
PREVIEW = (404, 324)  # the preview's place in the window
PIC = Picture(PICTURE)


class Session:
    def __init__(self):
        self.xvfb, number = start_xvfb(SCALE)
        self.env = dict(os.environ, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                        QT_SCALE_FACTOR=str(SCALE))
        self.env.pop("WAYLAND_DISPLAY", None)
        self.program = subprocess.Popen(program_command(PROGRAM, *PROGRAM_ARGUMENTS), env=self.env)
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
        return Screenshot(path).pixel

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


def shown(pixel, origin, x, y):
    """The colour of the logical pixel (x, y) of a view: one SCALE x SCALE block, or None where the
    block is not of one colour."""
    left, top = (origin[0] + x) * SCALE, (origin[1] + y) * SCALE
    colours = {pixel(left + i, top + j) for i in range(SCALE) for j in range(SCALE)}
    return colours.pop() if len(colours) == 1 else None


def compare(pixel, params, tolerance):
    errors = []
    preview = PIC.expected_preview(*params)
    for (col, row), grey in preview.items():
        got = shown(pixel, PREVIEW, col, row)
        if got is None or got[0] != got[1] or got[1] != got[2] or abs(got[0] - grey) > tolerance:
            errors.append(f"preview ({col},{row}) is {got}, expected grey {grey}")
    for x, y in outline_corners(*params):
        if 0 <= x < 360 and 0 <= y < 480 and shown(pixel, VIEW, x, y) != RED:
            errors.append(f"outline corner ({x},{y}) is {shown(pixel, VIEW, x, y)}, expected red")
    band = shown(pixel, (0, 0), 1, 1)  # the border band round the client area
    if band is None or band == MAGENTA:
        errors.append(f"the window's own colour is {band}")
    # Every pixel of the view is the picture's own grey or the outline's red.
    for y in range(480):
        for x in range(360):
            got, grey = shown(pixel, VIEW, x, y), PIC.rows[y][x]
            if got != (grey, grey, grey) and got != RED:
                errors.append(f"view ({x},{y}) is {got}, expected grey {grey} or red")
    return errors


def check_session_end():
    """The session ends the program (logout, terminal closed, Ctrl+C): the window closes the way the
    user closes it, and the program ends with status 0, not by the signal."""
    errors = []
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        session = Session()
        try:
            session.program.send_signal(sig)
            try:
                code = session.program.wait(timeout=20)
            except subprocess.TimeoutExpired:
                code = "none: still running after 20 s"
            print(f"{sig.name}: exit status {code}")
            if code != 0:
                errors.append(f"{sig.name} ended the program with status {code}")
        finally:
            session.stop()
    return verdict("session end", errors)


def main():
    os.makedirs(OUT, exist_ok=True)
    if SESSION_END:
        return check_session_end()
    print(f"scale {SCALE}, arguments {PROGRAM_ARGUMENTS}")
    session = Session()
    ok = True
    try:
        if session.size != (558 * SCALE, 504 * SCALE):
            print(f"window size {session.size}, expected {558 * SCALE} x {504 * SCALE}")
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
    return verdict("e2e", [] if ok else ["the window did not show what it should (see above)"])


if __name__ == "__main__":
    sys.exit(main())
