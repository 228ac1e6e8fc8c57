#!/usr/bin/python3
"""Presses and lets go of keys one at a time through the XTest extension, as a hand on a keyboard does.

Usage: xtest-keys.py (down|up) KEY [(down|up) KEY]...
    KEY: an X key name such as Control_R, Shift_L or s. Each step presses (down) or lets go of (up) the one
    key that carries that name, 50 ms after the step before; the focused window gets them.

xdotool cannot do this for the modifier keys: its keyup Control_R lets go of Control_L as well, and its keydown
Shift_R presses Shift_L first, since it holds the modifier that it finds a key's name to need. Exits 0 once every
step is sent, 2 on a usage error or a key name that no key carries.

Runs on Debian's python3-xlib (/usr/bin/python3).
"""
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

PACE = 0.05


def main(argv):
    steps = argv[1:]
    if not steps or len(steps) % 2 != 0 or any(step not in ("down", "up") for step in steps[::2]):
        print(__doc__, file=sys.stderr)
        return 2
    shown = display.Display()
    codes = []
    for name in steps[1::2]:
        code = shown.keysym_to_keycode(XK.string_to_keysym(name))
        if code == 0:
            print(f"xtest-keys.py: no key carries the name {name}", file=sys.stderr)
            return 2
        codes.append(code)
    for step, code in zip(steps[::2], codes):
        xtest.fake_input(shown, X.KeyPress if step == "down" else X.KeyRelease, code)
        shown.sync()
        time.sleep(PACE)
    shown.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
