#!/usr/bin/env python3
"""Starts the real program on a virtual X server, works its track bars with real key presses,
and checks screenshots of the window against values computed here from the picture file.

usage: e2e_xvfb.py PROGRAM PICTURE.bmp SCREENSHOT_DIR [SCALE [keys|pointer]] [-- PROGRAM_ARGUMENTS...]
       e2e_xvfb.py PROGRAM PICTURE.bmp SCREENSHOT_DIR session-end
       e2e_xvfb.py PROGRAM PICTURE.bmp SCREENSHOT_DIR 1 same-as NATIVE_PROGRAM

With "same-as", NATIVE_PROGRAM (run directly, not in the emulator) is taken through key presses to
states where the last bits of the arithmetic show (SAME_AS_STATES), then PROGRAM is taken through
the same keys, and every screenshot of the window must match the native one pixel for pixel.

With "pointer" the track bars are worked with the mouse instead of the keys: clicks beside the thumb
and on the tick marks, the wheel, drags (checked while the button is still down and after the
release), a drag released outside the window, and a button held on the channel.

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

from e2e_common import RED, Picture, Screenshot, end_program, outline_corners, program_command, start_xvfb, verdict

ARGS = sys.argv[1:sys.argv.index("--")] if "--" in sys.argv else sys.argv[1:]
PROGRAM_ARGUMENTS = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
PROGRAM, PICTURE, OUT = ARGS[0:3]
SESSION_END = len(ARGS) > 3 and ARGS[3] == "session-end"
SCALE = int(ARGS[3]) if len(ARGS) > 3 and not SESSION_END else 1
POINTER = len(ARGS) > 4 and ARGS[4] == "pointer"
NATIVE = ARGS[5] if len(ARGS) > 5 and ARGS[4] == "same-as" else None
MAGENTA = (255, 0, 255)  # what a style sheet given on the command line would paint
VIEW = (4, 20)       # the source view's place in the window
PREVIEW = (404, 324)  # the preview's place in the window
PIC = Picture(PICTURE)


class Session:
    def __init__(self, command=None):
        self.xvfb, number = start_xvfb(SCALE)
        self.env = dict(os.environ, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                        QT_SCALE_FACTOR=str(SCALE))
        self.env.pop("WAYLAND_DISPLAY", None)
        self.program = subprocess.Popen(command or program_command(PROGRAM, *PROGRAM_ARGUMENTS), env=self.env)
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

    def capture(self, name):
        path = os.path.join(OUT, name + ".png")
        x, y = self.origin
        crop = f"{self.size[0]}x{self.size[1]}+{x}+{y}"
        subprocess.run(["import", "-window", "root", "-crop", crop, path], env=self.env, check=True, timeout=30)
        return Screenshot(path)

    def screenshot(self, name):
        return self.capture(name).pixel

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


# The track bars: top edge in the window, range; 150 x 17 at x 404, a 15-pixel thumb on 135 pixels.
TRACK_BARS = [(36, 0, 360), (84, 0, 480), (156, 0, 360), (220, 1, 100)]
SPAN = 135


def thumb_centre(bar, value):
    top, low, high = TRACK_BARS[bar]
    return 404 + round((value - low) * SPAN / (high - low)) + 7, top + 4


def preview_matches(pixel, params, tolerance):
    for (col, row), grey in PIC.expected_preview(*params).items():
        got = shown(pixel, PREVIEW, col, row)
        if got is None or got[0] != got[1] or got[1] != got[2] or abs(got[0] - grey) > tolerance:
            return False
    return True


def find_state(session, name, candidates, tolerance):
    """The one of the candidate states that the window shows, every preview pixel and the view
    checked; None if it shows none of them."""
    deadline = time.time() + 10
    while True:
        pixel = session.screenshot(name)
        for params in candidates:
            if preview_matches(pixel, params, tolerance) and not compare(pixel, params, tolerance):
                print(f"{name}: shows {params}")
                return params
        if time.time() > deadline:
            print(f"{name}: shows none of {candidates[0]} ... {candidates[-1]}")
            return None
        time.sleep(0.3)


class Pointer:
    """Real pointer events through XTest, at window coordinates in logical pixels."""

    def __init__(self, session):
        self.session = session

    def at(self, x, y):
        ox, oy = self.session.origin
        return str(ox + round(x * SCALE)), str(oy + round(y * SCALE))

    def move(self, x, y):
        # (Not --sync, which waits for ever for a move to where the pointer already is; the X
        # server takes XTest events in order anyway.)
        self.session.xdotool("mousemove", *self.at(x, y))

    def click(self, x, y, button=1):
        self.move(x, y)
        self.session.xdotool("click", str(button))

    def down(self, x, y):
        self.move(x, y)
        self.session.xdotool("mousedown", "1")

    def drag_to(self, x, y, steps=8):
        """Moves with the button down in steps, as a hand does."""
        ox, oy = self.session.origin
        current = self.session.xdotool("getmouselocation", "--shell")
        values = dict(line.split("=") for line in current.split())
        fx, fy = (int(values["X"]) - ox) / SCALE, (int(values["Y"]) - oy) / SCALE
        for i in range(1, steps + 1):
            self.move(fx + (x - fx) * i / steps, fy + (y - fy) * i / steps)
            time.sleep(0.02)

    def up(self):
        self.session.xdotool("mouseup", "1")


def check_pointer(session):
    """The track bars worked with the mouse; returns whether every state showed as it should."""
    p = Pointer(session)
    ok = True
    state = [148, 208, 0, 10]

    def expect(name, tolerance=0):
        nonlocal ok
        ok &= check_views(session, name, tuple(state), tolerance)

    # Beside the thumb on the groove's row, then on the tick marks (a row near the bottom).
    x, y = thumb_centre(0, 148)
    p.click(x + 25, y)
    state[0] = 158
    expect("p1-channel-right")
    x, y = thumb_centre(0, 158)
    p.click(x - 25, TRACK_BARS[0][0] + 15)
    state[0] = 148
    expect("p2-ticks-left")
    x, y = thumb_centre(1, 208)
    p.click(x + 25, TRACK_BARS[1][0] + 14)
    state[1] = 218
    expect("p3-ticks-right")
    # The wheel: three steps a notch, up and right increase.
    p.click(x, y, 5)
    p.click(x, y, 5)
    state[1] = 212
    expect("p4-wheel-down")
    p.click(x, y, 4)
    p.click(x, y, 7)
    state[1] = 218
    expect("p5-wheel-up-and-right")
    p.click(x, y, 6)
    p.click(x, y, 6)
    state[1] = 212
    expect("p6-wheel-left")

    # A button held on the tick marks pages again and again towards the pointer, then stops there.
    p.down(404 + 10, TRACK_BARS[0][0] + 14)
    time.sleep(1.5)
    p.up()
    found = find_state(session, "p7-held-on-the-ticks", [(v, *state[1:]) for v in range(0, state[0] - 19)], 0)
    ok &= found is not None
    if found:
        state[0] = found[0]

    # Drags: the views follow while the button is down, and the release keeps what they show.
    for bar, dx, tolerance in ((0, 40, 0), (2, 25, 1), (3, -10, 1)):
        _, low, high = TRACK_BARS[bar]
        start = state[bar]
        x, y = thumb_centre(bar, start)
        p.down(x, y)
        p.drag_to(x + dx, y + 3)
        moved = range(start + 1, high + 1) if dx > 0 else range(low, start)
        near = start + dx * (high - low) / SPAN  # where the thumb's move puts it; tried first
        candidates = [tuple(v if i == bar else s for i, s in enumerate(state))
                      for v in sorted(moved, key=lambda v: abs(v - near))]
        found = find_state(session, f"p8-drag{bar + 1}-held", candidates, tolerance)
        p.up()
        if found is None:
            ok = False
            continue
        state[bar] = found[bar]
        expect(f"p9-drag{bar + 1}-released", tolerance)

    # A drag that leaves the window to the left and is released out there: the thumb goes to the
    # start and stays, and the window goes on answering.
    x, y = thumb_centre(1, state[1])
    p.down(x, y)
    p.drag_to(-60, y + 40)
    p.up()
    state[1] = 0
    expect("p10-released-outside", 1)
    return ok


def check_session_end():
    """The session ends the program (logout, terminal closed, Ctrl+C): the window closes the way the
    user closes it, and the program ends with status 0, not by the signal."""
    errors = []
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        session = Session()
        try:
            code = end_program(session.program, sig)
            print(f"{sig.name}: exit status {code}")
            if code != 0:
                errors.append(f"{sig.name} ended the program with status {code}")
        finally:
            session.stop()
    return verdict("session end", errors)


def check_keys(session):
    ok = True
    session.keys("Right", "Right", "Right", "Tab", "Prior")           # X 151, then Y 218
    ok &= check_views(session, "2-translated", (151, 218, 0, 10), 0)
    session.keys("Tab", "Prior", "Prior", "Prior", "Tab", "Right", "Right", "Right", "Right", "Right")
    ok &= check_views(session, "3-rotated-scaled", (151, 218, 30, 15), 1)  # 30 degrees, 1.50
    session.keys("shift+Tab", "shift+Tab", "shift+Tab", "End", "Tab", "End")  # X 360, Y 480
    ok &= check_views(session, "4-outside", (360, 480, 30, 15), 1)
    return ok


# Key presses from the start state (X, Y, angle, scale focused in that order by Tab) to states where
# one bit of the extended arithmetic shows: with doubles in its place, each of 2 to 6 has a corner
# that truncates the other way or preview bytes one grey level off. 7 is one of the angles whose
# sine or cosine the C library rounds wrongly.
SAME_AS_STATES = [
    ("1-start", []),
    ("2-60-degrees", ["Tab", "Tab"] + ["Prior"] * 6),
    ("3-0-degrees-scale-3.7", ["Home", "Tab", "Prior", "Prior"] + ["Right"] * 7),
    ("4-90-degrees-scale-3.7", ["shift+Tab"] + ["Prior"] * 9),
    ("5-45-degrees-scale-0.5", ["Home"] + ["Prior"] * 4 + ["Right"] * 5 + ["Tab", "Home"] + ["Right"] * 4),
    ("6-45-degrees-scale-10", ["End"]),
    ("7-96-degrees-scale-10", ["shift+Tab"] + ["Prior"] * 5 + ["Right"]),
]


def settled_capture(session, name):
    """A screenshot once two taken a moment apart agree: the window has drawn the last key."""
    last = session.capture(name)
    deadline = time.time() + 20
    while time.time() < deadline:
        time.sleep(0.4)
        shot = session.capture(name)
        if shot.body == last.body:
            return shot
        last = shot
    return last


def differences(shot, reference):
    """The pixels where two screenshots of one size differ."""
    if shot.body == reference.body:
        return []
    return [(x, y) for y in range(shot.height) for x in range(shot.width) if shot.pixel(x, y) != reference.pixel(x, y)]


def check_same_as_native():
    """The emulated build against the native one, state by state, every pixel of the window."""
    reference = {}
    session = Session([NATIVE])
    try:
        for name, keys in SAME_AS_STATES:
            if keys:
                session.keys(*keys)
            reference[name] = settled_capture(session, "native-" + name)
        native_code = session.close()
    finally:
        session.stop()
    errors = [] if native_code == 0 else [f"native program: exit code {native_code}"]
    session = Session()
    try:
        for name, keys in SAME_AS_STATES:
            if keys:
                session.keys(*keys)
            expected = reference[name]
            size = expected.width, expected.height
            if session.size != size:
                errors.append(f"{name}: window size {session.size}, natively {size}")
                continue
            deadline = time.time() + 60  # the emulated program draws slowly
            while True:
                differ = differences(session.capture(name), expected)
                if not differ or time.time() > deadline:
                    break
                time.sleep(0.5)
            if differ:
                errors.append(f"{name}: {len(differ)} pixels differ from the native program's, the first at {differ[0]}")
            else:
                print(f"{name}: the same {size[0]} x {size[1]} pixels as the native program")
        code = session.close()
        if code != 0:
            errors.append(f"exit code {code}")
    finally:
        session.stop()
    return verdict("same pixels as the native program", errors)


def main():
    os.makedirs(OUT, exist_ok=True)
    if SESSION_END:
        return check_session_end()
    if NATIVE:
        return check_same_as_native()
    print(f"scale {SCALE}, arguments {PROGRAM_ARGUMENTS}")
    session = Session()
    ok = True
    try:
        if session.size != (558 * SCALE, 504 * SCALE):
            print(f"window size {session.size}, expected {558 * SCALE} x {504 * SCALE}")
            ok = False
        ok &= check_views(session, "1-start", (148, 208, 0, 10), 0)
        if POINTER:
            ok &= check_pointer(session)
        else:
            ok &= check_keys(session)
        code = session.close()
        if code != 0:
            print(f"exit code {code}")
            ok = False
    finally:
        session.stop()
    return verdict("e2e", [] if ok else ["the window did not show what it should (see above)"])


if __name__ == "__main__":
    sys.exit(main())
