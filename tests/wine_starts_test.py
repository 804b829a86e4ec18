"""Many short starts of one Windows test program under Wine, with address-space randomisation and
without it (the suite's way), counting the starts that end at once with status 1 and no output:
where the kernel put a randomised process's heap on the page that Wine maps at 0x7ffe0000, wine64
exits so before it reaches the program (rarely; now and then one also ends in an assertion of the
loader's at exit). Without randomisation every start must pass; with it the counts are only
reported.

Options: --program (a Windows test program), --program-arguments; and from the environment:
  AFFINE_EMULATOR       the suite's emulator, which starts with AFFINE_WINE_LAUNCHER
  AFFINE_WINE_LAUNCHER  the command before Wine that turns randomisation off
  AFFINE_WINE_STARTS    starts each way (30,000 unless told); AFFINE_WINE_PARALLEL at a time (12)
"""
import os
import shlex
import subprocess
from concurrent.futures import ThreadPoolExecutor

import pytest


def start(command):
    """'passed', 'silent' (status 1, no output) or the failure's description."""
    result = subprocess.run(command, capture_output=True, timeout=300)
    if result.returncode == 0:
        return "ran no test" if b"Running 0 tests" in result.stdout else "passed"
    if result.returncode == 1 and not result.stdout and not result.stderr:
        return "silent"
    return f"status {result.returncode}: {(result.stdout + result.stderr).decode(errors='replace')[-300:]!r}"


def loop(command, starts, parallel):
    with ThreadPoolExecutor(parallel) as pool:
        return list(pool.map(start, [command] * starts))


@pytest.fixture(scope="module")
def wine():
    """The emulator as the suite runs it (without randomisation) and with the launcher left out."""
    emulator = shlex.split(os.environ["AFFINE_EMULATOR"])
    launcher = shlex.split(os.environ["AFFINE_WINE_LAUNCHER"])
    assert emulator[:len(launcher)] == launcher, f"the emulator {emulator} does not start with the launcher {launcher}"
    return {"randomised": emulator[len(launcher):], "not randomised": emulator}


@pytest.mark.parametrize("way", ["randomised", "not randomised"])
def test_starts(wine, options, way):
    starts = int(os.environ.get("AFFINE_WINE_STARTS", "30000"))
    parallel = int(os.environ.get("AFFINE_WINE_PARALLEL", "12"))
    outcomes = loop(wine[way] + [options.program] + shlex.split(options.program_arguments), starts, parallel)
    silent = outcomes.count("silent")
    others = [o for o in outcomes if o not in ("passed", "silent")]
    print(f"{way}: {silent} of {starts} starts ended at once with status 1 and no output, "
          f"{len(others)} failed otherwise", flush=True)
    for outcome in others[:5]:
        print("  ", outcome)
    if way == "not randomised":
        assert silent == 0 and not others, "starts without randomisation failed"
