"""The package names scripts/install-deps.sh installs: the words of its `packages=( ... )` array."""
import re

ARRAY = re.compile(r"^\s*packages=\((.*?)\)", re.DOTALL | re.MULTILINE)


def read_install_list(text):
    found = ARRAY.search(text)
    if not found:
        raise ValueError("no packages=( ... ) array")
    words = []
    for line in found.group(1).splitlines():
        words += line.split("#", 1)[0].split()
    if not words:
        raise ValueError("the packages=( ... ) array is empty")
    return words
