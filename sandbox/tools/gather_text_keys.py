#!/usr/bin/env python3
"""Collects the localization keys of the client from text files and merges them into a text table.

A key is an upper snake case word in double quotes ("FARM_NAME_WINDOW_TITLE"). For every key
that the table lacks, an English default is written: the key's words in sentence case, followed
by one placeholder per format argument that the surrounding text mentions ("{0}", "{1}", "with
... as its argument"). Texts already in the table are kept as they are, so hand-written texts
survive a new run.

    gather_text_keys.py --table sandbox/fixtures/starter/locale_ENGLISH.json FILE...
"""

import argparse
import json
import re
import sys

KEY = re.compile(r'"([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+)"')
PLACEHOLDER = re.compile(r"\{(\d)\}")
ONE_ARGUMENT = re.compile(r"(as its argument|as the argument|with one argument|whose argument|formatted with|"
                          r"argument \{0\}|as \{0\}|\(argument)")
TWO_ARGUMENTS = re.compile(r"(two arguments|second argument|second the)")
# Words that name the kind of text rather than its content.
KIND_WORDS = {"WINDOW", "TEXT", "TITLE", "BUTTON", "DESC", "DESCRIPTION", "PANEL", "NODE", "LABEL", "UI"}
# Upper snake case words in quotes that are no text keys.
NOT_TEXT_KEYS = {"KEY_GDPR_TIME"}


def argument_count(after):
    """The number of format arguments mentioned in the text that follows one use of a key."""
    count = 0
    for match in PLACEHOLDER.finditer(after):
        count = max(count, int(match.group(1)) + 1)
    if count == 0 and ONE_ARGUMENT.search(after):
        count = 1
    if TWO_ARGUMENTS.search(after):
        count = max(count, 2)
    return count


def default_text(key, arguments):
    words = [w for w in key.split("_") if w not in KIND_WORDS] or key.split("_")
    text = " ".join(words).lower().capitalize()
    for i in range(arguments):
        text += " {%d}" % i
    return text


def gather(paths):
    arguments = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            content = f.read()
        matches = list(KEY.finditer(content))
        for index, match in enumerate(matches):
            key = match.group(1)
            if key in NOT_TEXT_KEYS:
                continue
            end = matches[index + 1].start() if index + 1 < len(matches) else len(content)
            after = content[match.end():end]
            after = re.split(r"\.\s|\||\n", after, maxsplit=1)[0]
            arguments[key] = max(arguments.get(key, 0), argument_count(after))
    return arguments


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--table", required=True, help="the JSON text table to merge into (created when missing)")
    parser.add_argument("files", nargs="+", help="text files to collect keys from")
    args = parser.parse_args()

    try:
        with open(args.table, encoding="utf-8") as f:
            table = json.load(f)
    except FileNotFoundError:
        table = {}
    found = gather(args.files)
    added = 0
    for key in sorted(found):
        if key not in table:
            table[key] = default_text(key, found[key])
            added += 1
    with open(args.table, "w", encoding="utf-8") as f:
        json.dump(dict(sorted(table.items())), f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("%d keys found, %d added, %d in the table" % (len(found), added, len(table)), file=sys.stderr)


if __name__ == "__main__":
    main()
