#!/usr/bin/env python3
"""Fails when scripts/install-deps.sh no longer brings every Debian package a build used.

Reads a configured and built build folder: the headers its compiler read (ninja's dependency log),
what its configure step found (CMake packages, pkg-config modules, files found by find modules),
what its link steps read, and the shared libraries its executables and shared libraries load.
Each such file outside the checkout is mapped to its package with dpkg. That package must be in
the install script's list, be pulled in by one that is (Depends and Pre-Depends, followed among
the installed packages), or be part of the smallest Debian system (the Essential packages and
apt, with their dependencies). A file no package ships fails too: someone installed it by hand.

Usage: check-packages.py --build DIR [--install-script PATH] [--deps-listing FILE]
Exit status: 0 when the list brings everything, 1 when it does not, 2 when the check cannot run.
  --deps-listing  read this `ninja -t deps` output instead of asking ninja (for tests)
"""
import argparse
import os
import sys
import time

sys.dont_write_bytecode = True    # ctest runs it from the checkout: leave no __pycache__ there
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from package_check.build_inputs import header_needs, link_needs, ninja_deps  # noqa: E402
from package_check.configure_results import (cmake_package_needs, tool_needs,  # noqa: E402
                                             pkg_config_needs, read_cache)
from package_check.dependencies import InstalledPackages  # noqa: E402
from package_check.install_list import read_install_list  # noqa: E402
from package_check.loaded_libraries import library_needs  # noqa: E402
from package_check.need import KINDS  # noqa: E402
from package_check.owners import file_owners  # noqa: E402

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def collect_needs(build, deps_listing):
    entries = read_cache(build)
    source = entries.get("CMAKE_HOME_DIRECTORY", ("", REPO))[1] or REPO
    source, build = os.path.realpath(source), os.path.realpath(build)
    if deps_listing is not None:
        with open(deps_listing, encoding="utf-8") as f:
            listing = f.read()
    else:
        listing = ninja_deps(build)
        if not listing.strip():
            raise RuntimeError(f"{build} has no dependency log: build it first")
    compiler = entries.get("CMAKE_CXX_COMPILER", ("", ""))[1]
    needs = cmake_package_needs(entries, [build, source])
    needs += pkg_config_needs(entries, [build, source])
    needs += tool_needs(entries, [build, source])
    needs += header_needs(listing, build, source)
    needs += link_needs(build, source, compiler if os.path.isfile(compiler) else None)
    libraries, unresolved, binaries = library_needs(build, source)
    return needs + libraries, unresolved, binaries


def reasons(needs):
    """The first need of each kind, then how many more files there are."""
    first = {}
    for need in needs:
        first.setdefault(need.kind, need)
    named = [first[k].describe() for k in KINDS if k in first]
    more = len({n.path for n in needs}) - len(named)
    return ", ".join(named) + (f" and {more} more" if more > 0 else "")


def check(build, install_script, deps_listing=None):
    """The report lines, the failures first; no failure lines when the list is complete."""
    started = time.monotonic()
    script_name = os.path.abspath(install_script)
    if script_name.startswith(REPO + os.sep):
        script_name = os.path.relpath(script_name, REPO)
    with open(install_script, encoding="utf-8") as f:
        listed = read_install_list(f.read())
    needs, unresolved, binaries = collect_needs(build, deps_listing)
    owners = file_owners([n.path for n in needs])
    system = InstalledPackages.from_dpkg()
    brought = system.closure(listed)
    present = system.minimal_system()

    failures = [f"{name} is listed in {script_name} but not installed here: run {script_name}"
                for name in listed if not system.resolve(name)]
    failures += [f"{binary} loads {soname}, which the loader does not find" for binary, soname in unresolved]
    missing, unowned = {}, []
    for need in needs:
        packages = owners.get(need.path, set())
        if not packages:
            unowned.append(need)
        elif not any(p in brought or p in present for p in packages):
            missing.setdefault(" or ".join(sorted(packages)), []).append(need)
    for package, why in sorted(missing.items()):
        failures.append(f"{package} is not brought by {script_name}: needed by {reasons(why)}")
    for need in unowned:
        failures.append(f"no Debian package ships {need.path} (installed by hand?): "
                        f"needed by {need.describe()}")

    used = {p for packages in owners.values() for p in packages}
    summary = (f"{len(needs)} files outside the checkout ({binaries} binaries run through ldd) come from "
               f"{len(used)} packages; {script_name} lists {len(listed)}, which bring {len(brought)}; "
               f"{time.monotonic() - started:.1f} s")
    return failures, summary


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True, help="a configured and built build folder")
    parser.add_argument("--install-script", default=os.path.join(REPO, "scripts", "install-deps.sh"))
    parser.add_argument("--deps-listing", help="`ninja -t deps` output to read instead of asking ninja")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.build, "CMakeCache.txt")):
        print(f"{args.build}: no CMakeCache.txt, not a configured build folder", file=sys.stderr)
        return 2
    try:
        failures, summary = check(args.build, args.install_script, args.deps_listing)
    except (OSError, RuntimeError, ValueError) as error:
        print(f"check-packages: {error}", file=sys.stderr)
        return 2
    for line in failures:
        print(line)
    print(summary)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
