"""Runs the window natively on Wayland, on a headless weston compositor.

First the window tests, in-process, on that compositor (start-up, key presses, both views read
back from the window's buffer); then the real program, whose screenshot must show the start-up
preview as blocks of exactly its greys, which prints no warning, which names its installed desktop
entry as its app id (so that the desktop matches the window with the entry and its icon: the
client's own protocol log, WAYLAND_DEBUG=client, shows the request), and which ends with exit
code 0 when the session asks it to (SIGTERM).

Options: --program, --window-tests, --picture, --out, --output-scale (weston's), --scale (Qt's).
"""
import glob
import os
import re
import shutil
import subprocess
import tempfile
import time

import pytest

from e2e_common import START, PREVIEW_SIZE, Screenshot, end_program, no_errors, program_command


def start_weston(runtime_dir, out, output_scale):
    log = open(os.path.join(out, "weston.log"), "w")
    weston = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=wayland-test",
         f"--scale={output_scale}", "--width=1600", "--height=1200", "--idle-time=0",
         "--debug"],  # --debug lets weston-screenshooter take screenshots
        env=dict(os.environ, XDG_RUNTIME_DIR=runtime_dir), stdout=log, stderr=log)
    socket = os.path.join(runtime_dir, "wayland-test")
    for _ in range(200):
        if os.path.exists(socket):
            return weston
        if weston.poll() is not None:
            break
        time.sleep(0.05)
    weston.kill()
    weston.wait()
    raise RuntimeError("weston did not start; see weston.log")


def client_env(runtime_dir, qt_scale):
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime_dir, WAYLAND_DISPLAY="wayland-test",
               QT_QPA_PLATFORM="wayland", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("DISPLAY", None)
    env.pop("QT_SCALE_FACTOR", None)
    if qt_scale != 1:
        env["QT_SCALE_FACTOR"] = str(qt_scale)
    return env


def screenshot(env, number, out):
    """A screenshot of the whole compositor output, in its device pixels."""
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["weston-screenshooter"], env=env, cwd=folder, check=True, timeout=30,
                       capture_output=True)
        shot = glob.glob(os.path.join(folder, "*.png"))[0]
        path = os.path.join(out, f"screenshot-{number}.png")
        shutil.move(shot, path)  # the temporary folder may be on another file system
    return Screenshot(path)


# The desktop entry the package installs, whose name (less .desktop) the window must give as its id.
DESKTOP_ENTRY = os.path.basename(glob.glob(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                                        "app", "desktop", "*.desktop"))[0])
PROTOCOL_LINE = re.compile(r"^\[\s*\d+\.\d+\]")  # what WAYLAND_DEBUG prints, one request or event a line


@pytest.fixture(scope="module")
def compositor(options, out):
    """A headless weston at the output scale, and the environment of a client on it."""
    with tempfile.TemporaryDirectory() as runtime_dir:
        os.chmod(runtime_dir, 0o700)
        weston = start_weston(runtime_dir, out, options.output_scale)
        try:
            yield client_env(runtime_dir, options.scale)
        finally:
            weston.terminate()
            weston.wait(timeout=20)


def test_window_tests_on_wayland(compositor, options):
    tests = subprocess.run(program_command(options.window_tests), env=compositor, timeout=240)
    if tests.returncode < 0:
        # Qt 6.4's Wayland client sometimes trips over its own proxies as a window goes (an
        # assertion in libwayland-client, seen under the sanitizers): killed by a signal, not failed
        # by a check, so the tests run once more; a check that fails fails both times.
        print(f"window tests killed by signal {-tests.returncode}; running them again")
        tests = subprocess.run(program_command(options.window_tests), env=compositor, timeout=240)
    assert tests.returncode == 0, f"window tests exit code {tests.returncode}"


def test_program_on_wayland(compositor, options, out, picture):
    """The real program: shown with the right preview, silent, named by its desktop entry, and ends
    cleanly."""
    errors = []
    env = dict(compositor, WAYLAND_DEBUG="client")
    greys = picture.expected_preview(*START)
    rows = [[greys[col, row] for col in range(PREVIEW_SIZE[0])] for row in range(PREVIEW_SIZE[1])]
    blocks = options.output_scale * options.scale
    program = None
    try:
        program = subprocess.Popen(program_command(options.program), env=env, stderr=subprocess.PIPE, text=True)
        found, deadline, number = None, time.time() + 20, 0
        while found is None and time.time() < deadline and program.poll() is None:
            time.sleep(0.5)
            number += 1
            found = screenshot(env, number, out).find_block(rows, blocks)
        if found is None:
            errors.append(f"no screenshot shows the start-up preview in {blocks}-pixel blocks")
    finally:
        if program:
            code = end_program(program)
    output = program.stderr.read().splitlines()
    protocol = [line for line in output if PROTOCOL_LINE.match(line)]
    warnings = "\n".join(line for line in output if not PROTOCOL_LINE.match(line)).strip()
    if code != 0:
        errors.append(f"exit code {code}")
    if warnings:
        errors.append("printed: " + warnings)
    app_id = f'set_app_id("{DESKTOP_ENTRY[:-len(".desktop")]}")'
    if not any(app_id in line for line in protocol):
        named = [line.strip() for line in protocol if "set_app_id" in line]
        errors.append(f"the window does not ask for {app_id}: {named or 'no set_app_id request'}")
    no_errors(errors)
