#!/usr/bin/env python3
"""Cold start of the game: time from starting build/app/zembrik to its first splash frame,
and for a returning player to the main menu, with the resident memory there.

Starts the local backend on a free loopback port, then starts the game RUNS times, each with a
fresh data and settings folder (a first run on a new installation), pointed at that backend, and
measures the time until the game logs that the splash is shown ("Splash shown"), which it does in
the splash's first frame. Without a display the window is offscreen.

    python3 bench/startup/cold_start.py [--build build] [--runs 10]
"""
import argparse
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MARKER = "Splash shown"
MENU_MARKER = "Main menu shown"


def start_backend(build, folder):
    server = subprocess.Popen(
        [os.path.join(build, "server", "zembrik-server"), "--listen", "127.0.0.1:0",
         "--db", os.path.join(folder, "backend.sqlite")],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = server.stdout.readline().strip()
    if not line.startswith("listening on "):
        server.kill()
        sys.exit(f"the backend did not start: {line!r}")
    return server, line[len("listening on "):]


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def one_start(build, address, timeout, marker=MARKER, returning=False):
    """Seconds to `marker`, and the game's VmRSS in kB at that moment."""
    with tempfile.TemporaryDirectory() as home:
        if returning:  # a player who has been through sign-in before goes straight to the menu
            os.makedirs(os.path.join(home, "data", "zembrik"))
            with open(os.path.join(home, "data", "zembrik", "preferences.json"), "w") as prefs:
                prefs.write('{"firstEntry":1}')
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"), QT_QUICK_BACKEND="software")
        if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
            env["QT_QPA_PLATFORM"] = "offscreen"
        began = time.monotonic()
        game = subprocess.Popen([os.path.join(build, "app", "zembrik"), "--backend", "http://" + address, "--verbose"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        seen = b""
        shown = None
        rss = 0
        while shown is None and time.monotonic() - began < timeout:
            ready, _, _ = select.select([game.stderr], [], [], 0.05)
            if ready:
                chunk = os.read(game.stderr.fileno(), 65536)
                if not chunk:
                    break
                seen += chunk
                if marker.encode() in seen:
                    shown = time.monotonic() - began
                    rss = resident_kb(game.pid)
        game.send_signal(signal.SIGTERM)
        try:
            game.wait(timeout=5)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
        if shown is None:
            sys.exit(f"'{marker}' never came; the game said:\n" + seen.decode(errors="replace")[-2000:])
        return shown, rss


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--runs", type=int, default=10, help="starts to measure (default: 10)")
    parser.add_argument("--timeout", type=float, default=30, help="seconds one start may take (default: 30)")
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        server, address = start_backend(options.build, folder)
        try:
            one_start(options.build, address, options.timeout)  # the first loads the libraries from disk
            times = [one_start(options.build, address, options.timeout)[0] for _ in range(options.runs)]
            menus = [one_start(options.build, address, options.timeout, MENU_MARKER, True) for _ in range(options.runs)]
        finally:
            server.send_signal(signal.SIGTERM)
            server.wait(timeout=10)
    ms = sorted(t * 1000 for t in times)
    print(f"cold start to the first splash frame over {len(ms)} starts (after one warm-up start): "
          f"median {statistics.median(ms):.0f} ms, min {ms[0]:.0f} ms, max {ms[-1]:.0f} ms")
    menu_ms = sorted(t * 1000 for t, _ in menus)
    rss = sorted(kb for _, kb in menus)
    print(f"returning player to the main menu over {len(menu_ms)} starts: median {statistics.median(menu_ms):.0f} ms, "
          f"min {menu_ms[0]:.0f} ms, max {menu_ms[-1]:.0f} ms; VmRSS at the menu median "
          f"{statistics.median(rss) / 1024:.0f} MB")


if __name__ == "__main__":
    main()
