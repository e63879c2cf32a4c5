#!/usr/bin/env bash
# The game window's CPU share at rest: a local backend on a free port, the client under Xvfb
# (software GL), a wait while it finds a table and settles, then the client's CPU time over a few
# seconds from /proc/<pid>/stat, as a share of one core.
#
#   bench/window_at_rest.sh [client binary] [seconds to settle] [seconds to measure]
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

XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  xvfb-run -a -s "-screen 0 1280x720x24" "$app" --backend "http://127.0.0.1:$port" >"$work/client.log" 2>&1 &
pids+=($!)
client=""
for _ in $(seq 100); do
  client="$(pgrep -n -f "^$app --backend http://127.0.0.1:$port" || true)"
  [[ -n "$client" ]] && break
  sleep 0.1
done
[[ -n "$client" ]] || { echo "the client did not start"; cat "$work/client.log"; exit 1; }
pids=("$client" "${pids[@]}")
sleep "$settle"

ticks() { awk '{print $14 + $15}' "/proc/$client/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$measure"
after=$(ticks)
threads=$(ls "/proc/$client/task" | wc -l)
rss=$(awk '/VmRSS/ {print $2}' "/proc/$client/status")
awk -v d=$((after - before)) -v hz="$hz" -v s="$measure" -v t="$threads" -v r="$rss" -v a="$app" \
  'BEGIN { printf "%s at rest: %.1f %% of one core over %d s, %d threads, VmRSS %d MB\n", a, 100 * d / (hz * s), s, t, r / 1024 }'
