"""How scripts/soak judges a run from the players' summaries and its own record of the faults."""

STUCK_AFTER = 20        # a cover up this long while its link and the backend are up is stuck
LIVE_WITHIN = 30        # a live table has told its player something this recently


def percentile(values, share):
    if not values:
        return 0.0
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, round(share * (len(ordered) - 1)))]


def intervals(phases, ended, wanted):
    """[start, end) of the stretches spent in phases of `wanted`, from a timeline of (time, phase):
    the cover and the question that take turns over one lost link are one stretch."""
    out = []
    for (at, phase), nxt in zip(phases, phases[1:] + [[ended, None]]):
        if phase not in wanted:
            continue
        if out and out[-1][1] == at:
            out[-1] = (out[-1][0], nxt[0])
        else:
            out.append((at, nxt[0]))
    return out


def good_time(flaps, outages, ended):
    """Stretches when a player's link (down during `flaps`) and the backend were both up."""
    bad = [(d, u or ended) for d, u, _ in flaps] + [tuple(o) for o in outages]
    bad.sort()
    good, t = [], 0.0
    for d, u in bad:
        if d > t:
            good.append((t, d))
        t = max(t, u)
    good.append((t, float("inf")))
    return good


def judge(flaps, outages, started, summaries, ended):
    """What went wrong, and the figures: `flaps` holds each player's (down, up, phone knew),
    `outages` the backend's (killed, back), `summaries` what each player's soak_client wrote (None
    when it wrote nothing), all on the wall clock."""
    report = {"rounds": 0, "flaps": 0, "stuck_states": 0, "flaps_survived": 0, "flaps_socket_survived": 0, "recoveries": [], "stuck": [], "doubles": [],
              "bad_endings": [], "menu_without_reason": [], "seated_again_after_leave": [], "missing": []}
    for i, summary in enumerate(summaries):
        if summary is None:
            report["missing"].append(i)
            continue
        report["rounds"] += summary["rounds"]
        phases = summary["phases"]
        covers = intervals(phases, ended, {"cover", "question"})
        sockets = summary["socket"]
        good = good_time(flaps[i], outages, ended)

        # Stuck: a cover that stayed up STUCK_AFTER into a stretch of good link and backend.
        stuck_here = False
        for start, end in covers:
            for g_start, g_end in good:
                overlap = min(end, g_end) - max(start, g_start)
                if overlap > STUCK_AFTER:
                    stuck_here = True
                    report["stuck_states"] += 1
                    report["stuck"].append(f"client {i}: behind the cover for {end - start:.0f} s, "
                                           f"{overlap:.0f} s of it with the link and the backend up "
                                           f"(from {max(start, g_start) - started:.0f} s into the run)")
                    break

        # Recovery after each flap, and after each restart of the backend.
        downs = [(d, u, "flap") for d, u, _ in flaps[i] if u] + [(k, b, "restart") for k, b in outages]
        for down, up, kind in downs:
            back = min([g for g, _ in good if g >= up] or [up])
            touched = [(s, e) for s, e in covers if s < back + STUCK_AFTER and e > down]
            recovery = max([e for _, e in touched] + [back]) - back
            if kind == "flap":
                report["flaps"] += 1
                dropped = any(not up_ and down <= at <= back + 3 for at, up_ in sockets)
                if not touched and not dropped:
                    report["flaps_socket_survived"] += 1
            report["recoveries"].append(recovery)
            if kind == "flap" and recovery <= STUCK_AFTER:
                report["flaps_survived"] += 1

        # Every press's own RPCs, sent once.
        by_press = {}
        for rpc in summary["rpcs"]:
            by_press.setdefault(rpc["press"], []).append(rpc)
        pressed = summary["pressed"]
        for press, rpcs in by_press.items():
            own = {r["id"] for r in rpcs if r["direct"]}
            for rpc_id in own:
                count = sum(1 for r in rpcs if r["id"] == rpc_id)
                if count > 1:
                    label = pressed[press - 1][1] if 0 < press <= len(pressed) else "?"
                    report["doubles"].append(f"client {i}: {label} sent '{rpc_id}' {count} times")

        # Where it ended.
        final = summary["final"]
        at_table = (final["phase"] == "table" and final["seated"] and final["socket"]
                    and 0 <= final["last_notification_age"] < LIVE_WITHIN)
        in_menu = final["phase"] == "menu" and final["menu_message"]
        if not (at_table or in_menu):
            scenes = (summary.get("scenes") or [[0, ""]])[-1][1]
            # A player still behind the cover it was stuck behind is one stuck state, not two.
            report["stuck_states"] += not (stuck_here and final["phase"] in ("cover", "question"))
            report["bad_endings"].append(f"client {i}: ended in '{final['phase']}' (seated {final['seated']}, "
                                         f"socket {final['socket']}, table {final['table']}, last notification "
                                         f"{final['last_notification_age']:.0f} s ago, message "
                                         f"'{final['menu_message']}', scenes '{scenes}')")
        if summary["seated_again_after_leave"]:
            report["seated_again_after_leave"].append(
                f"client {i}: back at a table without a press after {summary['seated_again_after_leave']} "
                f"of its {summary['leaves']} Leaves")
        for arrival in summary["menu_arrivals"]:
            if not arrival["message"]:
                report["menu_without_reason"].append(
                    f"client {i}: in the menu from '{arrival['from']}' with no message "
                    f"({arrival['at'] - started:.0f} s into the run)")
    return report
