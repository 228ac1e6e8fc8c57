#!/usr/bin/env python3
"""Writes a narration-like mono 16-bit WAVE file for the benchmarks: bursts of noise of changing
loudness (words) between short pauses of quiet room tone.

usage: bench/make-narration.py OUT.wav [SECONDS] [RATE]   (defaults: 3600 s, 44100 Hz)
"""
import random
import struct
import sys
from array import array


def main():
    out = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 3600.0
    rate = int(sys.argv[3]) if len(sys.argv) > 3 else 44100
    total = int(seconds * rate)
    rng = random.Random(1)
    # Pre-made snippets, so writing hundreds of megabytes stays quick in plain Python.
    snippet = 4096
    words = []
    for gain in (300, 800, 1500, 3000, 6000, 10000, 16000, 24000):
        for _ in range(8):
            words.append(array('h', (max(-32768, min(32767, int(rng.gauss(0.0, 1.0) * gain / 3))) for _ in range(snippet))).tobytes())
    room = array('h', (rng.randint(-4, 4) for _ in range(snippet))).tobytes()
    with open(out, 'wb') as f:
        data_bytes = total * 2
        f.write(b'RIFF' + struct.pack('<I', 36 + data_bytes) + b'WAVE')
        f.write(b'fmt ' + struct.pack('<IHHIIHH', 16, 1, 1, rate, rate * 2, 2, 16))
        f.write(b'data' + struct.pack('<I', data_bytes))
        written = 0
        while written < total:
            # A phrase: 0.2 to 4 s of words, then a pause of 0.1 to 1.2 s.
            for kind, length in (('word', rng.randint(rate // 5, rate * 4)), ('pause', rng.randint(rate // 10, rate * 6 // 5))):
                length = min(length, total - written)
                left = length
                while left > 0:
                    n = min(left, snippet)
                    source = rng.choice(words) if kind == 'word' else room
                    f.write(source[:2 * n])
                    left -= n
                written += length


if __name__ == '__main__':
    main()
