#!/usr/bin/env python3
"""The page in a real headless Chromium, driven through chromedriver with real key presses, pointer
actions, the wheel and fingers, and checked by screenshots against the Linux program's: what needs
Chromium's own protocol (emulated screens and ratios, touch, contrast themes, print, the heap, the
accessibility tree, a browser without WebAssembly). What every engine does is in engine_test.py,
through the same driver (tests/engines.py).

usage: web_test.py MODE --site DIR --picture B --out DIR [--native-states DIR] [--origin http|file] [--dpr N]

accessibility: the accessibility tree as Chromium gives it to screen readers: the four sliders'
               names, roles and values ("1.00"), the views' names.
first-paint:   the page as it first shows, with its module late (a slow network): on the desktop and
               on a small phone, the parts already where they stay once the module has come, the bars
               there and the value labels at their start values (never "Label9"); with its script
               late, nothing shown before the script has arranged the parts; without JavaScript,
               the message on the screen in place of the window.
text-spacing:  WCAG 1.4.12's text spacing applied by a user style once the page is open (line height
               1.5, paragraphs 2 em apart, letters 0.12 em, words 0.16 em), on the desktop and on
               phones: no caption's text cut by the window's edge or over another component or
               caption's text, nothing to scroll sideways; and none of that without it either.
no-bench:      the shipped site ignores ?bench (the page's benchmark is in a build of its own,
               --bench-site, which runs it there).
no-wasm:       a browser without WebAssembly: the message, not a blank page.
no-module:     the site without its module (affine_page.js): the message, not a blank page.
layout:        every component of the window's layout (window/Form1.ui, read here) where the
               engine lays it out on the page: the same place and size, and the client area's.
screens:       every screen of SCREENS in Chromium's emulation (phones, a tablet, the desktop, zoomed
               desktops): everything at once where it fits, else one column that scrolls down only;
               crisp views, a finger's band round each bar, a finger's drag and a pinch on a bar.
no-simd:       with WebAssembly's vectors the page fetches its module alone, without them the module
               built without them alone, and shows the Linux program's views either way.
quirks:        what WebKit does that Chromium does not, made to happen in Chromium: a browser
               language that is no tag Intl knows ("C", under a C locale) reads numbers with ".".
contrast:      a contrast theme (forced colours, as Chromium emulates Windows' own): every bar's
               channel, ticks and thumb visible in the system's colours, the focused bar marked in
               the highlight colour and unlike an unfocused one, the views' pixels as without it.
print:         the page printed as Chromium prints it by default (no backgrounds), read back from
               its PDF (pdftoppm): every bar's tick marks there, and no focus mark.
dark:          the visitor's dark colour scheme: the window's surfaces and bars dark, its text light,
               the views' pixels as in the light one.
languages:     every language on the desktop, a phone upright and sideways, the one column and at
               400 %: no caption cut or over another part, nothing to scroll sideways.
installable:   Chromium's installability check finds nothing (the manifest, its icons, the worker).
soak:          random key presses, clicks, held buttons, drags, wheel notches, finger taps and
               drags on all four track bars for --seconds (from --seed, printed, so that a run can
               be replayed); then no error box, no uncaught error, no unhandled rejection, no
               console error; the views where the events left them the Linux program's
               (--native-program, taken there by keys); the WebAssembly memory unchanged and the
               JS heap, collected before each sample, not growing by more than HEAP_GROWTH / 2 in
               each of the last two thirds of the time (growth that goes on, not one allocation).
"""
import argparse
import base64
import json
import os
import random
import re
import shutil
import subprocess
import sys
import time

from selenium.webdriver.common.by import By

from browser import Served
from engines import FIRST_FRAME, STATE_SECONDS, VIEWPORT, Chromium, Visit, selenium_keys, selenium_pointer
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts"))
from catalogues import SOURCE_LANGUAGE, catalogues  # noqa: E402
from e2e_common import (BAR_LEFT, BAR_WIDTH, PREVIEW, SPAN, START, THUMB, TRACK_BARS, VIEW, VIEW_PLACES,
                        WINDOW_SIZE, Picture, Screenshot, poll, shown_value, thumb_centre, verdict, views_differ)



def parse_arguments():
    parser = argparse.ArgumentParser(description="The page in headless Chromium.")
    parser.add_argument("mode", choices=["accessibility", "no-wasm", "contrast", "print", "no-bench", "first-paint", "text-spacing",
                                         "no-module", "layout", "quirks", "soak", "screens", "no-simd", "dark",
                                         "installable", "languages"])
    parser.add_argument("--site", required=True)
    parser.add_argument("--picture", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--native-states")
    parser.add_argument("--origin", choices=["http", "file"], default="http")
    parser.add_argument("--dpr", type=float, default=1)
    parser.add_argument("--bench-site", help="no-bench: the site with the page's benchmark")
    parser.add_argument("--seconds", type=float, default=180, help="soak: how long the events go on")
    parser.add_argument("--seed", type=int, help="soak: the events' seed (random unless given)")
    parser.add_argument("--native-program", help="soak: the Linux program, for the views where it ends")
    parser.add_argument("--window-layout", help="layout: the native build's window_layout")
    return parser.parse_args()


OPTIONS = PIC = None  # from the command line, set when main() starts
VISIT = None  # the page in Chromium, with the helpers engine_test.py's checks use; set when main() starts


class Site:
    """The site served from 127.0.0.1 on a port of its own, or its folder as a file:// address."""

    def __init__(self, folder, origin):
        self.server = None
        if OPTIONS.mode == "no-module":  # a copy of the site without its module
            copy = os.path.join(OPTIONS.out, "site-without-module")
            shutil.rmtree(copy, ignore_errors=True)
            shutil.copytree(folder, copy, ignore=shutil.ignore_patterns("affine_page.js"))
            folder = copy
        if origin == "file":
            self.url = "file://" + os.path.abspath(os.path.join(folder, "index.html"))
            return
        self.server = Served(folder)
        self.url = self.server.url()

    def close(self):
        if self.server:
            self.server.close()


def open_page(driver, url, seconds=20):
    """Navigates and waits for the first frame (or the page's message); the errors on the way."""
    driver.get(url)
    state = poll(lambda: driver.execute_script(f"return {FIRST_FRAME};"), any, seconds, 0.05)
    return [] if any(state) else ["the page showed neither its first frame nor a message"]


press = selenium_keys  # real key presses, xdotool's names


def touch(driver, steps):
    """One finger through the steps, (x, y, "down" | "move" | "up") in the viewport."""
    selenium_pointer(driver, steps, touch=True)


def ax_nodes(driver):
    driver.execute_cdp_cmd("Accessibility.enable", {})
    nodes = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    result = []
    for node in nodes:
        value = lambda key: (node.get(key) or {}).get("value")
        result.append({"role": value("role"), "name": value("name"), "value": value("value"),
                       "properties": {p["name"]: p["value"].get("value") for p in node.get("properties", [])}})
    return result


def check_accessibility(driver, url):
    """What a screen reader gets: the four sliders by their captions, their values as the labels show
    them (the scale 1, read as "1.00"), the views as images named by their captions; after keys, the
    new value and the focus. (Chromium's inspection protocol leaves an ARIA slider's value text out
    of its tree, even on a page of one plain slider: the text is read from the attribute Chromium
    hands the platform's accessibility interface.)"""
    errors = open_page(driver, url)
    names = ["平行移動 X", "平行移動 Y", "回転角度(度)", "拡大率"]
    expected = [(name, *shown_value(bar, START[bar])) for bar, name in enumerate(names)]

    def sliders():
        texts = driver.execute_script("return [1, 2, 3, 4].map(i => "
                                      "document.getElementById('TrackBar' + i).getAttribute('aria-valuetext'))")
        found = [(n["name"], n["value"], n["properties"].get("focused"))
                 for n in ax_nodes(driver) if n["role"] == "slider"]
        return [(name, value, text, focused) for (name, value, focused), text in zip(found, texts)]

    got = sliders()
    if [slider[:3] for slider in got] != expected:
        errors.append(f"sliders {got}, expected {expected}")
    elif not got[0][3]:
        errors.append("the first slider does not have the focus")
    images = {n["name"] for n in ax_nodes(driver) if n["role"] == "image"}
    for caption in ("pf8bit GrayScale (Width:360pixels / Height:480pixels)",
                    "左の図で枠に囲まれた範囲の画像を、上で指定したパラメータで変換したもの"):
        if caption not in images:
            errors.append(f"no image named {caption!r} among {images}")
    press(driver, ["Tab", "Tab", "Tab", "Up", "Up"])
    got = poll(sliders, lambda found: found[3][2] == "1.20", STATE_SECONDS)
    if got[3][1:] != (1.2000000476837158, "1.20", True):
        errors.append(f"after three presses of Tab and two of Up: {got}, expected the scale focused at 1.20")
    return errors


CONTENT_SIZED = {"Label9": (2,), "Label10": (2,), "Label11": (2,), "Label12": (2,), "Label8": (3,)}


def window_layout():
    """The window's client area and each shown component's rectangle, as Qt lays out the running
    window (the native build's window_layout prints them)."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    printed = subprocess.run([OPTIONS.window_layout], env=env, check=True, capture_output=True, text=True,
                             timeout=60).stdout
    layout = json.loads(printed)
    return tuple(layout["client"]), {name: tuple(r) for name, r in layout["components"].items()}


def check_layout(driver, url):
    errors = open_page(driver, url)
    size, shown = window_layout()
    laid_out = evaluate(driver, """(() => {
        const form = document.getElementById('Form1').getBoundingClientRect(), out = {};
        for (const e of document.querySelectorAll('#Form1 > [id]')) {
          const r = e.getBoundingClientRect();
          out[e.id] = [r.left - form.left, r.top - form.top, r.width, r.height];
        }
        out.Form1 = [form.width, form.height];
        return out; })()""")
    client = tuple(laid_out.pop("Form1"))
    if client != size:
        errors.append(f"the client area is laid out {client}, the running window's is {size}")
    for name, rectangle in shown.items():
        found = laid_out.pop(name, None)
        # An extent the window sizes to its text as it runs (in Qt's metrics) is left out: the page
        # keeps the layout's box there, and the text inside shows in the same place.
        kept = [i for i in range(4) if i not in CONTENT_SIZED.get(name, ())]
        if found is None or [found[i] for i in kept] != [rectangle[i] for i in kept]:
            errors.append(f"{name} is laid out at {found}, the running window has it at {rectangle}")
    if laid_out:
        errors.append(f"components the window does not have: {sorted(laid_out)}")
    if not errors:
        print(f"the {len(shown)} components are where the running window has them")
    return errors


WINDOW, VIEW_ORIGIN, PREVIEW_ORIGIN = WINDOW_SIZE, VIEW, PREVIEW
# The screens to hold: width and height in CSS pixels, device pixels a CSS pixel, whether it is a
# touch screen, and whether everything fits on it at once (a phone upright, a small one, one held
# sideways, one at a fractional ratio, a tablet, the desktop's window; 200 % of 1280 x 1024), or
# only in one column that scrolls down (the smallest phones upright and sideways, one narrower
# still, 300 % and 400 % of 1280 x 1024). The fractional one has whole device pixels across and
# down: the screenshot is then the device's pixels, not a resampling of them.
SCREENS = [(390, 844, 3, True, True), (360, 640, 2, True, True), (844, 390, 3, True, True),
           (416, 912, 2.625, True, True), (768, 1024, 2, True, True), (800, 600, 1, False, True),
           (800, 600, 2, False, True), (640, 512, 2, False, True),
           (320, 568, 2, True, False), (568, 320, 2, True, True), (640, 360, 3, True, True), (280, 600, 2, True, False),
           (427, 341, 3, False, False), (320, 256, 4, False, False)]
FINGER = 44  # the band a finger meets each bar over, CSS pixels tall

COMPONENTS = """(() => [...document.querySelectorAll('#Form1 > [id]')].map(e => {
    const r = e.getBoundingClientRect(), x = r.left + r.width / 2, y = r.top + r.height / 2;
    const hit = document.elementFromPoint(x, y);
    return {id: e.id, rect: [r.left, r.top, r.width, r.height], topmost: !!hit && e.contains(hit),
            font: parseFloat(getComputedStyle(e).fontSize),
            thumb: e.querySelector('.thumb') ? e.querySelector('.thumb').getBoundingClientRect().width : null};
  }))()"""


def column_errors(driver, dpr):
    """A page in one column: no part wider than the screen, nothing to scroll sideways; each
    component, once scrolled to, wholly on the screen and the topmost element at its centre; the
    view as large as the screen allows (one device pixel more a picture pixel would not fit)."""
    errors = []
    width, height, scroll_width = evaluate(driver, "[document.documentElement.clientWidth,"
                                                   " document.documentElement.clientHeight, document.documentElement.scrollWidth]")
    if scroll_width > width:
        errors.append(f"the page is {scroll_width} px wide on a screen {width} px wide: it scrolls sideways")
    for name in [c["id"] for c in evaluate(driver, COMPONENTS)]:
        evaluate(driver, f"document.getElementById('{name}').scrollIntoView({{block: 'nearest', inline: 'nearest'}})")
        c = next(c for c in evaluate(driver, COMPONENTS) if c["id"] == name)
        left, top, w, h = c["rect"]
        if w <= 0 or h <= 0 or left < 0 or top < 0 or left + w > width or top + h > height:
            errors.append(f"{name} at {[round(v, 1) for v in c['rect']]} is not whole on the {width} x {height} screen"
                          " once scrolled to")
        elif not c["topmost"]:
            errors.append(f"{name} is covered at its centre")
    view = next(c for c in evaluate(driver, COMPONENTS) if c["id"] == "PaintBox2")["rect"]
    block = round(view[2] * dpr / 360)
    if (block + 1) * 360 / dpr <= width - 8 and (block + 1) * 480 / dpr <= height - 8:
        errors.append(f"the view has {block} device pixels a picture pixel, where {block + 1} would fit")
    evaluate(driver, "scrollTo(0, 0)")
    return errors


def screen_errors(driver, size, home, at_once=True, dpr=1):
    """Every component inside the screen (or, where the parts only fit in one column, each once
    scrolled to), of its size and the topmost element at its centre; text of 12 pixels at least;
    the bars and thumbs their desktop size at least; the page unpanned and unzoomed. Where the
    screen holds the window, every component where the window has it."""
    width, height = size
    errors = []
    scroll = evaluate(driver, "[scrollX, scrollY, visualViewport.scale]")
    if scroll != [0, 0, 1]:
        errors.append(f"the page is panned or zoomed: scroll {scroll[:2]}, scale {scroll[2]}")
    if not at_once:
        errors += column_errors(driver, dpr)
    fits = width >= WINDOW[0] and height >= WINDOW[1]
    for c in evaluate(driver, COMPONENTS):
        left, top, w, h = c["rect"]
        where = f"{c['id']} at {[round(v, 1) for v in c['rect']]}"
        if at_once and (w <= 0 or h <= 0 or left < 0 or top < 0 or left + w > width or top + h > height):
            errors.append(f"{where} is not wholly on the {width} x {height} screen")
        if at_once and not c["topmost"]:
            errors.append(f"{where} is covered at its centre")
        if c["font"] < 12:
            errors.append(f"{where} has text of {c['font']} px")
        if c["id"].startswith("TrackBar") and (w < BAR_WIDTH or h < 17 or c["thumb"] < THUMB):
            errors.append(f"{where} is smaller than the desktop's bar ({c['thumb']} px thumb)")
        if fits and (round(left), round(top)) != home[c["id"]][:2]:
            errors.append(f"{where}: the screen holds the window, which has it at {home[c['id']][:2]}")
    return errors


def fractional_crisp_errors(shot, view, native, origin, box, picture_size):
    """At a fractional ratio: each device pixel inside the view the colour of a picture pixel it
    covers (never a mix of neighbours). The outermost three device pixels round the view are left
    out: Chromium places a box on 1/64 of a CSS pixel, which no fractional ratio's device pixel
    grid meets, and blends the view's edge with the page there, up to a pixel from where the box's
    rectangle says."""
    (vx, vy), (left, top, width, height), (columns, rows) = origin, box, picture_size
    bad, first = 0, None
    for dy in range(int(top) + 3, int(top + height) - 3):
        for dx in range(int(left) + 3, int(left + width) - 3):
            x, y = (dx + 0.5 - left) * columns / width, (dy + 0.5 - top) * rows / height
            covered = {native.pixel(vx + min(columns - 1, max(0, int(x + ex))), vy + min(rows - 1, max(0, int(y + ey))))
                       for ex in (-0.5, 0, 0.5) for ey in (-0.5, 0, 0.5)}
            if shot.pixel(dx, dy) not in covered:
                bad += 1
                first = first or (dx, dy, shot.pixel(dx, dy), sorted(covered))
    return [f"{view}: {bad} device pixels of no picture pixel's colour, the first {first}"] if bad else []


def crisp_errors(shot, dpr, native, driver, views=("PaintBox2", "PaintBox1")):
    """Each view's picture pixels as whole blocks of device pixels of one colour, the native
    program's colours (the start state), where the ratio is whole; at a fractional one each device
    pixel the colour of a picture pixel it covers. Read from the screenshot, not from sizes."""
    errors = []
    for view, (vx, vy) in (("PaintBox2", VIEW_ORIGIN), ("PaintBox1", PREVIEW_ORIGIN)):
        if view not in views:
            continue
        left, top, w = evaluate(driver, f"(() => {{ const r = document.getElementById('{view}')"
                                           ".getBoundingClientRect(); return [r.left, r.top, r.width]; })()")
        picture_width = 360 if view == "PaintBox2" else 64
        if dpr != int(dpr):
            rows = 480 if view == "PaintBox2" else 64
            box = (left * dpr, top * dpr, w * dpr, w * dpr * rows / picture_width)
            errors += fractional_crisp_errors(shot, view, native, (vx, vy), box, (picture_width, rows))
            continue
        block = w * dpr / picture_width
        if abs(block - round(block)) > 1e-6 or round(block) < 1 or abs(left * dpr - round(left * dpr)) > 1e-6:
            errors.append(f"{view}: {block:g} device pixels a picture pixel, from {left * dpr:g}")
            continue
        block, x0, y0 = round(block), round(left * dpr), round(top * dpr)
        bad = 0
        for y in range(480 if view == "PaintBox2" else 64):
            for x in range(picture_width):
                colours = {shot.pixel(x0 + x * block + i, y0 + y * block + j) for i in range(block) for j in range(block)}
                if colours != {native.pixel(vx + x, vy + y)}:
                    bad += 1
                    if bad == 1:
                        errors.append(f"{view} ({x},{y}): device pixels {sorted(colours)}, natively "
                                      f"{native.pixel(vx + x, vy + y)}")
        if bad:
            errors.append(f"{view}: {bad} picture pixels not one whole block of their colour")
    return errors


def finger_errors(driver):
    """A finger 22 pixels above or below a bar's centre still meets that bar."""
    errors = []
    for bar in range(1, 5):
        found = evaluate(driver, f"""(() => {{ const e = document.getElementById('TrackBar{bar}');
            e.scrollIntoView({{block: 'center'}}); const r = e.getBoundingClientRect(), x = r.left + r.width / 2, y = r.top + r.height / 2;
            return [{-(FINGER // 2) + 1}, {FINGER // 2 - 1}].map(d => {{
              const hit = document.elementFromPoint(x, y + d); return hit ? (hit.closest('[id]') || hit).id : null; }}); }})()""")
        if found != [f"TrackBar{bar}"] * 2:
            errors.append(f"a finger {FINGER // 2 - 1} px above and below TrackBar{bar}'s centre meets {found}")
    return errors


def pinch_errors(driver):
    """Two fingers spread apart from a bar's finger band move no bar, and the bars leave a pinch to
    the browser (headless Chromium zooms no page for a pinch it is handed, so the zoom itself is
    read from what the bars allow it)."""
    before = VISIT.positions()
    x, y = evaluate(driver, "(() => { const e = document.getElementById('TrackBar2'); e.scrollIntoView({block: 'center'});"
                            " const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2 + 10]; })()")
    driver.execute_cdp_cmd("Input.synthesizePinchGesture", {"x": x, "y": y, "scaleFactor": 2,
                                                            "gestureSourceType": "touch"})
    time.sleep(0.5)
    errors = []
    allowed = evaluate(driver, "[...document.querySelectorAll('.trackbar')].map(e => [getComputedStyle(e).touchAction,"
                               " getComputedStyle(e, '::before').touchAction])")
    if any("pinch-zoom" not in value and value not in ("auto", "manipulation") for bar in allowed for value in bar):
        errors.append(f"the bars keep a pinch from the browser: touch-action {allowed}")
    if VISIT.positions() != before:
        errors.append(f"a pinch on TrackBar2's band moved the bars from {before} to {VISIT.positions()}")
    return errors


def finger_drag(driver, bar, dx):
    """A finger on the bar's thumb, moved dx pixels in steps, then lifted."""
    x, y = evaluate(driver, f"(() => {{ const r = document.querySelector('#TrackBar{bar} .thumb')"
                            ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    points = [(x, y)] + [(x + dx * i / 8, y + i % 2) for i in range(1, 9)]
    for kind, point in [("touchStart", points[0])] + [("touchMove", p) for p in points[1:]] + [("touchEnd", None)]:
        touches = [{"x": point[0], "y": point[1]}] if point else []
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": touches})
        time.sleep(0.02)


def check_screens(driver, url):
    """The page at each screen size: everything shown at once, crisp, a finger's band round each bar
    on a touch screen, a finger's drag moving the thumb without panning; turned from upright to
    sideways without a reload, everything shown again."""
    errors = []
    home = {name: rect for name, rect in window_layout()[1].items()}
    native = Screenshot(os.path.join(OPTIONS.native_states, "1-start.png"))
    for width, height, dpr, touch_screen, at_once in SCREENS:
        name = f"{width}x{height}-dpr{dpr}"
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                               "deviceScaleFactor": dpr, "mobile": touch_screen})
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch_screen})
        found = open_page(driver, url)
        if evaluate(driver, "document.activeElement.id") != "TrackBar1":
            found.append("the first track bar does not have the focus")
        found += screen_errors(driver, (width, height), home, at_once, dpr)
        if at_once:
            found += crisp_errors(VISIT.screenshot(name), dpr, native, driver)
        else:  # each view where it is scrolled to
            for view in ("PaintBox2", "PaintBox1"):
                evaluate(driver, f"document.getElementById('{view}').scrollIntoView({{block: 'nearest'}})")
                found += crisp_errors(VISIT.screenshot(f"{name}-{view}"), dpr, native, driver, (view,))
        if touch_screen:
            found += finger_errors(driver)
            evaluate(driver, "document.getElementById('TrackBar3').scrollIntoView({block: 'center'})")
            before = evaluate(driver, "[scrollX, scrollY, visualViewport.scale]")
            finger_drag(driver, 3, 40)
            degrees = poll(lambda: VISIT.positions()[2], lambda d: d > 0, 5)
            if degrees != round(40 * 360 / SPAN):
                found.append(f"a finger's drag of 40 px moved the angle to {degrees}, expected {round(40 * 360 / SPAN)}")
            scroll = evaluate(driver, "[scrollX, scrollY, visualViewport.scale]")
            if scroll != before:
                found.append(f"a finger's drag panned or zoomed the page: {before} -> {scroll}")
            found += pinch_errors(driver)
        errors += [f"{name}: {e}" for e in found]
        print(f"{name}: " + ("everything shown" if not found else f"{len(found)} faults"))
    # Turned sideways, as a phone is: the same page laid out anew.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844,
                           "deviceScaleFactor": 3, "mobile": True})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})
    errors += open_page(driver, url)
    driver.execute_script("window.turnedSince = performance.timeOrigin")
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": 844, "height": 390,
                           "deviceScaleFactor": 3, "mobile": True, "screenOrientation":
                           {"type": "landscapePrimary", "angle": 90}})
    time.sleep(0.5)
    if driver.execute_script("return window.turnedSince") is None:
        errors.append("turning the phone reloaded the page")
    errors += [f"turned sideways: {e}" for e in screen_errors(driver, (844, 390), home)]
    return errors


def check_quirks(driver, url):
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
        Object.defineProperty(Navigator.prototype, 'language', {get: () => 'C'});
        Object.defineProperty(Navigator.prototype, 'languages', {get: () => ['C']});"""})
    errors = open_page(driver, url)
    if not evaluate(driver, "document.body.dataset.firstFrame"):
        return errors + ["with the language 'C' the page shows: "
                         + str(evaluate(driver, "document.getElementById('Message').textContent"))]
    press(driver, ["Tab", "Tab", "Tab"])
    Input(driver).key("Right")
    text = evaluate(driver, "document.getElementById('Label12').textContent")
    if text != "1.10":
        errors.append(f"with the language 'C' the scale reads {text!r}, expected '1.10'")
    return errors


def check_message(url, words, without_webassembly):
    """The page that cannot run shows its message, naming what is missing, in the window's place.
    (Chromium keeps WebAssembly whatever V8 flag it is given: a browser without it is made by taking
    it away before the page's scripts run.)"""
    browser = Chromium(VIEWPORT)
    driver = browser.driver
    try:
        if without_webassembly:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": "delete globalThis.WebAssembly;"})
        errors = open_page(driver, url)
        message = driver.find_element(By.ID, "Message")
        if not message.is_displayed() or words not in message.text:
            errors.append(f"the page shows {message.text!r}, expected a message about {words}")
        if driver.find_element(By.ID, "Form1").is_displayed():
            errors.append("the window is still shown")
        return errors
    finally:
        browser.close()


# A browser whose WebAssembly has no vectors, made before the page's scripts run: the module built
# with them (its bytes handed in as SIMD_BYTES) fails to compile by every route, and the smallest
# module that uses them does not validate.
WITHOUT_SIMD = """(() => {
  const simd = Uint8Array.from(atob(SIMD_BYTES), c => c.charCodeAt(0));
  const bytesOf = b => b instanceof Uint8Array ? b : ArrayBuffer.isView(b) ? new Uint8Array(b.buffer, b.byteOffset, b.byteLength)
                                                 : b instanceof ArrayBuffer ? new Uint8Array(b) : null;
  const usesSimd = b => {
    const u = bytesOf(b);
    if (!u) return false;
    if (u.length < 64) return u.includes(0xfd);  // a probe: any vector instruction
    if (u.length !== simd.length) return false;
    for (let i = 0; i < u.length; ++i) if (u[i] !== simd[i]) return false;
    return true;
  };
  const refuse = () => new WebAssembly.CompileError("this browser has no WebAssembly SIMD");
  const W = WebAssembly, validate = W.validate, compile = W.compile, instantiate = W.instantiate, Module = W.Module;
  W.validate = b => !usesSimd(b) && validate(b);
  W.compile = b => usesSimd(b) ? Promise.reject(refuse()) : compile(b);
  W.instantiate = (b, i) => usesSimd(b) ? Promise.reject(refuse()) : instantiate(b, i);
  W.Module = function (b) { if (usesSimd(b)) throw refuse(); return new Module(b); };
  W.Module.prototype = Module.prototype;
  for (const name of ["compileStreaming", "instantiateStreaming"]) delete W[name];
})();"""
MODULES = """performance.getEntriesByType('resource').map(e => e.name.split('/').pop()).filter(n => n.startsWith('affine_page'))"""
PAGE_BYTES = 400 * 1024


def module_bytes(path):
    """The WebAssembly inside a module's script, base64 as it stands there (from its magic number)."""
    with open(path, encoding="utf-8") as f:
        return re.search(r"data:application/octet-stream;base64,(AGFzbQ[A-Za-z0-9+/=]*)", f.read()).group(1)


def check_no_simd(driver, url):
    """With SIMD the page fetches its module alone; without, the module built without it alone, and
    shows the Linux program's views; what it loads stays under 400 KB either way."""
    errors = []
    native = Screenshot(os.path.join(OPTIONS.native_states, "1-start.png"))
    for simd, module in ((True, "affine_page.js"), (False, "affine_page_nosimd.js")):
        if not simd:
            source = WITHOUT_SIMD.replace("SIMD_BYTES", json.dumps(module_bytes(os.path.join(OPTIONS.site, "affine_page.js"))))
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})
        errors += open_page(driver, url)
        fetched = evaluate(driver, MODULES)
        if fetched != [module]:
            errors.append(f"{'with' if simd else 'without'} SIMD the page fetched {fetched}, expected {module} alone")
        if not evaluate(driver, "document.body.dataset.firstFrame"):
            shown = evaluate(driver, "document.getElementById('Message').textContent")
            errors.append(f"{'with' if simd else 'without'} SIMD the page shows: {shown}")
            continue
        shot, differ = VISIT.wait_for(f"{'with' if simd else 'without'}-simd", lambda s: views_differ(s, 1, native))
        if differ:
            errors.append(f"{module}: {len(differ)} pixels of the views differ from the Linux program's")
        loaded = sum(os.path.getsize(os.path.join(OPTIONS.site, name))
                     for name in ("index.html", "page.css", "page.js", "icon.svg", module))
        if loaded > PAGE_BYTES:
            errors.append(f"with {module} the page loads {loaded} bytes, more than {PAGE_BYTES}")
        print(f"{module}: fetched alone, the Linux program's views, {loaded} bytes loaded")
    return errors


# What the soak lets the JS heap grow by between its 50th event and its end, garbage collected
# before each sample. The events go to the browser's input pipeline directly (the DevTools
# protocol's Input domain, what chromedriver's actions become) and the page is read by
# Runtime.evaluate: chromedriver's own commands leave some 100 bytes of the page's heap behind
# each (seen: 1,229 reads of the bars in 20 s, 183 KB), which would hide a leak of the page's. Seen
# without a leak: 85 KB in the first 50 events, 32 KB over the next 770.
HEAP_GROWTH = 64 * 1024
# Before the page's scripts: errors nobody caught, and the module's memory, for the soak to read.
SOAK_WATCH = """
window.soakErrors = [];
addEventListener('error', e => soakErrors.push('uncaught: ' + e.message));
addEventListener('unhandledrejection', e => soakErrors.push('unhandled rejection: ' + e.reason));
for (const name of ['instantiate', 'instantiateStreaming']) {
  const original = WebAssembly[name];
  WebAssembly[name] = function (...args) {
    return original.apply(this, args).then(result => {
      const exports = (result.instance || result).exports;
      for (const value of Object.values(exports))
        if (value instanceof WebAssembly.Memory) window.soakMemory = value;
      return result;
    });
  };
}
"""
# The keys a soak presses: DOM key, code and Windows key code, as a keyboard's would come.
SOAK_KEYS = {"Tab": ("Tab", "Tab", 9), "Left": ("ArrowLeft", "ArrowLeft", 37), "Right": ("ArrowRight", "ArrowRight", 39),
             "Up": ("ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", 40),
             "Prior": ("PageUp", "PageUp", 33), "Next": ("PageDown", "PageDown", 34), "Home": ("Home", "Home", 36),
             "End": ("End", "End", 35)}
SHIFT = 8  # the protocol's modifier bit
SOAK_KINDS = {"key", "click", "hold", "drag", "wheel", "tap", "finger-drag"}  # as soak_event names them


def evaluate(driver, expression):
    return driver.execute_cdp_cmd("Runtime.evaluate", {"expression": expression, "returnByValue": True})["result"].get("value")


def heap_bytes(driver):
    driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    return driver.execute_cdp_cmd("Runtime.getHeapUsage", {})["usedSize"]


def inside(x, y):
    """The nearest point of the viewport: a pointer cannot leave it."""
    return min(max(x, 0), VIEWPORT[0] - 1), min(max(y, 0), VIEWPORT[1] - 1)


class Input:
    """Real input through the browser's input pipeline (the protocol's Input domain)."""

    def __init__(self, driver):
        self.driver = driver

    def key(self, name, shift=False):
        key, code, number = SOAK_KEYS[name]
        for kind in ("rawKeyDown", "keyUp"):
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                                  "windowsVirtualKeyCode": number,
                                                                  "modifiers": SHIFT if shift else 0})

    def mouse(self, kind, x, y, buttons=0, **more):
        self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "buttons": buttons, **more})

    def press(self, x, y):
        self.mouse("mousePressed", x, y, 1, button="left", clickCount=1)

    def release(self, x, y):
        self.mouse("mouseReleased", x, y, 0, button="left", clickCount=1)

    def drag(self, x, y, to_x, to_y):
        self.press(x, y)
        for step in range(1, 5):
            self.mouse("mouseMoved", *inside(x + (to_x - x) * step // 4, y + (to_y - y) * step // 4), 1, button="left")
        self.release(*inside(to_x, to_y))

    def wheel(self, x, y, delta):
        self.mouse("mouseWheel", x, y, deltaX=0, deltaY=delta)

    def finger(self, steps):
        """One finger through the steps, (x, y) each: down at the first, up after the last."""
        for i, (x, y) in enumerate(steps):
            kind = "touchStart" if i == 0 else "touchMove"
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [{"x": x, "y": y}]})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def soak_event(driver, typing, rng):
    """One random event on a random track bar; its description."""
    bar = rng.randrange(4)
    top, low, high = TRACK_BARS[bar]
    shown = float(evaluate(driver, f"document.getElementById('TrackBar{bar + 1}').getAttribute('aria-valuenow')"))
    x, y = thumb_centre(bar, round(shown * 10) if bar == 3 else int(shown))  # the scale shows tenths
    anywhere = (rng.randrange(BAR_LEFT, BAR_LEFT + BAR_WIDTH), top + rng.randrange(0, 25))  # the bar (17 high) or just below
    kind = rng.choice(["key", "click", "hold", "drag", "wheel", "tap", "finger-drag"])
    if kind == "key":
        name, shift = rng.choice(list(SOAK_KEYS)), rng.random() < 0.2
        typing.key(name, shift)
        return f"key {'shift+' if shift else ''}{name}"
    if kind == "click":
        typing.press(*anywhere)
        typing.release(*anywhere)
        return f"click {anywhere}"
    if kind == "hold":
        hold = rng.uniform(0.1, 0.8)
        typing.press(*anywhere)
        time.sleep(hold)
        typing.release(*anywhere)
        return f"hold {anywhere} {hold:.2f} s"
    if kind == "drag":
        dx, dy = rng.randrange(-160, 161), rng.randrange(-30, 31)
        typing.drag(x, y, x + dx, y + dy)
        return f"drag {bar} by {dx}, {dy}"
    if kind == "wheel":
        notch = rng.choice([-120, 120])
        typing.wheel(*anywhere, notch)
        return f"wheel {anywhere} {notch}"
    if kind == "tap":
        typing.finger([anywhere])
        return f"tap {anywhere}"
    dx = rng.randrange(-100, 101)
    typing.finger([(x, y), inside(x + dx // 2, y + 1), inside(x + dx, y + 2)])
    return f"finger-drag {bar} by {dx}"


def check_soak(driver, url):
    """Random events for OPTIONS.seconds, then the page whole: see the module's description."""
    seed = OPTIONS.seed if OPTIONS.seed is not None else random.randrange(1 << 32)
    print(f"soak: seed {seed}, {OPTIONS.seconds:g} s (replay with --seed {seed})")
    rng = random.Random(seed)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": SOAK_WATCH})
    errors = open_page(driver, url)
    typing = Input(driver)
    memory = evaluate(driver, "window.soakMemory ? soakMemory.buffer.byteLength : null")
    start = time.time()
    events, deadline, next_sample, heaps = 0, start + OPTIONS.seconds, start + 30, []
    last, kinds = [], set()
    while time.time() < deadline:
        last = (last + [soak_event(driver, typing, rng)])[-5:]
        kinds.add(last[-1].split()[0])
        events += 1
        # The heap at a third and at two thirds of the time (with every kind of event come by the
        # first): growth that goes on shows in both of the later thirds; what the page or the engine
        # makes once (some 66 KB on one long drag, seen here) falls into one of them only.
        for third in (1, 2):
            if len(heaps) == third - 1 and time.time() - start >= OPTIONS.seconds * third / 3 and kinds >= SOAK_KINDS:
                heaps.append((events, heap_bytes(driver)))
        if time.time() > next_sample:
            print(f"soak: {events} events in {time.time() - start:.0f} s, JS heap {heap_bytes(driver) / 1024:.0f} KB")
            next_sample += 30
        if evaluate(driver, "document.getElementById('ErrorBox').open"):
            errors.append(f"the error box opened after event {events} ({last[-1]}): "
                          + evaluate(driver, "document.getElementById('ErrorText').textContent"))
            break
    time.sleep(0.5)  # a held button's last page
    heap_at_end = heap_bytes(driver)
    memory_at_end = evaluate(driver, "window.soakMemory ? soakMemory.buffer.byteLength : null")
    heaps.append((events, heap_at_end))
    print(f"soak: {events} events; JS heap " + ", ".join(f"{h / 1024:.0f} KB after {n}" for n, h in heaps)
          + f"; WebAssembly memory {memory} bytes, then {memory_at_end}")
    if memory is None or memory_at_end != memory:
        errors.append(f"the WebAssembly memory went from {memory} to {memory_at_end} bytes")
    if len(heaps) < 3:
        errors.append(f"the soak sampled the heap {len(heaps)} times, not 3 (every kind of event: {sorted(kinds)})")
    elif all(later - earlier > HEAP_GROWTH / 2 for (_, earlier), (_, later) in zip(heaps, heaps[1:])):
        errors.append(f"the JS heap kept growing: {[h for _, h in heaps]} bytes, by more than "
                      f"{HEAP_GROWTH // 2048} KB in each of the last two thirds")
    errors += evaluate(driver, "soakErrors")
    # Where the events left the bars: the Linux program taken there by keys shows the same views.
    params = VISIT.positions()
    print(f"soak: the bars end at {params}; the last events: {'; '.join(last)}")
    native_dir = os.path.join(OPTIONS.out, "linux-at-end")
    native_run = subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "e2e_xvfb.py"),
                                 "states", "--program", OPTIONS.native_program, "--picture", OPTIONS.picture,
                                 "--out", native_dir, "--at", ",".join(map(str, params))], timeout=120)
    if native_run.returncode != 0:
        return errors + [f"the Linux program did not show {params}"]
    native = Screenshot(os.path.join(native_dir, "at.png"))
    shot, differ = VISIT.wait_for("soak-end", lambda s: views_differ(s, VISIT.ratio, native))
    if differ:
        errors.append(f"at the end {len(differ)} pixels of the views differ from the Linux program's at {params}, "
                      f"the first at {differ[0]}")
    return errors


# Each bar's parts as laid out: the bar, its channel, its ticks and its thumb, in CSS pixels.
BAR_PARTS = """return [1, 2, 3, 4].map(i => {
    const bar = document.getElementById('TrackBar' + i), box = e => e.getBoundingClientRect();
    const rect = e => { const r = box(e); return [r.left, r.top, r.width, r.height]; };
    return {bar: rect(bar), channel: rect(bar.querySelector('.channel')), thumb: rect(bar.querySelector('.thumb')),
            ticks: [...bar.querySelectorAll('.tick')].map(rect)};
})"""


def system_colour(driver, name, over=(255, 255, 255)):
    """A CSS system colour as the page resolves it, as the RGB triple it shows over a colour (Chromium
    gives its emulated highlight some transparency)."""
    text = driver.execute_script(
        "const e = document.createElement('div'); e.style.color = arguments[0]; document.body.appendChild(e);"
        " const c = getComputedStyle(e).color; e.remove(); return c;", name)
    *rgb, alpha = [float(v) for v in re.findall(r"[\d.]+", text)] + ([1.0] if text.startswith("rgb(") else [])
    return tuple(round(alpha * c + (1 - alpha) * b) for c, b in zip(rgb, over))


def near(colour, colours, within=2):
    """Whether any of colours is colour give or take rounding."""
    return any(all(abs(a - b) <= within for a, b in zip(colour, c)) for c in colours)


def tick_errors(shot, bars, where, background):
    """Each tick mark's middle pixel unlike the background there."""
    errors = []
    for i, parts in enumerate(bars, 1):
        hidden = [t for t in parts["ticks"]
                  if shot.pixel(int(t[0] + t[2] / 2), int(t[1] + t[3] / 2)) == background]
        if hidden or not parts["ticks"]:
            errors.append(f"{where}: {len(hidden)} of TrackBar{i}'s {len(parts['ticks'])} tick marks not shown")
    return errors


def region(shot, rect):
    left, top, width, height = (int(round(v)) for v in rect)
    return [shot.pixel(x, y) for y in range(top, top + height) for x in range(left, left + width)]


DARK_PARTS = """(() => {
  const colour = e => getComputedStyle(e).backgroundColor, light = c => c.match(/\\d+/g).slice(0, 3).reduce((a, v) => a + +v, 0) / 3;
  const form = document.getElementById('Form1'), label = document.getElementById('Label1');
  return {page: light(colour(document.documentElement)), window: light(colour(form)),
          text: light(getComputedStyle(label).color),
          channel: light(colour(document.querySelector('.trackbar .channel')))};
})()"""


def views_changed_errors(before, after, what):
    """The views' pixels that a change of the page's colours (what) changed, which it must not."""
    changed = [p for p in VIEW_PLACES if after.pixel(*p) != before.pixel(*p)]
    return [f"{what} changed {len(changed)} pixels of the views, the first at {changed[0]}"] if changed else []


def check_dark(driver, url):
    """Under the visitor's dark colour scheme: the window's surface and bars dark, its text light,
    and the views' pixels what they are in the light scheme."""
    errors = open_page(driver, url)
    light = VISIT.screenshot("light")
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
    if not driver.execute_script("return matchMedia('(prefers-color-scheme: dark)').matches"):
        return errors + ["the browser did not take the dark scheme"]
    parts = driver.execute_script(f"return {DARK_PARTS};")
    corner = (WINDOW_SIZE[0] - 2, WINDOW_SIZE[1] - 2)  # the window's surface, below its parts
    dark, _ = VISIT.wait_for("dark", lambda shot: [] if sum(shot.pixel(*corner)) < 240 else ["not dark yet"])
    if sum(dark.pixel(*corner)) >= 240:
        errors.append(f"in the dark scheme the window's surface shows {dark.pixel(*corner)}")
    if not (parts["page"] < 80 and parts["window"] < 80 and parts["channel"] < 100 and parts["text"] > 170):
        errors.append(f"in the dark scheme the page's lightness is {parts} (surfaces dark, text light expected)")
    return errors + views_changed_errors(light, dark, "the dark scheme")


def installable_errors(driver, url):
    """Over http the page is an app Chromium can install: its installability check finds nothing."""
    errors = open_page(driver, url)
    poll(lambda: driver.execute_script("return !!document.querySelector('link[rel=manifest]')"), bool, 5)
    found = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
    return errors + [f"installability: {e['errorId']} {e.get('errorArguments', '')}" for e in found]


def check_contrast(driver, url):
    """The page in forced colours: the bars in the system's colours, the focus in the highlight colour."""
    errors = open_page(driver, url)
    plain = VISIT.screenshot("plain")
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "forced-colors", "value": "active"}]})
    if not driver.execute_script("return matchMedia('(forced-colors: active)').matches"):
        return errors + ["the browser did not take forced colours"]
    canvas = system_colour(driver, "Canvas")
    text, highlight = (system_colour(driver, name, canvas) for name in ("CanvasText", "Highlight"))
    bars = driver.execute_script(BAR_PARTS)
    focused = VISIT.screenshot("forced-colours")
    errors += tick_errors(focused, bars, "forced colours", canvas)
    for i, parts in enumerate(bars, 1):
        x, y, w, h = parts["thumb"]
        edge = focused.pixel(int(x), int(y + h / 2))  # the thumb's left border
        if edge == canvas:
            errors.append(f"TrackBar{i}'s thumb has no edge: {edge}")
        x, y, w, h = parts["channel"]
        if focused.pixel(int(x + w / 2), int(y)) != text:
            errors.append(f"TrackBar{i}'s channel is not edged in the text colour")
    # TrackBar1 has the focus as the page opens; then TrackBar2 (one Tab on).
    first = [v + d for v, d in zip(bars[0]["bar"], (-4, -4, 8, 8))]
    if not near(highlight, set(region(focused, first))):
        errors.append(f"the focused TrackBar1 shows no highlight colour {highlight}")
    press(driver, ["Tab"])
    moved = VISIT.screenshot("forced-colours-focus-moved")
    if region(moved, first) == region(focused, first):
        errors.append("TrackBar1 looks the same focused and unfocused")
    if near(highlight, set(region(moved, first))):
        errors.append("TrackBar1 still shows the highlight colour once the focus has left it")
    return errors + views_changed_errors(plain, focused, "forced colours")


def check_print(driver, url):
    """The page printed with Chromium's defaults (no background graphics), at 96 dots an inch."""
    errors = open_page(driver, url)
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
    bars = driver.execute_script(BAR_PARTS)
    width, height = WINDOW_SIZE
    pdf = driver.execute_cdp_cmd("Page.printToPDF", {
        "printBackground": False, "paperWidth": (width + 40) / 96, "paperHeight": (height + 40) / 96,
        "marginTop": 0, "marginBottom": 0, "marginLeft": 0, "marginRight": 0, "pageRanges": "1"})
    path = os.path.join(OPTIONS.out, "printed.pdf")
    with open(path, "wb") as out:
        out.write(base64.b64decode(pdf["data"]))
    subprocess.run(["pdftoppm", "-r", "96", "-png", "-singlefile", path, path[:-4]], check=True, timeout=60)
    printed = Screenshot(path[:-4] + ".png")
    errors += tick_errors(printed, bars, "printed", (255, 255, 255))
    blue = (0x3a, 0x7b, 0xd5)
    for i, parts in enumerate(bars, 1):
        if blue in region(printed, parts["thumb"]):
            errors.append(f"TrackBar{i}'s thumb is printed with the focus mark")
    return errors


# What a visitor sees of the page: whether the window shows (styled: nothing is painted before the
# style sheet has come), each component's rectangle and text, and the bars' thumbs.
SEEN = """(() => [getComputedStyle(document.getElementById('Form1')).position !== 'relative' ? 'unstyled'
      : getComputedStyle(document.getElementById('Form1')).visibility,
    [...document.querySelectorAll('#Form1 > [id]')].map(e => { const r = e.getBoundingClientRect();
      return [e.id, [r.left, r.top, r.width, r.height], e.classList.contains('label') ? e.textContent : null,
              e.querySelectorAll('.thumb').length]; }),
    !!document.body.dataset.firstFrame])()"""


def navigate(driver, url):
    """Starts to load url and returns at once (the driver's page-load strategy is "none")."""
    driver.get(url)


def check_first_paint(driver):
    errors = []
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})  # each visit a first one
    labels = {"Label9", "Label10", "Label11", "Label12"}
    starts = dict(zip(sorted(labels, key=lambda n: int(n[5:])), [shown_value(bar, START[bar])[1] for bar in range(4)]))
    late_module = Served(OPTIONS.site, delays={"affine_page.js": 3, "affine_page_nosimd.js": 3})
    try:
        for width, height, dpr, mobile in ((800, 600, 1, False), (320, 568, 2, True)):
            name = f"{width}x{height}-dpr{dpr:g}"
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                   "deviceScaleFactor": dpr, "mobile": mobile})
            navigate(driver, late_module.url())
            first = poll(lambda: evaluate(driver, SEEN), lambda seen: seen and seen[0] == "visible", 10, 0.02)
            if not first or first[0] != "visible":
                errors.append(f"{name}: the page never showed")
                continue
            VISIT.screenshot(f"before-the-module-{name}")
            if first[2]:
                errors.append(f"{name}: the module came before the first look, which checks nothing")
            texts = {c[0]: c[2] for c in first[1] if c[0] in labels}
            if texts != starts:
                errors.append(f"{name}: before the module the value labels read {texts}, expected {starts}")
            thumbs = sum(c[3] for c in first[1])
            if thumbs != 4:
                errors.append(f"{name}: before the module {thumbs} thumbs show, expected the four bars'")
            last = poll(lambda: evaluate(driver, SEEN), lambda seen: seen[2], 20, 0.1)
            moved = [f"{a[0]} {[round(v) for v in a[1]]} -> {[round(v) for v in b[1]]}"
                     for a, b in zip(first[1], last[1]) if a[1] != b[1]]
            if moved:
                errors.append(f"{name}: parts moved once the module came: {moved}")
    finally:
        late_module.close()
    # The script late: the page is parsed up to it and shows nothing yet, not the window's layout.
    late_script = Served(OPTIONS.site, delays={"page.js": 2})
    try:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": 320, "height": 568,
                               "deviceScaleFactor": 2, "mobile": True})
        navigate(driver, late_script.url())
        time.sleep(1)
        seen = evaluate(driver, SEEN)
        if not seen or seen[0] not in ("hidden", "unstyled"):  # (unstyled: nothing painted yet)
            errors.append(f"while the script is on its way the window's parts show: {seen and seen[0]}")
        poll(lambda: evaluate(driver, "document.body && document.body.dataset.firstFrame"), bool, 20, 0.1)
    finally:
        late_script.close()
    # Without JavaScript: the message, on the screen, and no window.
    driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
    shipped = Served(OPTIONS.site)
    try:
        navigate(driver, shipped.url())
        poll(lambda: evaluate(driver, "document.readyState"), lambda state: state == "complete", 10, 0.05)
        # Scripts are off: the page is read through the protocol.
        box = driver.execute_cdp_cmd("Runtime.evaluate", {"expression": "(() => { const r = document.getElementById('NoScript')"
                                     " ? document.getElementById('NoScript').getBoundingClientRect() : null;"
                                     " return [r && [r.left, r.top, r.width, r.height],"
                                     " getComputedStyle(document.getElementById('Form1')).display]; })()",
                                     "returnByValue": True})["result"].get("value")
        VISIT.screenshot("without-javascript")
        if not box or not box[0] or box[0][1] < 0 or box[0][1] + box[0][3] > 568 or box[0][2] <= 0:
            errors.append(f"without JavaScript the message is not on the screen: {box}")
        if box and box[1] != "none":
            errors.append("without JavaScript the empty window shows")
    finally:
        shipped.close()
        driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})
    return errors


TEXT_SPACING = ("* { line-height: 1.5 !important; letter-spacing: 0.12em !important; word-spacing: 0.16em !important; }"
                " p { margin-bottom: 2em !important; }")
# Where a caption's text meets what it must not: the window's edge, another component, another
# caption's text (each line of text as the browser lays it out).
TEXT_FAULTS = """(() => {
  const form = document.getElementById('Form1').getBoundingClientRect();
  const parts = [...document.querySelectorAll('#Form1 > [id]')];
  const texts = parts.filter(e => e.classList.contains('label')).map(e => {
    const range = document.createRange(); range.selectNodeContents(e); return [e.id, [...range.getClientRects()]]; });
  const boxes = parts.filter(e => !e.classList.contains('label')).map(e => [e.id, e.getBoundingClientRect()]);
  const meet = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
  const found = new Set();
  for (const [id, rects] of texts)
    for (const r of rects) {
      if (r.left < form.left - 0.5 || r.right > form.right + 0.5 || r.top < form.top - 0.5 || r.bottom > form.bottom + 0.5)
        found.add(id + " is cut by the window's edge");
      for (const [other, box] of boxes)
        if (meet(r, box)) found.add(id + ' is over ' + other);
      for (const [other, lines] of texts)
        if (other !== id && lines.some(o => meet(r, o))) found.add(id + ' is over ' + other);
    }
  if (document.documentElement.scrollWidth > document.documentElement.clientWidth)
    found.add('the page scrolls sideways');
  return [...found];
})()"""


# The screens each language is seen on: the desktop, a phone upright and sideways, the one column of
# the smallest phones, and a desktop zoomed to 400 %.
LANGUAGE_SCREENS = [(800, 600, 1, False), (320, 568, 2, True), (568, 320, 2, True), (280, 600, 2, True),
                    (320, 256, 4, False)]


def check_languages(driver, url):
    """Every language the page has, the captions' own too, on every screen of LANGUAGE_SCREENS: no
    caption's text cut by the window's edge or over another part or caption, nothing to scroll
    sideways."""
    errors = []
    for code in sorted(catalogues()) + [SOURCE_LANGUAGE]:
        for width, height, dpr, mobile in LANGUAGE_SCREENS:
            name = f"{code}-{width}x{height}-dpr{dpr:g}"
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                   "deviceScaleFactor": dpr, "mobile": mobile})
            navigate(driver, "about:blank")
            errors += open_page(driver, f"{url}#lang={code}")
            if evaluate(driver, "document.documentElement.lang") != code:
                errors.append(f"{name}: the page is not in {code}")
            faults = evaluate(driver, TEXT_FAULTS)
            VISIT.screenshot(name)
            errors += [f"{name}: {fault}" for fault in faults]
            print(f"{name}: {faults or 'every caption whole and clear'}")
    return errors


def check_text_spacing(driver, url):
    errors = []
    # The visitor's own styles come from the browser's settings or an extension, which the page's
    # content security policy does not govern; here they come through the page's script.
    driver.execute_cdp_cmd("Page.enable", {})
    driver.execute_cdp_cmd("Page.setBypassCSP", {"enabled": True})
    for width, height, dpr, mobile in ((800, 600, 1, False), (390, 844, 3, True), (320, 568, 2, True)):
        name = f"{width}x{height}-dpr{dpr:g}"
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                               "deviceScaleFactor": dpr, "mobile": mobile})
        errors += open_page(driver, url)
        errors += [f"{name}, the page's own spacing: {fault}" for fault in evaluate(driver, TEXT_FAULTS)]
        driver.execute_script("const style = document.createElement('style'); style.textContent = arguments[0];"
                              " document.head.appendChild(style);", TEXT_SPACING)
        faults = poll(lambda: evaluate(driver, TEXT_FAULTS), lambda found: not found, 3)
        VISIT.screenshot(f"text-spacing-{name}")
        errors += [f"{name}, with text spacing: {fault}" for fault in faults]
    return errors


def check_no_bench(driver, url):
    """?bench in the shipped site's address changes nothing: no benchmark runs, the bars stay at
    their start; in the benchmark's own build the same address runs it (which shows that this
    check sees a benchmark where one runs)."""
    query = "?bench=100,200,30,20"
    errors = open_page(driver, url)
    start = VISIT.positions()
    errors += open_page(driver, url + query)
    time.sleep(1.5)
    ran = evaluate(driver, "[document.body.dataset.bench || null, !!document.getElementById('Bench')]")
    if ran != [None, False]:
        errors.append(f"the shipped site ran the page's benchmark: {ran}")
    if VISIT.positions() != start:
        errors.append(f"?bench moved the shipped site's bars to {VISIT.positions()}")
    bench = Site(OPTIONS.bench_site, "http")
    try:
        errors += open_page(driver, bench.url + query)
        if not poll(lambda: evaluate(driver, "document.body.dataset.bench || null"), bool, 120, 0.2):
            errors.append("the benchmark's build ran no benchmark either")
    finally:
        bench.close()
    return errors


def main():
    global OPTIONS, PIC, VISIT
    OPTIONS = parse_arguments()
    PIC = Picture(OPTIONS.picture)
    os.makedirs(OPTIONS.out, exist_ok=True)
    site = Site(OPTIONS.site, OPTIONS.origin)
    name = f"{OPTIONS.mode} ({OPTIONS.origin}, device-pixel ratio {OPTIONS.dpr:g})"
    try:
        if OPTIONS.mode == "no-wasm":
            return verdict(name, check_message(site.url, "WebAssembly", True))
        if OPTIONS.mode == "no-module":
            return verdict(name, check_message(site.url, "affine_page.js", False))
        # The first paint is watched while the page loads: a navigation returns at once.
        browser = Chromium(VIEWPORT, OPTIONS.dpr, page_load="none" if OPTIONS.mode == "first-paint" else "normal")
        driver = browser.driver
        VISIT = Visit(browser, site.url, OPTIONS.out, OPTIONS.dpr, PIC)
        try:
            check = {"accessibility": lambda: check_accessibility(driver, site.url),
                     "layout": lambda: check_layout(driver, site.url),
                     "quirks": lambda: check_quirks(driver, site.url),
                     "screens": lambda: check_screens(driver, site.url),
                     "no-simd": lambda: check_no_simd(driver, site.url),
                     "contrast": lambda: check_contrast(driver, site.url),
                     "print": lambda: check_print(driver, site.url),
                     "no-bench": lambda: check_no_bench(driver, site.url),
                     "first-paint": lambda: check_first_paint(driver),
                     "text-spacing": lambda: check_text_spacing(driver, site.url),
                     "soak": lambda: check_soak(driver, site.url),
                     "dark": lambda: check_dark(driver, site.url),
                     "languages": lambda: check_languages(driver, site.url),
                     "installable": lambda: installable_errors(driver, site.url)}[OPTIONS.mode]
            errors = check()
            errors += [f"console: {line}" for line in browser.console()]
        finally:
            browser.close()
        return verdict(name, errors)
    finally:
        site.close()


if __name__ == "__main__":
    sys.exit(main())
