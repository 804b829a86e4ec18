#!/usr/bin/env python3
"""Reads a CTest JUnit report (ctest --output-junit) of the Windows suite and tells which failed
tests ended without a word: under Wine a test process now and then ends within a few milliseconds,
before the program's first line, with a non-zero status, at any point of a run and in any kind of
test (seen here: one test in each of 3 of 5 runs in a prefix new for the run, none in 15 runs in a
prefix used before; a core test, a window test and a pointer test). It comes from inside Wine's
start-up: a few milliseconds more before wine64 starts hide it. Such a test ran none of its checks,
so it is run once more.

Prints a CTest -R pattern of those tests and exits 0 when every failure is of that kind; exits 1,
naming them, when any test failed after printing something or after a longer time: that is a
test's own failure, and no rerun hides it.

usage: wine_silent_exits.py REPORT.xml
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

SILENT_SECONDS = 0.1  # far less than Wine takes to start a program and print its first line


def main():
    suite = ElementTree.parse(sys.argv[1]).getroot()
    silent, failed = [], []
    for case in suite.iter("testcase"):
        if case.get("status") != "fail":
            continue
        output = (case.findtext("system-out") or "").strip()
        if not output and float(case.get("time", "0")) < SILENT_SECONDS:
            silent.append(case.get("name"))
        else:
            failed.append(case.get("name"))
    for name in silent:
        print(f"ended at once without a word under Wine: {name}", file=sys.stderr)
    if failed:
        for name in failed:
            print(f"failed: {name}", file=sys.stderr)
        return 1
    print("^(" + "|".join(re.escape(name) for name in silent) + ")$")
    return 0


if __name__ == "__main__":
    sys.exit(main())
