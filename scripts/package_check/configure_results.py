"""What the configure step found, read from CMakeCache.txt.

CMake packages are the `<Name>_DIR` entries (the folder of `<Name>Config.cmake`); pkg-config
modules are the arguments of every REQUIRED pkg_check_modules call, with the modules they require
in turn; and the tools the build runs are the compiler, ninja, pkg-config and the Python
interpreter. The libraries find modules located are left to the link steps: a find module may
look for a library nothing links (FindOpenGL finds GLU when it is there), and the ones that are
linked show up as link inputs. CMake's other tools (ar, strip, CTest's valgrind and gcov...) are
left out too: they fall back to another one or the build never runs them.
"""
import os
import re
import subprocess

from .need import Need, outside

ENTRY = re.compile(r"^([^#/][^:=]*):([A-Z]+)=(.*)$")
TOOLS = {"CMAKE_CXX_COMPILER", "CMAKE_C_COMPILER", "CMAKE_MAKE_PROGRAM", "PKG_CONFIG_EXECUTABLE"}
INTERPRETER = re.compile(r"^_Python\d?_EXECUTABLE$")
PKG_KEYWORDS = {"REQUIRED", "QUIET", "IMPORTED_TARGET", "GLOBAL", "NO_CMAKE_PATH",
                "NO_CMAKE_ENVIRONMENT_PATH"}
VERSION_OPERATOR = re.compile(r"(<=|>=|=|<|>).*$")


def read_cache(build):
    path = os.path.join(build, "CMakeCache.txt")
    entries = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            match = ENTRY.match(line.rstrip("\n"))
            if match:
                entries[match.group(1)] = (match.group(2), match.group(3))
    return entries


def config_file(folder, name):
    """The file find_package(name) read in folder: CMake looks for exactly these two names."""
    for candidate in (f"{name}Config.cmake", f"{name.lower()}-config.cmake"):
        if os.path.isfile(os.path.join(folder, candidate)):
            return os.path.join(folder, candidate)
    return None


def cmake_package_needs(entries, trees):
    needs = []
    for key, (kind, value) in sorted(entries.items()):
        folder = key.endswith("_DIR") and kind == "PATH" and os.path.isdir(value)
        if not folder or not outside(value, *trees):
            continue
        name = key[:-len("_DIR")]
        path = config_file(value, name)    # none for a find module's X_INCLUDE_DIR
        if path:
            needs.append(Need("CMake package", name, path, f"find_package({name})"))
    return needs


def tool_needs(entries, trees):
    needs = []
    for key, (kind, value) in sorted(entries.items()):
        # A compiler given on the command line is a STRING entry.
        wanted = (key in TOOLS and kind != "INTERNAL") or (kind == "INTERNAL" and INTERPRETER.match(key))
        if wanted and value.startswith("/") and os.path.isfile(value) and outside(value, *trees):
            needs.append(Need("tool", key, value, "found by configure"))
    return needs


def checked_modules(entries):
    """{module: prefix} of every REQUIRED pkg_check_modules(prefix ...) call. A QUIET one is a find
    module's or Qt's optional probe: configure goes on without it, and what of it the build really
    uses shows up among its headers and link inputs."""
    modules = {}
    for key, (_, value) in sorted(entries.items()):
        if not key.startswith("__pkg_config_arguments_"):
            continue
        prefix = key[len("__pkg_config_arguments_"):]
        found = entries.get(f"{prefix}_FOUND", ("", ""))[1] in ("1", "TRUE", "ON")
        if not found or "REQUIRED" not in value.split(";"):
            continue
        for word in value.split(";"):
            module = VERSION_OPERATOR.sub("", word).strip()
            if module and module not in PKG_KEYWORDS and not module[0].isdigit():
                modules.setdefault(module, prefix)
    return modules


def pkg_config(tool, *args):
    done = subprocess.run([tool, *args], capture_output=True, text=True)
    return done.stdout if done.returncode == 0 else None


def pkg_config_needs(entries, trees):
    tool = entries.get("PKG_CONFIG_EXECUTABLE", ("", "pkg-config"))[1] or "pkg-config"
    pending = [(m, f"pkg_check_modules({p})") for m, p in checked_modules(entries).items()]
    seen, needs = set(), []
    while pending:
        module, user = pending.pop(0)
        if module in seen:
            continue
        seen.add(module)
        folder = pkg_config(tool, "--variable=pcfiledir", module)
        path = os.path.join(folder.strip(), f"{module}.pc") if folder else None
        if not path or not os.path.isfile(path):
            raise RuntimeError(f"pkg-config cannot find module {module} that configure found ({user})")
        if outside(path, *trees):
            needs.append(Need("pkg-config module", module, path, user))
        required = pkg_config(tool, "--print-requires", "--print-requires-private", module) or ""
        for line in required.splitlines():
            if line.split():
                pending.append((line.split()[0], f"required by {module}"))
    return needs
