#!/usr/bin/python3
"""Drives the real mirator executable on an Xvfb server with synthetic keys and mouse, and checks
window properties and screenshots.

Usage: mirator_e2e.py SCENARIO --program PATH --pictures DIR --artifacts DIR
"""

import argparse
import os
import signal
import subprocess
import sys
import time

from PIL import Image
from Xlib import X, Xatom, display, protocol

WAIT = 60.0  # seconds; generous for a loaded CI machine

SPLASH_SIZE = (1135, 576)
RANGE_SIZE = (1215, 562)
CAPTION = "Mirator 1.0"


def wait_until(what, predicate, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class Session:
    """One X server and one run of the program on it."""

    def __init__(self, args, screen, scale=None):
        self.args = args
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp"],
            pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        check(number, "Xvfb gave no display number")
        self.name = ":" + number
        self.display = display.Display(self.name)
        self.root = self.display.screen().root
        env = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb")
        env.pop("QT_SCALE_FACTOR", None)
        # Only read by sanitized builds of the program.
        env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(os.path.dirname(
            os.path.abspath(__file__)), "lsan.supp")
        if scale:
            env["QT_SCALE_FACTOR"] = str(scale)
        self.env = env
        self.program = subprocess.Popen([args.program], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def close(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.display.close()
        self.xvfb.terminate()
        self.xvfb.wait()

    # Windows ------------------------------------------------------------------------------

    def atom(self, name):
        return self.display.intern_atom(name)

    def windows(self):
        """Top-level windows of the program (there is no window manager: children of the root)."""
        result = []
        pid_atom = self.atom("_NET_WM_PID")
        for window in self.root.query_tree().children:
            prop = window.get_full_property(pid_atom, Xatom.CARDINAL)
            if prop is not None and prop.value[0] == self.program.pid:
                result.append(window)
        return result

    def viewable(self):
        return [w for w in self.windows() if w.get_attributes().map_state == X.IsViewable]

    def title(self, window):
        prop = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
        return prop.value.decode() if prop is not None else ""

    def atoms(self, window, name):
        prop = window.get_full_property(self.atom(name), Xatom.ATOM)
        return [self.display.get_atom_name(a) for a in prop.value] if prop is not None else []

    def geometry(self, window):
        g = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return (-origin.x, -origin.y, g.width, g.height)

    def wait_for_window(self, what, predicate):
        def found():
            for window in self.viewable():
                if predicate(window):
                    return window
            return None
        return wait_until(what, found)

    def send_delete_window(self, window):
        protocols = self.atom("WM_PROTOCOLS")
        check(self.atom("WM_DELETE_WINDOW") in window.get_wm_protocols(),
              "the window does not take WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols,
            data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.display.flush()

    def wait_for_exit(self):
        try:
            return self.program.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end")

    # Input and screen ---------------------------------------------------------------------

    def xdotool(self, *words):
        subprocess.run(["xdotool", *map(str, words)], env=self.env, check=True)

    def focus_and_key(self, window, key):
        self.xdotool("windowfocus", "--sync", window.id)
        self.xdotool("key", key)

    def drag(self, start, end):
        self.xdotool("mousemove", "--sync", *start)
        self.xdotool("mousedown", 1)
        self.xdotool("mousemove", "--sync", *end)
        self.xdotool("mouseup", 1)

    def click(self, point):
        self.xdotool("mousemove", "--sync", *point)
        self.xdotool("click", 1)

    def screenshot(self, name):
        os.makedirs(self.args.artifacts, exist_ok=True)
        path = os.path.join(self.args.artifacts, name + ".png")
        subprocess.run(["import", "-display", self.name, "-window", "root", path], check=True)
        return Image.open(path).convert("RGB")


def picture(args, name):
    return Image.open(os.path.join(args.pictures, name + ".png")).convert("RGBA")


def shows_picture(shot, picture_image, left, top, scale=1):
    """Every opaque pixel of the picture is on the screenshot, each as a scale x scale block."""
    width, height = picture_image.size
    pixels = picture_image.load()
    screen = shot.load()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixels[x, y]
            if a == 0:
                continue
            for dy in range(scale):
                for dx in range(scale):
                    if screen[(left + x) * scale + dx, (top + y) * scale + dy] != (r, g, b):
                        return False
    return True


def uniform(shot, box, colour):
    left, top, right, bottom = box
    region = shot.crop((left, top, right, bottom))
    return set(region.getdata()) == {colour}


# Scenarios ----------------------------------------------------------------------------------

def start_window_checks(s, scale=1):
    splash = s.wait_for_window("the start window", lambda w: s.title(w) != CAPTION)
    check(len(s.viewable()) == 1, "more than one window at start")
    x, y, width, height = s.geometry(splash)
    check((width, height) == (SPLASH_SIZE[0] * scale, SPLASH_SIZE[1] * scale),
          "start window size %dx%d" % (width, height))
    screen_width = s.display.screen().width_in_pixels
    screen_height = s.display.screen().height_in_pixels
    check(abs(2 * x + width - screen_width) <= 2 * scale and
          abs(2 * y + height - screen_height) <= 2 * scale,
          "start window not centred: %d,%d" % (x, y))
    check("_NET_WM_STATE_SKIP_TASKBAR" in s.atoms(splash, "_NET_WM_STATE"),
          "start window has a taskbar entry")
    hints = splash.get_full_property(s.atom("_MOTIF_WM_HINTS"), s.atom("_MOTIF_WM_HINTS"))
    check(hints is not None and hints.value[0] & 2 and hints.value[2] == 0,
          "start window asks for decorations")
    return splash


def range_window_checks(s, splash, scale=1):
    window = s.wait_for_window("the range window", lambda w: s.title(w) == CAPTION)
    wait_until("the start window to hide", lambda: splash.get_attributes().map_state != X.IsViewable)
    check(s.viewable() == [window], "the range window is not the only window shown")
    _, _, width, height = s.geometry(window)
    check((width, height) == (RANGE_SIZE[0] * scale, RANGE_SIZE[1] * scale),
          "range window client size %dx%d" % (width, height))
    check("_NET_WM_STATE_SKIP_TASKBAR" not in s.atoms(window, "_NET_WM_STATE"),
          "range window has no taskbar entry")
    check(s.geometry(window)[:2] == (0, 0), "range window not at the default place")
    return window


def first_display_checks(args, shot, scale=1):
    background = shot.getpixel((20 * scale, 20 * scale))
    pellet = picture(args, "pellet")
    for i in range(5):
        check(shows_picture(shot, pellet, 192 + 64 * i, 512, scale), "pellet %d not shown" % i)
    check(shows_picture(shot, picture(args, "small_target"), 280, 160, scale),
          "small target not shown")
    check(shows_picture(shot, picture(args, "large_target"), 656, 0, scale),
          "large target not shown")
    # Where the sights and the holes would be, only the background (boxes clear of the small
    # target, which lies under both sights' places).
    for name, box in (("rear sight at its layout place", (136, 192, 270, 342)),
                      ("rear sight at its start place", (192, 210, 342, 310)),
                      ("ring front sight", (408, 312, 566, 462)),
                      ("holes", (632, 440, 653, 557))):
        check(uniform(shot, tuple(v * scale for v in box), background), name + " shown at start")


def scenario_start_and_close(args):
    s = Session(args, "1600x900x24")
    try:
        splash = start_window_checks(s)
        s.screenshot("scale1-start-window")
        s.focus_and_key(splash, "space")
        window = range_window_checks(s, splash)
        shot = s.screenshot("scale1-range-window")
        first_display_checks(args, shot)

        # Load with the mouse, aim both sights at the small target and release the shot: the
        # hole lands on the centre of the large target.
        s.click((96 + 40, 520 + 16))
        s.drag((426, 322), (426 - 187, 322 - 203))
        s.drag((197, 235), (197 + 37, 235 - 51))
        wait_until("the hole", lambda: shows_picture(s.screenshot("scale1-after-shot"),
                                                       picture(args, "hole"), 924, 270))

        s.send_delete_window(window)
        status = s.wait_for_exit()
        check(status == 0, "exit status %d after the close box" % status)
    finally:
        s.close()


def scenario_signals(args):
    for sig, press_start in ((signal.SIGTERM, False), (signal.SIGTERM, True),
                             (signal.SIGINT, True), (signal.SIGHUP, True)):
        s = Session(args, "1600x900x24")
        try:
            splash = start_window_checks(s)
            if press_start:
                s.focus_and_key(splash, "Return")
                range_window_checks(s, splash)
            s.program.send_signal(sig)
            status = s.wait_for_exit()
            check(status == 0, "exit status %d after %s" % (status, sig.name))
        finally:
            s.close()


def scenario_scale2(args):
    s = Session(args, "2600x1400x24", scale=2)
    try:
        splash = start_window_checks(s, scale=2)
        s.screenshot("scale2-start-window")
        s.focus_and_key(splash, "space")
        window = range_window_checks(s, splash, scale=2)
        x, y, _, _ = s.geometry(window)
        shot = s.screenshot("scale2-range-window").crop((x, y, x + 2430, y + 1124))
        first_display_checks(args, shot, scale=2)

        # A press lands on the same element as at scale 1: load, then take the ring front sight
        # at a transparent pixel of its rectangle.
        s.click((2 * (96 + 40), 2 * (520 + 16)))
        s.drag((2 * 426, 2 * 322), (2 * 239, 2 * 119))
        s.screenshot("scale2-after-drag")
        s.send_delete_window(window)
        status = s.wait_for_exit()
        check(status == 0, "exit status %d after the close box" % status)
    finally:
        s.close()


SCENARIOS = {
    "start-and-close": scenario_start_and_close,
    "signals": scenario_signals,
    "scale2": scenario_scale2,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--program", required=True)
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    try:
        SCENARIOS[args.scenario](args)
    except AssertionError as error:
        print("FAILED: %s: %s" % (args.scenario, error))
        return 1
    print("passed: " + args.scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
