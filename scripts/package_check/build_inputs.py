"""Files outside the checkout that the compiler and the linker read, as ninja recorded them.

Headers come from ninja's dependency log (`ninja -t deps`: what the compiler's dependency files
listed). Link inputs come from build.ninja's link steps: the absolute libraries CMake passes, and
the runtime files the compiler driver adds for the step's flags (libFuzzer and the sanitizer
runtimes are linked statically, so `ldd` never sees them), asked of the driver with `-###`; its
answer names the compiler's own programs too.
"""
import os
import re
import shlex
import subprocess

from .need import Need, outside

# Driver options that change which runtime files a link pulls in.
RUNTIME_OPTIONS = ("-fsanitize", "-fno-sanitize", "-fuse-ld", "-static", "-shared", "-pthread",
                   "-stdlib", "-rtlib", "-unwindlib", "--coverage", "-fprofile")


def read_deps_listing(text):
    """`ninja -t deps` output as {target: [dependency, ...]} in the listed order."""
    deps, target = {}, None
    for line in text.splitlines():
        if not line.strip():
            continue
        if line[0].isspace():
            if target is not None:
                deps[target].append(line.strip())
        else:
            target = line.split(": #deps", 1)[0]
            deps[target] = []
    return deps


def ninja_deps(build):
    done = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"ninja -t deps failed in {build}: {done.stderr.strip()}")
    return done.stdout


def header_needs(listing, build, source):
    needs = {}
    for target, deps in sorted(read_deps_listing(listing).items()):
        paths = [os.path.normpath(os.path.join(build, d)) for d in deps]
        ours = [p for p in paths if not outside(p, source) and outside(p, build)]
        user = os.path.relpath(ours[0], source) if ours else target    # the source file compiled
        for path in paths:
            if outside(path, build, source) and path not in needs:
                # clang lists its sanitizer ignorelists beside the headers
                header = target.endswith(".o") and not path.endswith(".txt")
                needs[path] = Need("header" if header else "build input", path, path, user)
    return list(needs.values())


def unescape(value):
    return value.replace("$ ", " ").replace("$:", ":").replace("$\n", "").replace("$$", "$")


def link_steps(build):
    """(output, {variable: value}) of every static, executable, shared and module link step."""
    path = os.path.join(build, "build.ninja")
    if not os.path.exists(path):
        return []
    steps, current = [], None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("build "):
                head = line[len("build "):].split(": ", 1)
                rule = head[1].split(None, 1)[0] if len(head) == 2 and head[1].strip() else ""
                current = None
                if "_LINKER__" in rule:
                    output = re.split(r"(?<!\$) ", head[0].strip())[0]
                    current = (unescape(output), {"rule": rule})
                    steps.append(current)
            elif current is not None and line.startswith("  ") and " = " in line:
                key, value = line.strip().split(" = ", 1)
                current[1][key] = unescape(value)
            elif not line.startswith("  "):
                current = None
    return steps


def driver_runtime_files(compiler, options):
    """The files a link with these options reads that the driver adds by itself."""
    done = subprocess.run([compiler, *options, "-###", "-x", "c++", os.devnull, "-o", os.devnull],
                          capture_output=True, text=True)
    files = set()
    for line in done.stderr.splitlines():
        if not line.startswith(" "):
            continue
        try:
            words = shlex.split(line)
        except ValueError:
            continue
        for word in words:
            word = word.split("=", 1)[1] if word.startswith("-") and "=" in word else word
            if word.startswith("/") and os.path.isfile(word):
                files.add(os.path.normpath(word))
    return files


def link_needs(build, source, compiler):
    needs, driver_runs = {}, {}
    for output, variables in link_steps(build):
        words = shlex.split(variables.get("LINK_LIBRARIES", ""))
        words += shlex.split(variables.get("LINK_FLAGS", ""))
        for path in (os.path.normpath(w) for w in words if w.startswith("/")):
            if outside(path, build, source) and os.path.isfile(path):
                needs.setdefault(path, Need("link input", path, path, f"linking {output}"))
        if "STATIC_LIBRARY" in variables["rule"] or not compiler:
            continue
        flags = shlex.split(variables.get("FLAGS", "")) + words
        options = {w for w in flags if w.startswith(RUNTIME_OPTIONS)}
        if "SHARED_LIBRARY" in variables["rule"] or "MODULE_LIBRARY" in variables["rule"]:
            options.add("-shared")
        options = tuple(sorted(options))
        if options not in driver_runs:
            driver_runs[options] = driver_runtime_files(compiler, list(options))
        for path in sorted(driver_runs[options]):
            if outside(path, build, source):
                needs.setdefault(path, Need("toolchain file", path, path, f"the driver linking {output}"))
    return list(needs.values())
