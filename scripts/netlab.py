"""Network namespaces for scripts/soak: one hub, where the backend and the delaying relay run,
and one namespace per player joined to the hub by a veth pair, with nftables on the player's
side for packet loss and for flaps (everything on the link dropped). Names carry the creating
process's id and a random tag, so parallel runs never meet, and leftovers of a run whose process
is gone can be told apart and removed. Addresses are IPv4 link-local ones (169.254.0.0/16) on
those veth pairs only: no route leads anywhere else, and no namespace has another interface.
"""

import ctypes
import os
import re
import secrets
import signal
import subprocess

PREFIX = "zsoak"
_OCTETS = [n for n in range(1, 254) if n != 169]  # one /30 per player
MAX_PLAYERS = len(_OCTETS)
HUB_PORT = 7350


def run(*command, check=True):
    return subprocess.run(command, check=check, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def missing_tools():
    """What stops namespaces from being made here, or None."""
    if os.geteuid() != 0:
        return "network namespaces need root"
    for tool in ("ip", "nft"):
        if run("sh", "-c", f"command -v {tool}", check=False).returncode != 0:
            return f"'{tool}' is not installed (scripts/install-deps.sh brings it)"
    return None


def die_with_parent():
    """For Popen's preexec_fn: the child is killed when this process dies, however it dies
    (kept across the exec of `ip netns exec`)."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def remove_leftovers():
    """Deletes the namespaces of earlier runs whose process has gone, and what still runs there."""
    listed = run("ip", "netns", "list", check=False).stdout
    for name, pid in re.findall(rf"^({PREFIX}(\d+)x\w+)", listed, flags=re.M):
        if os.path.exists(f"/proc/{pid}"):
            continue
        for left in run("ip", "netns", "pids", name, check=False).stdout.split():
            try:
                os.kill(int(left), signal.SIGKILL)
            except (ProcessLookupError, ValueError):
                pass
        run("ip", "netns", "delete", name, check=False)


class Lab:
    def __init__(self, players):
        if not 1 <= players <= MAX_PLAYERS:
            raise ValueError(f"between 1 and {MAX_PLAYERS} players")
        tag = f"{PREFIX}{os.getpid()}x{secrets.token_hex(2)}"
        self.hub = tag + "h"
        self.players = [f"{tag}c{i}" for i in range(players)]
        self.made = []

    def hub_address(self, i):
        return f"169.254.{_OCTETS[i]}.1"

    def player_address(self, i):
        return f"169.254.{_OCTETS[i]}.2"

    def source_address(self, i):
        """Where the relay opens player i's connections to the backend from, in the hub."""
        return f"127.0.{1 + i // 250}.{1 + i % 250}"

    def exec_prefix(self, namespace):
        return ["ip", "netns", "exec", namespace]

    def _add(self, name):
        run("ip", "netns", "add", name)
        self.made.append(name)
        run("ip", "-n", name, "link", "set", "lo", "up")

    def build(self, loss_per_mille):
        self._add(self.hub)
        for i, name in enumerate(self.players):
            self._add(name)
            run("ip", "-n", name, "link", "add", "wan", "type", "veth", "peer", "name", f"p{i}", "netns", self.hub)
            run("ip", "-n", name, "addr", "add", f"{self.player_address(i)}/30", "dev", "wan")
            run("ip", "-n", self.hub, "addr", "add", f"{self.hub_address(i)}/30", "dev", f"p{i}")
            run("ip", "-n", name, "link", "set", "wan", "up")
            run("ip", "-n", self.hub, "link", "set", f"p{i}", "up")
            self._nft(name, f"""
table inet soak {{
    chain flap {{ }}
    chain inbound {{ type filter hook input priority 0; policy accept;
        iifname "wan" jump flap
        iifname "wan" numgen random mod 1000 < {loss_per_mille[i]} drop
    }}
    chain outbound {{ type filter hook output priority 0; policy accept;
        oifname "wan" jump flap
        oifname "wan" numgen random mod 1000 < {loss_per_mille[i]} drop
    }}
}}""")

    def _nft(self, namespace, rules):
        subprocess.run([*self.exec_prefix(namespace), "nft", "-f", "-"], input=rules, text=True, check=True,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def link(self, i, up):
        """Player i's link up, or down: every packet either way dropped, the sockets left as they are."""
        rules = "flush chain inet soak flap\n" if up else "add rule inet soak flap drop\n"
        self._nft(self.players[i], rules)

    def remove(self):
        for name in reversed(self.made):
            run("ip", "netns", "delete", name, check=False)
        self.made.clear()
