#!/usr/bin/env bash
# The game window's CPU share and memory at a full table: a local backend on a free port, five
# players without a screen holding a private table (build/bench/seat_table), and the client under
# Xvfb (software GL), a returning player who joins that table with --join CODE, so the sixth seat
# is the window's. First at rest (nobody ready, nothing moves), then while a round runs (the five
# say ready, the round starts, every turn's timer runs out). Each phase prints the client's CPU
# time over the measured seconds from /proc/<pid>/stat as a share of one core, and that share
# divided by the display's 60 frames (an upper bound of the CPU per frame), then VmRSS and its
# anonymous part (RssAnon) at the end of the phase, and the share of each kind of thread (the main
# thread goes by the binary's name, Qt's painting pool as "Thread (pooled)", GStreamer's streaming
# threads by their element). The five seats hold no call, so the window is alone in its
# conference: nobody is connected. The client uses this machine's camera and
# microphone, if any; --camera stands the generated picture and tone in for them ([video]
# testPattern), as a camera that is on.
#
#   bench/window_at_rest.sh [--camera] [client binary] [seconds to settle] [seconds to measure]
set -euo pipefail
cd "$(dirname "$0")/.."
camera=0
if [[ "${1:-}" == "--camera" ]]; then
  camera=1
  shift
fi
app="${1:-build/app/zembrik}"
settle="${2:-15}"
measure="${3:-5}"
build="$(dirname "$app")/.."
server="$build/server/zembrik-server"
seats="$build/bench/seat_table"

work="$(mktemp -d)"
pids=()
cleanup() {
  exec 4>&- 2>/dev/null || true  # the seats end with their standard input
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free port, as the server says on its first line ("listening on HOST:PORT").
"$server" --listen "127.0.0.1:0" --db "$work/backend.sqlite" >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "^listening on" "$work/server.log" && break; sleep 0.1; done
port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/server.log" | head -1)"
[[ -n "$port" ]] || { echo "the backend did not start: $(cat "$work/server.log")" >&2; exit 1; }

mkfifo "$work/seats.in"
"$seats" --server "127.0.0.1:$port" --seats 5 <"$work/seats.in" >"$work/seats.out" 2>&1 &
pids+=($!)
exec 4>"$work/seats.in"
for _ in $(seq 100); do [[ -s "$work/seats.out" ]] && break; sleep 0.1; done
code="$(head -1 "$work/seats.out")"
[[ "$code" =~ ^[0-9]+$ ]] || { echo "the seats did not take a table: $(cat "$work/seats.out")" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
# A returning player: no first-time sign-in screen between the splash and the table.
mkdir -p "$work/data/zembrik"
echo '{"firstEntry": 0}' >"$work/data/zembrik/preferences.json"
if ((camera)); then
  mkdir -p "$work/config/zembrik"
  printf '[video]\ntestPattern = true\n' >"$work/config/zembrik/settings.toml"
fi
DISPLAY=":$(cat "$work/display")" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  XDG_CACHE_HOME="$work/cache" "$app" --backend "http://127.0.0.1:$port" --join "$code" >"$work/client.log" 2>&1 &
client=$!
pids=("$client" "${pids[@]}")
sleep "$settle"
grep -q "lobby-players" "$work/data/zembrik/LogFile.txt" 2>/dev/null ||
  { echo "the client did not reach table $code; its log:" >&2; tail -20 "$work/client.log" >&2; exit 1; }

hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$client/stat"; }
# Each thread's CPU ticks, as "TID NAME TICKS".
threadTicks() {
  local stat line name
  for stat in /proc/"$client"/task/*/stat; do
    line=$(cat "$stat" 2>/dev/null) || continue
    # "TID (NAME) STATE ...": the name may hold spaces; utime and stime are the 14th and 15th.
    name=${line#*(}
    name=${name%)*}
    set -- ${line##*) }
    echo "${line%% *} ${name// /_} $((${12} + ${13}))"
  done
}
phase() {
  local before after
  before=$(ticks)
  threadTicks >"$work/threads.before"
  sleep "$measure"
  threadTicks >"$work/threads.after"
  after=$(ticks)
  awk -v d=$((after - before)) -v hz="$hz" -v s="$measure" -v what="$1" \
    -v t="$(ls "/proc/$client/task" | wc -l)" \
    -v r="$(awk '/^VmRSS/ {print $2}' "/proc/$client/status")" \
    -v anon="$(awk '/^RssAnon/ {print $2}' "/proc/$client/status")" \
    'BEGIN { share = 100 * d / (hz * s)
             printf "%s: %.1f %% of one core over %d s (%.2f ms per 60th of a second), %d threads, VmRSS %d MB (anonymous %d MB)\n",
                    what, share, s, share * 10 / 60, t, r / 1024, anon / 1024 }'
  # Where it went, by thread name (a GStreamer element's streaming thread is named after it).
  awk -v hz="$hz" -v s="$measure" 'NR == FNR { before[$1] = $3; next }
      { name = $2; sub(/:.*/, "", name); used[name] += $3 - (($1 in before) ? before[$1] : 0) }
      END { line = "  by thread:"
            for (n in used) if (used[n] > 0) line = line sprintf(" %s %.1f %%", n, 100 * used[n] / (hz * s))
            print line }' "$work/threads.before" "$work/threads.after"
}
((camera)) && what=", the camera on (test pattern)" || what=""
phase "$app, a full table at rest$what"
echo ready >&4
sleep 5  # the round starts 3 s after two players are ready
phase "$app, a round running (turn timers)$what"
