"""The layer check fails on what its table forbids and passes a tree that keeps to it."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
CHECK = os.path.join(REPO, "scripts", "check-layers.py")

TABLE = """# Architecture
<!-- layer table: read by scripts/check-layers.py -->
| folder | may include | only in its .cpp files |
|---|---|---|
| `engine/` | | `<nlohmann/` |
| `protocol/` | `protocol/` | |
| `server_link/` | `engine/` `protocol/` | |
| `app/` | `engine/` `app/` `platform/qt/` | |
| `app/settings/` | | `<toml++/` |
| `platform/qt/` | `engine/` | `<Q` |
| `server/` | `server/` `protocol/` `<boost/` | |
<!-- end of layer table -->
"""

CLEAN = {
    "engine/Engine.h": '#include <vector>\n#include "engine/Log.h"\n',
    "engine/Log.h": "#include <string>\n",
    "engine/Log.cpp": '#include "Log.h"\n#include <nlohmann/json.hpp>\n',
    "protocol/wire/Json.h": "#include <string>\n",
    "protocol/records/User.h": '#include "protocol/wire/Json.h"\n',
    "server_link/NetworkManager.cpp": '#include "engine/Engine.h"\n#include "protocol/records/User.h"\n',
    "app/main.cpp": '#include "platform/qt/Window.h"\n#include "app/settings/Settings.h"\n',
    "app/settings/Settings.h": "#include <map>\n",
    "app/settings/Settings.cpp": '#include "Settings.h"\n#include <toml++/toml.hpp>\n',
    "platform/qt/Window.h": '#include "engine/Engine.h"\n',
    "platform/qt/Window.cpp": "#include <QQuickView>\n",
    "server/main.cpp": '#include <boost/asio.hpp>\n#include "protocol/records/User.h"\n',
}

# (what is wrong, file, line to add, what the report must name)
FAULTS = [
    ("Boost in the game code", "server_link/NetworkManager.cpp", "#include <boost/asio.hpp>",
     "server_link/NetworkManager.cpp:3: server_link/ may not include <boost/asio.hpp>"),
    ("Boost in the settings loader", "app/settings/Settings.cpp", "#include <boost/asio.hpp>",
     "app/settings/Settings.cpp:3: app/settings/ may not include <boost/asio.hpp>"),
    ("Qt in a public header of the window", "platform/qt/Window.h", "#include <QString>",
     "platform/qt/Window.h:2: platform/qt/ may not include <QString> (allowed in its .cpp files only)"),
    ("JSON library in an engine header", "engine/Log.h", "#include <nlohmann/json.hpp>",
     "engine/Log.h:2: engine/ may not include <nlohmann/json.hpp> (allowed in its .cpp files only)"),
    ("the backend reaching into the client", "server/main.cpp", '#include "server_link/NetworkManager.h"',
     "server/main.cpp:3: server/ may not include server_link/NetworkManager.h"),
    ("the shared core reaching up", "protocol/wire/Json.h", '#include "engine/Engine.h"',
     "protocol/wire/Json.h:2: protocol/ may not include engine/Engine.h"),
    ("a relative include that climbs out", "protocol/records/User.h", '#include "../../engine/Log.h"',
     "protocol/records/User.h:2: protocol/ may not include engine/Log.h"),
    ("a source in no row's folder", "tools/Gen.cpp", "#include <vector>",
     "tools/Gen.cpp: its folder has no row in the layer table"),
    ("two layers including each other", "engine/Log.cpp", '#include "server_link/NetworkManager.cpp"',
     "engine/Log.cpp:3: engine/ may not include server_link/NetworkManager.cpp"),
]


def make_tree(root, extra=None):
    os.makedirs(os.path.join(root, "docs"))
    with open(os.path.join(root, "docs", "architecture.md"), "w") as f:
        f.write(TABLE)
    files = dict(CLEAN)
    for path, line in (extra or {}).items():
        files[path] = files.get(path, "") + line + "\n"
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)


def run_check(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return done.returncode, done.stdout


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)

    def test_a_tree_that_keeps_to_the_table_passes(self):
        make_tree(self.root)
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)
        self.assertIn(f"{len(CLEAN)} files checked", out)

    def test_each_forbidden_include_fails_and_is_named(self):
        for what, path, line, report in FAULTS:
            with self.subTest(what):
                root = os.path.join(self.root, str(FAULTS.index((what, path, line, report))))
                make_tree(root, {path: line})
                code, out = run_check(root)
                self.assertEqual(code, 1, out)
                self.assertIn(report, out)

    def test_a_cycle_between_allowed_layers_fails(self):
        make_tree(self.root, {"engine/Log.cpp": ""})
        table = TABLE.replace("| `engine/` | |", "| `engine/` | `server_link/` |")
        with open(os.path.join(self.root, "docs", "architecture.md"), "w") as f:
            f.write(table)
        with open(os.path.join(self.root, "engine", "Log.cpp"), "a") as f:
            f.write('#include "server_link/NetworkManager.cpp"\n')
        code, out = run_check(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn("cycle: engine/ -> server_link/ -> engine/", out)

    def test_a_row_for_a_folder_that_does_not_exist_fails(self):
        make_tree(self.root)
        table = TABLE.replace("<!-- end", "| `rewards/` | `engine/` | |\n<!-- end")
        with open(os.path.join(self.root, "docs", "architecture.md"), "w") as f:
            f.write(table)
        code, out = run_check(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn("names rewards/, which does not exist", out)


if __name__ == "__main__":
    unittest.main()
