#!/usr/bin/env python3
"""Checks every C and C++ source against the layer table of docs/architecture.md.

Each row of that table names a folder, what its files may include besides the standard library
and their own folder (the folder the file sits in, not the ones below it), and what only its
source files (.c, .cc, .cpp, ...) may include. A file follows the row of the longest folder that
holds it. `#include`, `#include_next` and an include through a macro defined in the same file
are read; an include that cannot be read fails. The check fails on an include that the file's
row does not allow, on a source in no row's folder, on a row whose folder does not exist, on an
entry that no file of its row needs, on a cycle between rows, and on a layer diagram that puts
a folder level with or below one it includes.

Usage: check-layers.py [ROOT]   (ROOT defaults to the repository holding this script)
"""
import os
import re
import sys

TABLE_START = "<!-- layer table: read by scripts/check-layers.py -->"
TABLE_END = "<!-- end of layer table -->"
DIAGRAM_START = "<!-- layer diagram: checked by scripts/check-layers.py -->"
DIAGRAM_END = "<!-- end of layer diagram -->"
# What a compiler would take as C or C++: headers, inline and template parts, sources.
HEADER_ENDINGS = (".h", ".hh", ".hpp", ".hxx", ".h++", ".inl", ".ipp", ".tpp", ".tcc", ".inc")
SOURCE_ONLY_ENDINGS = (".c", ".cc", ".cpp", ".cxx", ".c++", ".C", ".m", ".mm")
SKIPPED_DIRS = {".git", ".cache", "node_modules"}
INCLUDE = re.compile(r'^\s*#\s*(include|include_next|import)\b\s*(.*?)\s*(?://.*|/\*.*)?$')
DEFINE = re.compile(r'^\s*#\s*define\s+([A-Za-z_]\w*)\s+(.*?)\s*(?://.*|/\*.*)?$')
SPELLED = re.compile(r'^([<"])([^>"]+)[>"]$')
DIAGRAM_NAME = re.compile(r"(?<![\w/.])([a-z_]+/(?:[a-z_]+/)*)")


def doc_block(text, start, end, path, required=True):
    if start not in text or end not in text:
        if required:
            sys.exit(f"{path}: no block between '{start}' and '{end}'")
        return None
    return text.split(start, 1)[1].split(end, 1)[0]


def read_table(text, path):
    rows = {}
    for line in doc_block(text, TABLE_START, TABLE_END, path).splitlines():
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


def read_diagram(text, path):
    """The diagram's folders by line, the top line first; nothing when the document has none."""
    block = doc_block(text, DIAGRAM_START, DIAGRAM_END, path, required=False)
    if block is None:
        return None
    levels = []
    for line in block.splitlines():
        names = DIAGRAM_NAME.findall(line)
        if names:
            levels.append(names)
    return levels


def backticked(cell):
    return re.findall(r"`([^`]+)`", cell)


def sources(root):
    for directory, dirs, files in os.walk(root):
        rel_dir = os.path.relpath(directory, root)
        dirs[:] = sorted(d for d in dirs
                         if d not in SKIPPED_DIRS and not (rel_dir == "." and d.startswith("build")))
        for name in sorted(files):
            if name.endswith(HEADER_ENDINGS + SOURCE_ONLY_ENDINGS):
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


def is_prefix(entry):
    return entry.endswith("/") or (entry.startswith("<") and not entry.endswith(">"))


def matching(include, entries):
    """The most specific entry that allows the include, or None."""
    best = None
    for entry in entries:
        if include == entry or (is_prefix(entry) and include.startswith(entry)):
            if best is None or len(entry) > len(best):
                best = entry
    return best


def includes_of(path):
    """(line number, '<' or '"', name) of each include, or (line number, None, what) for one that cannot be read."""
    macros = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            define = DEFINE.match(line)
            if define:
                macros[define.group(1)] = define.group(2)
                continue
            match = INCLUDE.match(line)
            if not match:
                continue
            what = match.group(2)
            seen = set()
            # A macro may name another; each is expanded once, so a loop ends.
            while what in macros and what not in seen:
                seen.add(what)
                what = macros[what]
            spelled_as = SPELLED.match(what)
            if spelled_as:
                yield number, spelled_as.group(1), spelled_as.group(2)
            else:
                yield number, None, what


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


def diagram_problems(levels, rows):
    """A row's folder is drawn as the longest diagram name that holds it; every entry that names a
    folder or file of the tree must be drawn on a lower line than the row that allows it."""
    line_of = {}
    for index, names in enumerate(levels):
        for name in names:
            line_of.setdefault(name, index)

    def drawn(path):
        best = None
        for name in line_of:
            if path.startswith(name) and (best is None or len(name) > len(best)):
                best = name
        return best

    problems = []
    for folder, (everywhere, cpp_only) in rows.items():
        above = drawn(folder)
        if above is None:
            problems.append(f"docs/architecture.md: the layer diagram does not show {folder}")
            continue
        for entry in everywhere + cpp_only:
            if entry.startswith("<"):
                continue
            below = drawn(entry)
            if below is None or below == above:
                continue
            if line_of[below] <= line_of[above]:
                where = "level with" if line_of[below] == line_of[above] else "above"
                problems.append(f"docs/architecture.md: the layer diagram draws {below} {where} {above}, "
                                f"which includes it ({folder} may include {entry})")
    return problems


def check(root):
    doc = os.path.join(root, "docs", "architecture.md")
    text = open(doc, encoding="utf-8").read()
    rows = read_table(text, doc)
    problems, edges, count = [], {}, 0
    used = {folder: set() for folder in rows}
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
        own = os.path.dirname(source)
        is_cpp = source.endswith(SOURCE_ONLY_ENDINGS)
        for number, kind, name in includes_of(os.path.join(root, source)):
            if kind is None:
                problems.append(f"{source}:{number}: cannot tell what '{name}' includes")
                continue
            if kind == "<" and is_standard(name):
                continue
            include, target = spelled(kind, name, source, root)
            if target is not None:
                target_row = row_of(target, rows)
                if target_row and target_row != row:
                    edges.setdefault(row, set()).add(target_row)
                if os.path.dirname(target) == own:
                    continue
            entry = matching(include, everywhere)
            if entry is None and is_cpp:
                entry = matching(include, cpp_only)
            if entry is not None:
                used[row].add(entry)
                continue
            where = " (allowed in its .cpp files only)" if matching(include, cpp_only) else ""
            problems.append(f"{source}:{number}: {row} may not include {include}{where}")
    for folder, (everywhere, cpp_only) in rows.items():
        for entry in everywhere + cpp_only:
            if entry not in used[folder]:
                problems.append(f"docs/architecture.md: the row {folder} allows {entry}, which none of its files needs")
    cycle = find_cycle(edges)
    if cycle:
        problems.append("the layers include each other in a cycle: " + " -> ".join(cycle))
    levels = read_diagram(text, doc)
    if levels is None:
        problems.append(f"docs/architecture.md: no layer diagram between '{DIAGRAM_START}' and '{DIAGRAM_END}'")
    else:
        problems.extend(diagram_problems(levels, rows))
    return problems, count, len(rows)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems, count, row_count = check(os.path.abspath(root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"layering: {count} files checked against {row_count} rows; {len(problems)} problems above")
        return 1
    print(f"layering: {count} files checked against {row_count} rows, every include allowed and every entry "
          f"needed, no cycle, the diagram agrees")
    return 0


if __name__ == "__main__":
    sys.exit(main())
