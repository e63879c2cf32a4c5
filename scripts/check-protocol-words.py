#!/usr/bin/env python3
"""Checks that the protocol's words are written in one place: protocol/records/ProtocolNames.h.

Its words (RPC ids, notification subjects, the words inside records) may appear in no other C or
C++ file outside tests/ as a string literal, nor quoted as a JSON value inside one. A record's
field name (the first argument of `field(...)`) and a JSON key are the record's own, not a
protocol word, even when spelled alike. Comments are not read. A few files speak another
protocol whose words look the same; ELSEWHERE names them, and an entry there that no longer
matches anything fails too.

Usage: check-protocol-words.py [ROOT]   (ROOT defaults to the repository holding this script)
"""
import os
import re
import sys

CATALOGUE = "protocol/records/ProtocolNames.h"
ENDINGS = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".tpp", ".tcc", ".c", ".cc", ".cpp", ".cxx")
SKIPPED_TOP = {"tests", ".git", ".cache"}
WORD = re.compile(r'static\s+constexpr\s+std::string_view\s+\w+\s*=\s*"([^"]+)"')
# Files whose literals belong to another protocol: the video call's session descriptions.
ELSEWHERE = {
    "platform/gst/GstCall.cpp": {"offer", "answer"},
    "server/conference/SignalingMessages.cpp": {"offer"},
}


def catalogue_words(root):
    text = open(os.path.join(root, CATALOGUE), encoding="utf-8").read()
    words = set(WORD.findall(text))
    if not words:
        sys.exit(f"{CATALOGUE}: no protocol words found")
    return words


def literals(text):
    """(line, content, the code before it on its line) of each string literal; comments skipped."""
    i, line, n = 0, 1, len(text)
    line_start = 0
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            line_start = i
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == 'R' and text.startswith('R"', i) and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_")) \
                or (c in "uUL8" and re.match(r'(?:u8|u|U|L)R"', text[i:i + 4]) and not (i > 0 and text[i - 1].isalnum())):
            quote = text.index('"', i)
            paren = text.index("(", quote)
            delimiter = ")" + text[quote + 1:paren] + '"'
            end = text.find(delimiter, paren)
            end = n if end < 0 else end
            yield line, text[paren + 1:end], text[line_start:i], True
            line += text.count("\n", i, end)
            i = end + len(delimiter)
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            yield line, text[i + 1:j], text[line_start:i], False
            i = j + 1
        elif c.isalnum() or c == "_":
            # A name or number: its digits' separators (1'000) are no character literal.
            j = i
            while j < n and (text[j].isalnum() or text[j] in "_'"):
                j += 1
            i = j
        else:
            i += 1


def quoted_values(content, raw, words):
    """Words quoted inside a literal as JSON values: a quoted word followed by ':' is a key."""
    quote = '"' if raw else '\\"'
    found = []
    for word in words:
        needle = quote + word + quote
        at = content.find(needle)
        while at >= 0:
            rest = content[at + len(needle):].lstrip()
            if not rest.startswith(":"):
                found.append(word)
            at = content.find(needle, at + 1)
    return found


def sources(root):
    for directory, dirs, files in os.walk(root):
        rel_dir = os.path.relpath(directory, root)
        if rel_dir == ".":
            dirs[:] = [d for d in dirs if d not in SKIPPED_TOP and not d.startswith("build")]
        dirs.sort()
        for name in sorted(files):
            if name.endswith(ENDINGS):
                yield os.path.normpath(os.path.join(rel_dir, name))


def check(root):
    words = catalogue_words(root)
    problems, count = [], 0
    excused = {path: set() for path in ELSEWHERE}
    for source in sources(root):
        if source == CATALOGUE:
            continue
        count += 1
        text = open(os.path.join(root, source), encoding="utf-8", errors="replace").read()
        for line, content, before, raw in literals(text):
            if content in words:
                if re.search(r"\bfield\(\s*$", before):
                    continue
                found = [content]
            else:
                found = quoted_values(content, raw, words)
            for word in found:
                if word in ELSEWHERE.get(source, ()):
                    excused[source].add(word)
                    continue
                problems.append(f'{source}:{line}: "{word}" is a protocol word; take it from {CATALOGUE}')
    for path, allowed in ELSEWHERE.items():
        for word in sorted(allowed - excused[path]):
            problems.append(f'scripts/check-protocol-words.py: {path} no longer writes "{word}"; drop it from ELSEWHERE')
    return problems, count, len(words)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems, count, word_count = check(os.path.abspath(root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"protocol words: {count} files checked for {word_count} words; {len(problems)} problems above")
        return 1
    print(f"protocol words: {count} files checked for {word_count} words, each written only in {CATALOGUE}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
