#!/usr/bin/env python3
"""Rewrites every quoted include of a header of this tree to its path from the tree's root.

    #include "Text.h"   ->   #include "base/Text.h"

A header in the including file's own folder wins (as the compiler's quoted search does); otherwise
the one header of that name in the tree. A name found in several folders and none of them the
including file's own is left alone and reported. Run from anywhere: tools/fix_includes.py [--check]
(--check changes nothing and exits 1 when a file would change).
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_EXT = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^(\s*#\s*include\s*)"([^"]+)"', re.M)


def tree_files():
    out = subprocess.run(["git", "-C", ROOT, "ls-files", "--cached", "--others", "--exclude-standard"],
                         check=True, capture_output=True, text=True).stdout
    return sorted({f for f in out.splitlines() if f.endswith(SOURCE_EXT) and os.path.isfile(os.path.join(ROOT, f))})


def main():
    check = "--check" in sys.argv[1:]
    files = tree_files()
    headers = [f for f in files if f.endswith((".h", ".hpp"))]
    header_set = set(headers)
    by_name = {}
    for h in headers:
        by_name.setdefault(os.path.basename(h), []).append(h)

    changed = []
    problems = []
    for f in files:
        folder = os.path.dirname(f)
        path = os.path.join(ROOT, f)
        with open(path, encoding="utf-8") as fh:
            text = fh.read()

        def resolve(m):
            name = m.group(2)
            near = os.path.normpath(os.path.join(folder, name))
            if near in header_set:  # beside the including file (or below it)
                target = near
            elif name in header_set:  # already from the root
                target = name
            else:
                found = by_name.get(os.path.basename(name), [])
                found = [h for h in found if h.endswith("/" + name) or h == name]
                if len(found) != 1:
                    if found:
                        problems.append(f"{f}: \"{name}\" is ambiguous: {', '.join(found)}")
                    return m.group(0)  # a system or generated header, or an ambiguous name
                target = found[0]
            return f'{m.group(1)}"{target}"'

        new = INCLUDE.sub(resolve, text)
        if new != text:
            changed.append(f)
            if not check:
                with open(path, "w", encoding="utf-8") as fh:
                    fh.write(new)

    for p in problems:
        print(p, file=sys.stderr)
    for f in changed:
        print(("would fix " if check else "fixed ") + f)
    return 1 if (check and changed) or problems else 0


if __name__ == "__main__":
    sys.exit(main())
