"""The package names scripts/install-deps.sh installs: the words of its `packages=( ... )` array."""
import re

START = re.compile(r"^\s*packages=\((.*)$")


def read_install_list(text):
    words, inside = [], False
    for line in text.splitlines():
        if not inside:
            start = START.match(line)
            if not start:
                continue
            inside, line = True, start.group(1)
        line = line.split("#", 1)[0]    # a comment may hold a ")" of its own
        if ")" in line:
            words += line.split(")", 1)[0].split()
            break
        words += line.split()
    else:
        raise ValueError("no packages=( ... ) array" if not inside else "the packages=( array is not closed")
    if not words:
        raise ValueError("the packages=( ... ) array is empty")
    return words
