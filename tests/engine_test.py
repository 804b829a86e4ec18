"""The page as a visitor uses it, written once for every engine (Chromium, Firefox ESR, WebKitGTK,
through tests/engines.py, --engine): the seven states of the cross-build comparison reached by real
key presses, both views each time pixel for pixel the Linux program's (in Chromium at any
device-pixel ratio too); Tab and Shift+Tab through the four track bars in the page's order and out
of the page at either end; clicks beside a thumb, a held press, a drag of a thumb, the wheel and,
where the driver has one, a finger, each checked against the values computed here; the error box of
a fault in a handler and in either view's paint, and the shipped site that takes none; the decimal
separator of a named language; axe-core's every rule on the page as it opens and after a key walk;
the positions in the page's address (also with "&amp;"); framed by a page of another origin, no
focus taken and the height told; the source view reduced on a narrow screen at ratio 1; the module
slow (loading said, keys applied) and cut off (a retry); reopened with the server gone, and a new
version that replaces the old one whole; the page in one file; the page in the browser's language
and in the one the address names. What only Chromium's protocol does is in the web_*_test.py files.

Each group of tests is one CTest entry (tests/cmake/WebTests.cmake), run in one browser; the page's
console must stay free of errors and warnings through every test not marked console_errors."""
import json
import os
import shutil
import subprocess
import sys
import time

import pytest

from browser import Served
from e2e_common import (PAGE_TITLE, SOURCE_VIEW_PIXELS, START, THUMB, TRACK_BARS, VIEW, VIEW_PLACES, VIEW_SIZE,
                        WINDOW_SIZE, Screenshot, no_errors, pixels_for, poll, positions_for, reduced_greys,
                        reduced_view_errors, shown_value, thumb_centre, view_errors, views_differ)
from engines import SERVICE_WORKER_ACTIVE, STATE_SECONDS, Visit

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts"))
from catalogues import SOURCE_LANGUAGE, catalogues  # noqa: E402
from form_layout import Form  # noqa: E402

CATALOGUES = catalogues()
FORM = Form()
VALUE_LABELS = ("Label9", "Label10", "Label11", "Label12")  # their texts are the bars' values
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def program_names():
    """The program's name in each language, from its catalogue entry."""
    import xml.etree.ElementTree as ElementTree
    path = os.path.join(SOURCE, "app", "desktop", "org.affinedemo.AffineDemo.metainfo.xml.in")
    key = "{http://www.w3.org/XML/1998/namespace}lang"
    return {e.get(key, "en"): e.text for e in ElementTree.parse(path).getroot().findall("name")}


NAMES = program_names()
PAGES = {}  # the tests' own pages beside the site's files (filled below, as they are defined)


@pytest.fixture(scope="class")
def opened(visit):
    """The page opened once for a group of tests that go on from one another's state."""
    no_errors(visit.open())
    return visit


def native_states(options):
    """The comparison's states as the Linux program's run wrote them: (name, keys, positions)."""
    if not options.native_states:
        return []
    with open(os.path.join(options.native_states, "states.json")) as f:
        return json.load(f)["states"]


def pytest_generate_tests(metafunc):
    if "state" in metafunc.fixturenames:
        states = native_states(metafunc.config.option)
        metafunc.parametrize("state", states, ids=[name for name, _, _ in states])


class TestViews:
    """The page as it opens, then the comparison's states one after another, each reached from the
    last by its keys."""

    def test_opens_with_its_title_icon_and_focus(self, opened):
        errors = []
        if opened.browser.title() != PAGE_TITLE:
            errors.append(f"title {opened.browser.title()!r}, expected {PAGE_TITLE!r}")
        icon = opened.browser.script("document.querySelector('link[rel=icon]') && document.querySelector('link[rel=icon]').href")
        if not icon or not icon.endswith("icon.svg"):
            errors.append(f"icon {icon}")
        if opened.focused() != "TrackBar1":
            errors.append(f"the focus is on {opened.focused()!r} at the start, expected TrackBar1")
        no_errors(errors)

    def test_state_shows_the_linux_programs_views(self, opened, options, state):
        name, keys, _ = state
        opened.browser.keys(keys)
        native = Screenshot(os.path.join(options.native_states, name + ".png"))
        shot, differ = opened.wait_for(name, lambda s: views_differ(s, opened.ratio, native))
        assert not differ, (f"{name}: {len(differ)} pixels of the views differ from the Linux program's, the first "
                            f"at {differ[0]}: {shot.shown(*differ[0], opened.ratio)}, natively {native.pixel(*differ[0])}")


# A larger page with the demonstration inside it, a button before and after: where the keyboard
# goes once it leaves the demonstration (a browser's own window may wrap round instead).
EMBEDDING = """<!DOCTYPE html><html lang="en"><title>Embedding</title><link rel="icon" href="icon.svg">
<button id="Before">Before</button>
<iframe id="Demonstration" src="index.html" width="620" height="540" title="The demonstration"></iframe>
<button id="After">After</button>
<script>window.told = []; addEventListener("message", event => window.told.push(event.data));</script>"""


FRAME = "document.getElementById('Demonstration').contentWindow"
FRAME_SHOWN = f"!!({FRAME}.document.body && {FRAME}.document.body.dataset.firstFrame)"
# Inside a frame the link to the view stands after the window, and Tab reaches it too.
TABS = {"Tab to the second bar": (["Tab"], "TrackBar2"), "three Tabs to the fourth bar": (["Tab"] * 3, "TrackBar4"),
        "four Tabs to the link": (["Tab"] * 4, "ViewLink"), "five Tabs out after": (["Tab"] * 5, "After"),
        "Shift+Tab out before": (["shift+Tab"], "Before"),
        "three Tabs and Shift+Tab to the third bar": (["Tab"] * 3 + ["shift+Tab"], "TrackBar3")}


class TestKeys:
    """Tab and Shift+Tab go through the bars in the page's order and on out of the demonstration at
    either end, as on any web page (the window wraps round; a page that did would hold the keyboard
    in), here to the buttons of a page that embeds it; the keys go to the bar that has the focus."""

    @pytest.mark.parametrize("keys, expected", TABS.values(), ids=TABS.keys())
    def test_tab(self, visit, keys, expected):
        focused = (f"document.activeElement.id === 'Demonstration' ? {FRAME}.document.activeElement.id"
                   " : document.activeElement.id")
        visit.browser.open(visit.url.replace("index.html", "embedding.html"))
        # Into the demonstration as a visitor comes to it: Tab from the button before it.
        poll(lambda: visit.browser.script(FRAME_SHOWN), bool, 30, 0.05)
        visit.browser.script("(document.getElementById('Before').focus(), true)")
        visit.browser.keys(["Tab"])
        found = poll(lambda: visit.browser.script(focused), lambda f: f == "TrackBar1", 2)
        assert found == "TrackBar1", f"Tab from the button before the demonstration went to {found!r}"
        visit.browser.keys(keys)
        found = poll(lambda: visit.browser.script(focused), lambda f: f == expected, 2)
        assert found == expected, f"after {keys} from TrackBar1 the focus is on {found!r}"

    def test_framed_link_and_size(self, visit):
        no_errors(link_and_size_errors(visit))

    def test_keys_go_to_the_focused_bar(self, visit):
        errors = visit.open()
        if visit.browser.script("document.getElementById('ViewLinkLine').hidden") is not True:
            errors.append("standalone the page shows the link to its view, which its address bar holds")
        visit.browser.keys(["Tab", "Tab", "Prior"])
        x0, y0, degrees, tenths = START
        no_errors(errors + visit.expect("keys-to-the-focused-bar", (x0, y0, degrees + 10, tenths)))


def link_and_size_errors(visit):
    """Inside a frame: the link to the view follows the bars, and the host has been told the
    frame's content height, the last time after the last arrangement."""
    errors, frame = [], FRAME
    visit.browser.open(visit.url.replace("index.html", "embedding.html"))
    poll(lambda: visit.browser.script(FRAME_SHOWN), bool, 30, 0.05)
    visit.browser.script("(document.getElementById('Before').focus(), true)")
    link = f"{frame}.document.getElementById('ViewLink')"
    x0, y0, degrees, tenths = START
    for keys, params in ((["Tab"], START), (["Prior", "Tab", "Right"], (x0 + 10, y0 + 1, degrees, tenths))):
        visit.browser.keys(keys)
        want = "#x={}&y={}&a={}&s={}".format(*params)
        found = poll(lambda: visit.browser.script(f"{link}.href.split('#')[1]"), lambda h: "#" + h == want, 3)
        if "#" + str(found) != want:
            errors.append(f"inside a frame the link to the view reads #{found}, expected {want}")
    if visit.browser.script(f"{link}.target") != "_blank":
        errors.append("the link to the view does not open a tab of its own")
    height = visit.browser.script(f"Math.ceil({frame}.document.body.getBoundingClientRect().height)")
    told = visit.browser.script("window.told.length ? window.told[window.told.length - 1] : null")
    if told != {"type": "affine-demo:size", "height": height}:
        errors.append(f"the host was told {told}, the frame's content is {height} tall")
    return errors


def test_pointer(visit):
    """A click beside the first thumb pages 10 towards the pointer, also on the tick marks; a held
    press pages until the thumb reaches the pointer; a dragged thumb follows the pointer; the wheel
    moves 3 a notch; where the engine's driver has a finger (Chromium's), a tap beside a thumb pages
    and a drag of the thumb follows. Every state is checked against the model, the views too."""
    errors = visit.open()
    x0, y0, degrees, tenths = START
    x, y = thumb_centre(0, x0)
    visit.browser.mouse([(x - 30, y, "move"), (x - 30, y, "down"), (x - 30, y, "up")])
    errors += visit.expect("click-left", (x0 - 10, y0, degrees, tenths))
    x, y = thumb_centre(1, y0)
    visit.browser.mouse([(x + 30, y + 8, "move"), (x + 30, y + 8, "down"), (x + 30, y + 8, "up")])  # on the ticks
    errors += visit.expect("click-right-on-ticks", (x0 - 10, y0 + 10, degrees, tenths))
    # Held beside the thumb, 60 positions to the left: pages until the thumb is under the pointer,
    # the first page whose thumb covers it.
    x, y = thumb_centre(0, x0 - 10)
    target_x = x - pixels_for(0, 60)
    stop = next(v for v in range(x0 - 10, -1, -10) if abs(thumb_centre(0, v)[0] - target_x) <= THUMB // 2)
    visit.browser.mouse([(target_x, y, "move"), (target_x, y, "down")])
    poll(lambda: visit.positions()[0], lambda at: at <= stop, STATE_SECONDS)
    time.sleep(0.6)  # a page too many would come within this
    visit.browser.mouse([(target_x, y, "up")])
    errors += visit.expect("held", (stop, y0 + 10, degrees, tenths))
    x, y = thumb_centre(2, degrees)
    visit.browser.mouse([(x, y, "move"), (x, y, "down"), (x + 20, y + 1, "move"), (x + 40, y + 1, "move"),
                         (x + 40, y + 1, "up")])
    dragged = degrees + positions_for(2, 40)
    errors += visit.expect("drag", (stop, y0 + 10, dragged, tenths))
    x, y = thumb_centre(3, tenths)
    visit.browser.wheel(x, y, -1)
    visit.browser.wheel(x, y, -1)
    errors += visit.expect("wheel-up", (stop, y0 + 10, dragged, tenths + 6))
    visit.browser.wheel(x, y, 1)
    errors += visit.expect("wheel-down", (stop, y0 + 10, dragged, tenths + 3))
    if not hasattr(visit.browser, "touch"):
        no_errors(errors)
        return
    # A finger: a tap right of the scale's thumb pages up, then the thumb dragged 27 pixels left.
    x, y = thumb_centre(3, tenths + 3)
    visit.browser.touch([(x + 25, y, "down"), (x + 25, y, "up")])
    errors += visit.expect("tap", (stop, y0 + 10, dragged, tenths + 13))
    x, y = thumb_centre(3, tenths + 13)
    visit.browser.touch([(x, y, "down"), (x - 14, y + 1, "move"), (x - 27, y + 2, "move"), (x - 27, y + 2, "up")])
    no_errors(errors + visit.expect("touch-drag", (stop, y0 + 10, dragged, tenths + 13 - positions_for(3, 27))))


@pytest.fixture(scope="module")
def shipped(options):
    """The site that ships, served beside the one with faults."""
    server = Served(options.shipped_site)
    yield server
    server.close()


BOX_OPEN = "document.getElementById('ErrorBox').open"


@pytest.mark.console_errors  # (the box shows what the console says)
class TestFault:
    """The error box of a fault put into a handler (?fault=HANDLER); the site that ships takes none."""

    def test_change_handler(self, visit):
        """A fault in the change handler: the error box with its text and OK focused; Enter closes it
        and gives the focus back to the bar; the next change reaches the handler again (and meets
        the fault again: it stays in that handler). The box's message is the page's own, never an
        uncaught error."""
        errors = visit.open("?fault=TrackBar1Change")
        visit.browser.keys(["Right"])
        assert poll(lambda: visit.browser.script(BOX_OPEN), seconds=STATE_SECONDS), \
            "no error box after a fault in TrackBar1Change"
        text = visit.browser.script("document.getElementById('ErrorText').textContent")
        if text != "A fault was put into TrackBar1Change.":
            errors.append(f"error box text {text!r}")
        if visit.focused() != "ErrorOk":
            errors.append(f"the focus is on {visit.focused()!r} in the error box, expected its OK button")
        visit.browser.keys(["Return"])
        if not poll(lambda: not visit.browser.script(BOX_OPEN), seconds=5):
            errors.append("Enter left the error box open")
        if visit.focused() != "TrackBar1":
            errors.append(f"after the error box the focus is on {visit.focused()!r}, expected TrackBar1")
        visit.browser.keys(["Right"])
        if not poll(lambda: visit.browser.script(BOX_OPEN), seconds=STATE_SECONDS):
            errors.append("a second change did not reach the handler")
        errors += [f"console: {line}" for line in visit.browser.console() if "fault" in line]
        no_errors(errors)

    @pytest.mark.parametrize("handler, source_painted", [("PaintBox2Paint", False), ("PaintBox1Paint", True)],
                             ids=["in the source view's paint", "in the preview's paint"])
    def test_paint(self, visit, handler, source_painted):
        """A fault in a view's paint, met at the first paint and at every move: the error box each
        time; what was done before the fault still shows (the label's new value, and with a fault in
        the preview's paint the source view's), what comes after it does not (the preview)."""
        source_places, preview_places = VIEW_PLACES[:SOURCE_VIEW_PIXELS], VIEW_PLACES[SOURCE_VIEW_PIXELS:]
        errors = visit.open(f"?fault={handler}")
        shots = []
        for keys in ([], ["Right"]):
            visit.browser.keys(keys)
            if not poll(lambda: visit.browser.script(BOX_OPEN), seconds=STATE_SECONDS):
                errors.append(f"{handler}: no error box after {keys or 'the first paint'}")
            text = visit.browser.script("document.getElementById('ErrorText').textContent")
            if text != f"A fault was put into {handler}.":
                errors.append(f"{handler}: error box text {text!r}")
            visit.browser.keys(["Return"])
            if not poll(lambda: not visit.browser.script(BOX_OPEN), seconds=5):
                errors.append(f"{handler}: Enter left the error box open (the focus on {visit.focused()!r})")
            shots.append(settled(visit, f"{handler}-{len(shots)}"))
        label, want = visit.browser.script("document.getElementById('Label9').textContent"), shown_value(0, START[0] + 1)[1]
        if label != want:
            errors.append(f"{handler}: after a move Label9 reads {label!r}, expected {want!r}")
        before, after = shots
        if any(before.shown(*p, 1) != after.shown(*p, 1) for p in source_places) != source_painted:
            errors.append(f"{handler}: a move {'left' if source_painted else 'changed'} the source view "
                          f"{'as it was' if source_painted else 'though its paint failed'}")
        if any(before.shown(*p, 1) != after.shown(*p, 1) for p in preview_places):
            errors.append(f"{handler}: a move changed the preview, whose paint (or the paint before it) failed")
        no_errors(errors)

    def test_shipped_site_takes_none(self, visit, shipped, out):
        """The site that ships takes no fault from its address: the same change just changes the value."""
        errors = Visit(visit.browser, shipped.url(), out).open("?fault=TrackBar1Change")
        visit.browser.keys(["Right"])
        time.sleep(0.3)
        if visit.browser.script(BOX_OPEN):
            errors.append("the shipped site took a fault from its address")
        if visit.positions()[0] != START[0] + 1:
            errors.append(f"on the shipped site Right moved TrackBar1 to {visit.positions()[0]}")
        no_errors(errors)


def settled(visit, name):
    """A screenshot once the page has stopped changing (a closed box's backdrop fades out)."""
    last = visit.screenshot(name)
    for _ in range(25):
        time.sleep(0.2)
        shot = visit.screenshot(name)
        if shot.body == last.body:
            return shot
        last = shot
    return last


def test_address(visit):
    """Opened with positions in its address, the page starts there; the address follows the bars
    without new history entries; values out of range are clamped, others passed over; a drag across
    a whole bar (360 positions, far more address changes than an engine allows unthrottled) ends
    with the address at the drag's end and no error."""
    start = (178, 258, 40, 30)
    # A course's editor may write the link's "&" as "&amp;".
    errors = visit.open("#x=170&amp;y=250&amp;a=30&amp;s=20")
    errors += visit.expect("opened-at-an-address-with-amp", (170, 250, 30, 20))
    visit.browser.open("about:blank")
    errors += visit.open("#x=178&y=258&a=40&s=30")
    errors += visit.expect("opened-at-an-address", start)
    history = visit.browser.script("history.length")
    visit.browser.keys(["Prior", "Prior", "Tab", "Right"])
    moved = (start[0] + 20, start[1] + 1, start[2], start[3])
    errors += visit.expect("moved-by-keys", moved)

    def address_shows(params):
        want = "#x={}&y={}&a={}&s={}".format(*params)
        found = poll(lambda: visit.browser.script("location.hash"), lambda h: h == want, 3)
        if found != want:
            errors.append(f"the address reads {found!r}, expected {want!r}")

    address_shows(moved)
    if visit.browser.script("history.length") != history:
        errors.append("the bars' moves added history entries")
    visit.browser.script("location.hash = '#x=9999&y=-5&a=4.5&s=ten'")  # as a visitor edits it
    errors += visit.expect("clamped-and-passed-over", (TRACK_BARS[0][2], TRACK_BARS[1][1], moved[2], moved[3]))
    x, y = thumb_centre(0, TRACK_BARS[0][2])
    left = thumb_centre(0, 0)[0]
    steps = [(x, y, "move"), (x, y, "down")] + [(round(x + (left - x) * i / 150), y, "move") for i in range(1, 151)]
    visit.browser.mouse(steps + [(left, y, "up")])
    errors += visit.expect("dragged-across", (0, 0, moved[2], moved[3]))
    address_shows((0, 0, moved[2], moved[3]))
    if visit.browser.script("document.getElementById('ErrorBox').open"):
        errors.append("the drag ended with the error box: " + visit.browser.script(
            "document.getElementById('ErrorText').textContent"))
    no_errors(errors)


def test_comma_locale(visit, options):
    """The scale's value in the browser's language: a comma in German, as it opens and after a key,
    in the label and in the value text a screen reader reads."""
    errors = visit.open()
    text = visit.browser.script("document.getElementById('Label12').textContent")
    if text != "1,00":
        errors.append(f"in {options.language} the scale reads {text!r}, expected '1,00'")
    visit.browser.keys(["Tab", "Tab", "Tab", "Right"])
    shown = "[document.getElementById('Label12').textContent, document.getElementById('TrackBar4').getAttribute('aria-valuetext')]"
    found = poll(lambda: visit.browser.script(shown), lambda t: t == ["1,10", "1,10"], STATE_SECONDS)
    if found != ["1,10", "1,10"]:
        errors.append(f"in {options.language}, one step up, the scale reads {found[0]!r} (value text {found[1]!r}), "
                      "expected '1,10'")
    no_errors(errors)


# A course's page on another origin with the demonstration framed twice: its search box, focused by
# its script, and what the frames tell it.
COURSE = """<!DOCTYPE html><html lang="en"><title>Course</title><link rel="icon" href="data:,">
<body style="margin: 0"><input id="Search" aria-label="Search">
<iframe id="First" src="{url}#x=178&y=258&a=40&s=30" width="580" height="560" title="The demonstration"></iframe>
<iframe id="Second" src="{url}" width="300" height="560" title="The demonstration again"></iframe>
<script>window.told = []; addEventListener("message", event => window.told.push(event.data));
document.getElementById("Search").focus();</script>"""


def test_framed_takes_no_focus(visit, out):
    """Framed by a page of another origin, the demonstration takes no focus as it loads: the host's
    search box keeps it and what the visitor types goes there, Page Down and End too; Tab from it
    enters the first frame; each frame tells the host its height."""
    errors = []
    course = Served(out, {"course.html": COURSE.format(url=visit.url)})
    try:
        visit.browser.open(course.url("course.html"))
        poll(lambda: visit.browser.script("window.told.length"), lambda n: n >= 2, STATE_SECONDS)
        time.sleep(2)  # both frames' modules come and paint
        visit.screenshot("framed")
        visit.browser.keys(["a", "b", "Next", "End", "c"])
        found = visit.browser.script("[document.activeElement.id, document.getElementById('Search').value]")
        if found != ["Search", "abc"]:
            errors.append(f"after typing on the host the focus is on {found[0]!r} and its search box reads "
                          f"{found[1]!r}, expected the search box with 'abc'")
        heights = visit.browser.script("window.told.map(m => m.type + ' ' + m.height)")
        if len(heights) < 2 or any(not h.startswith("affine-demo:size ") or int(h.split()[1]) < WINDOW_SIZE[1]
                                   for h in heights):
            errors.append(f"the frames told the host {heights}")
        visit.browser.keys(["Tab"])
        found = poll(lambda: visit.browser.script("document.activeElement.id"), lambda f: f == "First", 2)
        if found != "First":
            errors.append(f"Tab from the host's search box went to {found!r}, expected the first frame")
    finally:
        course.close()
    no_errors(errors)


# The twenty states the reduced view is checked at: each corner of the picture, every quarter turn
# and between, the smallest and the largest scale.
REDUCED_STATES = [(148, 208, 0, 10), (0, 0, 0, 10), (360, 480, 0, 10), (178, 258, 40, 30), (100, 100, 45, 20),
                  (200, 300, 90, 15), (50, 400, 135, 25), (300, 50, 180, 40), (148, 208, 30, 60),
                  (148, 208, 359, 100), (20, 20, 10, 5), (340, 460, 200, 8), (180, 240, 270, 12),
                  (90, 350, 315, 35), (250, 150, 60, 1), (148, 208, 15, 50), (10, 470, 300, 18),
                  (355, 5, 120, 22), (200, 200, 75, 45), (120, 330, 225, 28)]


# The demonstration in a frame of a given width at the host's top-left corner, borderless.
NARROW_FRAME = """<!DOCTYPE html><html lang="en"><title>Narrow</title><link rel="icon" href="data:,"><body style="margin: 0">
<iframe id="Demonstration" src="index.html" width="{width}" height="560" style="border: 0; display: block"
        title="The demonstration"></iframe>"""
NARROW_WIDTHS = (280, 320, 360)
PAGES.update({"embedding.html": EMBEDDING, **{f"narrow-{w}.html": NARROW_FRAME.format(width=w) for w in NARROW_WIDTHS}})


class TestReduced:
    """A frame narrower than the view at one device pixel a picture pixel (--width: 280, 320 or 360,
    at ratio 1): the source view drawn with fewer pixels, each the picture's area average or the
    outline's red, and the outline whole at every state. (The preview, below it there, is drawn one
    device pixel a pixel at every size: web_screens_test.py.)"""

    BOX = (f"(() => {{ const c = {FRAME}.document.getElementById('PaintBox2'), r = c.getBoundingClientRect();"
           " return [r.left, r.top, r.width, r.height, c.width, c.height]; })()")

    @pytest.fixture(scope="class")
    def framed(self, visit, options):
        """The view's place and pixels once the page in the narrow frame has settled (a scroll bar
        that comes arranges it again): [left, top, width, height, columns, rows]."""
        visit.browser.open(visit.url.replace("index.html", f"narrow-{options.width}.html"))
        poll(lambda: visit.browser.script(FRAME_SHOWN), bool, 30, 0.05)
        last = None
        for _ in range(20):
            time.sleep(0.25)
            found = visit.browser.script(self.BOX)
            if found == last:
                break
            last = found
        return found

    def test_view_has_one_pixel_a_device_pixel(self, framed, picture):
        left, top, width, height, columns, rows = framed
        assert (round(width), round(height)) == (columns, rows) and columns < picture.width, \
            (f"the source view is {width} x {height} on the screen with {columns} x {rows} pixels, "
             "expected fewer than the picture's, one a device pixel")

    @pytest.fixture(scope="class")
    def greys(self, framed, picture):
        """The picture reduced to the view's pixels, as computed here."""
        return reduced_greys(picture, *framed[4:])

    @pytest.mark.parametrize("params", REDUCED_STATES, ids=["x {} y {} angle {} scale {}".format(*p) for p in REDUCED_STATES])
    def test_state(self, visit, framed, greys, picture, params):
        left, top = framed[:2]
        positions = (f"[1, 2, 3, 4].map(i => Math.round({FRAME}.document.getElementById('TrackBar' + i)"
                     ".getAttribute('aria-valuenow') * (i === 4 ? 10 : 1)))")
        visit.browser.script(f"({FRAME}.location.hash = " + "'#x={}&y={}&a={}&s={}', true)".format(*params))
        name = "reduced-{}-{}-{}-{}".format(*params)
        shot, found = visit.wait_for(name, lambda shot: reduced_view_errors(
            lambda x, y: shot.pixel(round(left) + x, round(top) + y), picture, greys, params))
        at = tuple(visit.browser.script(positions))
        if visit.browser.script(self.BOX) != framed:
            found = [f"the view moved to {visit.browser.script(self.BOX)}"] + found
        assert not found and at == params, f"{name}: the bars at {at}; {found[:3]}"


LOADING = "document.getElementById('Status').textContent"


@pytest.mark.console_errors  # (a module cut off is the network's own error)
class TestLoadingAndFailing:
    def test_slow_module(self, visit, options):
        """The module slow to come: the views and the status line say it is loading, and the keys
        pressed meanwhile are applied once it has come."""
        errors = []
        slow = Served(options.site, delays={"affine_page.js": 4, "affine_page_nosimd.js": 4})
        try:
            visit.browser.open("about:blank")
            visit.browser.script(f"(location.href = '{slow.url()}', true)")
            said = poll(lambda: visit.browser.script(f"document.getElementById('Status') ? {LOADING} : ''"), bool, 3, 0.05)
            if said != "Loading the demonstration…":
                errors.append(f"while the module comes the status line reads {said!r}")
            _, blank = visit.wait_for("loading", lambda shot: [] if any(
                shot.pixel(VIEW[0] + x, VIEW[1] + y) != shot.pixel(VIEW[0], VIEW[1])
                for x in range(0, VIEW_SIZE[0], 2) for y in range(200, 280)) else ["blank"])
            if blank:
                errors.append("while the module comes the source view is blank")
            if visit.browser.script("!!document.body.dataset.firstFrame"):
                errors.append("the module came before the keys, which checks nothing")
            visit.browser.keys(["Right"] * 5)
            poll(lambda: visit.browser.script("!!document.body.dataset.firstFrame"), bool, 15)
            errors += visit.expect("keys-while-loading", (START[0] + 5, *START[1:]))
            if visit.browser.script(LOADING):
                errors.append(f"once the module has come the status line still reads {visit.browser.script(LOADING)!r}")
        finally:
            slow.close()
        no_errors(errors)

    def test_module_cut_off(self, visit, options):
        """The module cut off by the network: a message that says so and a button that tries again,
        which then starts the demonstration."""
        cut = Served(options.site, dropped={"affine_page.js", "affine_page_nosimd.js"})
        try:
            visit.browser.open(cut.url())
            shown = poll(lambda: visit.browser.script("!document.getElementById('Message').hidden"), bool, STATE_SECONDS)
            message = visit.message()
            visit.screenshot("dropped")
            assert shown and "could not be fetched" in message and "network" in message, \
                f"with the module cut off the page says {message!r}"
            cut.dropped.clear()
            at = visit.browser.script("(() => { const b = document.getElementById('TryAgain'); if (!b) return null;"
                                      " const r = b.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
            assert at, "with the module cut off there is no button that tries again"
            visit.browser.mouse([(at[0], at[1], "move"), (at[0], at[1], "down"), (at[0], at[1], "up")])
            poll(lambda: visit.browser.script("!!document.body.dataset.firstFrame"), bool, STATE_SECONDS)
            no_errors(visit.expect("tried-again", START))
        finally:
            cut.close()




@pytest.mark.parametrize("framed", [False, True], ids=["standalone", "in a frame of another origin"])
def test_reopened_offline(visit, options, out, framed):
    """Opened once over the network, the page opens again with the server gone, standalone and in a
    frame of another origin, and works; its content security policy allows nothing inline."""
    errors = []
    site = Served(options.site)
    host = Served(out, {"host.html": HOST.format(url=site.url())}) if framed else None
    where = "in a frame" if framed else "standalone"
    try:
        visit.browser.open(host.url("host.html") if framed else site.url())
        if not framed:
            poll(lambda: visit.browser.script(FIRST_FRAME_SHOWN), bool, STATE_SECONDS)
            policy = visit.browser.script(POLICY)
            if not policy or "'unsafe-inline'" in policy or "default-src 'none'" not in policy:
                errors.append(f"the page's content security policy is {policy!r}")
            if not poll(lambda: visit.browser.script(SERVICE_WORKER_ACTIVE), bool, 20):
                errors.append("no service worker became active")
        else:
            time.sleep(6)  # the frame's worker installs (the frame is another origin's, unseen from here)
    finally:
        site.close()
    try:
        visit.browser.open(host.url("host.html") if framed else site.url())
        time.sleep(1)
        _, found = visit.wait_for(f"offline-{'framed' if framed else 'standalone'}", lambda shot: view_errors(
            lambda x, y: shot.shown(x, y, visit.ratio), visit.picture, START, 1))
        if found:
            errors.append(f"reopened with the server gone, {where}: {found[:3]}")
    finally:
        if host:
            host.close()
    no_errors(errors)


# Which version each of two of the page's files is, as the page fetches them (through its worker).
VERSIONS = ("Promise.all(['page.js', 'page.css'].map(name => fetch(name).then(r => r.text())))"
            ".then(([script, style]) => [script.includes('// the new version'), style.includes('/* the new version */')])")


def test_new_version_replaces_the_old_whole(visit, options, out):
    """A new version of the site, its worker and its files, served where the page was opened: the
    page opens whole in the old version until no page of it is open, then whole in the new one,
    never with one file of each."""
    errors, site = [], os.path.join(out, "site")
    shutil.rmtree(site, ignore_errors=True)
    shutil.copytree(options.site, site)
    served = Served(site)
    try:
        visit.browser.open(served.url())
        assert poll(lambda: visit.browser.script(SERVICE_WORKER_ACTIVE), bool, 20), "no service worker became active"
        with open(os.path.join(site, "page.js"), "a", encoding="utf-8") as f:
            f.write("// the new version\n")
        with open(os.path.join(site, "page.css"), "a", encoding="utf-8") as f:
            f.write("/* the new version */\n")
        names = sorted(n for n in os.listdir(site) if n != "service-worker.js")
        subprocess.run([sys.executable, os.path.join(SOURCE, "scripts", "make_service_worker.py"),
                        os.path.join(SOURCE, "web", "service-worker.js"), site, os.path.join(site, "service-worker.js"),
                        *names], check=True, timeout=60)
        seen = []
        deadline = time.time() + 30
        while time.time() < deadline and seen[-1:] != [[True, True]]:
            visit.browser.open(served.url())
            poll(lambda: visit.browser.script(FIRST_FRAME_SHOWN), bool, STATE_SECONDS)
            seen.append(visit.browser.script(VERSIONS))
            time.sleep(2)  # browsers look for a new worker a moment after a page has opened
            visit.browser.leave()  # no page of the old version open
            time.sleep(0.5)
        if any(script != style for script, style in seen):
            errors.append(f"the page opened with one file of each version: {seen}")
        if seen[-1:] != [[True, True]]:
            errors.append(f"the new version never came: {seen}")
        if seen[:1] != [[False, False]]:
            errors.append(f"the old version's page, still open as the new one came, was not the old version whole: {seen}")
    finally:
        served.close()
    no_errors(errors)


FIRST_FRAME_SHOWN = "!!document.body.dataset.firstFrame"
POLICY = ("document.querySelector('meta[http-equiv=Content-Security-Policy]') &&"
          " document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
# A host page of another origin that frames the demonstration at its top-left corner, borderless,
# so that the frame's pixels stand where the window's would.
HOST = """<!DOCTYPE html><html lang="en"><title>Host</title><link rel="icon" href="data:,"><body style="margin: 0">
<iframe src="{url}" width="640" height="560" style="border: 0; display: block" title="The demonstration"></iframe>"""


def test_one_file(visit, options, out):
    """The page in one file, opened from the file system at a teacher's link: it starts there, the
    keys move it, and its policy allows nothing inline but what it names by digest."""
    url = "file://" + os.path.abspath(options.one_file)
    errors = Visit(visit.browser, url, out, visit.ratio, visit.picture).open("#x=178&y=258&a=40&s=30")
    errors += visit.expect("one-file-at-a-link", (178, 258, 40, 30))
    visit.browser.keys(["Right", "Tab", "Prior"])
    errors += visit.expect("one-file-moved", (179, 268, 40, 30))
    policy = visit.browser.script(POLICY)
    if not policy or "'unsafe-inline'" in policy or "'sha256-" not in policy:
        errors.append(f"the page in one file has the content security policy {policy!r}")
    if visit.browser.script("performance.getEntriesByType('resource').length"):
        errors.append("the page in one file loaded files: " + str(visit.browser.script(
            "performance.getEntriesByType('resource').map(e => e.name.slice(0, 60))")))
    no_errors(errors)


def shown_language(tag):
    """The language the page shows for a browser's language: its own where it has a catalogue,
    else the captions' own."""
    code = tag.split("-")[0]
    return code if code in CATALOGUES else SOURCE_LANGUAGE


def language_errors(visit, code, when):
    """The page's texts in a language: <html lang>, the title, every caption and each view's
    description as that language's catalogue has them (as the layout has them in the captions' own)."""
    messages = CATALOGUES.get(code, {})
    texts = visit.browser.script("({lang: document.documentElement.lang, title: document.title, parts: Object.fromEntries("
                                 "[...document.querySelectorAll('#Form1 > [id]')].map(e => [e.id, [e.textContent,"
                                 " e.getAttribute('aria-description')]]))})")
    errors = []
    if texts["lang"] != code:
        errors.append(f"{when}: the page's language is {texts['lang']!r}, expected {code!r}")
    if texts["title"] != NAMES[code]:
        errors.append(f"{when}: the title is {texts['title']!r}, expected {NAMES[code]!r}")
    for widget in FORM.widgets:
        if widget.name not in texts["parts"]:
            continue
        text, description = texts["parts"][widget.name]
        for name, found in (("text", text), ("accessibleDescription", description)):
            source = widget.text(name)
            if source in messages or (source and name == "text" and widget.kind == "QLabel"
                                      and not widget.name.startswith(VALUE_LABELS)):
                want = messages.get(source, source)
                if found != want:
                    errors.append(f"{when}: {widget.name}'s {name} is {found!r}, expected {want!r}")
    return errors


class TestLanguage:
    """The page in the browser's language (--language): its texts in that language where the page
    has a catalogue for it, else the captions' own; the address's #lang= over it, kept in the
    address as the bars move."""

    def test_browser_language(self, visit, options):
        errors = visit.open()
        no_errors(errors + language_errors(visit, shown_language(options.language), f"in a browser in {options.language}"))

    def test_address_language_over_it(self, visit, options):
        other = next(c for c in sorted(CATALOGUES) + [SOURCE_LANGUAGE] if c != shown_language(options.language))
        visit.browser.open("about:blank")
        errors = visit.open(f"#lang={other}")
        errors += language_errors(visit, other, f"at #lang={other}")
        visit.browser.keys(["Right"])
        want = "#x={}&y={}&a={}&s={}&lang={}".format(START[0] + 1, *START[1:], other)
        found = poll(lambda: visit.browser.script("location.hash"), lambda h: h == want, 3)
        if found != want:
            errors.append(f"after a key at #lang={other} the address reads {found!r}, expected {want!r}")
        visit.screenshot(f"in-{other}")
        no_errors(errors)


AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node", "node_modules", "axe-core", "axe.min.js")
# Every rule axe-core has, the experimental ones and the best practices too; the violations by rule,
# with the elements each names.
AXE_RUN = """axe.run(document, {runOnly: {type: "rule", values: axe.getRules().map(r => r.ruleId)},
                                  resultTypes: ["violations"]})
  .then(r => ({rules: axe.getRules().length,
               violations: r.violations.map(v => v.id + ": " + v.nodes.map(n => n.target.join(" ")).join(", "))}))"""


AXE_WHEN = {"as it opens": [], "after a key walk": ["Prior", "Tab", "Next", "Tab", "End", "Tab", "Right", "shift+Tab", "Home"]}


class TestAudit:
    """axe-core's every rule finds nothing on the page as it opens, nor after a key walk through all
    four bars."""

    @pytest.fixture(scope="class")
    def audited(self, opened):
        with open(AXE, encoding="utf-8") as f:
            opened.browser.script(f"(() => {{ {f.read()}; return axe.version; }})()")
        return opened

    @pytest.mark.parametrize("keys", AXE_WHEN.values(), ids=AXE_WHEN.keys())
    def test_axe_finds_nothing(self, audited, keys):
        audited.browser.keys(keys)
        found = audited.browser.script(AXE_RUN)
        assert found["rules"] > 0 and not found["violations"], "\n".join(found["violations"])
