#!/usr/bin/env python3
"""The load run on both stores side by side: one backend, several load drivers pointed at it,
once on a SQLite file and once on a throwaway PostgreSQL server (scripts/postgres-scratch),
alternating for --runs rounds. Prints, per run and store: moves/s (all drivers), the worst
driver's p99 from a move's RPC to its notification, the server's peak memory, and the money
writer's commits/s and writes per commit (from its stop line).

    python3 bench/store_load.py [--build DIR] [--runs N] [--drivers N] [--clients N] [--seconds S]
                                [--server-cpus LIST] [--driver-cpus LIST] [--postgres-cpus LIST]

Loopback and Unix sockets in temp folders only.
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "scripts"))
from coinbook import start_server, stop  # noqa: E402

HUMANS, BOTS, TIME_SCALE = 3, 1, 20


def pinned(cpus, command):
    return ["taskset", "-c", cpus, *command] if cpus else command


def one_run(args, store, folder):
    pg_folder = Path(f"/tmp/zembrik-load-pg-{os.getpid()}")
    if store == "postgres":
        subprocess.run(pinned(args.postgres_cpus, [str(ROOT / "scripts" / "postgres-scratch"), "start", str(pg_folder)]),
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["psql", "-Xq", "-h", str(pg_folder), "-U", "postgres", "-d", "postgres", "-c",
                        "CREATE DATABASE load"], check=True)
        db = f"postgresql:///load?host={pg_folder}&user=postgres"
    else:
        db = Path(folder) / f"load-{time.monotonic_ns()}.db"
    clients = args.drivers * args.clients
    connections = str(clients + 100)
    log_path = Path(folder) / f"server-{store}.log"
    try:
        with open(log_path, "w") as log:
            server, port = start_server(
                args.build / "server" / "zembrik-server", db, log,
                ["--time-scale", str(TIME_SCALE), "--max-connections", connections, "--max-connections-per-address",
                 connections, "--rate-new-accounts", "0", "--bot-pool", str(clients * BOTS // HUMANS + 6)],
                prefix=pinned(args.server_cpus, []))
            started = time.monotonic()
            drivers = [subprocess.Popen(
                pinned(args.driver_cpus,
                       [str(args.build / "bench" / "load_driver"), "--server", f"127.0.0.1:{port}", "--server-pid",
                        str(server.pid), "--clients", str(args.clients), "--seconds", str(args.seconds),
                        "--humans-per-table", str(HUMANS), "--bots-per-table", str(BOTS), "--time-scale",
                        str(TIME_SCALE), "--from-addresses", "8"]),
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True) for _ in range(args.drivers)]
            outputs = [d.communicate(timeout=args.seconds + 120)[0] for d in drivers]
            elapsed = time.monotonic() - started
            stop(server, signal.SIGTERM)
    finally:
        if store == "postgres":
            subprocess.run([str(ROOT / "scripts" / "postgres-scratch"), "stop", str(pg_folder)], check=False)
    moves = sum(float(m.group(1)) for out in outputs for m in [re.search(r"moves: \d+ \((\d+)/s\)", out)] if m)
    p99 = max((float(m.group(1)) for out in outputs for m in [re.search(r"p99=([\d.]+) ms", out)] if m), default=0)
    peak = max((int(m.group(1)) for out in outputs for m in [re.search(r"VmHWM\): (\d+) kB", out)] if m), default=0)
    stopped = re.search(r"(\d+) writes of money in (\d+) commits", log_path.read_text(errors="replace"))
    writes, commits = (int(stopped.group(1)), int(stopped.group(2))) if stopped else (0, 0)
    return {"moves": moves, "p99": p99, "peak_mb": peak / 1024, "commits_s": commits / elapsed,
            "writes_per_commit": writes / commits if commits else 0}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--drivers", type=int, default=4)
    parser.add_argument("--clients", type=int, default=600, help="players per driver (default 600)")
    parser.add_argument("--seconds", type=int, default=20)
    parser.add_argument("--server-cpus", default="", help="taskset list for the backend")
    parser.add_argument("--driver-cpus", default="", help="taskset list for the drivers")
    parser.add_argument("--postgres-cpus", default="", help="taskset list for the PostgreSQL server")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="zembrik-store-load-") as folder:
        for run in range(args.runs):
            for store in (("sqlite", "postgres") if run % 2 == 0 else ("postgres", "sqlite")):
                r = one_run(args, store, folder)
                print(f"run {run + 1} {store:8s} moves/s {r['moves']:8.0f}  p99 {r['p99']:7.2f} ms  "
                      f"writer commits/s {r['commits_s']:7.0f}  writes/commit {r['writes_per_commit']:6.1f}  "
                      f"peak {r['peak_mb']:6.0f} MB", flush=True)


if __name__ == "__main__":
    main()
