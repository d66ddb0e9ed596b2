#!/usr/bin/env python3
"""Counts the tests GoogleTest skipped and says why, from the XML reports
the test programs wrote (one file per ctest entry, named after it).

Usage: scripts/gtest_skips.py REPORT_DIR

ctest runs each test program as one entry, so a test skipped inside a
program shows there as passed; the programs' own reports tell the skips
apart. Prints "No test was skipped." or "N tests skipped:" and a line per
skipped test with its program and the message it gave. Fails when the
folder holds no report or an unreadable one: then nothing could be counted.
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

# GoogleTest puts the place of the skip ("file.cpp:123") before its message.
LOCATION = re.compile(r"^\S+:\d+$")


def reason_of(case):
    skipped = case.find("skipped")
    message = skipped.get("message", "") if skipped is not None else ""
    lines = [line.strip() for line in message.splitlines()]
    if lines and LOCATION.match(lines[0]):
        lines = lines[1:]
    reason = " ".join(line for line in lines if line)
    return reason or "(no reason given)"


def skips_in(path):
    program = os.path.splitext(os.path.basename(path))[0]
    for case in ET.parse(path).getroot().iter("testcase"):
        if case.get("result") == "skipped":
            name = case.get("classname", "") + "." + case.get("name", "")
            yield "%s (%s): %s" % (name, program, reason_of(case))


def main():
    if len(sys.argv) != 2:
        print("usage: %s REPORT_DIR" % sys.argv[0], file=sys.stderr)
        return 2
    reports = sorted(glob.glob(os.path.join(sys.argv[1], "*.xml")))
    if not reports:
        print("No GoogleTest report in %s: the skipped tests cannot be counted." % sys.argv[1], file=sys.stderr)
        return 1
    skipped = []
    for path in reports:
        try:
            skipped.extend(skips_in(path))
        except (OSError, ET.ParseError) as error:
            print("The GoogleTest report %s cannot be read: %s" % (path, error), file=sys.stderr)
            return 1
    if not skipped:
        print("No test was skipped.")
        return 0
    print("%d test%s skipped:" % (len(skipped), "" if len(skipped) == 1 else "s"))
    for line in skipped:
        print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
