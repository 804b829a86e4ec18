"""The real program on a virtual X server, its track bars worked with real input (XTest), and
screenshots of the window checked against values computed here from the picture file. Each group of
tests is one CTest entry (tests/cmake/EndToEndTests.cmake, CrossTests.cmake):

TestKeys: the track bars worked with real key presses, every state's screenshot checked.
TestPointer: the track bars worked with the mouse instead: clicks beside the thumb and on the tick
  marks, the wheel, drags (checked while the button is still down and after the release), a drag
  released outside the window, and a button held on the channel.
TestSessionEnd: the session ending the program by each of its signals.
TestSameAsNative: --native (run directly, not in the emulator) is taken through key presses to
  states where the last bits of the arithmetic show (SAME_AS_STATES), then --program through the
  same keys, and every screenshot of the window must match the native one pixel for pixel; with
  --views-only (the Windows program against the Linux one) only the two views, then a drag: the
  rest of the window is drawn in each system's own fonts and style.
test_states: the program taken through SAME_AS_STATES, each state's screenshot checked and kept as
  OUT/NAME.png, the states with their keys in OUT/states.json: what other builds (the page) are held
  against. With --at, the one state of those positions instead, named "at" (the page's soak ends
  where its random events left it).
test_soak: random keys, clicks, held buttons, drags and wheel notches for a while (see its
  description).

With --scale (QT_SCALE_FACTOR, a whole number), every pixel of the picture and of the preview must
show as a SCALE x SCALE block of one colour. The program takes no command line: given arguments
(--program-arguments, say -reverse -stylesheet, -platform), it must behave exactly as without them.
"""
import json
import os
import random
import shlex
import signal
import subprocess
import time
import types

import pytest
from PIL import ImageGrab
from Xlib import X, display, protocol

from e2e_common import (BAR_LEFT, BAR_WIDTH, SPAN, START, THUMB, TRACK_BARS, VIEW_PLACES, WINDOW_SIZE,
                        Screenshot, end_program, no_errors, preview_errors, program_command, start_xvfb,
                        thumb_centre, view_errors, wine_settled)

# The programs' locale: C unless the run names another (AFFINE_PROGRAM_LOCALE; Wine takes its
# Windows' language from it, so that the Windows program shows the window's own captions there).
LOCALE = os.environ.get("AFFINE_PROGRAM_LOCALE", "C.UTF-8")
# How long a state may take to show: an emulated program (qemu, Wine) draws several times slower,
# and each look at the screen checks every pixel in Python.
STATE_SECONDS = 30 if os.environ.get("AFFINE_EMULATOR") else 10
MAGENTA = (255, 0, 255)  # what a style sheet given on the command line would paint


@pytest.fixture(scope="module")
def run(options, out, picture):
    """What the run's tests share: the program under test and the arguments it is given, the
    screen scale, the picture, where the screenshots go, the native program to compare with."""
    return types.SimpleNamespace(program=options.program, arguments=shlex.split(options.program_arguments),
                                 scale=options.scale, picture=picture, out=out,
                                 native=options.native, views_only=options.views_only)


class Session:
    """A virtual X server with the program on it. Whatever of the two a failed start leaves running
    is ended before the error goes on."""

    def __init__(self, run, command=None):
        self.run = run
        self.xvfb, number = start_xvfb(run.scale)
        self.program = None
        # The program under test runs in the emulator; a native one to compare with does not.
        self.emulated = command is None
        try:
            self.start(number, command)
        except BaseException:
            self.stop()
            raise

    def start(self, number, command):
        self.env = dict(os.environ, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb", LANG=LOCALE, LC_ALL=LOCALE,
                        QT_SCALE_FACTOR=str(self.run.scale))
        self.env.pop("WAYLAND_DISPLAY", None)
        if self.emulated:
            wine_settled(self.env)  # it starts a Wine session of its own
        self.program = subprocess.Popen(command or program_command(self.run.program, *self.run.arguments), env=self.env)
        # An emulated program takes longer to show its window: Wine may first set up its prefix for
        # a display.
        self.window = self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Form1$",
                                   timeout=4 * STATE_SECONDS).split()[0]
        geometry = self.xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=") for line in geometry.split())
        self.origin = int(values["X"]), int(values["Y"])
        self.size = int(values["WIDTH"]), int(values["HEIGHT"])
        self.xdotool("mousemove", "--sync", str(self.origin[0] + 200), str(self.origin[1] + 5))
        self.xdotool("windowfocus", "--sync", self.window)

    def xdotool(self, *args, timeout=30):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True,
                              text=True, timeout=timeout).stdout

    def keys(self, *names):
        self.xdotool("key", "--delay", "30", *names)

    def capture(self, name):
        x, y = self.origin
        image = ImageGrab.grab(bbox=(x, y, x + self.size[0], y + self.size[1]), xdisplay=self.env["DISPLAY"])
        image.save(os.path.join(self.run.out, name + ".png"))
        return Screenshot(image)

    def icons(self):
        """The icons the window hands the window manager for its caption bar (_NET_WM_ICON): a
        dictionary from (width, height) to rows of ARGB values."""
        conn = display.Display(self.env["DISPLAY"])
        try:
            window = conn.create_resource_object("window", int(self.window))
            prop = window.get_full_property(conn.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
        finally:
            conn.close()
        values, icons = list(prop.value) if prop else [], {}
        while len(values) >= 2:
            width, height = values[0], values[1]
            pixels = values[2:2 + width * height]
            icons[(width, height)] = [pixels[y * width:(y + 1) * width] for y in range(height)]
            values = values[2 + width * height:]
        return icons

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
        if self.program and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        if self.emulated:
            wine_settled(self.env)  # Wine's own processes end while their display is still there
        self.xvfb.terminate()
        self.xvfb.wait()


def program_icon():
    """The program's own icon, app/icon.xpm, as rows of opaque ARGB values."""
    with open(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "app", "icon.xpm")) as xpm:
        strings = [line.split('"')[1] for line in xpm if line.startswith('"')]
    width, height, colours, chars = map(int, strings[0].split())
    table = {}
    for entry in strings[1:1 + colours]:
        key, rest = entry[:chars], entry[chars:].split()
        table[key] = 0xFF000000 | int(rest[rest.index("c") + 1].lstrip("#"), 16)
    rows = strings[1 + colours:1 + colours + height]
    return [[table[row[x * chars:(x + 1) * chars]] for x in range(width)] for row in rows]


def icon_errors(session):
    """The caption bar's icon is the program's own, at its own size."""
    expected = program_icon()
    icons = session.icons()
    got = icons.get((len(expected[0]), len(expected)))
    if got is None:
        return [f"caption icon: _NET_WM_ICON holds {sorted(icons)} without the program's 32 x 32 icon"]
    return [] if got == expected else ["caption icon: the 32 x 32 icon is not the program's"]


def state_errors(session, name, params, tolerance):
    """The window at params (the first ten differences); retries briefly: the window redraws
    asynchronously from the key presses' point of view."""
    deadline = time.time() + STATE_SECONDS
    while True:
        shot = session.capture(name)
        errors = compare(session, shot, params, tolerance)
        if not errors or time.time() > deadline:
            return [f"{name}: {error}" for error in errors[:10]]
        time.sleep(0.3)


def compare(session, shot, params, tolerance):
    scale = session.run.scale
    errors = view_errors(lambda x, y: shot.shown(x, y, scale), session.run.picture, params, tolerance)
    band = shot.shown(1, 1, scale)  # the border band round the client area
    if band is None or band == MAGENTA:
        errors.append(f"the window's own colour is {band}")
    return errors


def pointer_value(bar, x):
    """The position whose thumb centre lies at the window's x: where a drag leaves the thumb."""
    _, low, high = TRACK_BARS[bar]
    return min(high, max(low, low + round((x - BAR_LEFT - THUMB // 2) * (high - low) / SPAN)))


def preview_matches(session, shot, params, tolerance):
    return not preview_errors(lambda x, y: shot.shown(x, y, session.run.scale), session.run.picture, params, tolerance)


def find_state(session, name, candidates, tolerance):
    """The one of the candidate states that the window shows, every preview pixel and the view
    checked; None if it shows none of them."""
    deadline = time.time() + STATE_SECONDS
    while True:
        shot = session.capture(name)
        for params in candidates:
            if preview_matches(session, shot, params, tolerance) and not compare(session, shot, params, tolerance):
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
        scale = self.session.run.scale
        return str(ox + round(x * scale)), str(oy + round(y * scale))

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
        scale = self.session.run.scale
        fx, fy = (int(values["X"]) - ox) / scale, (int(values["Y"]) - oy) / scale
        for i in range(1, steps + 1):
            self.move(fx + (x - fx) * i / steps, fy + (y - fy) * i / steps)
            time.sleep(0.02)

    def up(self):
        self.session.xdotool("mouseup", "1")


@pytest.fixture(scope="class")
def window(run):
    """The program on a virtual X server of its own, for a class's tests one after another."""
    session = Session(run)
    yield session
    session.stop()


def opening_errors(window):
    """The window as it opens: its size at the scale, the start state, and (but under Wine, which
    hands the window manager icons of its own making) the program's own caption icon."""
    errors = []
    expected = (WINDOW_SIZE[0] * window.run.scale, WINDOW_SIZE[1] * window.run.scale)
    if window.size != expected:
        errors.append(f"window size {window.size}, expected {expected[0]} x {expected[1]}")
    errors += state_errors(window, "1-start", START, 0)
    if not window.run.program.lower().endswith(".exe"):
        errors += icon_errors(window)
    return errors


def closing_errors(window):
    """Closed as a window manager would, the program ends with status 0."""
    code = window.close()
    return [] if code == 0 else [f"exit code {code}"]


# Key presses from the start, each state reached from the one before, with its positions and the
# preview's tolerance.
KEY_STATES = {
    "2-translated": (["Right", "Right", "Right", "Tab", "Prior"], (151, 218, 0, 10), 0),  # X 151, then Y 218
    "3-rotated-scaled": (["Tab", "Prior", "Prior", "Prior", "Tab", "Right", "Right", "Right", "Right", "Right"],
                         (151, 218, 30, 15), 1),  # 30 degrees, 1.50
    "4-outside": (["shift+Tab", "shift+Tab", "shift+Tab", "End", "Tab", "End"], (360, 480, 30, 15), 1),  # X 360, Y 480
    # Back in the decreasing direction: Page Down (Next), Down and Left.
    "5-back-inside": ([*["Next"] * 10, "Down", "shift+Tab", *["Next"] * 10, "Left", "Left"], (258, 379, 30, 15), 1),
}


class TestKeys:
    """The window driven by key presses, every state's screenshot checked."""

    def test_opens(self, window):
        no_errors(opening_errors(window))

    @pytest.mark.parametrize("name", KEY_STATES)
    def test_state(self, window, name):
        keys, params, tolerance = KEY_STATES[name]
        window.keys(*keys)
        no_errors(state_errors(window, name, params, tolerance))

    def test_closes(self, window):
        no_errors(closing_errors(window))


class TestPointer:
    """The window driven by the mouse."""

    def test_opens(self, window):
        no_errors(opening_errors(window))

    def test_pointer(self, window):
        """Clicks beside the thumb and on the tick marks, the wheel, a button held on the ticks, drags
        (the views followed while the button is down, kept on release) and a drag released outside the
        window, each state checked."""
        session = window
        p = Pointer(session)
        errors = []
        state = list(START)

        def expect(name, tolerance=0):
            errors.extend(state_errors(session, name, tuple(state), tolerance))

        # Beside the thumb on the groove's row, then on the tick marks (a row near the bottom).
        x, y = thumb_centre(0, state[0])
        p.click(x + 25, y)
        state[0] += 10
        expect("p1-channel-right")
        x, y = thumb_centre(0, state[0])
        p.click(x - 25, TRACK_BARS[0][0] + 15)
        state[0] -= 10
        expect("p2-ticks-left")
        x, y = thumb_centre(1, state[1])
        p.click(x + 25, TRACK_BARS[1][0] + 14)
        state[1] += 10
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

        # A button held on the tick marks pages again and again towards the pointer, then stops there:
        # at the first page that reaches the position under the pointer.
        held_x = BAR_LEFT + 10
        under = pointer_value(0, held_x)
        stops = [v for v in range(state[0] - 20, -1, -10) if under - 10 < v <= under + 1]
        # Waited for while the button is still down, however fast the repeats come; kept on release.
        p.down(held_x, TRACK_BARS[0][0] + 14)
        found = find_state(session, "p7-held-on-the-ticks", [(v, *state[1:]) for v in stops], 0)
        p.up()
        if found is None:
            errors.append(f"p7-held-on-the-ticks: the views show none of the pages {stops}")
        else:
            state[0] = found[0]
            expect("p7-released-on-the-ticks")

        # Drags: the views follow while the button is down, and the release keeps what they show.
        for bar, dx, tolerance in ((0, 40, 0), (2, 25, 1), (3, -10, 1)):
            _, low, high = TRACK_BARS[bar]
            start = state[bar]
            x, y = thumb_centre(bar, start)
            p.down(x, y)
            p.drag_to(x + dx, y + 3)
            # Where the pointer leaves the thumb, within one position.
            near = pointer_value(bar, x + dx)
            candidates = [tuple(v if i == bar else s for i, s in enumerate(state))
                          for v in (near, near - 1, near + 1) if low <= v <= high]
            found = find_state(session, f"p8-drag{bar + 1}-held", candidates, tolerance)
            p.up()
            if found is None:
                errors.append(f"p8-drag{bar + 1}-held: the views show none of {candidates}")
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
        no_errors(errors)

    def test_closes(self, window):
        no_errors(closing_errors(window))


def catches(pid, sig):
    """Whether the process has a handler of its own for sig (Linux's /proc/PID/status)."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) >> (sig - 1) & 1)
    except (FileNotFoundError, ProcessLookupError):
        pass
    return False


def signal_at_start(run, sig, tries):
    """The signal sent the moment the program can catch it, which must come before its window
    exists: the program still ends with status 0, its window closed as soon as its event loop
    runs. (A signal that comes while the system is still loading the program's libraries, before
    any of its code runs, takes the system's default action whatever the program does.)"""
    errors = []
    xvfb, number = start_xvfb(run.scale)
    try:
        env = dict(os.environ, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb", LANG=LOCALE, LC_ALL=LOCALE)
        env.pop("WAYLAND_DISPLAY", None)
        for _ in range(tries):
            program = subprocess.Popen(program_command(run.program), env=env)
            deadline = time.time() + 30
            while not catches(program.pid, sig) and program.poll() is None and time.time() < deadline:
                pass  # no pause: the sooner the signal, the wider the race it tests
            shown = subprocess.run(["xdotool", "search", "--name", "^Form1$"], env=env, capture_output=True,
                                   timeout=30).returncode == 0
            code = end_program(program, sig)
            if shown:
                errors.append(f"the program could catch {sig.name} only once its window showed")
            if code != 0:
                errors.append(f"{sig.name} at start ended the program with status {code}")
    finally:
        xvfb.terminate()
        xvfb.wait()
    return errors


class TestSessionEnd:
    """The session ends the program (logout, terminal closed, Ctrl+C): the window closes the way the
    user closes it, and the program ends with status 0, not by the signal."""

    @pytest.mark.skipif(bool(os.environ.get("AFFINE_EMULATOR")),
                        reason="an emulator catches every signal itself from the start, and so cannot tell when the program does")
    def test_signal_at_start(self, run, options):
        """Also when the signal comes at start, before the window exists."""
        no_errors(signal_at_start(run, signal.SIGTERM, options.tries))

    @pytest.mark.parametrize("sig", [signal.SIGTERM, signal.SIGHUP, signal.SIGINT], ids=lambda sig: sig.name)
    def test_signal(self, run, sig):
        session = Session(run)
        try:
            code = end_program(session.program, sig)
        finally:
            session.stop()
        assert code == 0, f"{sig.name} ended the program with status {code}"


# Key presses from the start state (X, Y, angle, scale focused in that order by Tab) to states where
# one bit of the extended arithmetic shows: with doubles in its place, each of 2 to 6 has a corner
# that truncates the other way or preview bytes one grey level off. 7 is one of the angles whose
# sine or cosine the C library rounds wrongly. Each with the track bars' positions it leads to (the
# translation stays at the start's).
_X, _Y = START[:2]
SAME_AS_STATES = [
    ("1-start", [], START),
    ("2-60-degrees", ["Tab", "Tab"] + ["Prior"] * 6, (_X, _Y, 60, 10)),
    ("3-0-degrees-scale-3.7", ["Home", "Tab", "Prior", "Prior"] + ["Right"] * 7, (_X, _Y, 0, 37)),
    ("4-90-degrees-scale-3.7", ["shift+Tab"] + ["Prior"] * 9, (_X, _Y, 90, 37)),
    ("5-45-degrees-scale-0.5", ["Home"] + ["Prior"] * 4 + ["Right"] * 5 + ["Tab", "Home"] + ["Right"] * 4,
     (_X, _Y, 45, 5)),
    ("6-45-degrees-scale-10", ["End"], (_X, _Y, 45, 100)),
    ("7-96-degrees-scale-10", ["shift+Tab"] + ["Prior"] * 5 + ["Right"], (_X, _Y, 96, 100)),
]


def capture_state(session, name, params, seconds):
    """A screenshot of the window once it shows the state params, checked against the values
    computed here (preview greys within one level, the view, the outline through the model's
    corners); None if it never does. A stale frame of an earlier state fails that check."""
    deadline = time.time() + seconds
    while True:
        shot = session.capture(name)
        errors = compare(session, shot, params, 1)
        if not errors:
            return shot
        if time.time() > deadline:
            for error in errors[:10]:
                print(f"{name}: {error}")
            return None
        time.sleep(0.3)


def differences(shot, reference, views_only):
    """The pixels where two screenshots of one size differ: everywhere, or in the views alone."""
    if shot.body == reference.body:
        return []
    if views_only:
        places = VIEW_PLACES
    else:
        places = [(x, y) for y in range(shot.height) for x in range(shot.width)]
    return [(x, y) for x, y in places if shot.pixel(x, y) != reference.pixel(x, y)]


def drag_first_thumb(session, state, name, seconds):
    """Drags the first track bar's thumb 40 pixels to the right with the mouse and returns the state
    that the window then shows and its screenshot; the thumb's place is where this style puts it
    (checked: a page would move it by exactly 10)."""
    p = Pointer(session)
    x, y = thumb_centre(0, state[0])
    p.down(x, y)
    p.drag_to(x + 40, y + 2)
    p.up()
    candidates = [(v, *state[1:]) for v in sorted(range(state[0] + 1, 361), key=lambda v: abs(v - state[0] - 107))]
    found = find_state(session, name, candidates, 1)
    return found, (capture_state(session, name, found, seconds) if found else None)


def keys_for_state(params):
    """Keys that take a program from its start (the first track bar focused) to the state params."""
    keys = []
    for value, (_, low, _) in zip(params, TRACK_BARS):
        keys += ["Home"] + ["Prior"] * ((value - low) // 10) + ["Right"] * ((value - low) % 10) + ["Tab"]
    return keys[:-1]


def capture_states(session, prefix, seconds, states=SAME_AS_STATES):
    """The program taken through the states (SAME_AS_STATES unless told) by their keys: each state's
    checked screenshot (None where it never showed), and the states it did not show."""
    shots, errors = {}, []
    for name, keys, params in states:
        if keys:
            session.keys(*keys)
        shots[name] = capture_state(session, prefix + name, params, seconds)
        if shots[name] is None:
            errors.append(f"{name} does not show {params}")
    return shots, errors


class TestSameAsNative:
    """The emulated build against the native one, state by state, every pixel of the window (or of
    the views, with --views-only, then a drag), each state first checked against the values
    computed here in both programs."""

    @pytest.fixture(scope="class")
    def native(self, run):
        """The native program's checked screenshots of SAME_AS_STATES (and of the drag, with
        --views-only), the states it did not show, and its exit status."""
        if run.views_only:  # a Wine prefix made before there is a display, so that no dialog shows on it
            env = dict(os.environ)
            env.pop("DISPLAY", None)
            subprocess.run(program_command("wineboot", "--init"), env=env, check=True, timeout=300)
        session = Session(run, [run.native])
        try:
            reference, missing = capture_states(session, "native-", 20)
            if run.views_only:  # then a drag, brought to the other program's result below
                reference["8-drag"] = drag_first_thumb(session, list(SAME_AS_STATES[-1][2]), "native-8-drag", 20)
            return reference, missing, session.close()
        finally:
            session.stop()

    def test_native_program_shows_every_state(self, native):
        _, missing, code = native
        no_errors(missing + ([] if code == 0 else [f"exit code {code}"]))

    @pytest.mark.parametrize("name, keys, params", SAME_AS_STATES, ids=[name for name, _, _ in SAME_AS_STATES])
    def test_state(self, window, native, name, keys, params):
        if keys:
            window.keys(*keys)
        shot = capture_state(window, name, params, 60)  # the emulated program draws slowly
        assert shot is not None, f"{name}: does not show {params}"
        expected = native[0][name]
        assert expected is not None, f"{name}: the native program does not show {params}"
        assert (shot.width, shot.height) == (expected.width, expected.height), \
            f"window {shot.width} x {shot.height}, natively {expected.width} x {expected.height}"
        differ = differences(shot, expected, window.run.views_only)
        assert not differ, f"{len(differ)} pixels differ from the native program's, the first at {differ[0]}"

    def test_drag(self, window, native):
        if not window.run.views_only:
            pytest.skip("the same window after keys alone: the drag is the views' comparison's")
        no_errors(compare_drag(window, native[0]["8-drag"]))

    def test_closes(self, window):
        no_errors(closing_errors(window))


def compare_drag(session, native):
    """The same drag in this program; the native program, brought to where it landed (the styles
    may place the thumb a pixel apart), must show the same views there."""
    found, shot = drag_first_thumb(session, list(SAME_AS_STATES[-1][2]), "8-drag", 60)
    if found is None or shot is None:
        return ["8-drag: the drag left the window in no state it should show"]
    print(f"8-drag: the drag moved the first track bar to {found[0]}")
    native_state, native_shot = native
    if native_state != found:
        replay = None
        try:
            replay = Session(session.run, [session.run.native])
            replay.keys(*keys_for_state(found))
            native_shot = capture_state(replay, "native-8-drag-replayed", found, 20)
        finally:
            if replay:
                replay.stop()
    if native_shot is None:
        return [f"8-drag: the native program does not show {found}"]
    differ = differences(shot, native_shot, True)
    if differ:
        return [f"8-drag: {len(differ)} pixels differ from the native program's, the first at {differ[0]}"]
    return []


def test_states(run, options):
    """The program's screenshot at each of SAME_AS_STATES (or at --at), each checked against the
    values computed here, and the states themselves, for another build to be held against."""
    states = SAME_AS_STATES
    if options.at:
        params = tuple(int(v) for v in options.at.split(","))
        states = [("at", keys_for_state(params), params)]
    session = Session(run)
    try:
        errors = capture_states(session, "", STATE_SECONDS, states)[1]
        errors += closing_errors(session)
    finally:
        session.stop()
    with open(os.path.join(run.out, "states.json"), "w") as out:
        json.dump({"states": states}, out, indent=1)
    no_errors(errors)


# What the soak lets the program's resident memory grow by after its first 50 events, by which Qt's
# caches of glyphs and pixmaps have settled; a leak of 16 KB a change passes it within the short
# soak.
RSS_GROWTH_KB = 512


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


def test_soak(run, options):
    """Random key presses, clicks, held buttons, drags and wheel notches on all four track bars for
    --seconds (from --seed, printed, so that a run can be replayed); then the one window still the
    only one shown (no error box), every bar taken by keys to a random state that the views must
    show, and the resident memory within RSS_GROWTH_KB of its size after the first events."""
    seed = options.seed if options.seed is not None else random.randrange(1 << 32)
    print(f"soak: seed {seed}, {options.seconds:g} s (replay with --seed {seed})")
    rng = random.Random(seed)
    session = Session(run)
    try:
        errors = soak_errors(session, rng, options.seconds)
        errors += closing_errors(session)
    finally:
        session.stop()
    no_errors(errors)


def soak_errors(session, rng, seconds):
    p = Pointer(session)
    errors, events, rss_at_start = [], 0, None
    deadline = time.time() + seconds
    while time.time() < deadline:
        top = TRACK_BARS[rng.randrange(4)][0]
        x, y = rng.randrange(BAR_LEFT, BAR_LEFT + BAR_WIDTH), top + rng.randrange(0, 25)  # the bar (17 high) or just below
        kind = rng.choice(["key", "click", "hold", "drag", "wheel"])
        if kind == "key":
            session.keys(rng.choice(["Tab", "shift+Tab", "Left", "Right", "Up", "Down", "Prior", "Next",
                                     "Home", "End"]))
        elif kind == "click":
            p.click(x, y)
        elif kind == "hold":
            p.down(x, y)
            time.sleep(rng.uniform(0.1, 0.8))
            p.up()
        elif kind == "drag":
            p.down(x, y)
            p.drag_to(x + rng.randrange(-160, 161), y + rng.randrange(-30, 31), steps=4)
            p.up()
        else:
            p.click(x, y, rng.choice([4, 5]))  # a notch up or down
        events += 1
        if events == 50:
            rss_at_start = resident_kb(session.program.pid)
        if session.program.poll() is not None:
            return [f"the program ended (status {session.program.returncode}) after {events} events"]
    shown = session.xdotool("search", "--onlyvisible", "--pid", str(session.program.pid)).split()
    if shown != [session.window]:
        errors.append(f"windows shown after the events: {shown}, expected only the window {session.window}")
    rss_at_end = resident_kb(session.program.pid)
    print(f"soak: {events} events; resident memory {rss_at_start} KB after 50 of them, {rss_at_end} KB at the end")
    if os.environ.get("AFFINE_SANITIZED") == "1":
        # AddressSanitizer holds freed memory back before reusing it: the resident size grows by
        # design, and its leak check at the program's exit stands in for the bound.
        print("soak: sanitized, so the leak check at exit holds the memory, not the resident size")
    elif rss_at_start is None or rss_at_end > rss_at_start + RSS_GROWTH_KB:
        errors.append(f"the resident memory grew from {rss_at_start} to {rss_at_end} KB")
    # The first bar focused by a click on it, then every bar to a state of the seed's by keys alone.
    target = tuple(rng.randrange(low, high + 1) for _, low, high in TRACK_BARS)
    p.click(BAR_LEFT + BAR_WIDTH // 2, TRACK_BARS[0][0] + 12)  # on its tick marks
    session.keys(*keys_for_state(target))
    if capture_state(session, "soak-end", target, STATE_SECONDS) is None:
        errors.append(f"after the events the views do not show {target}")
    return errors
