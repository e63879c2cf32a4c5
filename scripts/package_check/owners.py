"""Which Debian package ships each file, asked of `dpkg -S` in a few batched calls.

A path as the build saw it may differ from the one dpkg recorded: /lib and /usr/lib are one folder
on a merged-/usr system but dpkg knows only one spelling, and an alternatives symlink
(/usr/bin/c++) belongs to no package while its target does. Paths dpkg does not know are asked
again under those other spellings.
"""
import os
import re
import subprocess

OWNER_LINE = re.compile(r"^(.+?): (/.*)$")
MERGED = (("/lib/", "/usr/lib/"), ("/lib64/", "/usr/lib64/"), ("/bin/", "/usr/bin/"),
          ("/sbin/", "/usr/sbin/"))
BATCH = 2000


def package_name(word):
    return word.strip().split(":", 1)[0]


def escape(path):
    return re.sub(r"([*?\[\]\\])", r"\\\1", path)


def dpkg_search(paths):
    """{path: {package, ...}} for the paths dpkg knows."""
    owners = {}
    paths = sorted(set(paths))
    for start in range(0, len(paths), BATCH):
        batch = paths[start:start + BATCH]
        done = subprocess.run(["dpkg-query", "-S", *map(escape, batch)], capture_output=True, text=True)
        for line in done.stdout.splitlines():
            match = OWNER_LINE.match(line)
            if match and not line.startswith(("diversion by ", "local diversion ")):
                owners.setdefault(match.group(2), set()).update(
                    package_name(p) for p in match.group(1).split(","))
    return owners


def spellings(path):
    """Other names of the same file, the likeliest first."""
    names = []
    for name in (path, os.path.realpath(path)):
        names.append(name)
        for short, long in MERGED:
            if name.startswith(short):
                names.append(long + name[len(short):])
            elif name.startswith(long):
                names.append(short + name[len(long):])
    unique = []
    for name in names[1:]:
        if name not in unique and name != path:
            unique.append(name)
    return unique


def file_owners(paths):
    """{path: {package, ...}}, an empty set for a file no package ships."""
    owners = dpkg_search(paths)
    unknown = [p for p in set(paths) if p not in owners]
    others = {p: spellings(p) for p in unknown}
    found = dpkg_search([s for names in others.values() for s in names])
    result = {}
    for path in set(paths):
        if path in owners:
            result[path] = owners[path]
            continue
        result[path] = next((found[s] for s in others[path] if s in found), set())
    return result
