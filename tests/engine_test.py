#!/usr/bin/env python3
"""The page as a visitor uses it, written once for every engine (Chromium, Firefox ESR, WebKitGTK,
through tests/engines.py): the seven states of the cross-build comparison reached by real key
presses, both views each time pixel for pixel the Linux program's (in Chromium at any device-pixel
ratio too); Tab and Shift+Tab through the four track bars in the page's order and out of the page
at either end; clicks beside a thumb, a held press, a drag of a thumb, the wheel and, where the
driver has one, a finger, each checked against the values computed here; the error box of a fault
in a handler and in either view's paint, and the shipped site that takes none; the decimal
separator of a named language; axe-core's every rule on the page as it opens and after a key walk;
the positions in the page's address (also with "&amp;"); framed by a page of another origin, no
focus taken and the height told; the source view reduced on a narrow screen at ratio 1; the module
slow (loading said, keys applied) and cut off (a retry); reopened with the server gone, and a new
version that replaces the old one whole; the page in one file; the page in the browser's language
and in the one the address names. What only Chromium's protocol does is in web_test.py.

usage: engine_test.py MODE --engine chromium|firefox|webkit --site SITE --picture PICTURE --out DIR
       [--origin http|file] [--dpr N] [--native-states DIR] [--language TAG] [--shipped-site SITE]
       [--width N] [--one-file FILE]
MODE: views, keys, pointer, fault, locale, audit, address, guest, reduced, loading, offline, new-version,
      one-file, language"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import time

from browser import Served
from e2e_common import (PAGE_TITLE, SOURCE_VIEW_PIXELS, SPAN, START, THUMB, VIEW, VIEW_PLACES, WINDOW_SIZE,
                        Picture, Screenshot, poll, reduced_greys, reduced_view_errors, shown_value,
                        thumb_centre, verdict, view_errors, views_differ)
from engines import STATE_SECONDS, VIEWPORT, Visit, engine

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts"))
from catalogues import SOURCE_LANGUAGE, catalogues  # noqa: E402
from form_layout import Form  # noqa: E402

CATALOGUES = catalogues()
FORM = Form()
VALUE_LABELS = ("Label9", "Label10", "Label11", "Label12")  # their texts are the bars' values


def program_names():
    """The program's name in each language, from its catalogue entry."""
    import xml.etree.ElementTree as ElementTree
    path = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "app", "desktop",
                        "org.affinedemo.AffineDemo.metainfo.xml.in")
    key = "{http://www.w3.org/XML/1998/namespace}lang"
    return {e.get(key, "en"): e.text for e in ElementTree.parse(path).getroot().findall("name")}


NAMES = program_names()

OPTIONS = PIC = SHIPPED = None  # from the command line, set when main() starts


def parse_arguments():
    parser = argparse.ArgumentParser(description="The page in Firefox, WebKit or Chromium.")
    parser.add_argument("mode", choices=["views", "keys", "pointer", "fault", "locale", "audit",
                                         "address", "guest", "reduced", "loading", "offline", "new-version",
                                         "one-file", "language"])
    parser.add_argument("--engine", required=True, choices=["chromium", "firefox", "webkit"])
    parser.add_argument("--site", required=True)
    parser.add_argument("--picture", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--origin", choices=["http", "file"], default="http")
    parser.add_argument("--native-states", help="views: the Linux program's screenshots of the states")
    parser.add_argument("--language", help="the browser's language (the process's locale for WebKit)")
    parser.add_argument("--dpr", type=float, default=1, help="the device-pixel ratio (Chromium's alone)")
    parser.add_argument("--shipped-site", help="fault: the site that ships, which takes no fault from its address")
    parser.add_argument("--width", type=int, choices=NARROW_WIDTHS, help="reduced: the narrow frame's width")
    parser.add_argument("--one-file", help="one-file: the page in one file")
    return parser.parse_args()


def check_views(visit):
    with open(os.path.join(OPTIONS.native_states, "states.json")) as f:
        states = json.load(f)["states"]
    errors = visit.open()
    if visit.browser.title() != PAGE_TITLE:
        errors.append(f"title {visit.browser.title()!r}, expected {PAGE_TITLE!r}")
    icon = visit.browser.script("document.querySelector('link[rel=icon]') && document.querySelector('link[rel=icon]').href")
    if not icon or not icon.endswith("icon.svg"):
        errors.append(f"icon {icon}")
    if visit.focused() != "TrackBar1":
        errors.append(f"the focus is on {visit.focused()!r} at the start, expected TrackBar1")
    for name, keys, params in states:
        visit.browser.keys(keys)
        native = Screenshot(os.path.join(OPTIONS.native_states, name + ".png"))
        shot, differ = visit.wait_for(name, lambda s: views_differ(s, visit.ratio, native))
        if differ:
            errors.append(f"{name}: {len(differ)} pixels of the views differ from the Linux program's, the first "
                          f"at {differ[0]}: {shot.shown(*differ[0], visit.ratio)}, natively {native.pixel(*differ[0])}")
        else:
            print(f"{name}: the views are the Linux program's {visit.positions()}")
    return errors


# A larger page with the demonstration inside it, a button before and after: where the keyboard
# goes once it leaves the demonstration (a browser's own window may wrap round instead).
EMBEDDING = """<!DOCTYPE html><html lang="en"><title>Embedding</title><link rel="icon" href="icon.svg">
<button id="Before">Before</button>
<iframe id="Demonstration" src="index.html" width="620" height="540" title="The demonstration"></iframe>
<button id="After">After</button>
<script>window.told = []; addEventListener("message", event => window.told.push(event.data));</script>"""


def check_keys(visit):
    """Tab and Shift+Tab go through the bars in the page's order and on out of the demonstration at
    either end, as on any web page (the window wraps round; a page that did would hold the keyboard
    in), here to the buttons of a page that embeds it."""
    errors = []
    frame = "document.getElementById('Demonstration').contentWindow"
    focused = (f"document.activeElement.id === 'Demonstration' ? {frame}.document.activeElement.id"
               " : document.activeElement.id")
    # Inside a frame the link to the view stands after the window, and Tab reaches it too.
    for keys, expected in ((["Tab"], "TrackBar2"), (["Tab"] * 3, "TrackBar4"), (["Tab"] * 4, "ViewLink"),
                           (["Tab"] * 5, "After"), (["shift+Tab"], "Before"), (["Tab"] * 3 + ["shift+Tab"], "TrackBar3")):
        visit.browser.open(visit.url.replace("index.html", "embedding.html"))
        # Into the demonstration as a visitor comes to it: Tab from the button before it.
        poll(lambda: visit.browser.script(f"!!({frame}.document.body && {frame}.document.body.dataset.firstFrame)"),
             bool, 30, 0.05)
        visit.browser.script("(document.getElementById('Before').focus(), true)")
        visit.browser.keys(["Tab"])
        found = poll(lambda: visit.browser.script(focused), lambda f: f == "TrackBar1", 2)
        if found != "TrackBar1":
            errors.append(f"Tab from the button before the demonstration went to {found!r}, expected TrackBar1")
            continue
        visit.browser.keys(keys)
        found = poll(lambda: visit.browser.script(focused), lambda f: f == expected, 2)
        if found != expected:
            errors.append(f"after {keys} from TrackBar1 the focus is on {found!r}, expected {expected}")
    errors += link_and_size_errors(visit, frame)
    errors += visit.open()
    if visit.browser.script("document.getElementById('ViewLinkLine').hidden") is not True:
        errors.append("standalone the page shows the link to its view, which its address bar holds")
    visit.browser.keys(["Tab", "Tab", "Prior"])  # the keys go to the bar that has the focus
    x0, y0, degrees, tenths = START
    return errors + visit.expect("keys-to-the-focused-bar", (x0, y0, degrees + 10, tenths))


def link_and_size_errors(visit, frame):
    """Inside a frame: the link to the view follows the bars, and the host has been told the
    frame's content height, the last time after the last arrangement."""
    errors = []
    visit.browser.open(visit.url.replace("index.html", "embedding.html"))
    poll(lambda: visit.browser.script(f"!!({frame}.document.body && {frame}.document.body.dataset.firstFrame)"),
         bool, 30, 0.05)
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


def check_pointer(visit):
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
    target_x = x - round(60 * SPAN / 360)
    stop = next(v for v in range(x0 - 10, -1, -10) if abs(thumb_centre(0, v)[0] - target_x) <= THUMB // 2)
    visit.browser.mouse([(target_x, y, "move"), (target_x, y, "down")])
    poll(lambda: visit.positions()[0], lambda at: at <= stop, STATE_SECONDS)
    time.sleep(0.6)  # a page too many would come within this
    visit.browser.mouse([(target_x, y, "up")])
    errors += visit.expect("held", (stop, y0 + 10, degrees, tenths))
    x, y = thumb_centre(2, degrees)
    visit.browser.mouse([(x, y, "move"), (x, y, "down"), (x + 20, y + 1, "move"), (x + 40, y + 1, "move"),
                         (x + 40, y + 1, "up")])
    dragged = degrees + round(40 * 360 / SPAN)
    errors += visit.expect("drag", (stop, y0 + 10, dragged, tenths))
    x, y = thumb_centre(3, tenths)
    visit.browser.wheel(x, y, -1)
    visit.browser.wheel(x, y, -1)
    errors += visit.expect("wheel-up", (stop, y0 + 10, dragged, tenths + 6))
    visit.browser.wheel(x, y, 1)
    errors += visit.expect("wheel-down", (stop, y0 + 10, dragged, tenths + 3))
    if not hasattr(visit.browser, "touch"):
        return errors
    # A finger: a tap right of the scale's thumb pages up, then the thumb dragged 27 pixels left.
    x, y = thumb_centre(3, tenths + 3)
    visit.browser.touch([(x + 25, y, "down"), (x + 25, y, "up")])
    errors += visit.expect("tap", (stop, y0 + 10, dragged, tenths + 13))
    x, y = thumb_centre(3, tenths + 13)
    visit.browser.touch([(x, y, "down"), (x - 14, y + 1, "move"), (x - 27, y + 2, "move"), (x - 27, y + 2, "up")])
    return errors + visit.expect("touch-drag", (stop, y0 + 10, dragged, tenths + 13 - round(27 * 99 / SPAN)))


def check_fault(visit):
    """A fault in the change handler: the error box with its text and OK focused; Enter closes it and
    gives the focus back to the bar; the next change reaches the handler again (and meets the fault
    again: it stays in that handler)."""
    errors = visit.open("?fault=TrackBar1Change")
    visit.browser.keys(["Right"])
    if not poll(lambda: visit.browser.script("document.getElementById('ErrorBox').open"), seconds=STATE_SECONDS):
        return errors + ["no error box after a fault in TrackBar1Change"]
    text = visit.browser.script("document.getElementById('ErrorText').textContent")
    if text != "A fault was put into TrackBar1Change.":
        errors.append(f"error box text {text!r}")
    if visit.focused() != "ErrorOk":
        errors.append(f"the focus is on {visit.focused()!r} in the error box, expected its OK button")
    visit.browser.keys(["Return"])
    if not poll(lambda: not visit.browser.script("document.getElementById('ErrorBox').open"), seconds=5):
        errors.append("Enter left the error box open")
    if visit.focused() != "TrackBar1":
        errors.append(f"after the error box the focus is on {visit.focused()!r}, expected TrackBar1")
    visit.browser.keys(["Right"])
    if not poll(lambda: visit.browser.script("document.getElementById('ErrorBox').open"), seconds=STATE_SECONDS):
        errors.append("a second change did not reach the handler")
    errors += paint_fault_errors(visit)
    # The box's message is the page's own, never an uncaught error.
    errors += [f"console: {line}" for line in visit.browser.console() if "fault" in line]
    # The site that ships takes no fault from its address: the same change just changes the value.
    errors += Visit(visit.browser, SHIPPED.url(), OPTIONS.out).open("?fault=TrackBar1Change")
    visit.browser.keys(["Right"])
    time.sleep(0.3)
    if visit.browser.script("document.getElementById('ErrorBox').open"):
        errors.append("the shipped site took a fault from its address")
    if visit.positions()[0] != START[0] + 1:
        errors.append(f"on the shipped site Right moved TrackBar1 to {visit.positions()[0]}")
    return errors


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


def paint_fault_errors(visit):
    """A fault in a view's paint, met at the first paint and at every move: the error box each time;
    what was done before the fault still shows (the label's new value, and with a fault in the
    preview's paint the source view's), what comes after it does not (the preview)."""
    errors = []
    source_places, preview_places = VIEW_PLACES[:SOURCE_VIEW_PIXELS], VIEW_PLACES[SOURCE_VIEW_PIXELS:]
    box_open = "document.getElementById('ErrorBox').open"
    for handler, source_painted in (("PaintBox2Paint", False), ("PaintBox1Paint", True)):
        before_handler = len(errors)
        errors += visit.open(f"?fault={handler}")
        shots = []
        for keys in ([], ["Right"]):
            visit.browser.keys(keys)
            if not poll(lambda: visit.browser.script(box_open), seconds=STATE_SECONDS):
                errors.append(f"{handler}: no error box after {keys or 'the first paint'}")
            text = visit.browser.script("document.getElementById('ErrorText').textContent")
            if text != f"A fault was put into {handler}.":
                errors.append(f"{handler}: error box text {text!r}")
            visit.browser.keys(["Return"])
            if not poll(lambda: not visit.browser.script(box_open), seconds=5):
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
        print(f"{handler}: {errors[before_handler:] or 'the error box at each paint, what came before it shown'}")
    return errors


def check_address(visit):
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
    errors += visit.expect("clamped-and-passed-over", (360, 0, moved[2], moved[3]))
    x, y = thumb_centre(0, 360)
    left = thumb_centre(0, 0)[0]
    steps = [(x, y, "move"), (x, y, "down")] + [(round(x + (left - x) * i / 150), y, "move") for i in range(1, 151)]
    visit.browser.mouse(steps + [(left, y, "up")])
    errors += visit.expect("dragged-across", (0, 0, moved[2], moved[3]))
    address_shows((0, 0, moved[2], moved[3]))
    if visit.browser.script("document.getElementById('ErrorBox').open"):
        errors.append("the drag ended with the error box: " + visit.browser.script(
            "document.getElementById('ErrorText').textContent"))
    return errors


def check_locale(visit):
    """The scale's value in the browser's language: a comma in German, as it opens and after a key,
    in the label and in the value text a screen reader reads."""
    errors = visit.open()
    text = visit.browser.script("document.getElementById('Label12').textContent")
    if text != "1,00":
        errors.append(f"in {OPTIONS.language} the scale reads {text!r}, expected '1,00'")
    visit.browser.keys(["Tab", "Tab", "Tab", "Right"])
    shown = "[document.getElementById('Label12').textContent, document.getElementById('TrackBar4').getAttribute('aria-valuetext')]"
    found = poll(lambda: visit.browser.script(shown), lambda t: t == ["1,10", "1,10"], STATE_SECONDS)
    if found != ["1,10", "1,10"]:
        errors.append(f"in {OPTIONS.language}, one step up, the scale reads {found[0]!r} (value text {found[1]!r}), "
                      "expected '1,10'")
    return errors


# A course's page on another origin with the demonstration framed twice: its search box, focused by
# its script, and what the frames tell it.
COURSE = """<!DOCTYPE html><html lang="en"><title>Course</title><link rel="icon" href="data:,">
<body style="margin: 0"><input id="Search" aria-label="Search">
<iframe id="First" src="{url}#x=178&y=258&a=40&s=30" width="580" height="560" title="The demonstration"></iframe>
<iframe id="Second" src="{url}" width="300" height="560" title="The demonstration again"></iframe>
<script>window.told = []; addEventListener("message", event => window.told.push(event.data));
document.getElementById("Search").focus();</script>"""


def check_guest(visit):
    """Framed by a page of another origin, the demonstration takes no focus as it loads: the host's
    search box keeps it and what the visitor types goes there, Page Down and End too; Tab from it
    enters the first frame; each frame tells the host its height."""
    errors = []
    course = Served(os.path.join(OPTIONS.out), {"course.html": COURSE.format(url=visit.url)})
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
    return errors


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


def check_reduced(visit):
    """A frame narrower than the view at one device pixel a picture pixel (280, 320 or 360 wide, at
    ratio 1): the source view drawn with fewer pixels, each the picture's area average or the
    outline's red, and the outline whole at every state. (The preview, below it there, is drawn
    one device pixel a pixel at every size: web_test.py's screens.)"""
    frame = "document.getElementById('Demonstration').contentWindow"
    visit.browser.open(visit.url.replace("index.html", f"narrow-{OPTIONS.width}.html"))
    poll(lambda: visit.browser.script(f"!!({frame}.document.body && {frame}.document.body.dataset.firstFrame)"),
         bool, 30, 0.05)
    box = (f"(() => {{ const c = {frame}.document.getElementById('PaintBox2'), r = c.getBoundingClientRect();"
           " return [r.left, r.top, r.width, r.height, c.width, c.height]; })()")
    # Where the view stands once the page has settled (a scroll bar that comes arranges it again).
    last = None
    for _ in range(20):
        time.sleep(0.25)
        found = visit.browser.script(box)
        if found == last:
            break
        last = found
    settled = found
    left, top, width, height, columns, rows = settled
    if (round(width), round(height)) != (columns, rows) or columns >= PIC.width:
        return [f"the source view is {width} x {height} on the screen with {columns} x {rows} pixels, "
                "expected fewer than the picture's, one a device pixel"]
    greys = reduced_greys(PIC, columns, rows)
    left, top, errors = round(left), round(top), []
    positions = (f"[1, 2, 3, 4].map(i => Math.round({frame}.document.getElementById('TrackBar' + i)"
                 ".getAttribute('aria-valuenow') * (i === 4 ? 10 : 1)))")
    for params in REDUCED_STATES:
        visit.browser.script(f"({frame}.location.hash = " + "'#x={}&y={}&a={}&s={}', true)".format(*params))
        name = "reduced-{}-{}-{}-{}".format(*params)
        shot, found = visit.wait_for(name, lambda shot: reduced_view_errors(
            lambda x, y: shot.pixel(left + x, top + y), PIC, greys, params))
        at = tuple(visit.browser.script(positions))
        if visit.browser.script(box) != settled:
            found = [f"the view moved to {visit.browser.script(box)}"] + found
        if found or at != params:
            errors.append(f"{name}: the bars at {at}; {found[:3]}")
        else:
            print(f"{name}: the reduced view ({columns} x {rows}) as computed here")
    return errors


LOADING = "document.getElementById('Status').textContent"


def check_loading(visit):
    """The module slow to come: the views and the status line say it is loading, and the keys
    pressed meanwhile are applied once it has come. The module cut off by the network: a message
    that says so and a button that tries again, which then starts the demonstration."""
    errors = []
    slow = Served(OPTIONS.site, delays={"affine_page.js": 4, "affine_page_nosimd.js": 4})
    try:
        visit.browser.open("about:blank")
        visit.browser.script(f"(location.href = '{slow.url()}', true)")
        said = poll(lambda: visit.browser.script(f"document.getElementById('Status') ? {LOADING} : ''"), bool, 3, 0.05)
        if said != "Loading the demonstration…":
            errors.append(f"while the module comes the status line reads {said!r}")
        _, blank = visit.wait_for("loading", lambda shot: [] if any(
            shot.pixel(VIEW[0] + x, VIEW[1] + y) != shot.pixel(VIEW[0], VIEW[1])
            for x in range(0, 360, 2) for y in range(200, 280)) else ["blank"])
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
    cut = Served(OPTIONS.site, dropped={"affine_page.js", "affine_page_nosimd.js"})
    try:
        visit.browser.open(cut.url())
        shown = poll(lambda: visit.browser.script("!document.getElementById('Message').hidden"), bool, STATE_SECONDS)
        message = visit.message()
        visit.screenshot("dropped")
        if not shown or "could not be fetched" not in message or "network" not in message:
            errors.append(f"with the module cut off the page says {message!r}")
        cut.dropped.clear()
        at = visit.browser.script("(() => { const b = document.getElementById('TryAgain'); if (!b) return null;"
                                  " const r = b.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        if not at:
            return errors + ["with the module cut off there is no button that tries again"]
        visit.browser.mouse([(at[0], at[1], "move"), (at[0], at[1], "down"), (at[0], at[1], "up")])
        poll(lambda: visit.browser.script("!!document.body.dataset.firstFrame"), bool, STATE_SECONDS)
        errors += visit.expect("tried-again", START)
    finally:
        cut.close()
    return errors


SERVICE_WORKER_ACTIVE = ("navigator.serviceWorker.getRegistration()"
                         ".then(r => !!(r && r.active && r.active.state === 'activated'))")


def check_offline(visit):
    """Opened once over the network, the page opens again with the server gone, standalone and in a
    frame of another origin, and works; its content security policy allows nothing inline."""
    errors = []
    policy = None
    for framed in (False, True):
        site = Served(OPTIONS.site)
        host = Served(OPTIONS.out, {"host.html": HOST.format(url=site.url())}) if framed else None
        where = "in a frame" if framed else "standalone"
        try:
            visit.browser.open(host.url("host.html") if framed else site.url())
            if not framed:
                poll(lambda: visit.browser.script(FIRST_FRAME_SHOWN), bool, STATE_SECONDS)
                policy = visit.browser.script(POLICY)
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
                lambda x, y: shot.shown(x, y, visit.ratio), PIC, START, 1))
            if found:
                errors.append(f"reopened with the server gone, {where}: {found[:3]}")
            else:
                print(f"reopened with the server gone, {where}: the views as computed here")
        finally:
            if host:
                host.close()
    if not policy or "'unsafe-inline'" in policy or "default-src 'none'" not in policy:
        errors.append(f"the page's content security policy is {policy!r}")
    return errors


SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Which version each of two of the page's files is, as the page fetches them (through its worker).
VERSIONS = ("Promise.all(['page.js', 'page.css'].map(name => fetch(name).then(r => r.text())))"
            ".then(([script, style]) => [script.includes('// the new version'), style.includes('/* the new version */')])")


def check_new_version(visit):
    """A new version of the site, its worker and its files, served where the page was opened: the
    page opens whole in the old version until no page of it is open, then whole in the new one,
    never with one file of each."""
    errors, site = [], os.path.join(OPTIONS.out, "site")
    shutil.rmtree(site, ignore_errors=True)
    shutil.copytree(OPTIONS.site, site)
    served = Served(site)
    try:
        visit.browser.open(served.url())
        if not poll(lambda: visit.browser.script(SERVICE_WORKER_ACTIVE), bool, 20):
            return ["no service worker became active"]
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
        print(f"the versions of page.js and page.css each time the page opened: {seen}")
        if any(script != style for script, style in seen):
            errors.append(f"the page opened with one file of each version: {seen}")
        if seen[-1:] != [[True, True]]:
            errors.append(f"the new version never came: {seen}")
        if seen[:1] != [[False, False]]:
            errors.append(f"the old version's page, still open as the new one came, was not the old version whole: {seen}")
    finally:
        served.close()
    return errors


FIRST_FRAME_SHOWN = "!!document.body.dataset.firstFrame"
POLICY = ("document.querySelector('meta[http-equiv=Content-Security-Policy]') &&"
          " document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
# A host page of another origin that frames the demonstration at its top-left corner, borderless,
# so that the frame's pixels stand where the window's would.
HOST = """<!DOCTYPE html><html lang="en"><title>Host</title><link rel="icon" href="data:,"><body style="margin: 0">
<iframe src="{url}" width="640" height="560" style="border: 0; display: block" title="The demonstration"></iframe>"""


def check_one_file(visit):
    """The page in one file, opened from the file system at a teacher's link: it starts there, the
    keys move it, and its policy allows nothing inline but what it names by digest."""
    url = "file://" + os.path.abspath(OPTIONS.one_file)
    errors = Visit(visit.browser, url, OPTIONS.out, visit.ratio, PIC).open("#x=178&y=258&a=40&s=30")
    errors += visit.expect("one-file-at-a-link", (178, 258, 40, 30))
    visit.browser.keys(["Right", "Tab", "Prior"])
    errors += visit.expect("one-file-moved", (179, 268, 40, 30))
    policy = visit.browser.script(POLICY)
    if not policy or "'unsafe-inline'" in policy or "'sha256-" not in policy:
        errors.append(f"the page in one file has the content security policy {policy!r}")
    if visit.browser.script("performance.getEntriesByType('resource').length"):
        errors.append("the page in one file loaded files: " + str(visit.browser.script(
            "performance.getEntriesByType('resource').map(e => e.name.slice(0, 60))")))
    return errors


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


def check_language(visit):
    """The page in the browser's language (OPTIONS.language): its texts in that language where the
    page has a catalogue for it, else the captions' own; the address's #lang= over it, kept in the
    address as the bars move."""
    code = shown_language(OPTIONS.language)
    errors = visit.open()
    errors += language_errors(visit, code, f"in a browser in {OPTIONS.language}")
    other = next(c for c in sorted(CATALOGUES) + [SOURCE_LANGUAGE] if c != code)
    visit.browser.open("about:blank")
    errors += visit.open(f"#lang={other}")
    errors += language_errors(visit, other, f"at #lang={other}")
    visit.browser.keys(["Right"])
    want = "#x={}&y={}&a={}&s={}&lang={}".format(START[0] + 1, *START[1:], other)
    found = poll(lambda: visit.browser.script("location.hash"), lambda h: h == want, 3)
    if found != want:
        errors.append(f"after a key at #lang={other} the address reads {found!r}, expected {want!r}")
    visit.screenshot(f"in-{other}")
    return errors


AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node", "node_modules", "axe-core", "axe.min.js")
# Every rule axe-core has, the experimental ones and the best practices too; the violations by rule,
# with the elements each names.
AXE_RUN = """axe.run(document, {runOnly: {type: "rule", values: axe.getRules().map(r => r.ruleId)},
                                  resultTypes: ["violations"]})
  .then(r => ({rules: axe.getRules().length,
               violations: r.violations.map(v => v.id + ": " + v.nodes.map(n => n.target.join(" ")).join(", "))}))"""


def check_audit(visit):
    """axe-core's every rule finds nothing on the page as it opens, nor after a key walk through
    all four bars."""
    errors = visit.open()
    with open(AXE, encoding="utf-8") as f:
        visit.browser.script(f"(() => {{ {f.read()}; return axe.version; }})()")
    for when, keys in (("as it opens", []), ("after a key walk", ["Prior", "Tab", "Next", "Tab", "End", "Tab",
                                                                  "Right", "shift+Tab", "Home"])):
        visit.browser.keys(keys)
        found = visit.browser.script(AXE_RUN)
        errors += [f"axe-core {when}: {violation}" for violation in found["violations"]]
        print(f"axe-core {when}: {found['rules']} rules, {len(found['violations'])} violations")
    return errors


def main():
    global OPTIONS, PIC, SHIPPED
    OPTIONS = parse_arguments()
    PIC = Picture(OPTIONS.picture)
    os.makedirs(OPTIONS.out, exist_ok=True)
    name = (f"{OPTIONS.mode} in {OPTIONS.engine} ({OPTIONS.origin}{', ' + OPTIONS.language if OPTIONS.language else ''}"
            f"{f', device-pixel ratio {OPTIONS.dpr:g}' if OPTIONS.dpr != 1 else ''})")
    if OPTIONS.shipped_site:
        SHIPPED = Served(OPTIONS.shipped_site)
    pages = {"embedding.html": EMBEDDING, **{f"narrow-{w}.html": NARROW_FRAME.format(width=w) for w in NARROW_WIDTHS}}
    server = None if OPTIONS.origin == "file" else Served(OPTIONS.site, pages)
    url = "file://" + os.path.abspath(os.path.join(OPTIONS.site, "index.html")) if server is None else server.url()
    browser = None
    try:
        browser = engine(OPTIONS.engine, VIEWPORT, OPTIONS.dpr, OPTIONS.language)
        check = {"views": check_views, "keys": check_keys, "pointer": check_pointer, "fault": check_fault,
                 "locale": check_locale, "audit": check_audit, "address": check_address, "guest": check_guest,
                 "reduced": check_reduced, "loading": check_loading, "offline": check_offline,
                 "new-version": check_new_version, "language": check_language,
                 "one-file": check_one_file}[OPTIONS.mode]
        errors = check(Visit(browser, url, OPTIONS.out, OPTIONS.dpr, PIC))
        # (A fault's box shows what the console says; a module cut off is the network's own error.)
        if OPTIONS.mode not in ("fault", "loading"):
            errors += [f"console: {line}" for line in browser.console()]
        return verdict(name, errors)
    finally:
        if browser:
            browser.close()
        if server:
            server.close()
        if SHIPPED:
            SHIPPED.close()


if __name__ == "__main__":
    sys.exit(main())
