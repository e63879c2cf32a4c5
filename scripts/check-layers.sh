#!/usr/bin/env bash
# The shared core and the game code include no Qt, Boost or GStreamer header: those stay in
# platform/qt/, platform/net/ and server/. Prints each offending line; fails on any.
set -euo pipefail
cd "$(dirname "$0")/.."
folders=(engine cards server_link/wire server_link/records table menu localization diagnostics video app/scenes app/entry startup rewards social)
files=$(find "${folders[@]}" -name '*.h' -o -name '*.cpp' 2>/dev/null | grep -v '^platform/net/' || true)
bad=$(grep -nE '^\s*#\s*include\s*[<"](Q[A-Za-z]+|qt[a-z]*/|boost/|gst/)' $files 2>/dev/null || true)
# Game code reaches the backend only through BackendClient.h.
bad+=$(grep -nE '^\s*#\s*include\s*"platform/net/' $(find table menu localization diagnostics video app/scenes app/entry engine cards -name '*.h' -o -name '*.cpp') 2>/dev/null || true)
count=$(echo "$files" | wc -w)
if [[ -n "$bad" ]]; then
  echo "$bad"
  echo "layering: $count files checked; the lines above include what their layer must not"
  exit 1
fi
echo "layering: $count files checked, none includes Qt, Boost or GStreamer"
