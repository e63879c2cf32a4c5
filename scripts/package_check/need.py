"""One file outside the checkout that the build used, and who used it."""
from dataclasses import dataclass

# The order in which a report names a missing package's reasons.
KINDS = ("pkg-config module", "CMake package", "tool", "header", "build input",
         "link input", "toolchain file", "shared library")


@dataclass(frozen=True)
class Need:
    kind: str    # one of KINDS
    name: str    # what the build asked for: a module, a package, or the path itself
    path: str    # the file that maps to a Debian package
    user: str    # who in the build needed it

    def describe(self):
        if self.name == self.path:
            return f"{self.kind} {self.path} ({self.user})"
        return f"{self.kind} {self.name} ({self.path}; {self.user})"


def outside(path, *trees):
    """True when path is in none of the trees (the checkout and the build folder)."""
    return not any(path == t or path.startswith(t.rstrip("/") + "/") for t in trees)
