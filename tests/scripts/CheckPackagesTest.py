"""The package check fails on an install list that leaves out a package the build used, and names
the package and what needed it; it passes the lists that bring everything.

The closure rows feed the dependency reader a small dpkg status listing. The fixture rows give the
check a small fake build folder (a CMakeCache.txt, a `ninja -t deps` listing, a copy of a system
binary) and run the real dpkg on it. The rows on the real build take the build folder given with
--build and the real scripts/install-deps.sh, less some packages.

Usage: CheckPackagesTest.py --build DIR [unittest options]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
CHECK = os.path.join(REPO, "scripts", "check-packages.py")
INSTALL_SCRIPT = os.path.join(REPO, "scripts", "install-deps.sh")
sys.path.insert(0, os.path.join(REPO, "scripts"))
sys.dont_write_bytecode = True

from package_check.dependencies import InstalledPackages  # noqa: E402

REAL_BUILD = None    # set from --build

SOURCE_FILE = "game/Main.cpp"
OBJECT = "game/CMakeFiles/game.dir/Main.cpp.o"

# (what, install list, fixture, expected exit code, lines the report must hold)
# A fixture has "headers" (paths the object read), "cache" (CMakeCache.txt lines) and "binary"
# (a system executable copied into the build folder).
FIXTURE_ROWS = [
    ("a header whose package is left out", ["g++"], {"headers": ["/usr/include/sqlite3.h"]}, 1,
     ["libsqlite3-dev is not brought by {script}: needed by header /usr/include/sqlite3.h "
      f"({SOURCE_FILE})"]),
    ("the same header with its package listed", ["g++", "libsqlite3-dev"],
     {"headers": ["/usr/include/sqlite3.h"]}, 0, []),
    ("a header a listed package brings through its dependencies", ["g++"],
     {"headers": ["/usr/include/stdio.h", "/usr/include/c++/12/vector"]}, 0, []),
    ("a pkg-config module whose package is left out", ["g++"],
     {"cache": ["__pkg_config_arguments_ICE:INTERNAL=REQUIRED;IMPORTED_TARGET;nice>=0.1", "ICE_FOUND:INTERNAL=1"]}, 1,
     ["libnice-dev is not brought by {script}: needed by pkg-config module nice "
      "(/usr/lib/x86_64-linux-gnu/pkgconfig/nice.pc; pkg_check_modules(ICE))"]),
    ("the same module with its package listed", ["libnice-dev"],
     {"cache": ["__pkg_config_arguments_ICE:INTERNAL=REQUIRED;IMPORTED_TARGET;nice>=0.1", "ICE_FOUND:INTERNAL=1"]}, 0,
     []),
    ("a CMake package whose package is left out", ["g++"],
     {"cache": ["nlohmann_json_DIR:PATH=/usr/share/cmake/nlohmann_json"]}, 1,
     ["nlohmann-json3-dev is not brought by {script}: needed by CMake package nlohmann_json "
      "(/usr/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake; find_package(nlohmann_json))"]),
    ("a shared library whose package is left out", ["g++"], {"binary": "/usr/bin/pkgconf"}, 1,
     ["libpkgconf3 is not brought by {script}: needed by shared library ",
      "libpkgconf.so.3 (loaded by bin/pkgconf)"]),
    ("the same library brought by a listed package; libc needs no listing", ["pkg-config"],
     {"binary": "/usr/bin/pkgconf"}, 0, []),
    ("a file of an Essential package needs no listing", ["g++"], {"headers": ["/usr/bin/bash"], "target": "gen/stamp"},
     0, []),
    ("a file no package ships", ["g++"], {"headers": ["{elsewhere}/include/handmade.h"]}, 1,
     ["no Debian package ships {elsewhere}/include/handmade.h (installed by hand?): needed by header "
      "{elsewhere}/include/handmade.h (" + SOURCE_FILE + ")"]),
    ("a listed package that is not installed", ["g++", "zembrik-no-such-package"], {}, 1,
     ["zembrik-no-such-package is listed in {script} but not installed here"]),
]

# A dpkg status listing (package, status, essential, provides, pre-depends, depends) and what
# the list ["tool"] brings with it.
STATUS = [
    ("tool:amd64", "ii ", "no", "", "", "libfirst | libsecond, libvirtual-dev, python3:any (>= 3.9)"),
    ("libfirst", "ii ", "no", "", "", ""),
    ("libsecond", "ii ", "no", "", "", "libnever"),        # installed, but apt takes libfirst
    ("libreal-dev", "ii ", "no", "libvirtual-dev (= 1)", "", ""),
    ("python3", "ii ", "no", "", "libpre", ""),
    ("libpre", "ii ", "no", "", "", ""),
    ("libgone", "rc ", "no", "", "", ""),                   # removed: config files only
    ("coreutils", "ii ", "yes", "", "", "libbase"),
    ("libbase", "ii ", "no", "", "", ""),
    ("apt", "ii ", "no", "", "", "libapt"),
    ("libapt", "ii ", "no", "", "", ""),
    ("tzdata", "ii ", "no", "", "", ""),                    # Priority required, but not in the base
]
CLOSURE_ROWS = [
    ("a root, with its arch qualifier dropped", "tool", True),
    ("the first installed alternative of a group", "libfirst", True),
    ("a later alternative when an earlier one is installed", "libsecond", False),
    ("the provider of a virtual package", "libreal-dev", True),
    ("a dependency with an arch qualifier and a version", "python3", True),
    ("a Pre-Depends", "libpre", True),
    ("a package that is not installed", "libgone", False),
]
BASE_ROWS = [("an Essential package", "coreutils", True), ("its dependency", "libbase", True),
             ("apt and its dependency", "libapt", True), ("a package outside the base", "tzdata", False)]


def alike(code, lines):
    return {"g++": (code, lines), "clang": (code, lines)}


# (what, packages taken out of the real install list,
#  {compiler of the build: (expected exit code, lines the report must hold)})
REAL_ROWS = [
    ("the full install list", [], alike(0, [])),
    ("the install list without libnice-dev", ["libnice-dev"],
     alike(1, ["libnice-dev is not brought by {script}: needed by pkg-config module nice ",
               "header /usr/include/nice/"])),
    ("the install list without the GoogleTest packages", ["googletest", "libgtest-dev", "libgmock-dev"],
     alike(1, ["libgtest-dev is not brought by {script}: needed by CMake package GTest ",
               "link input /usr/lib/x86_64-linux-gnu/libgtest"])),
    ("the install list without clang and its runtimes", ["clang", "libclang-rt-14-dev"],
     {"g++": (0, []),
      "clang": (1, ["clang is not brought by {script}: needed by tool CMAKE_CXX_COMPILER (/usr/bin/clang++",
                    "libclang-rt-14-dev is not brought by {script}: needed by build input "
                    "/usr/lib/llvm-14/lib/clang/14.0.6/share/",
                    "toolchain file /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt."])}),
]


def install_script(folder, packages):
    path = os.path.join(folder, "install-deps.sh")
    with open(path, "w") as f:
        # The comment's ")" must not end the list.
        f.write("#!/usr/bin/env bash\npackages=(  # (fixture)\n" + "".join(f"  {p}\n" for p in packages) + ")\n")
    return path


def real_install_script_without(folder, taken_out):
    with open(INSTALL_SCRIPT) as f:
        text = f.read()
    for name in taken_out:
        text, count = re.subn(rf"(?<=\s){re.escape(name)}(?=\s)", "", text)
        assert count == 1, f"{name} is not in {INSTALL_SCRIPT}"
    path = os.path.join(folder, "install-deps.sh")
    with open(path, "w") as f:
        f.write(text)
    return path


def fake_build(root, fixture, elsewhere):
    source, build = os.path.join(root, "src"), os.path.join(root, "src", "build")
    os.makedirs(os.path.join(source, os.path.dirname(SOURCE_FILE)))
    open(os.path.join(source, SOURCE_FILE), "w").close()
    os.makedirs(build)
    with open(os.path.join(build, "CMakeCache.txt"), "w") as f:
        f.write(f"CMAKE_HOME_DIRECTORY:INTERNAL={source}\n")
        f.write("".join(line + "\n" for line in fixture.get("cache", [])))
    headers = [h.format(elsewhere=elsewhere) for h in fixture.get("headers", [])]
    listing = os.path.join(root, "deps.txt")
    with open(listing, "w") as f:
        f.write(f"{fixture.get('target', OBJECT)}: #deps {len(headers) + 1}, deps mtime 1 (VALID)\n")
        f.write(f"    ../{SOURCE_FILE}\n" + "".join(f"    {h}\n" for h in headers) + "\n")
    if "binary" in fixture:
        os.makedirs(os.path.join(build, "bin"))
        shutil.copy(fixture["binary"], os.path.join(build, "bin"))
    return build, listing


def cache_value(build, key):
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        return next((line.split("=", 1)[1].strip() for line in f if line.startswith(key + ":")), "")


def run_check(build, script, listing=None):
    command = [sys.executable, CHECK, "--build", build, "--install-script", script]
    done = subprocess.run(command + (["--deps-listing", listing] if listing else []),
                          capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class CheckPackagesTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        self.elsewhere = os.path.join(self.root, "elsewhere")
        os.makedirs(os.path.join(self.elsewhere, "include"))
        open(os.path.join(self.elsewhere, "include", "handmade.h"), "w").close()

    def assert_report(self, code, out, expected_code, lines, script):
        self.assertEqual(code, expected_code, out)
        for line in lines:
            self.assertIn(line.format(elsewhere=self.elsewhere, script=script), out)
        if expected_code == 0:
            self.assertNotIn("not brought", out)

    def test_what_a_list_brings_follows_depends_as_apt_would(self):
        packages = InstalledPackages("\n".join("\t".join(row) for row in STATUS))
        brought, base = packages.closure(["tool"]), packages.minimal_system()
        for rows, found in ((CLOSURE_ROWS, brought), (BASE_ROWS, base)):
            for what, name, expected in rows:
                with self.subTest(what):
                    self.assertEqual(name in found, expected, sorted(found))

    def test_fixture_rows(self):
        for number, (what, packages, fixture, expected_code, lines) in enumerate(FIXTURE_ROWS):
            with self.subTest(what):
                folder = os.path.join(self.root, str(number))
                build, listing = fake_build(folder, fixture, self.elsewhere)
                script = install_script(folder, packages)
                code, out = run_check(build, script, listing)
                self.assert_report(code, out, expected_code, lines, script)

    def test_real_build_rows(self):
        self.assertTrue(REAL_BUILD, "give the built build folder with --build")
        compiler = "clang" if "clang" in cache_value(REAL_BUILD, "CMAKE_CXX_COMPILER") else "g++"
        for number, (what, taken_out, expected) in enumerate(REAL_ROWS):
            expected_code, lines = expected[compiler]
            with self.subTest(what):
                folder = os.path.join(self.root, f"real{number}")
                os.makedirs(folder)
                script = real_install_script_without(folder, taken_out)
                code, out = run_check(REAL_BUILD, script)
                self.assert_report(code, out, expected_code, lines, script)


if __name__ == "__main__":
    if "--build" in sys.argv:
        at = sys.argv.index("--build")
        REAL_BUILD = os.path.abspath(sys.argv[at + 1])
        del sys.argv[at:at + 2]
    unittest.main()
