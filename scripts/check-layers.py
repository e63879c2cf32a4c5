#!/usr/bin/env python3
"""Checks every C++ source against the layer table of docs/architecture.md.

Each row of that table names a folder, what its files may include besides the standard library
and their own folder, and what only its .cpp files may include. A file follows the row of the
longest folder that holds it. The check fails on an include that the file's row does not allow,
on a source in no row's folder, and on a cycle between rows (the graph must point one way).

Usage: check-layers.py [ROOT]   (ROOT defaults to the repository holding this script)
"""
import os
import re
import sys

TABLE_START = "<!-- layer table: read by scripts/check-layers.py -->"
TABLE_END = "<!-- end of layer table -->"
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")
SKIPPED_DIRS = {".git", ".cache", "node_modules"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_table(root):
    path = os.path.join(root, "docs", "architecture.md")
    text = open(path, encoding="utf-8").read()
    if TABLE_START not in text or TABLE_END not in text:
        sys.exit(f"{path}: no layer table between '{TABLE_START}' and '{TABLE_END}'")
    body = text.split(TABLE_START, 1)[1].split(TABLE_END, 1)[0]
    rows = {}
    for number, line in enumerate(body.splitlines(), 1):
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not cells[0].startswith("`"):
            continue
        folder = cells[0].strip("`")
        if not folder.endswith("/"):
            sys.exit(f"{path}: layer table row '{folder}' must name a folder ending in /")
        rows[folder] = (backticked(cells[1]), backticked(cells[2]))
    if not rows:
        sys.exit(f"{path}: the layer table has no rows")
    return rows


def backticked(cell):
    return re.findall(r"`([^`]+)`", cell)


def sources(root):
    for directory, dirs, files in os.walk(root):
        rel_dir = os.path.relpath(directory, root)
        dirs[:] = sorted(d for d in dirs
                         if d not in SKIPPED_DIRS and not (rel_dir == "." and d.startswith("build")))
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.normpath(os.path.join(rel_dir, name))


def row_of(path, rows):
    best = None
    for folder in rows:
        if path.startswith(folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def is_standard(name):
    # <vector>, <cstdio>: no folder, no extension; Qt's class headers start with Q.
    return "/" not in name and "." not in name and not name[:1].isupper()


def spelled(kind, name, source, root):
    """The include as the table spells it: <name> for system headers, a repository path otherwise."""
    if kind == "<":
        return "<" + name + ">", None
    beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
    target = beside if os.path.exists(os.path.join(root, beside)) else os.path.normpath(name)
    return target, target


def allowed(include, entries):
    # An entry ending in / or starting with < and not closed is a prefix; anything else is exact.
    for entry in entries:
        if include == entry:
            return True
        if (entry.endswith("/") or (entry.startswith("<") and not entry.endswith(">"))) and include.startswith(entry):
            return True
    return False


def find_cycle(edges):
    state, stack = {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(root):
    rows = read_table(root)
    problems, edges, count = [], {}, 0
    for folder in rows:
        if not os.path.isdir(os.path.join(root, folder)):
            problems.append(f"docs/architecture.md: the layer table names {folder}, which does not exist")
    for source in sources(root):
        count += 1
        row = row_of(source, rows)
        if row is None:
            problems.append(f"{source}: its folder has no row in the layer table")
            continue
        everywhere, cpp_only = rows[row]
        own = os.path.dirname(source) + "/"
        is_cpp = source.endswith((".cpp", ".cc"))
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, name = match.groups()
                if kind == "<" and is_standard(name):
                    continue
                include, target = spelled(kind, name, source, root)
                if target is not None:
                    target_row = row_of(target, rows)
                    if target_row and target_row != row:
                        edges.setdefault(row, set()).add(target_row)
                    if target.startswith(own):
                        continue
                if allowed(include, everywhere) or (is_cpp and allowed(include, cpp_only)):
                    continue
                where = " (allowed in its .cpp files only)" if allowed(include, cpp_only) else ""
                problems.append(f"{source}:{number}: {row} may not include {include}{where}")
    cycle = find_cycle(edges)
    if cycle:
        problems.append("the layers include each other in a cycle: " + " -> ".join(cycle))
    return problems, count, len(rows)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems, count, row_count = check(os.path.abspath(root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"layering: {count} files checked against {row_count} rows; {len(problems)} problems above")
        return 1
    print(f"layering: {count} files checked against {row_count} rows, every include allowed, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
