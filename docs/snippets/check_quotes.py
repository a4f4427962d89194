#!/usr/bin/env python3
"""Checks that every snippet the guide quotes is the text of its compiled file.

A quote in docs/*.md is announced by a line `<!-- snippet: FILE NAME -->` and followed by a fenced
C++ block; it must be, line for line (common indentation removed), the lines of docs/snippets/FILE
between its two `// [NAME]` markers. Exits 1 naming each quote that differs or names nothing.
"""
import pathlib
import re
import sys
import textwrap

ANNOUNCE = re.compile(r"<!-- snippet: (\S+) (.+?) -->")


def region(path, name):
    lines = path.read_text().splitlines()
    marks = [i for i, line in enumerate(lines) if line.strip() == f"// [{name}]"]
    if len(marks) != 2:
        return None
    return textwrap.dedent("\n".join(lines[marks[0] + 1:marks[1]])).strip("\n")


def main(docs):
    docs = pathlib.Path(docs)
    failures = []
    quotes = 0
    for page in sorted(docs.glob("*.md")):
        lines = page.read_text().splitlines()
        for i, line in enumerate(lines):
            match = ANNOUNCE.search(line)
            if not match:
                continue
            quotes += 1
            file, name = match.groups()
            if i + 1 >= len(lines) or lines[i + 1].strip() != "```cpp":
                failures.append(f"{page.name}:{i + 1}: no ```cpp block after the announcement")
                continue
            end = next((j for j in range(i + 2, len(lines)) if lines[j].strip() == "```"), None)
            if end is None:
                failures.append(f"{page.name}:{i + 1}: the block is not closed")
                continue
            quoted = textwrap.dedent("\n".join(lines[i + 2:end])).strip("\n")
            source = docs / "snippets" / file
            wanted = region(source, name) if source.is_file() else None
            if wanted is None:
                failures.append(f"{page.name}:{i + 1}: {file} has no region [{name}]")
            elif quoted != wanted:
                failures.append(f"{page.name}:{i + 1}: the quote differs from {file} [{name}]")
    for failure in failures:
        print(failure)
    print(f"{quotes} quotes checked, {len(failures)} wrong")
    return 1 if failures or quotes == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "docs"))
