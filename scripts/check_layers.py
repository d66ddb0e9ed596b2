#!/usr/bin/env python3
"""Fails when an include points up the layer order, sideways between two
folders of one level, or when a file of the window-free model includes a
window header. The order is the README's Architecture section: the lines
between its two "layers" markers, bottom first; "a | b" puts folders on one
level. Every ui/ folder sits above all model folders; among ui/ folders the
same order holds."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")

# wx headers that declare windows; the model may use events, strings, dates,
# threads and files, never these.
WINDOW_HEADERS = re.compile(
    r"^wx/(wx|window|frame|dialog|panel|sizer|button|stattext|textctrl|menu|"
    r"notebook|html/.*|htmllbox|listbox|choice|combobox|checkbox|radiobox|"
    r"msgdlg|filedlg|dirdlg|gauge|statusbr|toplevel|control|app|aboutdlg|"
    r"bmpbuttn|spinctrl|scrolwin|splitter|treectrl|listctrl|statbox|"
    r"checklst|clntdata|dc|gdicmn|colour|font|settings)\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def read_order():
    readme = open(os.path.join(ROOT, "README.md"), encoding="utf-8").read()
    block = re.search(r"<!-- layers -->\n(.*?)<!-- /layers -->", readme, re.S)
    if not block:
        sys.exit("README.md has no <!-- layers --> block")
    levels = []
    for line in block.group(1).splitlines():
        m = re.match(r"^\s*[-*]?\s*`([^`]+)`", line)
        if m:
            levels.append([f.strip() for f in m.group(1).split("|")])
    return levels


def main():
    levels = read_order()
    model = {}
    for i, names in enumerate(levels):
        for name in names:
            model[name] = i

    def rank(folder):
        """(is ui, level) of a folder, or None when the order omits it."""
        if folder == "main":
            return (2, 0)
        ui = folder.endswith("/ui")
        base = folder[:-3] if ui else folder
        if base not in model:
            return None
        return (1 if ui else 0, model[base])

    failures = []
    for dirpath, _, files in os.walk(SRC):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, SRC)
            folder = os.path.dirname(rel)
            if folder in ("", "."):
                continue  # precompiled headers
            own = rank(folder)
            if own is None:
                failures.append(f"{rel}: folder {folder} is not in the README's layer order")
                continue
            text = open(path, encoding="utf-8").read()
            for kind, target in INCLUDE.findall(text):
                if kind == "<":
                    if own[0] == 0 and WINDOW_HEADERS.match(target):
                        failures.append(f"{rel}: model file includes window header <{target}>")
                    continue
                tfolder = os.path.dirname(target)
                if tfolder == folder:
                    continue
                other = rank(tfolder)
                if other is None:
                    failures.append(f'{rel}: includes "{target}" from a folder outside the order')
                elif other >= own:
                    failures.append(f'{rel}: includes "{target}", which is not below {folder}')
    for line in failures:
        print(line)
    if failures:
        print(f"{len(failures)} include(s) break the layer order.", file=sys.stderr)
        return 1
    print("Layer order holds.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
