"""What a screen reader meets: the real program on a virtual X server, read through the
accessibility bus (AT-SPI) with the client library screen readers use, before and after real key
presses. Run inside its own session bus (dbus-run-session), so that the accessibility bus is private.

With a language, the program runs with the desktop's language set to it (LANGUAGE) and every
caption and name is expected as that language's catalogue has it (Japanese, the window's own, and
a language without a catalogue: as the layout has them).

usage: dbus-run-session -- python3 -m pytest atspi_test.py --program PROGRAM [--language LANGUAGE]
"""
import os
import subprocess
import sys
import time
import types

import pytest
from gi.repository import Gio, GLib

from e2e_common import START, end_program, no_errors, program_command, start_xvfb
from e2e_common import TRACK_BARS as LAYOUT_BARS, shown_value as shown

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts"))
from catalogues import catalogues  # noqa: E402

pyatspi = None  # the client library, imported once the private accessibility bus is up


@pytest.fixture(scope="module")
def caption(options):
    """A caption as the window shows it in the language under test (--language, as LANGUAGE)."""
    catalogue = catalogues().get((options.language or "").split(":")[0], {})
    return lambda source: catalogue.get(source, source)


@pytest.fixture(scope="module")
def track_bars(caption):
    """Each track bar: its name, the labels that label it, the value the screen shows at start and
    its text, and its least and greatest values as the screen would show them (start and range from
    the window's layout)."""
    return [
        (name, {label, shown(bar, START[bar])[1]}, *shown(bar, START[bar]), shown(bar, LAYOUT_BARS[bar][1])[0],
         shown(bar, LAYOUT_BARS[bar][2])[0])
        for bar, (name, label) in enumerate([(caption("平行移動") + " X", "X"), (caption("平行移動") + " Y", "Y"),
                                             (caption("回転角度(度)"), caption("回転角度(度)")),
                                             (caption("拡大率"), caption("拡大率"))])
    ]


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


@pytest.fixture(scope="module")
def reader(options):
    """The program on a virtual X server with a private accessibility bus, found on it as a screen
    reader finds it: its accessible application, and the environment it runs in."""
    global pyatspi
    xvfb, number = start_xvfb()
    bus = program = None
    try:
        env = dict(os.environ, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("LANGUAGE", None)
        if options.language:
            env["LANGUAGE"] = options.language
        env.pop("WAYLAND_DISPLAY", None)
        os.environ["DISPLAY"] = env["DISPLAY"]
        bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)
        # Both the program and the client library look for the accessibility bus once, when they start.
        wait_for_accessibility_bus()
        import pyatspi
        program = subprocess.Popen(program_command(options.program), env=env)
        app = find_application("AffineDemo")
        assert app is not None, "the program never appeared on the accessibility bus"
        yield types.SimpleNamespace(app=app, env=env, program=program)
    finally:
        if program and program.poll() is None:
            end_program(program, seconds=30)
        if bus:
            bus.terminate()
            bus.wait(timeout=20)
        xvfb.terminate()
        xvfb.wait()


def test_at_start(reader, track_bars):
    no_errors(settled_values(reader.app, track_bars, "at start"))


def test_views_are_named_images(reader):
    images = {node.name for node in descendants(reader.app) if node.getRole() == pyatspi.ROLE_IMAGE}
    assert len(images) == 2 and "" not in images, f"the two views are not named images: {sorted(images)}"


def test_captions_are_labels(reader, caption):
    """The window's other captions, as the labels a screen reader meets."""
    captions = {caption(source) for source in ("アフィン変換のパラメータ", "左の図で枠に囲まれた範囲の画像を、上で指定したパラメータで変換したもの")}
    labels = {node.name for node in descendants(reader.app) if node.getRole() == pyatspi.ROLE_LABEL}
    assert captions <= labels, f"the captions {sorted(captions - labels)} are not among the labels {sorted(labels)}"


def test_after_real_keys(reader, track_bars, caption):
    """The first track bar has the focus; then the fourth."""
    env = reader.env
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Form1$"], env=env,
                            check=True, capture_output=True, text=True, timeout=60).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True, timeout=30)
    subprocess.run(["xdotool", "key", "--delay", "50", "Right", "Tab", "Tab", "Tab", "Right"], env=env,
                   check=True, timeout=30)
    after = [track_bars[0][:1] + ({"X", "149"}, 149.0, "149") + track_bars[0][4:], *track_bars[1:3],
             (caption("拡大率"), {caption("拡大率"), "1.10"}, 1.1, "1.10", 0.1, 10.0)]
    no_errors(settled_values(reader.app, after, "after the keys"))


def test_ends_with_status_0(reader):
    code = end_program(reader.program, seconds=30)
    assert code == 0, f"exit status {code}"
