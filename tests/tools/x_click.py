#!/usr/bin/python3
"""Clicks a mouse button at a point of an X display, through the XTEST extension, as a user's
pointer would: x_click.py DISPLAY X Y BUTTON (1 left, 3 right)."""
import sys
import time

from Xlib import X, display
from Xlib.ext import xtest


def main():
    screen = display.Display(sys.argv[1])
    x, y, button = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    xtest.fake_input(screen, X.MotionNotify, x=x, y=y)
    screen.sync()
    time.sleep(0.05)
    xtest.fake_input(screen, X.ButtonPress, button)
    screen.sync()
    time.sleep(0.05)
    xtest.fake_input(screen, X.ButtonRelease, button)
    screen.sync()
    return 0


if __name__ == "__main__":
    sys.exit(main())
