#!/usr/bin/env python3
"""Writes the game's short sounds as 8-bit mono 11,025 Hz PCM wave files: tones, sweeps and clicks."""
import math
import random
import struct
import sys
from pathlib import Path

RATE = 11025

# id: list of (kind, start Hz, end Hz, milliseconds); kinds: tone, noise, rest
SOUNDS = {
    133: [("tone", 1320, 1320, 70)],                                         # a piece is selected
    135: [("tone", 180, 160, 200)],                                          # refused
    149: [("noise", 0, 0, 30), ("rest", 0, 0, 20)],                          # the clock ticks
    153: [("tone", 523, 523, 120), ("tone", 784, 784, 180)],                 # the game starts
    159: [("tone", 880, 880, 100), ("rest", 0, 0, 40), ("tone", 880, 880, 100)],  # a proposal
    179: [("noise", 0, 0, 250)],                                             # both pieces fall
    184: [("tone", 660, 990, 150)],                                          # start
    185: [("tone", 740, 740, 90)],                                           # a layout arrives
    188: [("tone", 660, 220, 400)],                                          # a seat goes out
    189: [("noise", 0, 0, 120), ("tone", 330, 330, 80)],                     # a fight, one remains
    190: [("tone", 587, 587, 100), ("tone", 740, 740, 100), ("tone", 880, 880, 120)],  # a flag
    191: [("tone", 1046, 1046, 150)],                                        # the hint
    193: [("tone", 440, 440, 120), ("rest", 0, 0, 60), ("tone", 440, 440, 120)],  # time ran out
    197: [("tone", 523, 523, 100), ("tone", 659, 659, 100), ("tone", 784, 784, 100),
          ("tone", 1046, 1046, 150)],                                        # ended by agreement
    207: [("noise", 0, 0, 25), ("tone", 2000, 2000, 25)],                    # a step
}


def samples(parts, rng):
    out = []
    for kind, f0, f1, ms in parts:
        n = RATE * ms // 1000
        phase = 0.0
        for i in range(n):
            fade = min(1.0, i / 40, (n - i) / 40)  # no clicks at the edges
            if kind == "tone":
                phase += 2 * math.pi * (f0 + (f1 - f0) * i / n) / RATE
                v = math.sin(phase)
            elif kind == "noise":
                v = rng.uniform(-1, 1)
            else:
                v = 0.0
            out.append(128 + int(90 * fade * v))
    return bytes(out)


def wave(data):
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    rng = random.Random(7)
    for sound_id, parts in SOUNDS.items():
        (folder / f"{sound_id}.wav").write_bytes(wave(samples(parts, rng)))


if __name__ == "__main__":
    main()
