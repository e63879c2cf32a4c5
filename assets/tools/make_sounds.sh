#!/usr/bin/env bash
# Synthesises the seven table sound effects into assets/sounds/ as 16-bit mono 44.1 kHz WAV.
# Needs sox (apt-get install sox); the game does not, it plays the committed files.
# Noise uses sox's fixed random seed (-R), so a rerun writes the same files.
set -euo pipefail

tools="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$tools/../sounds"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Every part starts 12 dB down (gain -12 right after synth) so that filters and mixes keep
# headroom; finish then sets the effect's loudness.
raw=(-R -r 44100 -c 1 -e floating-point -b 32)

# tone FILE SECONDS HZ VOLUME [ATTACK]: a sine that rises in ATTACK seconds (6 ms unless
# given; shorter clicks) and then dies away.
tone() {
  sox "${raw[@]}" -n "$1" synth "$2" sine "$3" gain -12 vol "$4" fade q "${5:-0.006}" fade l 0 "$2" "$2"
}

times() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a * b }'; }

# bell FILE SECONDS HZ: a struck tone, the fundamental with two fading overtones.
bell() {
  tone "$work/b1.wav" "$2" "$3" 1
  tone "$work/b2.wav" "$(times "$2" 0.6)" "$(times "$3" 2)" 0.35
  tone "$work/b3.wav" "$(times "$2" 0.3)" "$(times "$3" 3.01)" 0.15
  sox -m -v 1 "$work/b1.wav" -v 1 "$work/b2.wav" -v 1 "$work/b3.wav" "${raw[@]}" "$1"
}

# at FILE SECONDS: delays a part so that parts can be mixed into a phrase.
at() {
  sox "$1" "${raw[@]}" "$1.tmp.wav" pad "$2" && mv "$1.tmp.wav" "$1"
}

# finish NAME PARTS...: mixes the parts and writes the effect at the common loudness that
# sound_level.py measures (the loudest 400 ms, K-weighted), its peak kept under -1 dBFS.
finish() {
  local name="$1" args=()
  shift
  for part in "$@"; do args+=(-v 0.5 "$part"); done
  if [[ $# -gt 1 ]]; then
    sox -m "${args[@]}" -R -r 44100 -c 1 -b 16 -e signed-integer "$work/$name" gain -n -1
  else
    sox -R "$1" -r 44100 -c 1 -b 16 -e signed-integer "$work/$name" gain -n -1
  fi
  sox -R "$work/$name" -b 16 -e signed-integer "$out/$name" gain "$(python3 "$tools/sound_level.py" --gain "$work/$name")"
}

# deal: a card flicked across the felt, a short band of noise with a snap at the start.
sox "${raw[@]}" -n "$work/flick.wav" synth 0.13 pinknoise gain -12 highpass 1200 lowpass 6000 fade q 0.004 0.13 0.11
sox "${raw[@]}" -n "$work/snap.wav" synth 0.02 whitenoise gain -12 highpass 3000 fade l 0 0.02 0.02
finish deal.wav "$work/flick.wav" "$work/snap.wav"

# bet: three chips clicking onto a stack.
tone "$work/c1.wav" 0.07 2637 1 0.001
tone "$work/c2.wav" 0.07 3520 0.8 0.001; at "$work/c2.wav" 0.065
tone "$work/c3.wav" 0.09 3136 0.9 0.001; at "$work/c3.wav" 0.14
sox "${raw[@]}" -n "$work/clk.wav" synth 0.01 whitenoise gain -12 highpass 4000 fade l 0 0.01 0.01
finish bet.wav "$work/c1.wav" "$work/c2.wav" "$work/c3.wav" "$work/clk.wav"

# fold: the hand pushed away, a soft falling sweep under a brush of noise.
sox "${raw[@]}" -n "$work/sweep.wav" synth 0.38 sine 520-170 gain -12 fade h 0.02 0.38 0.3
sox "${raw[@]}" -n "$work/brush.wav" synth 0.3 brownnoise gain -12 highpass 300 lowpass 2500 vol 0.5 fade h 0.03 0.3 0.22
finish fold.wav "$work/sweep.wav" "$work/brush.wav"

# challenge: a bold "da-DAM", two brassy chords, the second a fourth higher and longer.
sox "${raw[@]}" -n "$work/ch1.wav" synth 0.13 sawtooth 196 sawtooth mix 294 gain -12 lowpass 1800 fade h 0.005 0.13 0.05
sox "${raw[@]}" -n "$work/ch2.wav" synth 0.42 sawtooth 262 sawtooth mix 392 gain -12 lowpass 2200 fade h 0.005 0.42 0.3
at "$work/ch2.wav" 0.14
finish challenge.wav "$work/ch1.wav" "$work/ch2.wav"

# offer: a two-tone chime, rising, to call the other player's attention.
bell "$work/o1.wav" 0.35 1047
bell "$work/o2.wav" 0.5 1568; at "$work/o2.wav" 0.16
finish offer.wav "$work/o1.wav" "$work/o2.wav"

# accept_offer: a quick bright double ding, same pitch then an octave up.
bell "$work/a1.wav" 0.18 1319
bell "$work/a2.wav" 0.4 2637; at "$work/a2.wav" 0.09
finish accept_offer.wav "$work/a1.wav" "$work/a2.wav"

# win: a rising major arpeggio with the top note ringing, and a sprinkle of coins.
bell "$work/w1.wav" 0.3 523
bell "$work/w2.wav" 0.3 659; at "$work/w2.wav" 0.1
bell "$work/w3.wav" 0.3 784; at "$work/w3.wav" 0.2
bell "$work/w4.wav" 0.65 1047; at "$work/w4.wav" 0.3
tone "$work/s1.wav" 0.06 3951 0.3; at "$work/s1.wav" 0.34
tone "$work/s2.wav" 0.06 4699 0.25; at "$work/s2.wav" 0.42
tone "$work/s3.wav" 0.08 4186 0.25; at "$work/s3.wav" 0.52
finish win.wav "$work"/w[1-4].wav "$work"/s[1-3].wav

for f in deal bet fold challenge offer accept_offer win; do
  printf '%-18s %s s\n' "$f.wav" "$(soxi -D "$out/$f.wav")"
done
