#!/usr/bin/env python3
"""What a screen reader meets: the real program on a virtual X server, read through the
accessibility bus (AT-SPI) with the client library screen readers use, before and after real key
presses. Run inside its own session bus (dbus-run-session), so that the accessibility bus is private.

With a language, the program runs with the desktop's language set to it (LANGUAGE) and every
caption and name is expected as that language's catalogue has it (Japanese, the window's own, and
a language without a catalogue: as the layout has them).

usage: dbus-run-session -- atspi_test.py PROGRAM [LANGUAGE]
"""
import os
import subprocess
import sys
import time

from gi.repository import Gio, GLib

from e2e_common import START, end_program, program_command, start_xvfb, verdict
from e2e_common import TRACK_BARS as LAYOUT_BARS, shown_value as shown
from catalogues import catalogues

LANGUAGE = sys.argv[2] if len(sys.argv) > 2 else None
CATALOGUE = catalogues().get((LANGUAGE or "").split(":")[0], {})


def caption(source):
    """A caption as the window shows it in the language under test."""
    return CATALOGUE.get(source, source)


# Each track bar: its name, the labels that label it, the value the screen shows at start and its
# text, and its least and greatest values as the screen would show them (start and range from the
# window's layout).
TRACK_BARS = [
    (name, {label, shown(bar, START[bar])[1]}, *shown(bar, START[bar]), shown(bar, LAYOUT_BARS[bar][1])[0],
     shown(bar, LAYOUT_BARS[bar][2])[0])
    for bar, (name, label) in enumerate([(caption("平行移動") + " X", "X"), (caption("平行移動") + " Y", "Y"),
                                         (caption("回転角度(度)"), caption("回転角度(度)")),
                                         (caption("拡大率"), caption("拡大率"))])
]
# The window's other captions, as the labels a screen reader meets.
CAPTIONS = {caption(source) for source in ("アフィン変換のパラメータ", "左の図で枠に囲まれた範囲の画像を、上で指定したパラメータで変換したもの")}


def wait_for_accessibility_bus(seconds=60):
    """The bus launcher has registered itself on the session bus and hands out the address."""
    deadline = time.time() + seconds
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    while True:
        try:
            return session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                     GLib.VariantType("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 5000, None)
        except GLib.Error:
            if time.time() > deadline:
                raise
            time.sleep(0.2)


def find_application(name, seconds=60):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.5)
    return None


def descendants(node):
    for child in node:
        yield child
        yield from descendants(child)


def labelled_by(node):
    return {relation.getTarget(i).name for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())}


def sliders(app):
    return {node.name: node for node in descendants(app) if node.getRole() == pyatspi.ROLE_SLIDER}


def check_values(app, expected, errors, when):
    found = sliders(app)
    for name, labels, value, text, least, greatest in expected:
        slider = found.get(name)
        if slider is None:
            errors.append(f"{when}: no slider named {name}")
            continue
        reading = slider.queryValue()
        current = reading.currentValue
        shown = labelled_by(slider)
        print(f"{when}: slider {name!r} value {current} in [{reading.minimumValue}, {reading.maximumValue}]"
              f" labelled by {sorted(shown)}")
        if current != value:
            errors.append(f"{when}: {name} reads {current}, the screen shows {text}")
        if (reading.minimumValue, reading.maximumValue) != (least, greatest):
            errors.append(f"{when}: {name} reads from {reading.minimumValue} to {reading.maximumValue},"
                          f" not from {least} to {greatest}")
        if not labels <= shown:
            errors.append(f"{when}: {name} is labelled by {sorted(shown)}, not by {sorted(labels)}")


def settled_values(app, expected, when, seconds=20):
    """The values as they read once they match (the tree fills in while the window is built), or
    the errors of the last reading when they never do."""
    deadline = time.time() + seconds
    while True:
        attempt = []
        check_values(app, expected, attempt, when)
        if not attempt or time.time() > deadline:
            return attempt
        time.sleep(0.5)


def main():
    program_path = sys.argv[1]
    errors = []
    xvfb = bus = program = None
    try:
        xvfb, number = start_xvfb()
        env = dict(os.environ, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("LANGUAGE", None)
        if LANGUAGE:
            env["LANGUAGE"] = LANGUAGE
        env.pop("WAYLAND_DISPLAY", None)
        os.environ["DISPLAY"] = env["DISPLAY"]
        bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)
        # Both the program and the client library look for the accessibility bus once, when they start.
        wait_for_accessibility_bus()
        global pyatspi
        import pyatspi
        program = subprocess.Popen(program_command(program_path), env=env)
        app = find_application("AffineDemo")
        if app is None:
            return verdict("at-spi", ["the program never appeared on the accessibility bus"])
        errors += settled_values(app, TRACK_BARS, "at start")
        images = {node.name for node in descendants(app) if node.getRole() == pyatspi.ROLE_IMAGE}
        print("views:", sorted(images))
        if len(images) != 2 or "" in images:
            errors.append(f"the two views are not named images: {sorted(images)}")
        labels = {node.name for node in descendants(app) if node.getRole() == pyatspi.ROLE_LABEL}
        if not CAPTIONS <= labels:
            errors.append(f"the captions {sorted(CAPTIONS - labels)} are not among the labels {sorted(labels)}")

        # Real keys: the first track bar has the focus; then the fourth.
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Form1$"], env=env,
                                check=True, capture_output=True, text=True, timeout=60).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True, timeout=30)
        subprocess.run(["xdotool", "key", "--delay", "50", "Right", "Tab", "Tab", "Tab", "Right"], env=env,
                       check=True, timeout=30)
        after = [TRACK_BARS[0][:1] + ({"X", "149"}, 149.0, "149") + TRACK_BARS[0][4:], *TRACK_BARS[1:3],
                 (caption("拡大率"), {caption("拡大率"), "1.10"}, 1.1, "1.10", 0.1, 10.0)]
        errors += settled_values(app, after, "after the keys")
    finally:
        if program:
            code = end_program(program, seconds=30)
            if code != 0:
                errors.append(f"exit status {code}")
        if bus:
            bus.terminate()
            bus.wait(timeout=20)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    return verdict(f"at-spi{' in ' + LANGUAGE if LANGUAGE else ''}", errors)


if __name__ == "__main__":
    sys.exit(main())
