"""The page's browsers behind one small interface, for the checks that every engine must pass:
Chromium headless through chromedriver and Selenium (its driver at hand, for what only Chromium's
protocol does: device-pixel ratios, screens, touch, the heap, the accessibility tree), Firefox ESR
through puppeteer-core (tests/node/bidi_bridge.mjs: WebDriver BiDi) and WebKitGTK through its
WebKitWebDriver and Selenium, these two each in a window on a virtual X server of its own.

Every engine offers: open(url), script(expression) (a JavaScript expression's value), title(),
keys(names) (xdotool's key names or a character, "shift+" before one held with Shift), mouse(steps) ((x, y,
"move" | "down" | "up") in the viewport's CSS pixels), wheel(x, y, notches) (wheel notches, up
negative: real ones through XTest on a display, Chromium's own from its driver),
screenshot() (PNG bytes of the viewport), console() (the page's errors and warnings since the last
call), leave() (no page of the site left open: a blank page, or in Firefox a new tab in place of the
old, since there the page left stays the site's client) and close(). A Visit is one of them on the page, with the helpers every check uses."""
import base64
import glob
import inspect
import json
import os
import shutil
import subprocess
import tempfile
import time

from e2e_common import Screenshot, end_program, poll, start_xvfb, view_errors

HERE = os.path.dirname(os.path.abspath(__file__))
VIEWPORT = (640, 560)  # CSS pixels: the window's client area and a margin
STATE_SECONDS = 10  # how long a check waits for the page to show a state
# The browsers' language unless a check names another: the captions' own, in which the page is the
# window's pixels (a browser in a language the page has a catalogue for shows that language).
LANGUAGE = "ja-JP"

# xdotool's key names as the DOM names them (puppeteer takes those) and as WebDriver's code points.
DOM_KEYS = {"Prior": "PageUp", "Next": "PageDown", "Right": "ArrowRight", "Left": "ArrowLeft", "Up": "ArrowUp",
            "Down": "ArrowDown", "Home": "Home", "End": "End", "Tab": "Tab", "Return": "Enter"}
WEBDRIVER_KEYS = {"Prior": "\ue00e", "Next": "\ue00f", "Right": "\ue014", "Left": "\ue012", "Up": "\ue013",
                  "Down": "\ue015", "Home": "\ue011", "End": "\ue010", "Tab": "\ue004", "Return": "\ue007"}
WEBDRIVER_SHIFT = "\ue008"


class OnDisplay:
    """A browser window on a virtual X server of its own, so that the wheel can be a real one: XTest's
    button presses at the viewport's place on the screen (WebDriver's wheel action is a scroll by
    pixels, which the engines report unlike any wheel)."""

    def start_display(self):
        self.xvfb, number = start_xvfb()
        self.display = ":" + number

    def starting(self, start):
        """Runs start() with the display up; where the browser fails to start, the display goes too
        and the error comes at once (a server left running would hold the test's output open)."""
        try:
            start()
        except BaseException:
            self.stop_display()
            raise

    def wheel(self, x, y, notches):
        left, top = self.script(self.VIEWPORT_ON_SCREEN)
        env = dict(os.environ, DISPLAY=self.display)
        subprocess.run(["xdotool", "mousemove", "--sync", str(round(left + x)), str(round(top + y))],
                       env=env, check=True, timeout=30)
        button = "4" if notches < 0 else "5"
        for _ in range(abs(notches)):
            subprocess.run(["xdotool", "click", button], env=env, check=True, timeout=30)

    def stop_display(self):
        end_program(self.xvfb)


def selenium_pointer(driver, steps, touch=False):
    """A Selenium driver's mouse, or one finger, through steps: (x, y, "move" | "down" | "up") in the
    viewport's CSS pixels."""
    from selenium.webdriver.common.actions import interaction
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    from selenium.webdriver.common.actions.pointer_input import PointerInput
    pointer = PointerInput(interaction.POINTER_TOUCH, "finger") if touch else PointerInput(interaction.POINTER_MOUSE, "mouse")
    actions = ActionBuilder(driver, mouse=pointer, duration=0)
    for x, y, what in steps:
        actions.pointer_action.move_to_location(x, y)
        if what == "down":
            actions.pointer_action.pointer_down()
        elif what == "up":
            actions.pointer_action.pointer_up()
    actions.perform()


def key_steps(names):
    """(DOM key, shifted) for each of xdotool's names."""
    return [(name[len("shift+"):], True) if name.startswith("shift+") else (name, False) for name in names]


def selenium_keys(driver, names):
    """Real key presses through a Selenium driver (handed to the browser as the keyboard's),
    xdotool's names."""
    from selenium.webdriver.common.action_chains import ActionChains
    actions = ActionChains(driver)
    for name, shift in key_steps(names):
        if shift:
            actions.key_down(WEBDRIVER_SHIFT).send_keys(WEBDRIVER_KEYS.get(name, name)).key_up(WEBDRIVER_SHIFT)
        else:
            actions.send_keys(WEBDRIVER_KEYS.get(name, name))
    actions.perform()


# Whether the page's service worker has installed and taken charge (a promise's value).
SERVICE_WORKER_ACTIVE = ("navigator.serviceWorker.getRegistration()"
                         ".then(r => !!(r && r.active && r.active.state === 'activated'))")
# The page has painted its first frame, or shown its message: [first frame's time, message shown].
FIRST_FRAME = ("[document.body.dataset.firstFrame || null,"
               " !!document.getElementById('Message') && !document.getElementById('Message').hidden]")


class Selenium:
    """What a browser under a Selenium driver (self.driver) does alike in every engine."""

    def open(self, url):
        self.driver.get(url)

    def script(self, expression):
        return self.driver.execute_script(f"return ({expression});")

    def title(self):
        return self.driver.title

    def keys(self, names):
        selenium_keys(self.driver, names)

    def mouse(self, steps):
        selenium_pointer(self.driver, steps)

    def screenshot(self):
        return self.driver.get_screenshot_as_png()

    def leave(self):
        self.open("about:blank")


class Chromium(Selenium):
    """Debian's headless Chromium through chromedriver, its viewport at the given size and
    device-pixel ratio through the protocol; page_load "none" has open() return at once."""

    def __init__(self, viewport, ratio=1, language=LANGUAGE, page_load="normal"):
        from browser import chromium
        arguments = [f"--lang={language}", f"--accept-lang={language}"] if language else []
        self.driver = chromium(arguments, logs=True, page_load=page_load)
        self.emulate(*viewport, ratio)

    def wheel(self, x, y, notches):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
        origin = ScrollOrigin.from_viewport(x, y)
        for _ in range(abs(notches)):
            ActionChains(self.driver, duration=0).scroll_from_origin(origin, 0, 120 if notches > 0 else -120).perform()

    def touch(self, steps):
        """One finger through the steps, (x, y, "down" | "move" | "up") in the viewport."""
        selenium_pointer(self.driver, steps, touch=True)

    def emulate(self, width, height, ratio=1, mobile=False, touch=None, **more):
        """Chromium's emulation of a screen of width x height CSS pixels at ratio device pixels a CSS
        pixel, a phone's or tablet's where mobile (touch with it unless told), with more of the
        protocol's settings (a screen orientation)."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile, **more})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": mobile if touch is None else touch})

    def evaluate(self, expression):
        """An expression's value read through the protocol, which leaves nothing of the page's heap
        behind (chromedriver's own commands do) and works with the page's scripts switched off."""
        return self.driver.execute_cdp_cmd("Runtime.evaluate", {"expression": expression,
                                                                "returnByValue": True})["result"].get("value")

    def console(self):
        return [entry["message"] for entry in self.driver.get_log("browser") if entry["level"] in ("SEVERE", "WARNING")]

    def close(self):
        self.driver.quit()


class Firefox(OnDisplay):
    """Firefox ESR through the bridge."""

    EXECUTABLE = "/usr/bin/firefox-esr"
    # Where the viewport's top-left corner is on the screen.
    VIEWPORT_ON_SCREEN = "[mozInnerScreenX, mozInnerScreenY]"

    def __init__(self, viewport, ratio=1, language=LANGUAGE):
        self.start_display()
        self.starting(lambda: self.start_bridge(viewport, ratio, language))

    def start_bridge(self, viewport, ratio, language):
        command = ["node", os.path.join(HERE, "node", "bidi_bridge.mjs"), self.EXECUTABLE,
                   str(viewport[0]), str(viewport[1]), str(ratio)] + ([language] if language else [])
        env = dict(os.environ, DISPLAY=self.display)
        env.pop("WAYLAND_DISPLAY", None)
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        try:
            self.call("ready")
        except BaseException:
            end_program(self.process)
            raise

    def call(self, op, **arguments):
        self.process.stdin.write(json.dumps({"op": op, **arguments}) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f"the browser's bridge ended (status {self.process.wait(timeout=30)})")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(f"{op}: {answer['error']}")
        return answer["value"]

    def open(self, url):
        self.call("goto", url=url)

    def script(self, expression):
        return self.call("evaluate", expression=expression)

    def title(self):
        return self.call("title")

    def keys(self, names):
        self.call("keys", keys=[{"key": DOM_KEYS.get(name, name), "shift": shift} for name, shift in key_steps(names)])

    def mouse(self, steps):
        self.call("mouse", steps=steps)

    def screenshot(self):
        return base64.b64decode(self.call("screenshot"))

    def leave(self):
        self.call("newTab")

    def console(self):
        return self.call("console")

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            end_program(self.process)
        self.stop_display()


class WebKit(OnDisplay, Selenium):
    """WebKitGTK's MiniBrowser through WebKitWebDriver (it will not start without a display)."""

    VIEWPORT_ON_SCREEN = "[screenX, screenY + outerHeight - innerHeight]"  # its bars stand above the page

    def __init__(self, viewport, ratio=1, language=LANGUAGE):
        if ratio != 1:
            raise ValueError("WebKitGTK takes its device-pixel ratio from the display, which is 1 here")
        self.start_display()
        self.starting(lambda: self.start_driver(viewport, language))

    def start_driver(self, viewport, language):
        from selenium import webdriver
        saved = {name: os.environ.get(name) for name in ("DISPLAY", "LANG", "LC_ALL", "LOCPATH", "WAYLAND_DISPLAY",
                                                         "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME")}
        os.environ.pop("WAYLAND_DISPLAY", None)
        os.environ["DISPLAY"] = self.display
        # Caches and data of its own: browsers started side by side share none.
        self.home = tempfile.mkdtemp(prefix="affine-webkit-")
        for name in ("XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"):
            os.environ[name] = os.path.join(self.home, name.lower())
        # The browser's language is the process's locale: C.UTF-8, or a named one compiled here for
        # the browser alone (from Debian's locales package), the system's own left as they are.
        self.locales = None
        os.environ["LANG"] = os.environ["LC_ALL"] = "C.UTF-8"
        if language:
            name = language.replace("-", "_")
            self.locales = tempfile.mkdtemp(prefix="affine-locales-")
            subprocess.run(["localedef", "-i", name, "-f", "UTF-8", os.path.join(self.locales, name + ".UTF-8")],
                           check=True, capture_output=True, timeout=120)
            os.environ["LOCPATH"] = self.locales
            os.environ["LANG"] = os.environ["LC_ALL"] = name + ".UTF-8"
        options = webdriver.WebKitGTKOptions()
        options.binary_location = glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")[0]
        options.add_argument("--automation")
        try:
            if "service" in inspect.signature(webdriver.WebKitGTK).parameters:
                from selenium.webdriver.webkitgtk.service import Service
                self.driver = webdriver.WebKitGTK(service=Service("/usr/bin/WebKitWebDriver"), options=options)
            else:  # Selenium 4.8 (Debian 12) takes the driver's path itself
                self.driver = webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver", options=options)
        finally:
            for name, value in saved.items():
                if value is None:
                    os.environ.pop(name, None)
                else:
                    os.environ[name] = value
        # The window's outer size for a viewport of the asked size: the browser's own bars take the rest.
        self.driver.set_window_size(*viewport)
        inner = self.script("[window.innerWidth, window.innerHeight]")
        self.driver.set_window_size(2 * viewport[0] - inner[0], 2 * viewport[1] - inner[1])

    def console(self):
        return []  # WebKitWebDriver keeps no log of the page's console

    def close(self):
        try:
            self.driver.quit()
        finally:
            self.stop_display()
            shutil.rmtree(self.home, ignore_errors=True)
            if self.locales:
                shutil.rmtree(self.locales, ignore_errors=True)


def engine(name, viewport, ratio=1, language=None, **options):
    """The engine by name; options are Chromium's alone (page_load)."""
    language = language or LANGUAGE
    if name == "chromium":
        return Chromium(viewport, ratio, language, **options)
    if name == "webkit":
        return WebKit(viewport, ratio, language)
    return Firefox(viewport, ratio, language)


# The keys Input presses: DOM key, code and Windows key code, as a keyboard's would come.
PROTOCOL_KEYS = {"Tab": ("Tab", "Tab", 9), "Left": ("ArrowLeft", "ArrowLeft", 37), "Right": ("ArrowRight", "ArrowRight", 39),
                 "Up": ("ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", 40),
                 "Prior": ("PageUp", "PageUp", 33), "Next": ("PageDown", "PageDown", 34), "Home": ("Home", "Home", 36),
                 "End": ("End", "End", 35)}
SHIFT = 8  # the protocol's modifier bit


def inside(x, y):
    """The nearest point of the viewport: a pointer cannot leave it."""
    return min(max(x, 0), VIEWPORT[0] - 1), min(max(y, 0), VIEWPORT[1] - 1)


class Input:
    """Real input through Chromium's input pipeline (the protocol's Input domain, what
    chromedriver's actions become), without chromedriver's own commands between."""

    def __init__(self, driver):
        self.driver = driver

    def key(self, name, shift=False):
        key, code, number = PROTOCOL_KEYS[name]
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

    def finger(self, steps, pause=0):
        """One finger through the steps, (x, y) each: down at the first, up after the last."""
        for i, (x, y) in enumerate(steps):
            kind = "touchStart" if i == 0 else "touchMove"
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [{"x": x, "y": y}]})
            time.sleep(pause)
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


class Visit:
    """One browser on the page, as the checks reach it: its screenshots numbered in the folder out,
    read at the device-pixel ratio; expect() checks both views against the model of picture."""

    def __init__(self, browser, url, out, ratio=1, picture=None):
        self.browser, self.url, self.out, self.ratio, self.picture, self.shots = browser, url, out, ratio, picture, 0

    def open(self, query="", url=None):
        """The page (or url) opened, at query: the errors where it shows no first frame."""
        self.browser.open((url or self.url) + query)
        state = poll(lambda: self.browser.script(FIRST_FRAME), any, 30, 0.05)
        return [] if state and state[0] else [f"the page showed no first frame: {self.message()}"]

    def message(self):
        return self.browser.script("document.getElementById('Message').textContent")

    def screenshot(self, name):
        self.shots += 1
        path = os.path.join(self.out, f"{self.shots:02d}-{name}.png")
        with open(path, "wb") as out:
            out.write(self.browser.screenshot())
        return Screenshot(path)

    def wait_for(self, name, check):
        """Screenshots until check(shot) finds nothing wrong: the last shot and its errors."""
        deadline = time.time() + STATE_SECONDS
        while True:
            shot = self.screenshot(name)
            errors = check(shot)
            if not errors or time.time() > deadline:
                return shot, errors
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
        _, errors = self.wait_for(name, lambda shot: view_errors(lambda x, y: shot.shown(x, y, self.ratio),
                                                                 self.picture, params, 1))
        if errors or self.positions() != tuple(params):
            return [f"{name}: expected {params}, the bars at {self.positions()}; {errors[:3]}"]
        print(f"{name}: {params}")
        return []
