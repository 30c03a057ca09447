#!/usr/bin/python3
"""Makes the Wine prefix of a folder (wine_prefix.sh) and keeps a Wine server running for it, so
that tests start programs quickly and no Wine service inherits CTest's output.

Wine's commands run on an X server as large as the tests' screen. The first of them starts Wine's
desktop process, which outlives it by a moment: a program started next on another display takes
its window driver and its work area from that desktop. Started without a display, that program
fails with "no driver could be loaded"; started on a screen of another size, its windows are
placed for that size.

Usage: wine_prefix.py FOLDER [--dpi N] [--screen WIDTHxHEIGHT]
"""

import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "common"))
from xsession import start_xvfb, stop, wait_until  # noqa: E402

SCREEN = (1600, 900)  # the screen of the tests under Wine


def make(folder, dpi=None, screen=SCREEN, display=None):
    """Makes the prefix in folder/wine-prefix unless it is there, and starts its persistent
    server. A prefix made with a dpi other than 96 keeps it. Wine runs on display, or on an X
    server of the screen's size that is stopped once Wine's desktop process has ended."""
    xvfb = None
    if display is None:
        xvfb, display = start_xvfb(screen)
    try:
        subprocess.run([os.path.join(HERE, "wine_prefix.sh"), folder] +
                       ([str(dpi)] if dpi else []), check=True,
                       env=dict(os.environ, DISPLAY=display), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if xvfb is not None:
            wait_until("Wine's desktop process to end", lambda: not desktop_running(folder))
    finally:
        stop(xvfb)


def desktop_running(folder):
    """Whether Wine's desktop process (explorer.exe) of the prefix in folder runs."""
    prefix = os.path.realpath(os.path.join(folder, "wine-prefix"))
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if b"explorer.exe" not in f.read().lower():
                    continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                variables = f.read().split(b"\0")
        except OSError:
            continue  # ended meanwhile, or not ours to read
        for variable in variables:
            if variable.startswith(b"WINEPREFIX=") and \
                    os.path.realpath(os.fsdecode(variable[len(b"WINEPREFIX="):])) == prefix:
                return True
    return False


def stop_server(folder):
    """Ends the prefix's Wine server and every Wine process of it."""
    subprocess.run(["/bin/sh", "-c", '. "$0/wine_env.sh" "$1" && wineserver -k', HERE,
                    os.path.abspath(folder)], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--dpi", type=int)
    parser.add_argument("--screen", default="%dx%d" % SCREEN)
    args = parser.parse_args()
    make(args.folder, args.dpi, tuple(int(v) for v in args.screen.split("x")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
