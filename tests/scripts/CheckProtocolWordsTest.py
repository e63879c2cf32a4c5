"""The protocol-word check finds a catalogue word written outside the catalogue, and only that."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
CHECK = os.path.join(REPO, "scripts", "check-protocol-words.py")

CATALOGUE = """#pragma once
class ServerRequest {
public:
    static constexpr std::string_view BET = "bet";
    static constexpr std::string_view FIND_ROOM = "find_room";
    static constexpr std::string_view OFFER = "offer";
    static constexpr std::string_view ANSWER = "answer";
};
class ServerResponse {
public:
    static constexpr std::string_view PLAYER_TURN = "player-turn";
};
"""

CLEAN = {
    "protocol/records/ProtocolNames.h": CATALOGUE,
    "protocol/records/GameRecords.h":
        '// "bet": a move.\nauto fields() { return std::tuple{wire::field("bet", &ActionParam::bet)}; }\n',
    "server/game/Rpc.cpp": 'call(ServerRequest::BET, R"({"bet":500})");  // "find_room" in a comment\n'
                           '/* "player-turn" */ const char c = \'"\'; std::string s = "betting";\n',
    "server/conference/SignalingMessages.cpp": 'dump({{"offer", true}});\n',
    "platform/gst/GstCall.cpp": 'describe("offer"); describe("answer");\n',
    "tests/server/RpcTest.cpp": 'call("bet", "{}"); wait("player-turn");\n',
}

# (what is wrong, file, text to add, what the report must name)
FAULTS = [
    ("an RPC id", "server/play/TableRpcs.cpp", 'add("find_room", handler);',
     'server/play/TableRpcs.cpp:1: "find_room" is a protocol word'),
    ("a subject on a later line", "bench/load/LoadPlayer.cpp", 'int x;\nif (subject == "player-turn") {}',
     'bench/load/LoadPlayer.cpp:2: "player-turn" is a protocol word'),
    ("a word in a header", "menu/Panel.h", 'constexpr const char* BET = "bet";',
     'menu/Panel.h:1: "bet" is a protocol word'),
    ("a raw literal", "bench/Bench.cpp", 'push(R"(player-turn)");', 'bench/Bench.cpp:1: "player-turn" is a protocol word'),
    ("a JSON value in a raw literal", "bench/Bench.cpp", 'const auto s = R"({"action":"bet","bet":1})";',
     'bench/Bench.cpp:1: "bet" is a protocol word'),
    ("a JSON value in a fragment", "bench/Bench.cpp", 'const auto s = R"(","subject":"player-turn","c":")";',
     'bench/Bench.cpp:1: "player-turn" is a protocol word'),
    ("an escaped word in a message", "server/game/Table.cpp", 'fail("the action is \\"bet\\"");',
     'server/game/Table.cpp:1: "bet" is a protocol word'),
    ("after a block comment", "server/game/Table.cpp", '/* a\nb */ use("bet");',
     'server/game/Table.cpp:2: "bet" is a protocol word'),
    ("a JSON key that is not a record's field", "bench/Bench.cpp", 'json{{"bet", 5}};',
     'bench/Bench.cpp:1: "bet" is a protocol word'),
    ("a word the other protocol's file does not excuse", "platform/gst/GstCall.cpp", 'notify("player-turn");',
     'platform/gst/GstCall.cpp:2: "player-turn" is a protocol word'),
    ("an excuse no longer needed", "server/conference/SignalingMessages.cpp", None,
     'server/conference/SignalingMessages.cpp no longer writes "offer"'),
]


def make_tree(root, path=None, text=None):
    """The clean tree, with `text` added to `path` (or `path` emptied when text is None)."""
    files = dict(CLEAN)
    if path is not None:
        files[path] = "\n" if text is None else files.get(path, "") + text + "\n"
    for name, body in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
        with open(os.path.join(root, name), "w") as f:
            f.write(body)


def run_check(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return done.returncode, done.stdout


class CheckProtocolWordsTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)

    def test_a_tree_that_writes_words_only_in_the_catalogue_passes(self):
        make_tree(self.root)
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)
        self.assertIn("4 files checked for 5 words", out)

    def test_each_word_written_elsewhere_fails_and_is_named(self):
        for index, (what, path, text, report) in enumerate(FAULTS):
            with self.subTest(what):
                root = os.path.join(self.root, str(index))
                make_tree(root, path, text)
                code, out = run_check(root)
                self.assertEqual(code, 1, out)
                self.assertIn(report, out)

    def test_a_catalogue_without_words_fails(self):
        make_tree(self.root, "protocol/records/ProtocolNames.h", None)
        code, out = run_check(self.root)
        self.assertNotEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
