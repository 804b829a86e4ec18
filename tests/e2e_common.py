"""What the end-to-end tests expect to see, computed from the picture file alone: the preview's
greys by the bilinear rule, the outline's corners, and screenshots read as pixels."""
import math
import os
import select
import shlex
import signal
import struct
import subprocess
import sys
import time

from mpmath import mp, mpf
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts"))
from form_layout import Form  # noqa: E402  (the window's layout, as the build reads it)

RED, WHITE = (255, 0, 0), (255, 255, 255)


def poll(read, done=bool, seconds=10, interval=0.1):
    """Reads until done(what read() gave) or seconds have gone by; the last reading either way."""
    deadline = time.time() + seconds
    while True:
        value = read()
        if done(value) or time.time() >= deadline:
            return value
        time.sleep(interval)


def start_xvfb(scale=1):
    """A virtual X server on a display number that it picks itself (-displayfd), so that it never
    takes another server's; it does not reset when its last client leaves (-noreset), so that a
    client that comes and goes before the program (xdotool, the accessibility bus) cannot leave the
    program knocking at a server that is starting over."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                               f"{int(1024 * scale)}x{int(768 * scale)}x24", "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as pipe:
        ready, _, _ = select.select([pipe], [], [], 30)
        number = pipe.readline().strip() if ready else ""
    if not number:
        server.kill()
        server.wait()
        raise RuntimeError("Xvfb did not start")
    return server, number


def end_program(program, sig=signal.SIGTERM, seconds=20):
    """Ends the program as the session would (SIGTERM unless told); its exit status, or a note
    that it had to be killed."""
    if program.poll() is None:
        program.send_signal(sig)
    try:
        return program.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
        return f"none: still running {seconds} s after {sig.name}, killed"


def program_command(path, *arguments):
    """The program's command line, behind the emulator that a cross build runs it in (AFFINE_EMULATOR),
    with the libraries that a sanitized run preloads into the program alone (AFFINE_PROGRAM_PRELOAD)."""
    preload = os.environ.get("AFFINE_PROGRAM_PRELOAD")
    return [*shlex.split(os.environ.get("AFFINE_EMULATOR", "")),
            *(["env", f"LD_PRELOAD={preload}"] if preload else []), path, *arguments]


def wine_settled(env, seconds=120):
    """Waits until every Wine process of the test's own prefix (WINEPREFIX) has ended, and its Wine
    server with them; True if they did, else they are ended. A Wine program goes on in the session
    its prefix has running, and Wine's own processes stay a few seconds after the last program:
    waiting keeps each step apart (the uninstaller goes on in a copy of itself; a program starts in
    a session of its own; no Wine process outlives the display it was started on). Nothing to do
    outside Wine (AFFINE_WINESERVER unset) or in the shared prefix, whose server the suite keeps
    running."""
    server = os.environ.get("AFFINE_WINESERVER")
    if not server or not env.get("WINEPREFIX"):
        return True
    try:
        waited = subprocess.run([server, "-w"], env=env, timeout=seconds)
    except subprocess.TimeoutExpired:
        subprocess.run([server, "-k"], env=env, timeout=30)
        return False
    # A wait that could not be made must not pass for one: the program would start in the session
    # still running, begun without a display, and show no window on its own.
    if waited.returncode != 0:
        raise RuntimeError(f"{server} -w: exit status {waited.returncode}, nothing was waited for")
    return True


class Picture:
    """An uncompressed 8-bit BMP file, rows top first."""

    def __init__(self, path):
        data = open(path, "rb").read()
        offset, = struct.unpack_from("<I", data, 10)
        self.width, self.height = struct.unpack_from("<ii", data, 18)
        w, h = self.width, self.height
        self.rows = [data[offset + (h - 1 - y) * w: offset + (h - y) * w] for y in range(h)]

    def expected_preview(self, move_x, move_y, degrees, tenths):
        """The preview as grey levels on screen, by the bilinear rule in double precision."""
        angle, scale = degrees * math.pi / 180, tenths / 10
        c, s = math.cos(angle), math.sin(angle)
        W, H, P = self.width, self.height, self.rows
        out = {}
        for row in range(PREVIEW_SIZE[1]):
            for col in range(PREVIEW_SIZE[0]):
                dx, dy = col - 32, row - 32
                px = 32 + scale * (c * dx - s * dy) + move_x
                py = 32 + scale * (s * dx + c * dy) + move_y
                ix, iy = int(px), int(py)  # toward zero
                if not (0 <= ix < W and 0 <= iy < H):
                    out[col, row] = 255
                    continue
                fx, fy = px - ix, py - iy
                a = P[iy][ix]
                b = P[iy][ix + 1] if ix < W - 1 else a
                cc = P[iy + 1][ix] if iy < H - 1 else a
                d = P[iy + 1][ix + 1] if ix < W - 1 and iy < H - 1 else cc
                upper = (1 - fx) * a + fx * b
                lower = (1 - fx) * cc + fx * d
                stored = round(255 - ((1 - fy) * upper + fy * lower)) & 0xFF
                out[col, row] = 255 - stored
        return out


def _stored(value):
    """An extended value stored as a double: rounded once more, to nearest."""
    with mp.workprec(53):
        return float(+value)


def outline_corners(move_x, move_y, degrees, tenths):
    """The outline's corners in the source view, truncated, by a model of the program's arithmetic:
    every step in the x87's 64-bit precision (mpmath), stored as a double where the program stores,
    the sine and cosine rounded from mpmath's. Exact where the double-precision rule above is not:
    a corner that truncates the other way would fail a test that is right."""
    with mp.workprec(64):
        angle = _stored(mpf(degrees) * mpf("0.017453292519943295769"))
        scale = _stored(mpf(tenths) / 10)
        c, s = mp.cos(mpf(angle)), mp.sin(mpf(angle))
        corners = []
        for x, y in ((0, 0), (0, 64), (64, 64), (64, 0)):
            dx, dy = x - 32.0, y - 32.0
            rx, ry = _stored(_stored(c * dx - s * dy) + mpf(32)), _stored(_stored(s * dx + c * dy) + mpf(32))
            sx = _stored(_stored(_stored(mpf(rx) - 32) * mpf(scale)) + mpf(32))
            sy = _stored(_stored(_stored(mpf(ry) - 32) * mpf(scale)) + mpf(32))
            corners.append((int(_stored(mpf(sx) + move_x)), int(_stored(mpf(sy) + move_y))))
        return corners


def outline_errors(red, corners, width=None, height=None, near=1.5):
    """Where the red pixels (a set of (x, y) in a view of width x height) are not the outline through
    corners: each corner in the view red, every red pixel within near pixels (a pixel and a half) of
    an edge, and every point of every edge in the view (but its border) drawn or next to a drawn
    pixel."""
    errors = []
    width, height = width or VIEW_SIZE[0], height or VIEW_SIZE[1]
    edges = list(zip(corners, corners[1:] + corners[:1]))

    def distance(px, py):
        nearest = float("inf")
        for (ax, ay), (bx, by) in edges:
            abx, aby = bx - ax, by - ay
            length = abx * abx + aby * aby
            t = 0 if length == 0 else min(1, max(0, ((px - ax) * abx + (py - ay) * aby) / length))
            nearest = min(nearest, math.hypot(px - ax - t * abx, py - ay - t * aby))
        return nearest

    for x, y in corners:
        if 0 <= x < width and 0 <= y < height and (x, y) not in red:
            errors.append(f"outline corner ({x},{y}) is not red")
    stray = [p for p in red if distance(*p) > near]
    if stray:
        errors.append(f"{len(stray)} red pixels off the outline, the first at {min(stray)}")
    missing = []
    for (ax, ay), (bx, by) in edges:
        steps = max(1, int(2 * math.hypot(bx - ax, by - ay)))
        for step in range(steps + 1):
            x, y = round(ax + (bx - ax) * step / steps), round(ay + (by - ay) * step / steps)
            if 1 <= x < width - 1 and 1 <= y < height - 1 and not any(
                    (x + i, y + j) in red for i in (-1, 0, 1) for j in (-1, 0, 1)):
                missing.append((x, y))
    if missing:
        errors.append(f"{len(missing)} points of the outline in the view left undrawn, the first at {missing[0]}")
    return errors


def _layout():
    """The window's own layout (window/Form1.ui): each component's rectangle, and each track bar's
    range and start position, by name; the window's own rectangle under its name."""
    form = Form()
    rectangles = {name: widget.rect for name, widget in form.by_name().items()}
    ranges = {bar.name: tuple(bar.number(k) for k in ("minimum", "maximum", "value")) for bar in form.track_bars()}
    return rectangles, ranges


def _page_style(pattern):
    """A number of pixels the page's style gives (web/page.css), pattern's group."""
    import re
    with open(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "web", "page.css")) as f:
        return int(re.search(pattern, f.read()).group(1))


# The window's layout: the views' places and sizes, and the track bars (top edge, range; the thumb
# moves on the bar's width less the thumb's), and where the bars start.
_RECTANGLES, _RANGES = _layout()
VIEW, VIEW_SIZE = _RECTANGLES["PaintBox2"][:2], _RECTANGLES["PaintBox2"][2:]
PREVIEW, PREVIEW_SIZE = _RECTANGLES["PaintBox1"][:2], _RECTANGLES["PaintBox1"][2:]
_BARS = [f"TrackBar{i}" for i in range(1, 5)]
TRACK_BARS = [(_RECTANGLES[b][1], *_RANGES[b][:2]) for b in _BARS]
START = tuple(_RANGES[b][2] for b in _BARS)  # X, Y, degrees, tenths
# The thumb's width, the window's own (Qt's style draws a thumb that wide on a bar this size), as
# the page's style gives it; the band a finger meets each bar over on a touch screen, CSS pixels tall.
THUMB = _page_style(r"--thumb: (\d+)px")
FINGER = _page_style(r"\.trackbar::before \{[^}]*height: (\d+)px")
BAR_LEFT, BAR_WIDTH = _RECTANGLES["TrackBar1"][0], _RECTANGLES["TrackBar1"][2]  # every bar's
SPAN = BAR_WIDTH - THUMB
WINDOW_SIZE = _RECTANGLES["Form1"][2:]  # the window without its frame
# Every window pixel of the two views, the source view's first.
SOURCE_VIEW_PIXELS = _RECTANGLES["PaintBox2"][2] * _RECTANGLES["PaintBox2"][3]
VIEW_PLACES = ([(VIEW[0] + x, VIEW[1] + y) for y in range(_RECTANGLES["PaintBox2"][3])
                for x in range(_RECTANGLES["PaintBox2"][2])]
               + [(PREVIEW[0] + x, PREVIEW[1] + y) for y in range(_RECTANGLES["PaintBox1"][3])
                  for x in range(_RECTANGLES["PaintBox1"][2])])


# The page's title: the program's name in the page's language (Japanese), not the window's caption.
PAGE_TITLE = "アフィン変換デモ"


def shown_value(bar, position):
    """A track bar's position as the window shows it: its value, and the text of its value label
    (the scale in tenths, with two decimals and a point)."""
    if bar == 3:
        return position / 10, f"{position / 10:.2f}"
    return float(position), str(position)


def positions_for(bar, pixels):
    """The positions a thumb moved pixels along a bar stands for, rounded."""
    _, low, high = TRACK_BARS[bar]
    return round(pixels * (high - low) / SPAN)


def pixels_for(bar, positions):
    """The pixels along a bar a thumb moves for positions, rounded."""
    _, low, high = TRACK_BARS[bar]
    return round(positions * SPAN / (high - low))


def thumb_centre(bar, value):
    """Where the window's layout puts the thumb's centre for a value."""
    top, low, high = TRACK_BARS[bar]
    return BAR_LEFT + round((value - low) * SPAN / (high - low)) + THUMB // 2, top + 4


def preview_errors(colour, picture, params, tolerance):
    """Where the preview, colour(x, y) giving the window's logical pixel (None where it is not one
    colour), is not the bilinear rule's greys within tolerance."""
    errors = []
    for (col, row), grey in picture.expected_preview(*params).items():
        got = colour(PREVIEW[0] + col, PREVIEW[1] + row)
        if got is None or got[0] != got[1] or got[1] != got[2] or abs(got[0] - grey) > tolerance:
            errors.append(f"preview ({col},{row}) is {got}, expected grey {grey}")
    return errors


def view_errors(colour, picture, params, tolerance):
    """Both views against the values computed here: the preview (preview_errors), and every pixel of
    the source view the picture's own grey or the outline's red, the red pixels the outline through
    the model's corners, also where part of it lies outside the view."""
    errors = preview_errors(colour, picture, params, tolerance)
    red = set()
    for y in range(VIEW_SIZE[1]):
        for x in range(VIEW_SIZE[0]):
            got, grey = colour(VIEW[0] + x, VIEW[1] + y), picture.rows[y][x]
            if got == RED:
                red.add((x, y))
            elif got != (grey, grey, grey):
                errors.append(f"view ({x},{y}) is {got}, expected grey {grey} or red")
    return errors + outline_errors(red, outline_corners(*params))


def reduced_greys(picture, width, height):
    """The picture reduced to width x height by area, as the page draws its source view on a screen
    with fewer device pixels than the picture has pixels: each pixel the average of the picture's
    pixels under it, each weighted by the area it covers there, rounded to nearest (halves up);
    rows of greys."""
    def spans(source, target):  # in 1/target of a source pixel: (first pixel, its weights)
        result = []
        for x in range(target):
            begin, end = x * source, (x + 1) * source
            first = begin // target
            result.append((first, [min(end, (i + 1) * target) - max(begin, i * target)
                                   for i in range(first, (end + target - 1) // target)]))
        return result
    W, H = picture.width, picture.height
    columns, area = spans(W, width), W * H
    out = []
    for first_row, row_weights in spans(H, height):
        line = []
        for first, weights in columns:
            total = sum(wy * wx * picture.rows[first_row + j][first + i]
                        for j, wy in enumerate(row_weights) for i, wx in enumerate(weights))
            line.append((total + area // 2) // area)
        out.append(line)
    return out


def reduced_view_errors(colour, picture, greys, params):
    """The source view drawn reduced to the size of greys (reduced_greys), colour(x, y) giving its
    pixel: each the reduced picture's grey or the outline's red, and the red ones the outline through
    the model's corners at that scale, unbroken."""
    height, width = len(greys), len(greys[0])
    errors, red = [], set()
    for y in range(height):
        for x in range(width):
            got = colour(x, y)
            if got == RED:
                red.add((x, y))
            elif got != (greys[y][x],) * 3:
                errors.append(f"reduced view ({x},{y}) is {got}, expected grey {greys[y][x]} or red")
    corners = [(x * width // picture.width, y * height // picture.height) for x, y in outline_corners(*params)]
    return errors + outline_errors(red, corners, width, height, near=2.5)


def views_differ(shot, ratio, native):
    """The view and preview pixels where the page's screenshot, at a device-pixel ratio, is not the
    native program's screenshot."""
    return [(x, y) for x, y in VIEW_PLACES if shot.shown(x, y, ratio) != native.pixel(x, y)]


class Screenshot:
    """A screenshot as RGB bytes, from a PNG file or a Pillow image."""

    def __init__(self, source):
        with source if isinstance(source, Image.Image) else Image.open(source) as image:
            rgb = image.convert("RGB")
        self.width, self.height = rgb.size
        self.body = rgb.tobytes()

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.body[at:at + 3])

    def shown(self, x, y, ratio):
        """The colour of the logical pixel (x, y) at a device-pixel ratio: at a whole ratio its
        ratio x ratio block of device pixels, which must be of one colour (None where it is not); at
        a fractional one, where the blocks differ in size, the device pixel at its centre (smoothing
        would show there as a colour of neither neighbour)."""
        if ratio != int(ratio):
            return self.pixel(int((x + 0.5) * ratio), int((y + 0.5) * ratio))
        left, top, ratio = int(x * ratio), int(y * ratio), int(ratio)
        colours = {self.pixel(left + i, top + j) for i in range(ratio) for j in range(ratio)}
        return colours.pop() if len(colours) == 1 else None

    def find_block(self, greys, block):
        """The top-left corner of a square of greys (rows of values), each shown as a block x block
        square of exactly its grey; None where the screenshot has no such square."""
        lines = [b"".join(bytes((g, g, g)) * block for g in row) for row in greys for _ in range(block)]
        start = 0
        while (at := self.body.find(lines[0], start)) >= 0:
            y, x = divmod(at // 3, self.width)
            if at % 3 == 0 and x + len(lines[0]) // 3 <= self.width and all(
                    self.body[((y + j) * self.width + x) * 3:][:len(line)] == line
                    for j, line in enumerate(lines)):
                return x, y
            start = at + 1
        return None


def window_tests(program, picture, out, arguments="", tests="TestKeys", *more, timeout=600):
    """e2e_xvfb.py's tests (the key tests unless told) on another program, given arguments (one
    string) and more of their options, in a pytest run of their own: its exit status."""
    here = os.path.dirname(os.path.abspath(__file__))
    return subprocess.run([sys.executable, "-m", "pytest", os.path.join(here, "e2e_xvfb.py") + "::" + tests,
                           "--program", program, "--picture", picture, "--out", out, f"--program-arguments={arguments}",
                           *more], cwd=here, timeout=timeout).returncode


def no_errors(errors):
    """Fails the test with every error a check found, a line each."""
    assert not errors, "\n".join(str(e) for e in errors)
