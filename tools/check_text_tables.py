#!/usr/bin/env python3
"""Check the built-in text tables (assets/text_hu.ini, assets/text_en.ini).

The files are read the way the program's INI loader reads them: every line is
trimmed, blank lines and ";" lines are skipped, "[name]" opens a section, and
in an entry the name and the text are trimmed again.  On top of that the
layout the files are kept in is checked: UTF-8 without BOM, LF line ends,
"[General]" first, "S" + four digits as names, ascending numbers, each once.

Usage: check_text_tables.py [ASSET_DIR]     (default: ../assets next to this file)
Exit status 0 when both tables are clean, 1 otherwise.
"""

import os
import re
import sys


def span(first, last):
    return set(range(first, last + 1))


COMMON = (span(0, 10) | span(20, 22) | span(25, 51) | {54, 55} | span(59, 62)
          | span(100, 191) | span(200, 232) | span(254, 257) | span(401, 408)
          | span(501, 502) | span(510, 519) | span(520, 526) | span(530, 537)
          | span(560, 566) | span(570, 572) | span(574, 575) | span(577, 598) | {600})

# Numbers that carry no text in either language; every other number must.
EMPTY = ({21} | span(35, 41) | span(44, 51) | {54, 55} | span(59, 62) | {100}
         | {201, 202} | span(204, 210) | span(212, 224) | span(226, 228)
         | span(230, 232) | {254, 255} | {402, 405, 406})

TABLES = {
    "text_hu.ini": COMMON,
    # Only the English table knows 11: a Hungarian lookup of it must miss.
    "text_en.ini": COMMON | {11},
}

# These entries are stored with surrounding blanks so that the loader's
# trimming is exercised by the real tables, not only by test fixtures.
STORED_PADDING = {104: "trailing", 173: "leading"}

NAME_RE = re.compile(r"^S(\d{4})$")


def trim(s):
    return s.strip(" \t")


def check_table(path, expected):
    problems = []

    def problem(lineno, msg):
        where = "%s:%d" % (os.path.basename(path), lineno) if lineno else os.path.basename(path)
        problems.append("%s: %s" % (where, msg))

    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        problem(0, "cannot read: %s" % e)
        return problems, {}

    if raw.startswith(b"\xef\xbb\xbf"):
        problem(0, "starts with a UTF-8 byte order mark")
        raw = raw[3:]
    if b"\r" in raw:
        problem(0, "contains CR characters (line ends must be LF)")
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        problem(0, "not valid UTF-8: %s" % e)
        return problems, {}
    if text and not text.endswith("\n"):
        problem(0, "last line has no line end")

    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0] != "[General]":
        problem(1, "first line must be exactly [General]")

    single_blank_lines = 0
    section = None
    entries = {}      # number -> (trimmed text, stored text, line number)
    last_number = -1
    for lineno, line in enumerate(lines, 1):
        if re.search(r"[\x00-\x08\x0a-\x1f\x7f]", line):
            problem(lineno, "control character in line")
        if line == " ":
            single_blank_lines += 1
        t = trim(line)
        if not t or t.startswith(";"):
            continue
        if t.startswith("[") and t.endswith("]"):
            section = trim(t[1:-1])
            if section.lower() != "general":
                problem(lineno, "section [%s]: every entry belongs to [General]" % section)
            continue
        if section is None:
            problem(lineno, "entry before the [General] header")
        if "=" not in t:
            problem(lineno, "line is neither entry, header nor blank: %r" % line)
            continue
        name, value = t.split("=", 1)
        name, value = trim(name), trim(value)
        m = NAME_RE.match(name)
        if not m:
            problem(lineno, "bad entry name %r (want S + four digits)" % name)
            continue
        if line.split("=", 1)[0] != name:
            problem(lineno, "blanks around the entry name %r" % name)
        n = int(m.group(1))
        if n in entries:
            problem(lineno, "S%04d occurs again (first on line %d)" % (n, entries[n][2]))
            continue
        if n < last_number:
            problem(lineno, "S%04d out of order (follows S%04d)" % (n, last_number))
        last_number = max(last_number, n)
        entries[n] = (value, line.split("=", 1)[1], lineno)

    if single_blank_lines != 1:
        problem(0, "%d lines hold a single blank; the layout has exactly one" % single_blank_lines)

    found = set(entries)
    for n in sorted(expected - found):
        problem(0, "S%04d is missing" % n)
    for n in sorted(found - expected):
        problem(entries[n][2], "S%04d must not be present" % n)

    for n in sorted(found & expected):
        value, _, lineno = entries[n]
        if n in EMPTY and value:
            problem(lineno, "S%04d must be empty, holds %r" % (n, value))
        if n not in EMPTY and not value:
            problem(lineno, "S%04d has no text" % n)

    for n, side in STORED_PADDING.items():
        if n not in entries:
            continue
        stored, lineno = entries[n][1], entries[n][2]
        padded = stored[:1] == " " if side == "leading" else stored[-1:] == " "
        if not padded:
            problem(lineno, "S%04d should be stored with %s blanks" % (n, side))

    return problems, entries


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    asset_dir = argv[1] if len(argv) > 1 else os.path.join(here, os.pardir, "assets")
    all_problems = []
    for name, expected in TABLES.items():
        problems, entries = check_table(os.path.join(asset_dir, name), expected)
        all_problems += problems
        print("%s: %d entries, %d problem(s)" % (name, len(entries), len(problems)))

    for p in all_problems:
        print("  " + p)
    if all_problems:
        return 1
    print("both text tables are clean")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
