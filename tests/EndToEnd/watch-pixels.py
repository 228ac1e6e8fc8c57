#!/usr/bin/python3
"""Watches a stretch of an X window as fast as the X server hands it over, and tells each picture it shows.

Usage: watch-pixels.py WINDOW X Y WIDTH HEIGHT SECONDS [UNTIL]
    WINDOW: an X window id such as 0x200008; the stretch starts at (X, Y) inside it. For SECONDS (0: one look)
    the tool reads the stretch again and again, and prints one line for the first picture and one for each
    change: the MD5 of its pixels, or "unviewable" while the window is not shown (minimised, say). With UNTIL
    (an MD5 it printed before), it stops as soon as it has printed that picture. ImageMagick's import takes 50 ms and more a picture, so it can miss a
    frame that the program shows for a frame's time; this reads a small stretch in about a millisecond.
Exits 0, or 1 when the window cannot be read.

Runs on Debian's python3-xlib (/usr/bin/python3).
"""
import hashlib
import sys
import time

from Xlib import X, display, error


def main(argv):
    if len(argv) not in (7, 8):
        print(__doc__, file=sys.stderr)
        return 2
    window_id, x, y, width, height = (int(a, 0) for a in argv[1:6])
    seconds = float(argv[6])
    until = argv[7] if len(argv) == 8 else None
    shown = display.Display()
    window = shown.create_resource_object("window", window_id)
    last = None
    deadline = time.monotonic() + seconds
    while True:
        try:
            picture = hashlib.md5(window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data).hexdigest()
        except error.BadMatch:
            picture = "unviewable"
        except error.XError as e:
            print(f"watch-pixels.py: cannot read the window: {e}", file=sys.stderr)
            return 1
        if picture != last:
            print(picture, flush=True)
            last = picture
            if picture == until:
                return 0
        if time.monotonic() >= deadline:
            return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
