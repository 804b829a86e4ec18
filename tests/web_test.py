#!/usr/bin/env python3
"""The page in a real headless Chromium, driven through chromedriver with real key presses, pointer
actions and the wheel, and checked by screenshots against the Linux program's.

usage: web_test.py MODE --site DIR --picture B --out DIR [--native-states DIR] [--origin http|file] [--dpr N]

views:         the seven states of the native program (its screenshots and states.json in
               --native-states, written by `e2e_xvfb.py states`) reached by the same keys; each
               screenshot's preview and source view must be the native program's, pixel for pixel,
               every pixel a DPR x DPR block of one colour; the page's title, icon, focus and console.
pointer:       a click beside a thumb (a page towards the pointer), a button held beside it (pages
               until the thumb reaches the pointer), a drag of the thumb, the wheel, a finger's tap
               and drag; the views checked against the model at each state reached.
accessibility: the accessibility tree as Chromium gives it to screen readers: the four sliders'
               names, roles and values ("1.00"), the views' names.
locale:        a browser in German: the scale's label and value text with a decimal comma.
fault:         a fault put into the change handler: the error box shows its text, the page goes on.
no-wasm:       a browser without WebAssembly: the message, not a blank page.
no-module:     the site without its module (affine_page.js): the message, not a blank page.
"""
import argparse
import functools
import http.server
import json
import os
import shutil
import sys
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from e2e_common import SPAN, THUMB, VIEW_PLACES, Picture, Screenshot, thumb_centre, verdict, view_errors

KEYS = {"Prior": Keys.PAGE_UP, "Next": Keys.PAGE_DOWN, "Right": Keys.ARROW_RIGHT, "Left": Keys.ARROW_LEFT,
        "Up": Keys.ARROW_UP, "Down": Keys.ARROW_DOWN, "Home": Keys.HOME, "End": Keys.END, "Tab": Keys.TAB}
STATE_SECONDS = 10


def parse_arguments():
    parser = argparse.ArgumentParser(description="The page in headless Chromium.")
    parser.add_argument("mode", choices=["views", "pointer", "accessibility", "locale", "fault", "no-wasm",
                                         "no-module"])
    parser.add_argument("--site", required=True)
    parser.add_argument("--picture", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--native-states")
    parser.add_argument("--origin", choices=["http", "file"], default="http")
    parser.add_argument("--dpr", type=float, default=1)
    return parser.parse_args()


OPTIONS = parse_arguments()
PIC = Picture(OPTIONS.picture)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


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
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_port}/index.html"

    def close(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()


def browser(dpr=1, arguments=()):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                     "--disable-extensions", "--no-first-run", "--disable-features=Translate", *arguments]:
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    # The page's own device metrics: a viewport that holds the client area, at the given ratio.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 640, "height": 560, "deviceScaleFactor": dpr, "mobile": False})
    return driver


def open_page(driver, url, seconds=20):
    """Navigates and waits for the first frame (or the page's message); the errors on the way."""
    driver.get(url)
    deadline = time.time() + seconds
    while time.time() < deadline:
        state = driver.execute_script(
            "return [document.body.dataset.firstFrame || null,"
            " document.getElementById('Message') && !document.getElementById('Message').hidden]")
        if state[0] or state[1]:
            return []
        time.sleep(0.05)
    return ["the page showed neither its first frame nor a message"]


def console_errors(driver):
    return [f"console: {entry['message']}" for entry in driver.get_log("browser")
            if entry["level"] in ("SEVERE", "WARNING")]


def screenshot(driver, name):
    path = os.path.join(OPTIONS.out, name + ".png")
    with open(path, "wb") as out:
        out.write(driver.get_screenshot_as_png())
    return Screenshot(path)


def press(driver, names):
    """Real key presses (chromedriver hands them to Chromium as the keyboard would), xdotool's names."""
    actions = ActionChains(driver)
    for name in names:
        if name.startswith("shift+"):
            actions.key_down(Keys.SHIFT).send_keys(KEYS[name[6:]]).key_up(Keys.SHIFT)
        else:
            actions.send_keys(KEYS[name])
    actions.perform()


def block(shot, dpr, x, y):
    """The colour of the CSS pixel (x, y) of the page: its device pixels, which must be one colour;
    None where they are not. At a fractional ratio the pixels' blocks differ in size: the device pixel
    at the CSS pixel's centre is read there (smoothing would show as a colour of neither neighbour)."""
    if dpr != int(dpr):
        return shot.pixel(int((x + 0.5) * dpr), int((y + 0.5) * dpr))
    left, top = int(x * dpr), int(y * dpr)
    colours = {shot.pixel(left + i, top + j) for i in range(int(dpr)) for j in range(int(dpr))}
    return colours.pop() if len(colours) == 1 else None


def views_differ(shot, dpr, native):
    """The view and preview pixels where the page's screenshot is not the native one's."""
    return [(x, y) for x, y in VIEW_PLACES if block(shot, dpr, x, y) != native.pixel(x, y)]


def model_errors(shot, dpr, params):
    """The views against the values computed here, the preview within one grey level."""
    return view_errors(lambda x, y: block(shot, dpr, x, y), PIC, params, 1)


def wait_for(driver, name, dpr, check):
    """Screenshots until check(shot) finds nothing wrong; the last errors if it never does."""
    deadline = time.time() + STATE_SECONDS
    while True:
        shot = screenshot(driver, name)
        errors = check(shot)
        if not errors or time.time() > deadline:
            return shot, errors
        time.sleep(0.2)


def positions(driver):
    return driver.execute_script(
        "return [1, 2, 3, 4].map(i => document.getElementById('TrackBar' + i).getAttribute('aria-valuenow'))")


def check_views(driver, url, dpr):
    """The seven states reached by keys, each the native program's views."""
    with open(os.path.join(OPTIONS.native_states, "states.json")) as f:
        states = json.load(f)["states"]
    errors = open_page(driver, url)
    if driver.title != "Form1":
        errors.append(f"title {driver.title!r}, expected 'Form1'")
    icon = driver.execute_script("const l = document.querySelector('link[rel=icon]'); return l && l.href")
    if not icon or not icon.endswith("icon.svg"):
        errors.append(f"icon {icon}")
    focused = driver.execute_script("return document.activeElement.id")
    if focused != "TrackBar1":
        errors.append(f"the focus is on {focused!r} at the start, expected TrackBar1")
    for name, keys, params in states:
        press(driver, keys)
        native = Screenshot(os.path.join(OPTIONS.native_states, name + ".png"))
        shot, differ = wait_for(driver, name, dpr, lambda s: views_differ(s, dpr, native))
        if differ:
            errors.append(f"{name}: {len(differ)} pixels of the views differ from the Linux program's, the first "
                          f"at {differ[0]}: {block(shot, dpr, *differ[0])}, natively {native.pixel(*differ[0])}")
        else:
            print(f"{name}: the views are the Linux program's ({positions(driver)})")
    return errors


def check_pointer(driver, url):
    """A click beside the first thumb pages 10 towards the pointer; a held press pages until the
    thumb reaches the pointer; a drag follows the pointer within one position; the wheel moves 3 a
    notch. Every state is checked against the model, and the views must follow."""
    errors = open_page(driver, url)
    body = driver.find_element(By.TAG_NAME, "body")

    def act():
        return ActionChains(driver, duration=0)

    def expect(name, params):
        shot, found = wait_for(driver, name, 1, lambda s: model_errors(s, 1, params))
        now = [int(float(v) * (10 if i == 3 else 1)) for i, v in enumerate(positions(driver))]
        if found or tuple(now) != tuple(params):
            errors.append(f"{name}: expected {params}, the bars at {now}; {found[:3]}")
        else:
            print(f"{name}: {params}")

    def at(x, y):  # the viewport's (x, y): offsets from the body's top-left corner
        width, height = body.size["width"], body.size["height"]
        return x - width // 2, y - height // 2

    x, y = thumb_centre(0, 148)
    act().move_to_element_with_offset(body, *at(x - 30, y)).click().perform()
    expect("click-left", (138, 208, 0, 10))
    x, y = thumb_centre(1, 208)
    act().move_to_element_with_offset(body, *at(x + 30, y + 8)).click().perform()  # on the tick marks
    expect("click-right-on-ticks", (138, 218, 0, 10))
    # Held beside the thumb, 60 positions to the left: pages until the thumb is under the pointer,
    # the first page whose thumb covers it.
    x, y = thumb_centre(0, 138)
    target_x = x - round(60 * SPAN / 360)
    stop = next(v for v in range(138, -1, -10) if abs(thumb_centre(0, v)[0] - target_x) <= THUMB // 2)
    act().move_to_element_with_offset(body, *at(target_x, y)).click_and_hold().perform()
    deadline = time.time() + STATE_SECONDS
    while time.time() < deadline and int(positions(driver)[0]) > stop:
        time.sleep(0.1)
    time.sleep(0.6)  # a page too many would come within this
    act().release().perform()
    expect("held", (stop, 218, 0, 10))
    # The thumb dragged 40 pixels right: it lands where the pointer puts its centre.
    x, y = thumb_centre(2, 0)
    act().move_to_element_with_offset(body, *at(x, y)).click_and_hold() \
         .move_by_offset(20, 1).move_by_offset(20, 1).release().perform()
    expect("drag", (stop, 218, round(40 * 360 / SPAN), 10))
    # Two notches of the wheel up over the scale's bar, then one down.
    x, y = thumb_centre(3, 10)
    origin = ScrollOrigin.from_viewport(x, y)
    act().scroll_from_origin(origin, 0, -120).perform()
    act().scroll_from_origin(origin, 0, -120).perform()
    expect("wheel-up", (stop, 218, round(40 * 360 / SPAN), 16))
    act().scroll_from_origin(origin, 0, 120).perform()
    expect("wheel-down", (stop, 218, round(40 * 360 / SPAN), 13))
    # A finger: a tap right of the scale's thumb pages up, then the thumb dragged 27 pixels left.
    x, y = thumb_centre(3, 13)
    touch(driver, [(x + 25, y, "down"), (x + 25, y, "up")])
    expect("tap", (stop, 218, round(40 * 360 / SPAN), 23))
    x, y = thumb_centre(3, 23)
    touch(driver, [(x, y, "down"), (x - 14, y + 1, "move"), (x - 27, y + 2, "move"), (x - 27, y + 2, "up")])
    expect("touch-drag", (stop, 218, round(40 * 360 / SPAN), 23 - round(27 * 99 / SPAN)))
    return errors


def touch(driver, steps):
    """One finger through the steps, (x, y, "down" | "move" | "up") in the viewport."""
    finger = PointerInput(interaction.POINTER_TOUCH, "finger")
    actions = ActionBuilder(driver, mouse=finger, duration=0)
    for x, y, what in steps:
        actions.pointer_action.move_to_location(x, y)
        if what == "down":
            actions.pointer_action.pointer_down()
        elif what == "up":
            actions.pointer_action.pointer_up()
    actions.perform()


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
    expected = [("平行移動 X", 148, "148"), ("平行移動 Y", 208, "208"), ("回転角度(度)", 0, "0"), ("拡大率", 1, "1.00")]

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
    press(driver, ["shift+Tab", "Up", "Up"])
    deadline = time.time() + STATE_SECONDS
    while time.time() < deadline and (got := sliders())[3][2] != "1.20":
        time.sleep(0.1)
    if got[3][1:] != (1.2000000476837158, "1.20", True):
        errors.append(f"after Shift+Tab and two presses of Up: {got}, expected the scale focused at 1.20")
    return errors


def check_locale(driver, url):
    errors = open_page(driver, url)
    press(driver, ["shift+Tab", "Right"])
    deadline = time.time() + STATE_SECONDS
    text = None
    while time.time() < deadline and text != "1,10":
        text = driver.find_element(By.ID, "Label12").text
        time.sleep(0.1)
    value = driver.find_element(By.ID, "TrackBar4").get_attribute("aria-valuetext")
    if text != "1,10" or value != "1,10":
        errors.append(f"in German the scale reads {text!r} (value text {value!r}), expected '1,10'")
    return errors


def check_fault(driver, url):
    """A fault in the change handler: the error box with the text, OK, and the next change works
    (the fault is in that handler only for the first change here: the box must come each time)."""
    errors = open_page(driver, url + "?fault=TrackBar1Change")
    press(driver, ["Right"])
    deadline = time.time() + STATE_SECONDS
    while time.time() < deadline and not driver.execute_script("return document.getElementById('ErrorBox').open"):
        time.sleep(0.1)
    text = driver.find_element(By.ID, "ErrorText").text
    if text != "A fault was put into TrackBar1Change.":
        errors.append(f"error box text {text!r}")
    if driver.execute_script("return document.activeElement.id") != "ErrorOk":
        errors.append("the error box's OK button does not have the focus")
    press_enter = ActionChains(driver).send_keys(Keys.ENTER)
    press_enter.perform()
    time.sleep(0.3)
    if driver.execute_script("return document.getElementById('ErrorBox').open"):
        errors.append("the error box stays open after OK")
    if driver.execute_script("return document.activeElement.id") != "TrackBar1":
        errors.append("the focus did not return to the track bar")
    # The page goes on: another key still reaches the handler (and meets the fault again).
    press(driver, ["Right"])
    time.sleep(0.3)
    if not driver.execute_script("return document.getElementById('ErrorBox').open"):
        errors.append("a second change did not reach the handler")
    # The message is the page's own, not an uncaught error.
    return errors + [e for e in console_errors(driver) if "fault" in e]


def check_message(url, words, without_webassembly):
    """The page that cannot run shows its message, naming what is missing, in the window's place.
    (Chromium keeps WebAssembly whatever V8 flag it is given: a browser without it is made by taking
    it away before the page's scripts run.)"""
    driver = browser(1)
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
        driver.quit()


def main():
    os.makedirs(OPTIONS.out, exist_ok=True)
    site = Site(OPTIONS.site, OPTIONS.origin)
    name = f"{OPTIONS.mode} ({OPTIONS.origin}, device-pixel ratio {OPTIONS.dpr:g})"
    try:
        if OPTIONS.mode == "no-wasm":
            return verdict(name, check_message(site.url, "WebAssembly", True))
        if OPTIONS.mode == "no-module":
            return verdict(name, check_message(site.url, "affine_page.js", False))
        arguments = ["--lang=de-DE", "--accept-lang=de-DE"] if OPTIONS.mode == "locale" else []
        driver = browser(OPTIONS.dpr, arguments)
        try:
            check = {"views": lambda: check_views(driver, site.url, OPTIONS.dpr),
                     "pointer": lambda: check_pointer(driver, site.url),
                     "accessibility": lambda: check_accessibility(driver, site.url),
                     "locale": lambda: check_locale(driver, site.url),
                     "fault": lambda: check_fault(driver, site.url)}[OPTIONS.mode]
            errors = check()
            if OPTIONS.mode != "fault":
                errors += console_errors(driver)
        finally:
            driver.quit()
        return verdict(name, errors)
    finally:
        site.close()


if __name__ == "__main__":
    sys.exit(main())
