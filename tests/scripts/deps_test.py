"""scripts/deps.sh's check of what is installed, against dpkg-query's answers faked on PATH: a name
alone asks for the machine's own architecture (or the copy for all), name:arch for that one."""
import os
import subprocess

import pytest

DEPS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "scripts", "deps.sh")

# dpkg-query as dpkg's own answers it: every architecture's copy of the name, one line each.
FAKE_DPKG_QUERY = """#!/bin/sh
name=$(printf '%s' "$3" | cut -d: -f1)
found=$(grep "^$name|" "$FAKE_PACKAGES" | cut -d'|' -f2-)
[ -n "$found" ] || { echo "dpkg-query: no packages found matching $3" >&2; exit 1; }
printf '%s\\n' "$found"
"""
FAKE_DPKG = """#!/bin/sh
[ "$1" = --print-architecture ] && echo amd64
"""

INSTALLED = "install ok installed"


@pytest.fixture
def fake_dpkg(tmp_path):
    """A PATH whose dpkg and dpkg-query answer from a list of (package, status, architecture)."""
    for name, text in (("dpkg-query", FAKE_DPKG_QUERY), ("dpkg", FAKE_DPKG)):
        (tmp_path / name).write_text(text)
        (tmp_path / name).chmod(0o755)
    packages = tmp_path / "packages"

    def missing(asked, present):
        packages.write_text("".join(f"{name}|{status}|{arch}\n" for name, status, arch in present))
        env = dict(os.environ, PATH=f"{tmp_path}:{os.environ['PATH']}", FAKE_PACKAGES=str(packages))
        # The test group asks for libgtest-dev, the cross group for libgtest-dev:arm64.
        out = subprocess.run(["bash", DEPS, "--missing", asked], env=env, capture_output=True, text=True,
                             check=True, timeout=60).stdout.split()
        return {p for p in out if p.startswith("libgtest-dev")}

    return missing


CASES = {
    "the native copy alone": ([("libgtest-dev", INSTALLED, "amd64")], set(), {"libgtest-dev:arm64"}),
    "the arm64 twin alone": ([("libgtest-dev", INSTALLED, "arm64")], {"libgtest-dev"}, set()),
    "both": ([("libgtest-dev", INSTALLED, "amd64"), ("libgtest-dev", INSTALLED, "arm64")], set(), set()),
    "neither": ([], {"libgtest-dev"}, {"libgtest-dev:arm64"}),
    "the native copy only unpacked": ([("libgtest-dev", "install ok unpacked", "amd64")], {"libgtest-dev"},
                                      {"libgtest-dev:arm64"}),
    "one copy for all architectures": ([("libgtest-dev", INSTALLED, "all")], set(), set()),
}


@pytest.mark.parametrize("present, missing_natively, missing_for_arm64", CASES.values(), ids=CASES.keys())
def test_a_name_alone_asks_for_the_machines_own_copy(fake_dpkg, present, missing_natively, missing_for_arm64):
    assert fake_dpkg("test", present) == missing_natively
    assert fake_dpkg("cross", present) == missing_for_arm64
