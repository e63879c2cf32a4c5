#!/usr/bin/env bash
# The game window's CPU share at rest: a local backend on a free port, the client under Xvfb
# (software GL), a wait while it finds a table and settles, then the client's CPU time over a few
# seconds from /proc/<pid>/stat, as a share of one core. With PLAYERS=2 a second client joins the
# same table, a round starts and the turn timer runs: the share then divided by the display's 60
# frames is an upper bound of the CPU per frame while something moves.
#
#   [PLAYERS=2] bench/window_at_rest.sh [client binary] [seconds to settle] [seconds to measure]
set -euo pipefail
cd "$(dirname "$0")/.."
app="${1:-build/app/zembrik}"
settle="${2:-15}"
measure="${3:-5}"
server="$(dirname "$app")/../server/zembrik-server"

work="$(mktemp -d)"
port=$((20000 + RANDOM % 20000))
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$server" --listen "127.0.0.1:$port" --db "$work/backend.sqlite" >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done

# One Xvfb and one client per player, each started here, so that each is ended by its own pid.
start_client() {
  local name="$1"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/$name.display" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [[ -s "$work/$name.display" ]] && break; sleep 0.1; done
  DISPLAY=":$(cat "$work/$name.display")" XDG_DATA_HOME="$work/$name/data" XDG_CONFIG_HOME="$work/$name/config" \
    XDG_CACHE_HOME="$work/$name/cache" "$app" --backend "http://127.0.0.1:$port" >"$work/$name.log" 2>&1 &
  pids=($! "${pids[@]}")
}
start_client first
client="${pids[0]}"
if [[ "${PLAYERS:-1}" == 2 ]]; then
  sleep 3
  start_client second
fi
sleep "$settle"

ticks() { awk '{print $14 + $15}' "/proc/$client/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$measure"
after=$(ticks)
threads=$(ls "/proc/$client/task" | wc -l)
rss=$(awk '/VmRSS/ {print $2}' "/proc/$client/status")
awk -v d=$((after - before)) -v hz="$hz" -v s="$measure" -v t="$threads" -v r="$rss" -v a="$app" \
  -v p="${PLAYERS:-1}" \
  'BEGIN { share = 100 * d / (hz * s)
           printf "%s, %s: %.1f %% of one core over %d s (%.2f ms per 60th of a second), %d threads, VmRSS %d MB\n",
                  a, p == 2 ? "a round running" : "at rest", share, s, share * 10 / 60, t, r / 1024 }'
