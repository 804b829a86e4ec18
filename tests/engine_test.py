#!/usr/bin/env python3
"""The page in another engine than Chromium's (Firefox ESR, WebKitGTK; Chromium too, through the same
driver), as a visitor uses it: the seven states of the cross-build comparison reached by real key
presses, both views each time pixel for pixel the Linux program's; Tab and Shift+Tab through the
four track bars in the page's order and out of the page at either end; a click beside a thumb, a drag of a thumb and the wheel, each checked against
the values computed here; the error box of a fault in a handler; the decimal separator of a named
language; axe-core's every rule on the page as it opens and after a key walk; the positions in the
page's address.

usage: engine_test.py MODE --engine chromium|firefox|webkit --site SITE --picture PICTURE --out DIR
       [--origin http|file] [--native-states DIR] [--language TAG]
MODE: views, keys, pointer, fault, locale, audit, address"""
import argparse
import json
import os
import sys
import time

from browser import Served
from e2e_common import (PAGE_TITLE, SOURCE_VIEW_PIXELS, SPAN, START, VIEW_PLACES, Picture, Screenshot, poll,
                        shown_value, thumb_centre, verdict, view_errors)
from engines import engine

VIEWPORT = (640, 560)  # CSS pixels: the window's client area and a margin
STATE_SECONDS = 10
OPTIONS = PIC = None  # from the command line, set when main() starts


def parse_arguments():
    parser = argparse.ArgumentParser(description="The page in Firefox, WebKit or Chromium.")
    parser.add_argument("mode", choices=["views", "keys", "pointer", "fault", "locale", "audit",
                                         "address"])
    parser.add_argument("--engine", required=True, choices=["chromium", "firefox", "webkit"])
    parser.add_argument("--site", required=True)
    parser.add_argument("--picture", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--origin", choices=["http", "file"], default="http")
    parser.add_argument("--native-states", help="views: the Linux program's screenshots of the states")
    parser.add_argument("--language", help="the browser's language (the process's locale for WebKit)")
    return parser.parse_args()


class Visit:
    """One engine on the page, with its screenshots kept under the test's folder."""

    def __init__(self, browser, url):
        self.browser, self.url, self.shots = browser, url, 0

    def open(self, query=""):
        self.browser.open(self.url + query)
        state = poll(lambda: self.browser.script(
            "[document.body.dataset.firstFrame || null,"
            " !!document.getElementById('Message') && !document.getElementById('Message').hidden]"),
            any, 30, 0.05)
        return [] if state and state[0] else [f"the page showed no first frame: {self.message()}"]

    def message(self):
        return self.browser.script("document.getElementById('Message').textContent")

    def screenshot(self, name):
        self.shots += 1
        path = os.path.join(OPTIONS.out, f"{self.shots:02d}-{name}.png")
        with open(path, "wb") as out:
            out.write(self.browser.screenshot())
        return Screenshot(path)

    def wait_for(self, name, check):
        """Screenshots until check(shot) finds nothing wrong; the last errors if it never does."""
        deadline = time.time() + STATE_SECONDS
        while True:
            errors = check(self.screenshot(name))
            if not errors or time.time() > deadline:
                return errors
            time.sleep(0.2)

    def positions(self):
        """The bars' positions (the scale in tenths)."""
        values = self.browser.script(
            "[1, 2, 3, 4].map(i => document.getElementById('TrackBar' + i).getAttribute('aria-valuenow'))")
        return tuple(round(float(v) * (10 if i == 3 else 1)) for i, v in enumerate(values))

    def focused(self):
        return self.browser.script("document.activeElement.id")

    def expect(self, name, params):
        """The bars at params and both views what they show there."""
        errors = self.wait_for(name, lambda shot: view_errors(lambda x, y: shot.shown(x, y, 1), PIC, params, 1))
        if errors or self.positions() != tuple(params):
            return [f"{name}: expected {params}, the bars at {self.positions()}; {errors[:3]}"]
        print(f"{name}: {params}")
        return []


def check_views(visit):
    with open(os.path.join(OPTIONS.native_states, "states.json")) as f:
        states = json.load(f)["states"]
    errors = visit.open()
    if visit.browser.title() != PAGE_TITLE:
        errors.append(f"title {visit.browser.title()!r}, expected {PAGE_TITLE!r}")
    if visit.focused() != "TrackBar1":
        errors.append(f"the focus is on {visit.focused()!r} at the start, expected TrackBar1")
    for name, keys, params in states:
        visit.browser.keys(keys)
        native = Screenshot(os.path.join(OPTIONS.native_states, name + ".png"))
        differ = visit.wait_for(name, lambda shot: [p for p in VIEW_PLACES if shot.shown(*p, 1) != native.pixel(*p)])
        if differ:
            errors.append(f"{name}: {len(differ)} pixels of the views differ from the Linux program's, "
                          f"the first at {differ[0]}")
        else:
            print(f"{name}: the views are the Linux program's {visit.positions()}")
    return errors


# A larger page with the demonstration inside it, a button before and after: where the keyboard
# goes once it leaves the demonstration (a browser's own window may wrap round instead).
EMBEDDING = """<!DOCTYPE html><html lang="en"><title>Embedding</title><link rel="icon" href="icon.svg">
<button id="Before">Before</button>
<iframe id="Demonstration" src="index.html" width="620" height="520" title="The demonstration"></iframe>
<button id="After">After</button>"""


def check_keys(visit):
    """Tab and Shift+Tab go through the bars in the page's order and on out of the demonstration at
    either end, as on any web page (the window wraps round; a page that did would hold the keyboard
    in), here to the buttons of a page that embeds it."""
    errors = []
    frame = "document.getElementById('Demonstration').contentWindow"
    focused = (f"document.activeElement.id === 'Demonstration' ? {frame}.document.activeElement.id"
               " : document.activeElement.id")
    for keys, expected in ((["Tab"], "TrackBar2"), (["Tab"] * 3, "TrackBar4"), (["Tab"] * 4, "After"),
                           (["shift+Tab"], "Before"), (["Tab"] * 3 + ["shift+Tab"], "TrackBar3")):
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
    errors += visit.open()
    visit.browser.keys(["Tab", "Tab", "Prior"])  # the keys go to the bar that has the focus
    x0, y0, degrees, tenths = START
    return errors + visit.expect("keys-to-the-focused-bar", (x0, y0, degrees + 10, tenths))


def check_pointer(visit):
    """A click beside the first thumb pages 10 towards the pointer; a dragged thumb follows the
    pointer; the wheel moves 3 a notch."""
    errors = visit.open()
    x0, y0, degrees, tenths = START
    x, y = thumb_centre(0, x0)
    visit.browser.mouse([(x - 30, y, "move"), (x - 30, y, "down"), (x - 30, y, "up")])
    errors += visit.expect("click-left", (x0 - 10, y0, degrees, tenths))
    x, y = thumb_centre(2, degrees)
    visit.browser.mouse([(x, y, "move"), (x, y, "down"), (x + 20, y + 1, "move"), (x + 40, y + 1, "move"),
                         (x + 40, y + 1, "up")])
    dragged = degrees + round(40 * 360 / SPAN)
    errors += visit.expect("drag", (x0 - 10, y0, dragged, tenths))
    x, y = thumb_centre(3, tenths)
    visit.browser.wheel(x, y, -1)
    visit.browser.wheel(x, y, -1)
    errors += visit.expect("wheel-up", (x0 - 10, y0, dragged, tenths + 6))
    visit.browser.wheel(x, y, 1)
    return errors + visit.expect("wheel-down", (x0 - 10, y0, dragged, tenths + 3))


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
    return errors + paint_fault_errors(visit)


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
    errors = visit.open("#x=178&y=258&a=40&s=30")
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
    """The scale's value in the browser's language: a comma in German."""
    errors = visit.open()
    text = visit.browser.script("document.getElementById('Label12').textContent")
    if text != "1,00":
        errors.append(f"in {OPTIONS.language} the scale reads {text!r}, expected '1,00'")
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
    global OPTIONS, PIC
    OPTIONS = parse_arguments()
    PIC = Picture(OPTIONS.picture)
    os.makedirs(OPTIONS.out, exist_ok=True)
    name = f"{OPTIONS.mode} in {OPTIONS.engine} ({OPTIONS.origin}{', ' + OPTIONS.language if OPTIONS.language else ''})"
    server = None if OPTIONS.origin == "file" else Served(OPTIONS.site, {"embedding.html": EMBEDDING})
    url = "file://" + os.path.abspath(os.path.join(OPTIONS.site, "index.html")) if server is None else server.url()
    browser = None
    try:
        browser = engine(OPTIONS.engine, VIEWPORT, 1, OPTIONS.language)
        check = {"views": check_views, "keys": check_keys, "pointer": check_pointer, "fault": check_fault,
                 "locale": check_locale, "audit": check_audit, "address": check_address}[OPTIONS.mode]
        errors = check(Visit(browser, url))
        if OPTIONS.mode != "fault":
            errors += [f"console: {line}" for line in browser.console()]
        return verdict(name, errors)
    finally:
        if browser:
            browser.close()
        if server:
            server.close()


if __name__ == "__main__":
    sys.exit(main())
