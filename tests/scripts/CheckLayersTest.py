"""The layer check fails on what its table forbids and passes a tree that keeps to it.

CHECK_LAYERS names another copy of the check to run these cases against (an older one, say).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
CHECK = os.environ.get("CHECK_LAYERS") or os.path.join(REPO, "scripts", "check-layers.py")

TABLE = """# Architecture
<!-- layer diagram: checked by scripts/check-layers.py -->
 app/  server/
 server_link/  platform/qt/
 engine/  protocol/
<!-- end of layer diagram -->
<!-- layer table: read by scripts/check-layers.py -->
| folder | may include | only in its .cpp files |
|---|---|---|
| `engine/` | | `<nlohmann/` |
| `protocol/` | `protocol/` | |
| `server_link/` | `engine/` `protocol/` | |
| `app/` | `engine/` `app/` `platform/qt/` | |
| `app/settings/` | | `<toml++/` |
| `platform/qt/` | `engine/` | `<Q` |
| `server/` | `server/app/` `protocol/` `<boost/` | |
| `server/app/` | `server/game/` | |
| `server/game/` | `protocol/` | |
<!-- end of layer table -->
"""

CLEAN = {
    "engine/Engine.h": '#include <vector>\n#include "engine/Log.h"\n',
    "engine/Log.h": "#include <string>\n",
    "engine/Log.cpp": '#include "Log.h"\n#include <nlohmann/json.hpp>\n',
    "engine/Crc.c": "#include <nlohmann/json.hpp>\n",
    "protocol/wire/Json.h": "#include <string>\n",
    "protocol/records/User.h": '#include "protocol/wire/Json.h"\n',
    "server_link/NetworkManager.cpp": '#include "engine/Engine.h"\n#include "protocol/records/User.h"\n',
    "app/main.cpp": '#include "platform/qt/Window.h"\n#include "app/settings/Settings.h"\n#include "engine/Log.h"\n',
    "app/settings/Settings.h": "#include <map>\n",
    "app/settings/Settings.cpp": '#include "Settings.h"\n#include <toml++/toml.hpp>\n',
    "platform/qt/Window.h": '#include "engine/Engine.h"\n',
    "platform/qt/Window.cpp": "#include <QQuickView>\n",
    "server/main.cpp": '#include <boost/asio.hpp>\n#include "protocol/records/User.h"\n#include "server/app/Server.h"\n',
    "server/app/Server.h": '#include "server/game/Table.h"\n',
    "server/game/Table.h": '#include "protocol/records/User.h"\n#include "Rules.h"\n',
    "server/game/Rules.h": "#include <string>\n",
}

# (what is wrong, file, lines to add, what the report must name)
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
     "server/main.cpp:4: server/ may not include server_link/NetworkManager.h"),
    ("the shared core reaching up", "protocol/wire/Json.h", '#include "engine/Engine.h"',
     "protocol/wire/Json.h:2: protocol/ may not include engine/Engine.h"),
    ("a relative include that climbs out", "protocol/records/User.h", '#include "../../engine/Log.h"',
     "protocol/records/User.h:2: protocol/ may not include engine/Log.h"),
    ("a source in no row's folder", "tools/Gen.cpp", "#include <vector>",
     "tools/Gen.cpp: its folder has no row in the layer table"),
    ("two layers including each other", "engine/Log.cpp", '#include "server_link/NetworkManager.cpp"',
     "engine/Log.cpp:3: engine/ may not include server_link/NetworkManager.cpp"),
    # A folder below the file's own is another folder.
    ("a subfolder taken for the own folder", "server/main.cpp", '#include "server/game/Table.h"',
     "server/main.cpp:4: server/ may not include server/game/Table.h"),
    ("a subfolder reached by a relative path", "server/main.cpp", '#include "game/Rules.h"',
     "server/main.cpp:4: server/ may not include server/game/Rules.h"),
    # Every C and C++ file is read, whatever its extension.
    ("an .inl file", "server_link/Queue.inl", "#include <boost/asio.hpp>",
     "server_link/Queue.inl:1: server_link/ may not include <boost/asio.hpp>"),
    ("an .ipp file", "server_link/Queue.ipp", "#include <boost/asio.hpp>",
     "server_link/Queue.ipp:1: server_link/ may not include <boost/asio.hpp>"),
    ("a .tpp file", "server_link/Queue.tpp", "#include <boost/asio.hpp>",
     "server_link/Queue.tpp:1: server_link/ may not include <boost/asio.hpp>"),
    ("an .hh file", "server_link/Queue.hh", "#include <boost/asio.hpp>",
     "server_link/Queue.hh:1: server_link/ may not include <boost/asio.hpp>"),
    ("an .hxx file", "server_link/Queue.hxx", "#include <boost/asio.hpp>",
     "server_link/Queue.hxx:1: server_link/ may not include <boost/asio.hpp>"),
    ("a .c file", "protocol/wire/Crc.c", '#include "engine/Engine.h"',
     "protocol/wire/Crc.c:1: protocol/ may not include engine/Engine.h"),
    ("a .cxx file", "protocol/wire/Crc.cxx", '#include "engine/Engine.h"',
     "protocol/wire/Crc.cxx:1: protocol/ may not include engine/Engine.h"),
    ("an inline part is a header, not a source", "engine/Log.inl", "#include <nlohmann/json.hpp>",
     "engine/Log.inl:1: engine/ may not include <nlohmann/json.hpp> (allowed in its .cpp files only)"),
    # Every way to include is read.
    ("#include_next", "server_link/NetworkManager.cpp", "#include_next <boost/asio.hpp>",
     "server_link/NetworkManager.cpp:3: server_link/ may not include <boost/asio.hpp>"),
    ("an include through a macro of <...>", "server_link/NetworkManager.cpp",
     "#define NET_HEADER <boost/asio.hpp>\n#include NET_HEADER",
     "server_link/NetworkManager.cpp:4: server_link/ may not include <boost/asio.hpp>"),
    ("an include through a macro of \"...\" through another", "protocol/wire/Json.h",
     '#define UP "engine/Engine.h"\n#define HEADER UP\n#  include HEADER  // the engine',
     "protocol/wire/Json.h:4: protocol/ may not include engine/Engine.h"),
    ("an include through a macro defined elsewhere", "protocol/wire/Json.h", "#include PLATFORM_HEADER",
     "protocol/wire/Json.h:2: cannot tell what 'PLATFORM_HEADER' includes"),
    ("an include through a function-like macro", "protocol/wire/Json.h", "#include HEADER(json)",
     "protocol/wire/Json.h:2: cannot tell what 'HEADER(json)' includes"),
]

# (what is wrong, text of the document to replace, its replacement, what the report must name)
TABLE_FAULTS = [
    ("an entry no file needs", "| `server_link/` | `engine/` `protocol/` |",
     "| `server_link/` | `engine/` `protocol/` `<openssl/` |",
     "the row server_link/ allows <openssl/, which none of its files needs"),
    ("a source-only entry no source needs", "| `platform/qt/` | `engine/` | `<Q` |",
     "| `platform/qt/` | `engine/` | `<Q` `<QtQml/` |",
     "the row platform/qt/ allows <QtQml/, which none of its files needs"),
    ("an entry for the own folder only", "| `server/game/` | `protocol/` |",
     "| `server/game/` | `protocol/` `server/game/` |",
     "the row server/game/ allows server/game/, which none of its files needs"),
    ("a layer drawn level with one it includes", " app/  server/\n server_link/  platform/qt/",
     " app/  server/  platform/qt/\n server_link/",
     "the layer diagram draws platform/qt/ level with app/, which includes it (app/ may include platform/qt/)"),
    ("a layer drawn above one that includes it", " app/  server/\n", " app/  server/  engine/\n",
     "the layer diagram draws engine/ above server_link/, which includes it"),
    ("a row the diagram does not show", " app/  server/\n", " app/\n",
     "the layer diagram does not show server/"),
    ("no diagram", "<!-- layer diagram: checked by scripts/check-layers.py -->", "",
     "no layer diagram between"),
]


def make_tree(root, extra=None, table=TABLE):
    os.makedirs(os.path.join(root, "docs"))
    with open(os.path.join(root, "docs", "architecture.md"), "w") as f:
        f.write(table)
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
        for index, (what, path, line, report) in enumerate(FAULTS):
            with self.subTest(what):
                root = os.path.join(self.root, str(index))
                make_tree(root, {path: line})
                code, out = run_check(root)
                self.assertEqual(code, 1, out)
                self.assertIn(report, out)

    def test_each_table_or_diagram_at_odds_with_the_tree_fails_and_is_named(self):
        for index, (what, old, new, report) in enumerate(TABLE_FAULTS):
            with self.subTest(what):
                self.assertIn(old, TABLE)
                root = os.path.join(self.root, str(index))
                make_tree(root, table=TABLE.replace(old, new, 1))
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
        table = TABLE.replace("<!-- end of layer table", "| `rewards/` | `engine/` | |\n<!-- end of layer table")
        with open(os.path.join(self.root, "docs", "architecture.md"), "w") as f:
            f.write(table)
        code, out = run_check(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn("names rewards/, which does not exist", out)


if __name__ == "__main__":
    unittest.main()
