"""The soak's judge finds each kind of fault in a player's summary, and passes a run without one."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from soakjudge import STUCK_AFTER, judge  # noqa: E402

END = 100.0
SEATED = {"phase": "table", "seated": True, "socket": True, "table": 123456, "last_notification_age": 2.0,
          "menu_message": ""}


def player(phases=((1, "table"),), socket=((1, True),), rpcs=(), pressed=(), final=None, arrivals=(),
           again=0):
    return {"rounds": 3, "phases": [list(p) for p in phases], "socket": [list(s) for s in socket],
            "rpcs": [dict(zip(("at", "id", "press", "direct"), r)) for r in rpcs],
            "pressed": [list(p) for p in pressed], "final": final or SEATED, "leaves": 1,
            "menu_arrivals": [dict(zip(("at", "from", "message"), a)) for a in arrivals],
            "seated_again_after_leave": again}


# A flap from 20 to 40 s; the cover came at 22 s.
FLAP = [[20.0, 40.0, True]]


class SoakJudgeTest(unittest.TestCase):
    def test_each_fault_is_found_and_a_clean_run_passes(self):
        cases = [
            # name, flaps, outages, summary, the report's list that must hold one entry (None: all empty)
            ("clean, back 5 s after the flap", FLAP, [],
             player(phases=[(1, "table"), (22, "cover"), (45, "table")], socket=[(1, True), (22, False), (44, True)]),
             None),
            ("behind the cover long after the link came back", FLAP, [],
             player(phases=[(1, "table"), (22, "cover"), (40 + STUCK_AFTER + 5, "table")]), "stuck"),
            ("the question and Try again in turn, long after the link came back", FLAP, [],
             player(phases=[(1, "table")] + [(t, "question" if t % 2 else "cover") for t in range(22, 70)]
                    + [(70, "table")]), "stuck"),
            ("ended behind a cover that came late", [], [],
             player(phases=[(1, "table"), (END - 5, "cover")], final=dict(SEATED, phase="cover", socket=False)),
             "bad_endings"),
            ("ended in the menu without a word", [], [],
             player(phases=[(1, "menu")], final=dict(SEATED, phase="menu", seated=False)), "bad_endings"),
            ("seated at a table that says nothing", [], [],
             player(final=dict(SEATED, last_notification_age=300.0)), "bad_endings"),
            ("one press, one bet sent twice", [], [],
             player(rpcs=[(5, "bet", 1, True), (9, "bet", 1, False)], pressed=[(5, "Game/Controls/BetButton")]),
             "doubles"),
            ("in the menu after a lost table, told nothing", [], [],
             player(arrivals=[(30, "cover", "")]), "menu_without_reason"),
            ("a Leave that did not leave", [], [], player(again=1), "seated_again_after_leave"),
            ("no summary", [], [], None, "missing"),
        ]
        lists = ("stuck", "bad_endings", "doubles", "menu_without_reason", "seated_again_after_leave", "missing")
        for name, flaps, outages, summary, wanted in cases:
            with self.subTest(name):
                report = judge([flaps], outages, 0.0, [summary], END)
                for key in lists:
                    self.assertEqual(len(report[key]), 1 if key == wanted else 0, f"{key}: {report[key]}")
                self.assertEqual(report["stuck_states"], 1 if wanted in ("stuck", "bad_endings") else 0)

    def test_a_player_still_behind_the_cover_it_was_stuck_behind_is_one_stuck_state(self):
        summary = player(phases=[(1, "table"), (22, "cover")], final=dict(SEATED, phase="cover", socket=False))
        report = judge([FLAP], [], 0.0, [summary], END)
        self.assertEqual((len(report["stuck"]), len(report["bad_endings"]), report["stuck_states"]), (1, 1, 1))

    def test_two_presses_of_one_bet_each_are_no_double(self):
        summary = player(rpcs=[(5, "bet", 1, True), (9, "bet", 2, True)],
                         pressed=[(5, "Game/Controls/BetButton"), (9, "Game/Controls/BetButton")])
        self.assertEqual(judge([[]], [], 0.0, [summary], END)["doubles"], [])

    def test_recovery_counts_from_when_both_link_and_backend_are_back(self):
        # The backend was down from 35 to 50 s: the way back starts at 50, and took 4 s.
        summary = player(phases=[(1, "table"), (22, "cover"), (54, "table")])
        report = judge([FLAP], [[35.0, 50.0]], 0.0, [summary], END)
        self.assertEqual(report["flaps"], 1)
        self.assertEqual(report["flaps_survived"], 1)
        self.assertEqual(sorted(report["recoveries"]), [4.0, 4.0])  # after the flap, after the restart
        self.assertEqual(report["flaps_socket_survived"], 0)

    def test_a_flap_that_touched_nothing_kept_its_socket(self):
        report = judge([FLAP], [], 0.0, [player()], END)
        self.assertEqual((report["flaps_socket_survived"], report["recoveries"]), (1, [0.0]))


if __name__ == "__main__":
    unittest.main()
