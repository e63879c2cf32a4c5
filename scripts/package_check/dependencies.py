"""The packages an install brings along: Depends and Pre-Depends, followed among installed packages.

Read from dpkg's own status (one `dpkg-query` call) rather than `apt-cache depends --installed`:
that listing drops an alternative that is not installed but keeps the `|` that joined it, so an
"a | b" group cannot be told from two dependencies. Of an "a | b" group, the first alternative that
is installed here (or provided by an installed package) is the one followed, as apt would pick it.
"""
import re
import subprocess
from collections import deque

FIELDS = ["binary:Package", "db:Status-Abbrev", "Essential", "Provides", "Pre-Depends", "Depends"]
QUALIFIERS = re.compile(r"\(.*?\)|\[.*?\]|<.*?>")


def bare(word):
    return QUALIFIERS.sub("", word).strip().split(":", 1)[0]


def groups(field):
    return [[bare(a) for a in group.split("|") if bare(a)] for group in field.split(",") if group.strip()]


class InstalledPackages:
    def __init__(self, status_text):
        self.depends, self.providers, self.essential = {}, {}, set()
        for line in status_text.splitlines():
            parts = line.split("\t")
            if len(parts) != len(FIELDS) or len(parts[1]) < 2 or parts[1][1] != "i":
                continue
            name = bare(parts[0])
            self.depends.setdefault(name, []).extend(groups(parts[4]) + groups(parts[5]))
            if parts[2] == "yes":
                self.essential.add(name)
            for group in groups(parts[3]):
                for virtual in group:
                    self.providers.setdefault(virtual, set()).add(name)

    @classmethod
    def from_dpkg(cls):
        form = "\t".join(f"${{{f}}}" for f in FIELDS) + "\n"
        done = subprocess.run(["dpkg-query", "-W", f"-f={form}"], capture_output=True, text=True, check=True)
        return cls(done.stdout)

    def installed(self, name):
        return name in self.depends

    def resolve(self, name):
        """The installed packages that stand for a name: itself, or what provides it."""
        if self.installed(name):
            return [name]
        return sorted(self.providers.get(name, ()))

    def closure(self, roots):
        """{package: the package that brought it (None for a root)}."""
        brought, pending = {}, deque()
        for root in roots:
            for name in self.resolve(root):
                if name not in brought:
                    brought[name] = None
                    pending.append(name)
        while pending:
            name = pending.popleft()
            for group in self.depends.get(name, []):
                chosen = next((self.resolve(a) for a in group if self.resolve(a)), [])
                for dep in chosen:
                    if dep not in brought:
                        brought[dep] = name
                        pending.append(dep)
        return brought

    def minimal_system(self):
        """What `mmdebstrap --variant=apt` installs: the Essential packages and apt, with their
        dependencies. Priority "required" alone is not enough: that variant leaves such packages out."""
        return self.closure(sorted(self.essential) + ["apt"])
