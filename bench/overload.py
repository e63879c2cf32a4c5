#!/usr/bin/env python3
"""The local backend past its saturation: moves/s, p99 and resident memory over time.

    python3 bench/overload.py [--build build] [--saturation CLIENTS] [--loads 2,4] [--seconds 20]
                              [--server-cpus 2] [--driver-cpus 3-5] [--drivers 6] [--io-threads 2]
                              [--rate MOVES_PER_SECOND]

Every run starts build/server/zembrik-server afresh (pinned to --server-cpus) and --drivers
build/bench/load_driver processes (pinned to --driver-cpus) that share the clients: three humans
and a bot a table, time scale 100, from eight loopback addresses. Saturation is the fewest
clients that reach 95 % of the most moves/s seen over a sweep (--sweep), unless --saturation
gives it; then each of --loads runs at that many times the clients. Each run prints a line a
second (moves/s and accepted moves/s summed over the drivers, the worst driver's p99, the
server's VmRSS) and a summary: moves/s against the peak, p99 of the whole window, RSS at its
start and end, the drivers' own queueing (how late a 5 ms timer of theirs ran; every latency
includes it), how long a plain user_profile took in the middle of the window and how long the
process took to exit on SIGTERM at the end, and the CPU per move of the loop's thread and of the
whole server. With --rate the drivers play that many moves a second in all (open loop) instead
of every move as soon as its turn comes, so that two builds' CPU per move compare at one load. The goals are reported, not asserted: at 2x the
accepted moves/s stay at 90 % of the peak or more, p99 stays at 250 ms or less, RSS stays flat.
Loopback only.
"""
import argparse
import base64
import ctypes
import http.client
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

REPORT = re.compile(r"report t=([\d.]+) moves=(\d+) accepted=(\d+) refused=(\d+) unanswered=(\d+) p50_ms=([\d.]+) "
                    r"p99_ms=([\d.]+)")
TOTAL_MOVES = re.compile(r"moves: (\d+) \(\d+/s\), refused (\d+), without their notification (\d+)")
TOTAL_LATENCY = re.compile(r"rpc -> notification: n=\d+ p50=([\d.]+) ms p99=([\d.]+) ms")
SEATED = re.compile(r"seated: (\d+) of (\d+) in ([\d.]+) s")
QUEUEING = re.compile(r"driver queueing \(a 5 ms timer's lateness\): p50=([\d.]+) ms p99=([\d.]+) ms")
HUMANS, BOTS, TIME_SCALE = 3, 1, 100
PR_SET_PDEATHSIG = 1


def cpu_list(text):
    """"2" or "3-5,7" as a set of CPU numbers; empty text: no pinning."""
    cpus = set()
    for part in filter(None, text.split(",")):
        first, _, last = part.partition("-")
        cpus.update(range(int(first), int(last or first) + 1))
    return cpus


def child_setup(cpus):
    """For a child process: pinned to `cpus` (if any), and killed when this process dies, so that a
    run cut short (a test's time-out) leaves no server or driver behind."""
    libc = ctypes.CDLL(None, use_errno=True)

    def setup():
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
        if cpus:
            os.sched_setaffinity(0, cpus)
    return setup


def status_kb(pid, field):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return None


class Session:
    """A device's session on the server, for a plain RPC while it is loaded."""

    def __init__(self, port, device):
        self.port = port
        reply = self._post("/v2/account/authenticate/device?create=true",
                           {"Authorization": "Basic " + base64.b64encode(b"defaultkey:").decode()},
                           json.dumps({"id": device}), timeout=20)
        self.token = json.loads(reply[1])["token"]

    def _post(self, target, headers, body, timeout):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            connection.request("POST", target, body=body, headers=dict(headers, **{"Content-Type": "application/json"}))
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def user_profile(self, timeout):
        """(seconds it took, HTTP status or None when it did not answer in time)."""
        began = time.monotonic()
        try:
            status, _ = self._post("/v2/rpc/user_profile", {"Authorization": "Bearer " + self.token}, json.dumps("{}"),
                                   timeout)
        except (OSError, http.client.HTTPException):
            status = None
        return time.monotonic() - began, status


class LoadRun:
    """One server under `clients` load players for `seconds`; see run()."""

    def __init__(self, build, clients, seconds, drivers=6, server_cpus=(), driver_cpus=(), io_threads=2,
                 probes=(0.5,), stop_at=None, server_log=None, patience=30, rate=None):
        self.build = Path(build)
        self.clients = clients
        self.seconds = seconds
        self.drivers = drivers
        self.server_cpus = set(server_cpus)
        self.driver_cpus = set(driver_cpus)
        self.io_threads = io_threads
        self.probes = probes      # fractions of the window at which user_profile is called
        self.stop_at = stop_at    # fraction of the window at which SIGTERM goes; None: after the drivers
        self.server_log = server_log  # where the server's stderr goes; None: a temporary file
        self.patience = patience  # seconds a user_profile or the exit after SIGTERM is waited for
        self.rate = rate          # moves a second of all the drivers together; None: as fast as they come
        self.reports = []         # (driver, t, moves, accepted, refused, p99 ms)
        self.totals = []          # (moves, refused, unanswered, p50, p99, seated, asked, seating s) per driver
        self.memory = []          # (seconds since the window began, VmRSS kB, CPU seconds)
        self.loop_cpu = []        # (seconds since the window began, CPU seconds of the game loop's thread)
        self.driver_cpu = []      # (seconds since the window began, CPU seconds of every driver)
        self.profile_calls = []   # (at s, took s, status)
        self.queueing = []        # (p50, p99) ms of each driver's own queueing, which its latencies include
        self.exit_seconds = None
        self.exit_status = None
        self.window_start = None
        self._lock = threading.Lock()

    def _read_driver(self, index, stream, parsed):
        moves = latency = seated = None
        for line in stream:
            report = REPORT.match(line)
            if report:
                with self._lock:
                    if self.window_start is None:
                        self.window_start = time.monotonic() - float(report.group(1))
                    self.reports.append((index, float(report.group(1)), int(report.group(2)), int(report.group(3)),
                                         int(report.group(4)), float(report.group(7))))
                continue
            moves = TOTAL_MOVES.match(line) or moves
            latency = TOTAL_LATENCY.match(line) or latency
            seated = SEATED.match(line) or seated
            queueing = QUEUEING.match(line)
            if queueing:
                with self._lock:
                    self.queueing.append((float(queueing.group(1)), float(queueing.group(2))))
        if moves and latency and seated:
            parsed.append((int(moves.group(1)), int(moves.group(2)), int(moves.group(3)), float(latency.group(1)),
                           float(latency.group(2)), int(seated.group(1)), int(seated.group(2)), float(seated.group(3))))

    def _sample(self, pid, drivers, done):
        while not done.is_set():
            rss, cpu = status_kb(pid, "VmRSS"), cpu_seconds(pid)
            with self._lock:
                start = self.window_start
            at = time.monotonic() - start if start else None
            if rss is not None:
                self.memory.append((at, rss, cpu))
            self.loop_cpu.append((at, cpu_seconds(f"{pid}/task/{pid}")))  # the loop runs on the main thread
            self.driver_cpu.append((at, sum(cpu_seconds(d.pid) or 0 for d in list(drivers))))
            done.wait(0.5)

    def _stop(self, server):
        began = time.monotonic()
        server.terminate()
        try:
            self.exit_status = server.wait(timeout=self.patience)
            self.exit_seconds = time.monotonic() - began
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()

    def run(self):
        """Starts, loads, probes and stops the server; the figures land in the fields."""
        with tempfile.TemporaryDirectory(prefix="zembrik-overload-") as folder:
            log = open(self.server_log or Path(folder) / "server.log", "w")
            connections = str(self.clients * 3 + 64)
            server = subprocess.Popen(
                [self.build / "server" / "zembrik-server", "--listen", "127.0.0.1:0", "--db", Path(folder) / "db",
                 "--time-scale", str(TIME_SCALE), "--io-threads", str(self.io_threads), "--max-connections",
                 connections, "--max-connections-per-address", connections, "--rate-new-accounts", "0",
                 "--bot-pool", str(self.clients * BOTS // HUMANS + 6)],
                stdout=subprocess.PIPE, stderr=log, text=True, preexec_fn=child_setup(self.server_cpus))
            drivers, readers = [], []
            done = threading.Event()
            try:
                line = server.stdout.readline()
                match = re.match(r"listening on 127\.0\.0\.1:(\d+)", line)
                if not match:
                    raise RuntimeError(f"the server did not start: {line!r}")
                port = int(match.group(1))
                session = Session(port, f"overload-probe-{os.getpid()}")
                sampler = threading.Thread(target=self._sample, args=(server.pid, drivers, done), daemon=True)
                sampler.start()
                share = self.clients // self.drivers
                parsed = []
                for index in range(self.drivers):
                    driver = subprocess.Popen(
                        [self.build / "bench" / "load_driver", "--server", f"127.0.0.1:{port}", "--server-pid",
                         str(server.pid), "--clients", str(share), "--seconds", str(self.seconds),
                         "--humans-per-table", str(HUMANS), "--bots-per-table", str(BOTS), "--time-scale",
                         str(TIME_SCALE), "--from-addresses", "8", "--report-every", "1"]
                        + (["--moves-per-second", str(self.rate / self.drivers)] if self.rate else []),
                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                        preexec_fn=child_setup(self.driver_cpus))
                    drivers.append(driver)
                    reader = threading.Thread(target=self._read_driver, args=(index, driver.stdout, parsed), daemon=True)
                    reader.start()
                    readers.append(reader)
                self._play(server, session, drivers)
                if self.stop_at is not None:
                    for driver in drivers:  # the server went while they played: no totals to wait for
                        driver.kill()
                for reader in readers:
                    reader.join(timeout=30)
                self.totals = parsed
            finally:
                done.set()
                if server.poll() is None:
                    server.kill()
                    server.wait()
                for driver in drivers:
                    if driver.poll() is None:
                        driver.kill()
                    driver.wait()
                log.close()
        return self

    def _play(self, server, session, drivers):
        # The window begins with the first driver's first report (seating took the time before).
        deadline = time.monotonic() + 120
        while self.window_start is None and time.monotonic() < deadline and server.poll() is None:
            time.sleep(0.05)
        if self.window_start is None:
            raise RuntimeError("no driver began to play")
        events = sorted([(fraction, "probe") for fraction in self.probes] +
                        ([(self.stop_at, "stop")] if self.stop_at is not None else []))
        for fraction, what in events:
            wait = self.window_start + fraction * self.seconds - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            if what == "probe":
                at = time.monotonic() - self.window_start
                took, status = session.user_profile(timeout=self.patience)
                self.profile_calls.append((at, took, status))
            else:
                self._stop(server)
                return
        for driver in drivers:
            driver.wait(timeout=self.seconds + 120)
        self._stop(server)

    # --- figures

    def seconds_table(self):
        """Per second of the window: (t, moves, accepted, worst p99 ms, VmRSS kB)."""
        rows = {}
        for _, t, moves, accepted, _, p99 in self.reports:
            second = round(t)
            m, a, p = rows.get(second, (0, 0, 0.0))
            rows[second] = (m + moves, a + accepted, max(p, p99))
        table = []
        for second in sorted(rows):
            near = [rss for at, rss, _ in self.memory if at is not None and abs(at - second) <= 0.5]
            table.append((second, *rows[second], near[-1] if near else None))
        return table

    def moves_per_second(self):
        moves = sum(t[0] for t in self.totals)
        refused = sum(t[1] for t in self.totals)
        return moves / self.seconds, (moves - refused) / self.seconds

    def p99(self):
        return max((t[4] for t in self.totals), default=None)

    def rss_mb(self, first, last, pick=max):
        """Highest (or, with pick=min, lowest) VmRSS (MB) between two fractions of the window."""
        values = [rss for at, rss, _ in self.memory if at is not None and first * self.seconds <= at <= last * self.seconds]
        return pick(values) / 1024 if values else None

    def _cores(self, samples):
        inside = [(at, cpu) for at, cpu in samples if at is not None and 0 <= at <= self.seconds and cpu is not None]
        if len(inside) < 2:
            return None
        return (inside[-1][1] - inside[0][1]) / (inside[-1][0] - inside[0][0])

    def server_cores(self):
        """The server's CPU use over the window, in cores."""
        return self._cores([(at, cpu) for at, _, cpu in self.memory])

    def loop_cores(self):
        """The game loop's thread's CPU use over the window, in cores."""
        return self._cores(self.loop_cpu)

    def cpu_per_move_us(self):
        """(loop, whole process) CPU microseconds per move over the window; None when unknown."""
        moves = self.moves_per_second()[0]
        loop, whole = self.loop_cores(), self.server_cores()
        if not moves or loop is None or whole is None:
            return None
        return 1e6 * loop / moves, 1e6 * whole / moves

    def driver_cores(self):
        """The drivers' CPU use over the window, in cores, all of them together."""
        return self._cores(self.driver_cpu)


def summarize(label, run, peak=None):
    moves, accepted = run.moves_per_second()
    seated = sum(t[5] for t in run.totals)
    print(f"{label}: {run.clients} clients, seated {seated}; {moves:.0f} moves/s, {accepted:.0f} accepted"
          + (f" ({100 * accepted / peak:.0f} % of the peak {peak:.0f})" if peak else ""))
    p99 = run.p99()
    print(f"  p99 {f'{p99:.1f} ms' if p99 is not None else 'unknown (the drivers did not finish)'}; RSS {run.rss_mb(0, 0.25) or 0:.0f} MB in the first quarter, "
          f"{run.rss_mb(0.75, 1.0) or 0:.0f} MB in the last; server {run.server_cores() or 0:.2f} cores, "
          f"drivers {run.driver_cores() or 0:.2f}")
    if run.queueing:
        print(f"  drivers' own queueing (in every latency): p99 {max(q[1] for q in run.queueing):.1f} ms at the worst "
              f"driver, p50 {max(q[0] for q in run.queueing):.2f} ms")
    per_move = run.cpu_per_move_us()
    if per_move:
        print(f"  CPU per move: loop {per_move[0]:.1f} us, whole server {per_move[1]:.1f} us "
              f"(loop {run.loop_cores() or 0:.2f} cores)")
    for at, took, status in run.profile_calls:
        print(f"  user_profile at {at:.1f} s: {'HTTP ' + str(status) if status else 'no answer'} after {took:.3f} s")
    if run.exit_seconds is not None:
        print(f"  SIGTERM: exited with {run.exit_status} after {run.exit_seconds:.3f} s")
    else:
        print(f"  SIGTERM: still running after {run.patience} s")
    sys.stdout.flush()


def print_seconds(run):
    print("     t  moves/s  accepted/s  p99 ms  RSS MB")
    for second, moves, accepted, p99, rss in run.seconds_table():
        print(f"  {second:4d}  {moves:7d}  {accepted:10d}  {p99:6.1f}  {rss / 1024 if rss else 0:6.0f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=Path(__file__).resolve().parent.parent / "build", type=Path)
    parser.add_argument("--saturation", type=int, help="clients at saturation (default: measured by a sweep)")
    parser.add_argument("--sweep", default="300,600,900,1200,1800,2400", help="clients of the sweep")
    parser.add_argument("--loads", default="2,4", help="multiples of the saturation to run")
    parser.add_argument("--seconds", type=int, default=20)
    parser.add_argument("--sweep-seconds", type=int, default=10)
    parser.add_argument("--drivers", type=int, default=6)
    parser.add_argument("--server-cpus", default="2", help="CPUs the server is pinned to ('' for none)")
    parser.add_argument("--driver-cpus", default="3-5", help="CPUs the drivers share ('' for none)")
    parser.add_argument("--io-threads", type=int, default=2)
    parser.add_argument("--rate", type=float, help="moves a second of all drivers together (default: closed loop)")
    args = parser.parse_args()
    unit = HUMANS * args.drivers

    def clients(n):
        return max(unit, n // unit * unit)

    def run(n, seconds):
        return LoadRun(args.build, clients(n), seconds, args.drivers, cpu_list(args.server_cpus),
                       cpu_list(args.driver_cpus), args.io_threads, rate=args.rate).run()

    print(f"overload: server on CPUs {args.server_cpus or 'any'} with {args.io_threads} network threads, "
          f"{args.drivers} drivers on CPUs {args.driver_cpus or 'any'}; {HUMANS} humans and {BOTS} bot a table, "
          f"time scale {TIME_SCALE}")
    peak = 0
    saturation = args.saturation
    if saturation is None:
        sweep = []
        for n in (int(x) for x in args.sweep.split(",")):
            result = run(n, args.sweep_seconds)
            summarize(f"sweep {clients(n)}", result)
            sweep.append((result.clients, result.moves_per_second()[1]))
        peak = max(accepted for _, accepted in sweep)
        saturation = min(n for n, accepted in sweep if accepted >= 0.95 * peak)
        print(f"saturation: {saturation} clients ({peak:.0f} accepted moves/s at the peak)")
    else:
        result = run(saturation, args.seconds)
        peak = result.moves_per_second()[1]
        summarize("1x", result)
    goals = []
    for factor in (float(x) for x in filter(None, args.loads.split(","))):
        result = run(int(saturation * factor), args.seconds)
        label = f"{factor:g}x"
        summarize(label, result, peak)
        print_seconds(result)
        if factor == 2:
            accepted = result.moves_per_second()[1]
            first, last = result.rss_mb(0.25, 0.5) or 0, result.rss_mb(0.75, 1.0) or 0
            goals.append(f"2x: accepted moves/s {100 * accepted / peak:.0f} % of the peak (goal >= 90 %): "
                         f"{'met' if accepted >= 0.9 * peak else 'NOT met'}")
            goals.append(f"2x: p99 {result.p99():.0f} ms (goal <= 250 ms): {'met' if result.p99() <= 250 else 'NOT met'}")
            goals.append(f"2x: RSS {first:.0f} -> {last:.0f} MB over the window (goal flat): "
                         f"{'met' if last <= first * 1.1 + 8 else 'NOT met'}")
    for goal in goals:
        print(goal)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (RuntimeError, OSError) as error:
        print(f"overload: {error}", file=sys.stderr)
        sys.exit(2)
