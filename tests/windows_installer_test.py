#!/usr/bin/env python3
"""The Windows program as a Windows user gets it, under Wine in a prefix of its own (WINEPREFIX):

1. `cpack` makes affine-demo-VERSION-win64.exe (NSIS) and affine-demo-VERSION-win64.zip; the zip
   holds the program and the licence texts (the program's, Qt's LGPL and GPL, and where Qt's
   source is), and nothing else.
2. The installer, run silently, installs the program and those texts, a Start-menu entry, and an
   uninstaller that the system lists among its programs.
3. The installed program, started on a virtual X server, shows what it should after real key
   presses and ends with status 0 when its window is closed (tests/e2e_xvfb.py).
4. The uninstaller, run silently, takes all of it away again: folder, Start-menu entry, listing.

usage: windows_installer_test.py BUILD_DIR PICTURE.bmp OUT_DIR   (AFFINE_EMULATOR runs wine)
"""
import glob
import os
import shlex
import subprocess
import sys
import tempfile
import zipfile

from e2e_common import verdict, wine_settled

BUILD, PICTURE, OUT = sys.argv[1:4]
VERSION = "0.6.4.22"
NAME = f"affine-demo-{VERSION}-win64"
FILES = {"bin/affine-demo.exe", "licenses/LICENSE", "licenses/THIRD-PARTY.txt", "licenses/LGPL-3.0-only.txt",
         "licenses/GPL-3.0-only.txt"}
TARGET = "AffineDemoTest"  # C:\AffineDemoTest
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Affine Transformation Demo"
WINE = shlex.split(os.environ["AFFINE_EMULATOR"])
PREFIX = os.environ["WINEPREFIX"]
E2E = os.path.join(os.path.dirname(os.path.abspath(__file__)), "e2e_xvfb.py")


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


def main():
    errors = []
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        made = run("cpack", "-B", folder, cwd=BUILD)
        installer, archive = os.path.join(folder, NAME + ".exe"), os.path.join(folder, NAME + ".zip")
        if made.returncode != 0 or not os.path.isfile(installer) or not os.path.isfile(archive):
            return verdict("windows installer", ["cpack failed: " + made.stdout + made.stderr])
        print(f"installer {os.path.getsize(installer)} bytes, zip {os.path.getsize(archive)} bytes")
        with zipfile.ZipFile(archive) as z:
            inside = {name.split("/", 1)[1] for name in z.namelist() if not name.endswith("/")}
        if inside != FILES:
            errors.append(f"the zip holds {sorted(inside)}, not {sorted(FILES)}")

        wine("wineboot", "--init")
        done = wine(installer, "/S", f"/D=C:\\{TARGET}")
        installed = os.path.join(PREFIX, "drive_c", TARGET)
        found = {os.path.relpath(os.path.join(d, f), installed).replace(os.sep, "/")
                 for d, _, names in os.walk(installed) for f in names}
        print("installer ->", done.returncode, "installed:", sorted(found), "shortcuts:", shortcuts())
        if done.returncode != 0 or not FILES <= found:
            errors.append(f"the installer left {sorted(found)}, not {sorted(FILES)} and an uninstaller")
        if not shortcuts():
            errors.append("no Start-menu entry")
        if not listed():
            errors.append("the uninstaller is not listed among the system's programs")

        program = os.path.join(installed, "bin", "affine-demo.exe")
        e2e = subprocess.run([sys.executable, E2E, "keys", "--program", program, "--picture", PICTURE, "--out", OUT], timeout=600)
        if e2e.returncode != 0:
            errors.append("the installed program did not show what it should")

        done = wine(f"C:\\{TARGET}\\Uninstall.exe", "/S")
        print("uninstaller ->", done.returncode)
        if os.path.exists(installed):
            errors.append(f"left behind: {sorted(os.listdir(installed))}")
        if shortcuts():
            errors.append(f"Start-menu entries left behind: {shortcuts()}")
        if listed():
            errors.append("still listed among the system's programs")
    return verdict("windows installer", errors)


if __name__ == "__main__":
    sys.exit(main())
