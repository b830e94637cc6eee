#!/usr/bin/env python3
"""Writes the six face pictures of the board's dice (pips on white) into content/boardscene/png/.

Standard library only; uses the art kit's PNG writer.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "art"))
from png import Canvas  # noqa: E402

PIPS = {
    1: [(32, 32)],
    2: [(18, 18), (46, 46)],
    3: [(18, 18), (32, 32), (46, 46)],
    4: [(18, 18), (46, 18), (18, 46), (46, 46)],
    5: [(18, 18), (46, 18), (32, 32), (18, 46), (46, 46)],
    6: [(18, 16), (46, 16), (18, 32), (46, 32), (18, 48), (46, 48)],
}


def main():
    out = os.path.join(HERE, "..", "..", "content", "boardscene", "png")
    os.makedirs(out, exist_ok=True)
    for value, pips in PIPS.items():
        face = Canvas(64, 64, (250, 250, 250, 255))
        face.frame(0, 0, 63, 63, 2, (190, 190, 190, 255))
        for x, y in pips:
            face.circle(x, y, 6, (25, 25, 25, 255))
        face.save(os.path.join(out, "die_%d.png" % value))


if __name__ == "__main__":
    main()
