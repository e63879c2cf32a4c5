"""The local backend's coins and its process, for the scripts that kill it and count: every
balance (the house's and the bots' included) plus every stake must stay what it was, but for
the starting coins of each new player and the rewards granted.
"""

import re
import selectors
import sqlite3
import subprocess
import time


class StoreError(Exception):
    """A query of the backend's database failed (SQLite's or PostgreSQL's)."""


def is_postgres(db):
    return str(db).startswith(("postgresql:", "postgres:"))


def query(db, sql):
    """The rows of `sql` on the database `db`: a SQLite file (read-only) or a PostgreSQL
    connection string (through psql; every value comes back as an integer)."""
    if not is_postgres(db):
        try:
            with sqlite3.connect(f"file:{db}?mode=ro", uri=True) as connection:
                return connection.execute(sql).fetchall()
        except sqlite3.Error as error:
            raise StoreError(str(error)) from error
    conninfo = str(db)
    if not conninfo.split(":", 1)[1].startswith("//"):
        conninfo = conninfo.split(":", 1)[1]
    done = subprocess.run(["psql", "-XAtq", "-F", "\t", "-v", "ON_ERROR_STOP=1", "-d", conninfo, "-c", sql],
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise StoreError(done.stderr.strip())
    return [tuple(int(v) for v in line.split("\t")) for line in done.stdout.splitlines() if line]

STARTING_BALANCE = 50000
# The backend's reward settings (server/game/RewardRules.h): a player's first profile of a day
# grants that day's coins of the series; each countdown claim grants the same coins.
DAILY_COINS = (1000, 1500, 2000, 2500, 3000, 4000, 10000)
COUNTDOWN_COINS = 1000


def coins(db):
    """(balances, stakes, human players) of the database `db`, read in one transaction."""
    balances, humans, stakes = query(
        db,
        "SELECT COALESCE(SUM(balance), 0), COUNT(*) FILTER (WHERE platform NOT IN ('bot', 'house')), "
        "(SELECT COALESCE(SUM(amount), 0) FROM game_stakes) FROM users")[0]
    return balances, stakes, humans


def rewards(db):
    """Coins the rewards granted so far, as far as their state tells: the daily series from its
    first day (a series that restarted is counted from its restart) and the countdown claims."""
    rows = query(db, "SELECT daily_day, countdown_claims FROM reward_state")
    return sum(sum(DAILY_COINS[:max(0, day)]) + claims * COUNTDOWN_COINS for day, claims in rows)


def stakes_now(db):
    try:
        return coins(db)[1]
    except StoreError:
        return 0  # a write in progress, or the server away: look again


def returned_stakes(log_text):
    """The coins of stakes that the restarts gave back, from the server's log."""
    return sum(int(n) for n in re.findall(r"returned (\d+) coins of stakes left on tables", log_text))


class Count:
    """The coins at one moment, and what they must be later."""

    def __init__(self, db):
        balances, stakes, self.humans = coins(db)
        self.total = balances + stakes
        self.rewards = rewards(db)

    def difference(self, db):
        """(coins now minus coins expected, stakes now, new players, rewards granted since)."""
        balances, stakes, humans = coins(db)
        newcomers = humans - self.humans
        granted = rewards(db) - self.rewards
        return balances + stakes - self.total - newcomers * STARTING_BALANCE - granted, stakes, newcomers, granted


def start_server(binary, db, log, options, listen="127.0.0.1:0", prefix=(), preexec_fn=None):
    """Starts the server (under `prefix`, a command such as `ip netns exec NS`); (process, port)."""
    server = subprocess.Popen(
        [*prefix, binary, "--listen", listen, "--db", str(db), *options],
        stdout=subprocess.PIPE, stderr=log, text=True, preexec_fn=preexec_fn)
    selector = selectors.DefaultSelector()
    selector.register(server.stdout, selectors.EVENT_READ)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if not selector.select(timeout=deadline - time.monotonic()):
            break
        line = server.stdout.readline()
        if not line:
            break
        match = re.match(r"listening on [^ ]+:(\d+)", line)
        if match:
            return server, int(match.group(1))
    server.kill()
    server.wait()
    raise RuntimeError("the server did not start; see its log")


def stop(process, how, wait=5):
    if process.poll() is None:
        process.send_signal(how)
    try:
        process.wait(timeout=wait)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
