#!/usr/bin/env python3
"""Reads a suite's CTest JUnit report (ctest --output-junit) and prints one line of counts, then
what the log should keep from the tests' own words: how many of the digest grid's parameter sets
differ from the x86-64 build's, where the suite ran the grid.

usage: suite_report.py PRESET REPORT.xml
"""
import sys
import xml.etree.ElementTree as ElementTree

KEPT = "parameter sets differ"  # the digest grid's summary line


def main():
    preset, report = sys.argv[1], sys.argv[2]
    suite = ElementTree.parse(report).getroot()
    cases = list(suite.iter("testcase"))
    counts = {}
    for case in cases:
        status = case.get("status", "run")
        counts[status] = counts.get(status, 0) + 1
    failed = counts.get("fail", 0)
    print(f"{preset}: {len(cases)} tests, {counts.get('run', 0)} passed, {failed} failed, "
          f"{counts.get('notrun', 0) + counts.get('disabled', 0)} skipped")
    for case in cases:
        for line in (case.findtext("system-out") or "").splitlines():
            if KEPT in line:
                print(f"{preset}: {case.get('name')}: {line.strip()}")
    return 0 if cases else 1


if __name__ == "__main__":
    sys.exit(main())
