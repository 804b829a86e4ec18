#!/usr/bin/env python3
"""Installs the program as a desktop program and packages it, as a user or a distribution would.

1. `cmake --install` into a staging folder lays out the program, its desktop entry, its icons and
   its metainfo, and both validators accept the entry and the metainfo.
2. `cpack -G DEB` builds a package for the build's processor whose Depends names the Qt widgets
   library and the fonts, with a manual page, changelog and copyright file, that Debian's checker
   (lintian) passes without an error or a warning; the program unpacked from it runs on a virtual
   X server (in AFFINE_EMULATOR, for a cross build), started with options that Qt would otherwise
   take from the command line, and behaves exactly as without them.

usage: install_test.py BUILD_DIR E2E_SCRIPT PICTURE.bmp OUT_DIR
"""
import os
import subprocess
import sys
import tempfile

from e2e_common import verdict

BUILD, E2E, PICTURE, OUT = sys.argv[1:5]
APP_ID = "org.affinedemo.AffineDemo"
EXPECTED = [
    "usr/bin/affine-demo",
    f"usr/share/applications/{APP_ID}.desktop",
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    "usr/share/man/man1/affine-demo.1.gz",
    "usr/share/doc/affine-demo/changelog.gz",
    "usr/share/doc/affine-demo/copyright",
] + [f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in (32, 64, 128, 256)]
# What `file` says of a program built for each Debian architecture.
MACHINES = {"amd64": "x86-64", "arm64": "ARM aarch64"}


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=600, **kwargs)


def check_install(errors):
    with tempfile.TemporaryDirectory() as stage:
        done = run("cmake", "--install", BUILD, "--prefix", "/usr", env=dict(os.environ, DESTDIR=stage))
        if done.returncode != 0:
            errors.append("cmake --install failed: " + done.stderr)
            return
        for path in EXPECTED:
            if not os.path.isfile(os.path.join(stage, path)):
                errors.append(f"not installed: /{path}")
        for validator in (["desktop-file-validate", f"{stage}/usr/share/applications/{APP_ID}.desktop"],
                          ["appstreamcli", "validate", "--no-net", f"{stage}/usr/share/metainfo/{APP_ID}.metainfo.xml"]):
            result = run(*validator)
            print(" ".join(validator[:-1]), "->", result.returncode, (result.stdout + result.stderr).strip())
            if result.returncode != 0:
                errors.append(f"{validator[0]} failed")


def check_package(errors):
    with tempfile.TemporaryDirectory() as folder:
        made = run("cpack", "-G", "DEB", "-B", folder, cwd=BUILD)
        debs = [f for f in os.listdir(folder) if f.endswith(".deb")]
        if made.returncode != 0 or not debs:
            errors.append("cpack failed: " + made.stdout + made.stderr)
            return
        deb = os.path.join(folder, debs[0])
        fields = {key: run("dpkg-deb", "-f", deb, key).stdout.strip() for key in ("Version", "Architecture", "Depends")}
        print("package:", debs[0], fields)
        if fields["Version"] != "0.6.4.22":
            errors.append(f"package version {fields['Version']}")
        for needed in ("libqt6widgets6", "fonts-ipafont-gothic", "fonts-liberation"):
            if needed not in fields["Depends"]:
                errors.append(f"Depends lacks {needed}")
        lint = run("lintian", "--fail-on", "error,warning", deb)
        print("lintian ->", lint.returncode, lint.stdout.strip())
        if lint.returncode != 0 or any(line[:2] in ("E:", "W:") for line in lint.stdout.splitlines()):
            errors.append("lintian found errors or warnings")
        unpacked = os.path.join(folder, "root")
        run("dpkg-deb", "-x", deb, unpacked)
        for path in EXPECTED:
            if not os.path.isfile(os.path.join(unpacked, path)):
                errors.append(f"not in the package: /{path}")
        machine = run("file", "-b", os.path.join(unpacked, "usr/bin/affine-demo")).stdout
        if MACHINES.get(fields["Architecture"], "unknown architecture") not in machine:
            errors.append(f"an {fields['Architecture']} package holds a program for: {machine}")
        with open(os.path.join(folder, "x.qss"), "w") as qss:
            qss.write("* { background: #FF00FF; color: #FF00FF; }\n")
        e2e = subprocess.run([sys.executable, E2E, os.path.join(unpacked, "usr/bin/affine-demo"), PICTURE, OUT,
                              "1", "--", "-reverse", "-stylesheet", qss.name, "-platform", "offscreen"],
                             timeout=600)
        if e2e.returncode != 0:
            errors.append("the packaged program, started with Qt's options, did not behave as without them")


def main():
    errors = []
    check_install(errors)
    check_package(errors)
    return verdict("install", errors)


if __name__ == "__main__":
    sys.exit(main())
