#!/usr/bin/env python3
"""Measures how loud the table's sound effects are, so that they can be set to one level.

    python3 assets/tools/sound_level.py                 a table of every WAV in assets/sounds/
    python3 assets/tools/sound_level.py --gain FILE     the gain in dB that brings FILE to the
                                                        common level (used by make_sounds.sh)

Loudness is the ITU-R BS.1770 K-weighted level in LUFS, taken as the loudest 400 ms window
(momentary loudness): an effect is heard as one event, and a silent tail must not make it count
quieter. A clip shorter than the window is measured over its own length. Standard library only.
"""

import math
import os
import struct
import sys
import wave

sys.dont_write_bytecode = True  # keep __pycache__ out of the assets folder

TARGET_LUFS = -19.0  # the common level of every effect
PEAK_CEILING = -1.0  # dBFS no effect may pass once raised or lowered
WINDOW = 0.4
HOP = 0.1


def read_mono(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise SystemExit(f"{path}: only 16-bit PCM is measured")
        rate, channels, frames = w.getframerate(), w.getnchannels(), w.getnframes()
        data = w.readframes(frames)
    samples = struct.unpack(f"<{frames * channels}h", data)
    mono = [sum(samples[i:i + channels]) / channels / 32768.0 for i in range(0, len(samples), channels)]
    return mono, rate


def biquad(signal, b, a):
    out, x1, x2, y1, y2 = [], 0.0, 0.0, 0.0, 0.0
    for x in signal:
        y = b[0] * x + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def k_weighted(signal, rate):
    """The two K-weighting stages (high shelf, then high pass), designed for any sample rate."""
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain_db / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf_b = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0]
    shelf_a = [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    high_b = [1.0, -2.0, 1.0]
    high_a = [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    return biquad(biquad(signal, shelf_b, shelf_a), high_b, high_a)


def measure(path):
    """(peak dBFS, RMS dBFS, momentary loudness LUFS, seconds) of a WAV file."""
    signal, rate = read_mono(path)
    peak = max((abs(s) for s in signal), default=0.0)
    rms = math.sqrt(sum(s * s for s in signal) / max(1, len(signal)))
    weighted = [s * s for s in k_weighted(signal, rate)]
    window = min(len(weighted), int(WINDOW * rate))
    hop = max(1, int(HOP * rate))
    running = [0.0]
    for s in weighted:
        running.append(running[-1] + s)
    loudest = max(running[i + window] - running[i] for i in range(0, len(weighted) - window + 1, hop))
    lufs = -0.691 + 10 * math.log10(max(loudest / max(1, window), 1e-12))
    db = lambda v: 20 * math.log10(max(v, 1e-9))  # noqa: E731
    return db(peak), db(rms), lufs, len(signal) / rate


def gain_to_target(path):
    peak, _, lufs, _ = measure(path)
    return min(TARGET_LUFS - lufs, PEAK_CEILING - peak)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--gain":
        print(f"{gain_to_target(sys.argv[2]):.2f}")
        return
    folder = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "sounds")
    print(f"{'file':<18} {'peak dBFS':>9} {'RMS dBFS':>9} {'LUFS':>7} {'seconds':>8}")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".wav"):
            peak, rms, lufs, seconds = measure(os.path.join(folder, name))
            print(f"{name:<18} {peak:9.1f} {rms:9.1f} {lufs:7.1f} {seconds:8.2f}")


if __name__ == "__main__":
    main()
