"""Installs the program as a desktop program and packages it, as a user or a distribution would.

1. `cmake --install` into a staging folder lays out the program, its desktop entry, its icons and
   its metainfo, and both validators accept the entry and the metainfo.
2. `cpack -G DEB` builds a package for the build's processor that holds exactly the expected files,
   whose Depends and Recommends name exactly the expected packages, whose desktop entry and
   metainfo name files it installs, with a manual page, changelog and copyright file, that
   Debian's checker (lintian) passes without an error or a warning; the program unpacked from it runs on a virtual
   X server (in AFFINE_EMULATOR, for a cross build), started with options that Qt would otherwise
   take from the command line, and behaves exactly as without them.

Options: --build (the build folder), --picture, --out.
"""
import configparser
import os
import re
import shlex
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree

import pytest

from e2e_common import no_errors, window_tests

SANITIZED = os.environ.get("AFFINE_SANITIZED") == "1"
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


def qt_core_package():
    """The package that holds Qt Core's library here: libqt6core6 in Debian 12, libqt6core6t64 in 13
    (renamed when its interface took 64-bit times)."""
    owners = subprocess.run(["dpkg-query", "-S", "*/libQt6Core.so.6"], capture_output=True, text=True, check=True).stdout
    names = {line.split(":")[0] for line in owners.splitlines()}
    if len(names) != 1:
        raise RuntimeError(f"Qt Core's library is in {sorted(names)}, not in one package")
    return names.pop()


# The packages the program needs: the libraries the shared-library scan finds, and the fonts by name.
DEPENDS = {"fonts-ipafont-gothic", "fonts-liberation", "libc6", "libgcc-s1", qt_core_package(), "libqt6gui6",
           "libqt6widgets6", "libstdc++6"}
RECOMMENDS = {"qt6-wayland"}
# What `file` says of a program built for each Debian architecture.
MACHINES = {"amd64": "x86-64", "arm64": "ARM aarch64"}


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=600, **kwargs)


def files_under(root):
    """Every file below root (not the folders), as paths relative to it."""
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}


def check_files(root, where, errors):
    """Exactly the expected files, nothing missing and nothing more."""
    found = files_under(root)
    for path in sorted(set(EXPECTED) - found):
        errors.append(f"not {where}: /{path}")
    for path in sorted(found - set(EXPECTED)):
        errors.append(f"{where} but not expected: /{path}")


def package_names(field):
    """The package names of a Depends-like field, without versions."""
    return {re.sub(r"\s*\(.*\)", "", item).strip() for item in field.split(",") if item.strip()}


def check_entries(root, errors):
    """The desktop entry and the metainfo name what the package installs: the program to run, the
    icon, the entry itself."""
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(root, f"usr/share/applications/{APP_ID}.desktop"), encoding="utf-8")
    section = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
    program = section.get("Exec", "").split(" ")[0]
    if not program or not os.path.isfile(os.path.join(root, "usr/bin", program)):
        errors.append(f"the desktop entry runs {program!r}, which the package does not install in /usr/bin")
    icon = section.get("Icon", "")
    icons = [path for path in files_under(os.path.join(root, "usr/share/icons/hicolor"))
             if os.path.splitext(os.path.basename(path))[0] == icon]
    if not icon or not icons:
        errors.append(f"the desktop entry's icon {icon!r} is not in the package's hicolor theme")
    meta = ElementTree.parse(os.path.join(root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")).getroot()
    for launchable in meta.iter("launchable"):
        if not os.path.isfile(os.path.join(root, "usr/share/applications", launchable.text or "")):
            errors.append(f"the metainfo launches {launchable.text!r}, which the package does not install")
    for binary in meta.iter("binary"):
        if not os.path.isfile(os.path.join(root, "usr/bin", binary.text or "")):
            errors.append(f"the metainfo provides the program {binary.text!r}, which the package does not install")


def test_installed(options):
    """cmake --install lays out exactly the expected files, and the validators accept the desktop
    entry and the metainfo."""
    errors = []
    with tempfile.TemporaryDirectory() as stage:
        done = run("cmake", "--install", options.build, "--prefix", "/usr", env=dict(os.environ, DESTDIR=stage))
        assert done.returncode == 0, "cmake --install failed: " + done.stderr
        check_files(stage, "installed", errors)
        for validator in (["desktop-file-validate", f"{stage}/usr/share/applications/{APP_ID}.desktop"],
                          ["appstreamcli", "validate", "--no-net", f"{stage}/usr/share/metainfo/{APP_ID}.metainfo.xml"]):
            result = run(*validator)
            print(" ".join(validator[:-1]), "->", result.returncode, (result.stdout + result.stderr).strip())
            if result.returncode != 0:
                errors.append(f"{validator[0]} failed")
    no_errors(errors)


class TestPackage:
    """The Debian package cpack makes for the build's processor."""

    @pytest.fixture(scope="class")
    def package(self, options):
        """The package's file, its control fields and the folder it is unpacked in."""
        with tempfile.TemporaryDirectory() as folder:
            made = run("cpack", "-G", "DEB", "-B", folder, cwd=options.build)
            debs = [f for f in os.listdir(folder) if f.endswith(".deb")]
            assert made.returncode == 0 and debs, "cpack failed: " + made.stdout + made.stderr
            deb = os.path.join(folder, debs[0])
            fields = {key: run("dpkg-deb", "-f", deb, key).stdout.strip()
                      for key in ("Version", "Architecture", "Depends", "Recommends")}
            print("package:", debs[0], fields)
            unpacked = os.path.join(folder, "root")
            run("dpkg-deb", "-x", deb, unpacked)
            yield deb, fields, unpacked

    def test_fields(self, package):
        _, fields, _ = package
        errors = [] if fields["Version"] == "0.6.4.22" else [f"package version {fields['Version']}"]
        for field, expected in (("Depends", DEPENDS), ("Recommends", RECOMMENDS)):
            names = package_names(fields[field])
            # A sanitizer build links the sanitizers' run-time libraries and keeps libraries the
            # linker would otherwise drop: there the expected names must be among the field's.
            if names != expected and not (SANITIZED and expected <= names):
                errors.append(f"{field} names {sorted(names)}, not {sorted(expected)}")
        no_errors(errors)

    def test_lintian_finds_nothing(self, package):
        lint = run("lintian", "--fail-on", "error,warning", package[0])
        print("lintian ->", lint.returncode, lint.stdout.strip())
        assert lint.returncode == 0 and not any(line[:2] in ("E:", "W:") for line in lint.stdout.splitlines()), \
            "lintian found errors or warnings"

    def test_files_and_entries(self, package):
        errors = []
        check_files(package[2], "in the package", errors)
        check_entries(package[2], errors)
        no_errors(errors)

    def test_program_for_its_architecture(self, package):
        _, fields, unpacked = package
        machine = run("file", "-b", os.path.join(unpacked, "usr/bin/affine-demo")).stdout
        assert MACHINES.get(fields["Architecture"], "unknown architecture") in machine, \
            f"an {fields['Architecture']} package holds a program for: {machine}"

    def test_program_ignores_qts_options(self, package, options, out):
        """The program unpacked from it, started with options that Qt would otherwise take from the
        command line, behaves exactly as without them."""
        qss = os.path.join(out, "x.qss")
        with open(qss, "w") as f:
            f.write("* { background: #FF00FF; color: #FF00FF; }\n")
        assert window_tests(os.path.join(package[2], "usr/bin/affine-demo"), options.picture, out,
                            f"-reverse -stylesheet {shlex.quote(qss)} -platform offscreen") == 0, \
            "the packaged program, started with Qt's options, did not behave as without them"
