#!/usr/bin/env python3
"""The server binary far past its saturation for 20 s, on one CPU: its memory stays bounded and
stops growing, a plain user_profile is answered within a few seconds, and SIGTERM ends it within
a second, all while it is overloaded. Prints the figures; timing goals are the benchmark's
(bench/overload.py).

    tests/server/OverloadTest.py [--build DIR]

4 800 clients, three humans and a bot a table at time scale 100. Pinned to one core of a
15-core machine, the server stopped gaining moves/s between 600 and 1 200 clients (about 7 500
accepted moves/s), so this is four times the upper end; main before these changes did not
survive it (no answer, SIGTERM ignored, 550 MB). The server gets one CPU (the last this process
may use) and two network threads; the drivers run anywhere, so on a smaller machine they leave
it even less. Exit status 0 when every check held.
"""
import argparse
import resource
import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "bench"))
from overload import LoadRun  # noqa: E402

CLIENTS = 4800
DRIVERS = 4
SECONDS = 20
PROFILE_LIMIT_S = 5.0     # a plain RPC while overloaded
EXIT_LIMIT_S = 1.0        # SIGTERM to exit
RSS_LIMIT_MB = 512        # generous: the load itself needs about 100 MB
GROWTH_MB = 16            # the late part's lowest may stand 25 % and this much above the early part's highest


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=ROOT / "build", type=Path)
    args = parser.parse_args()

    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = CLIENTS * 3 + 256
    clients = CLIENTS
    if hard != resource.RLIM_INFINITY and hard < wanted:
        clients = max(DRIVERS * 3, (hard - 256) // 3 // (DRIVERS * 3) * (DRIVERS * 3))
        print(f"overload test: descriptors limited to {hard}: {clients} clients")
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(wanted, hard) if hard != resource.RLIM_INFINITY else wanted, hard))

    server_cpu = {max(os.sched_getaffinity(0))}
    run = LoadRun(args.build, clients, SECONDS, drivers=DRIVERS, server_cpus=server_cpu, io_threads=2,
                  probes=(0.3, 0.6), stop_at=0.9, patience=8).run()

    table = run.seconds_table()
    for second, moves, accepted, p99, rss in table:
        print(f"  t={second:2d} s  moves/s {moves:6d}  accepted/s {accepted:6d}  worst p99 {p99:7.1f} ms  "
              f"RSS {rss / 1024 if rss else 0:5.0f} MB")
    refused = sum(r[4] for r in run.reports)
    moves = sum(r[2] for r in run.reports)
    cores = run.server_cores()
    # Growth is what the late part of the window never comes down from: a burst of buffers that is
    # given back is no leak, and a backlog that keeps growing lifts even the lowest late figure.
    early, late = run.rss_mb(0.1, 0.4), run.rss_mb(0.6, 0.9, pick=min)
    highest = max((rss for _, rss, _ in run.memory), default=0) / 1024
    print(f"overload test: {clients} clients on CPU {min(server_cpu)}; {moves} moves, {refused} refused "
          f"(out of turn: the server timed them out first); server {cores or 0:.2f} cores, drivers "
          f"{run.driver_cores() or 0:.2f}")
    print(f"  RSS at most {early or 0:.0f} MB over 10-40 % of the window, at least {late or 0:.0f} MB over 60-90 %, "
          f"highest {highest:.0f} MB")
    for at, took, status in run.profile_calls:
        print(f"  user_profile at {at:.1f} s: {'HTTP ' + str(status) if status else 'no answer'} after {took:.3f} s")
    print(f"  SIGTERM at {0.9 * SECONDS:.0f} s: " + (f"exited with {run.exit_status} after {run.exit_seconds:.3f} s"
                                                    if run.exit_seconds is not None else f"still running after {run.patience} s"))

    failures = []
    if not table or early is None or late is None:
        failures.append("the drivers did not play through the window")
    if highest > RSS_LIMIT_MB:
        failures.append(f"RSS reached {highest:.0f} MB (bound {RSS_LIMIT_MB} MB)")
    if early is not None and late is not None and late > early * 1.25 + GROWTH_MB:
        failures.append(f"RSS kept growing: {early:.0f} -> {late:.0f} MB")
    if len(run.profile_calls) != 2 or any(status != 200 or took > PROFILE_LIMIT_S for _, took, status in run.profile_calls):
        failures.append(f"user_profile not answered within {PROFILE_LIMIT_S} s every time")
    if run.exit_seconds is None or run.exit_seconds > EXIT_LIMIT_S:
        failures.append(f"SIGTERM did not end it within {EXIT_LIMIT_S} s")
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
