"""The Windows program as a Windows user gets it, under Wine in a prefix of its own (WINEPREFIX):

1. `cpack` makes affine-demo-VERSION-win64.exe (NSIS) and affine-demo-VERSION-win64.zip; the zip
   holds the program and the licence texts (the program's, Qt's LGPL and GPL, and where Qt's
   source is), and nothing else.
2. The installer, run silently, installs the program and those texts, a Start-menu entry, and an
   uninstaller that the system lists among its programs.
3. The installed program, started on a virtual X server, shows what it should after real key
   presses and ends with status 0 when its window is closed (tests/e2e_xvfb.py).
4. The uninstaller, run silently, takes all of it away again: folder, Start-menu entry, listing.

Options: --build, --picture, --out (AFFINE_EMULATOR runs wine). The tests go on from one another,
in this order.
"""
import glob
import os
import shlex
import subprocess
import tempfile
import zipfile

import pytest

from e2e_common import no_errors, window_tests, wine_settled

VERSION = "0.6.4.22"
NAME = f"affine-demo-{VERSION}-win64"
FILES = {"bin/affine-demo.exe", "licenses/LICENSE", "licenses/THIRD-PARTY.txt", "licenses/LGPL-3.0-only.txt",
         "licenses/GPL-3.0-only.txt"}
TARGET = "AffineDemoTest"  # C:\AffineDemoTest
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Affine Transformation Demo"
WINE = shlex.split(os.environ["AFFINE_EMULATOR"])
PREFIX = os.environ["WINEPREFIX"]
INSTALLED = os.path.join(PREFIX, "drive_c", TARGET)


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=600, **kwargs)


def headless():
    """Wine without a display: the installer and the uninstaller show no window when silent."""
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    return env


def wine(*command):
    """Runs a Windows command without a display, then waits for the prefix's Wine session to end:
    the uninstaller goes on in a copy of itself, and the installed program must start a session of
    its own on its display."""
    done = run(*WINE, *command, env=headless())
    if not wine_settled(headless()):
        print(f"{command[0]}: Wine processes were still running after two minutes")
    return done


def shortcuts():
    return glob.glob(os.path.join(PREFIX, "drive_c", "**", "Start Menu", "**", "*Affine*"), recursive=True)


def listed():
    return wine("reg", "query", UNINSTALL_KEY).returncode == 0


class TestInstaller:
    @pytest.fixture(scope="class")
    def made(self, options):
        """The installer and the zip, as cpack makes them."""
        with tempfile.TemporaryDirectory() as folder:
            made = run("cpack", "-B", folder, cwd=options.build)
            installer, archive = os.path.join(folder, NAME + ".exe"), os.path.join(folder, NAME + ".zip")
            assert made.returncode == 0 and os.path.isfile(installer) and os.path.isfile(archive), \
                "cpack failed: " + made.stdout + made.stderr
            print(f"installer {os.path.getsize(installer)} bytes, zip {os.path.getsize(archive)} bytes")
            yield installer, archive

    def test_zip_holds_the_program_and_licences(self, made):
        with zipfile.ZipFile(made[1]) as z:
            inside = {name.split("/", 1)[1] for name in z.namelist() if not name.endswith("/")}
        assert inside == FILES, f"the zip holds {sorted(inside)}, not {sorted(FILES)}"

    def test_installs_silently(self, made):
        errors = []
        wine("wineboot", "--init")
        done = wine(made[0], "/S", f"/D=C:\\{TARGET}")
        found = {os.path.relpath(os.path.join(d, f), INSTALLED).replace(os.sep, "/")
                 for d, _, names in os.walk(INSTALLED) for f in names}
        print("installer ->", done.returncode, "installed:", sorted(found), "shortcuts:", shortcuts())
        if done.returncode != 0 or not FILES <= found:
            errors.append(f"the installer left {sorted(found)}, not {sorted(FILES)} and an uninstaller")
        if not shortcuts():
            errors.append("no Start-menu entry")
        if not listed():
            errors.append("the uninstaller is not listed among the system's programs")
        no_errors(errors)

    def test_installed_program_runs(self, options, out):
        assert window_tests(os.path.join(INSTALLED, "bin", "affine-demo.exe"), options.picture, out) == 0, \
            "the installed program did not show what it should"

    def test_uninstalls_silently(self):
        errors = []
        done = wine(f"C:\\{TARGET}\\Uninstall.exe", "/S")
        print("uninstaller ->", done.returncode)
        if os.path.exists(INSTALLED):
            errors.append(f"left behind: {sorted(os.listdir(INSTALLED))}")
        if shortcuts():
            errors.append(f"Start-menu entries left behind: {shortcuts()}")
        if listed():
            errors.append("still listed among the system's programs")
        no_errors(errors)
