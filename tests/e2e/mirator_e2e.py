#!/usr/bin/python3
"""Drives the real mirator executable on an Xvfb server with synthetic keys and mouse, and checks
window properties and screenshots; with --wm the server runs the openbox window manager too.

Usage: mirator_e2e.py SCENARIO --program PATH --pictures DIR --artifacts DIR [--wm]
"""

import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image
from Xlib import X, Xatom, display, error, protocol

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
    """One X server and one run of the program on it; with wm (default: args.wm) the openbox
    window manager manages the server's screen before the program starts. program_env adds to
    the program's environment alone."""

    def __init__(self, args, screen, scale=None, wm=None, program_env=None):
        self.args = args
        self.wm = getattr(args, "wm", False) if wm is None else wm
        # Screenshots of runs under the window manager are kept apart from the bare ones.
        self.prefix = "wm-" if self.wm else ""
        self.window_manager = None
        self.home = None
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
        if self.wm:
            self.start_window_manager()
        env = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb")
        env.pop("QT_SCALE_FACTOR", None)
        # Only read by sanitized builds of the program.
        env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(os.path.dirname(
            os.path.abspath(__file__)), "lsan.supp")
        if scale:
            env["QT_SCALE_FACTOR"] = str(scale)
        self.env = env
        self.program = subprocess.Popen([args.program], env=dict(env, **(program_env or {})),
                                        stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def start_window_manager(self):
        """Starts openbox as Debian configures it for every user (a HOME of its own, so no
        user's settings apply) and waits until it manages the screen."""
        self.home = tempfile.mkdtemp(prefix="mirator-openbox-")
        env = dict(os.environ, DISPLAY=self.name, HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"))
        # openbox names itself on the root before it has set itself up; a window mapped in
        # between may never be managed. It runs the startup command once it is ready.
        ready = os.path.join(self.home, "ready")
        self.window_manager = subprocess.Popen(
            ["openbox", "--sm-disable", "--startup", "touch " + ready], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def managing():
            check(self.window_manager.poll() is None, "openbox ended at start")
            return os.path.exists(ready) and self.window_manager_window() is not None
        wait_until("openbox to manage the screen", managing)

    def window_manager_window(self):
        """The window manager's check window, named on the root and on itself; None while no
        window manager runs."""
        check_atom = self.atom("_NET_SUPPORTING_WM_CHECK")
        prop = self.root.get_full_property(check_atom, Xatom.WINDOW)
        if prop is None or not len(prop.value):
            return None
        window = self.display.create_resource_object("window", prop.value[0])
        try:
            own = window.get_full_property(check_atom, Xatom.WINDOW)
        except error.BadWindow:
            return None
        return window if own is not None and own.value[0] == window.id else None

    def close(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        if self.window_manager is not None and self.window_manager.poll() is None:
            self.window_manager.terminate()
            self.window_manager.wait()
        self.display.close()
        self.xvfb.terminate()
        self.xvfb.wait()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)

    # Windows ------------------------------------------------------------------------------

    def atom(self, name):
        return self.display.intern_atom(name)

    def windows(self):
        """Top-level (client) windows of the program, shown or not. Without a window manager
        they are children of the root; a reparenting one puts them inside its frames, so the
        whole tree is searched."""
        result = []
        pid_atom = self.atom("_NET_WM_PID")
        pending = [self.root]
        while pending:
            try:
                children = pending.pop().query_tree().children
            except error.BadWindow:
                continue
            for window in children:
                try:
                    prop = window.get_full_property(pid_atom, Xatom.CARDINAL)
                except error.BadWindow:
                    continue  # gone since the tree was read: the start window is destroyed
                if prop is not None and prop.value[0] == self.program.pid:
                    result.append(window)
                else:
                    pending.append(window)
        return result

    def frame(self, window):
        """The child of the root that holds the window: the window manager's frame, or the
        window itself on a bare server."""
        while True:
            parent = window.query_tree().parent
            if parent.id == self.root.id:
                return window
            window = parent

    def frame_extents(self, window):
        """(left, right, top, bottom) of the decorations the window manager draws around the
        window; zeros on a bare server or for an undecorated window."""
        prop = window.get_full_property(self.atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
        return tuple(prop.value) if prop is not None else (0, 0, 0, 0)

    def active_window(self):
        """The window manager's active window (_NET_ACTIVE_WINDOW), or None."""
        prop = self.root.get_full_property(self.atom("_NET_ACTIVE_WINDOW"), Xatom.WINDOW)
        if prop is None or not len(prop.value) or prop.value[0] == 0:
            return None
        return self.display.create_resource_object("window", prop.value[0])

    def has_focus(self, window):
        """The X keyboard focus is on the window or inside it."""
        focus = self.display.get_input_focus().focus
        if not hasattr(focus, "id"):
            return False  # None or PointerRoot
        try:
            while focus.id != self.root.id:
                if focus.id == window.id:
                    return True
                focus = focus.query_tree().parent
        except error.BadWindow:
            return False
        return False

    @staticmethod
    def shown(window):
        """Mapped and viewable; a window destroyed meanwhile is not shown."""
        try:
            return window.get_attributes().map_state == X.IsViewable
        except error.BadWindow:
            return False

    def viewable(self):
        return [w for w in self.windows() if self.shown(w)]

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

    def close_with_window_manager(self, window):
        """Asks the window manager to close the window (_NET_CLOSE_WINDOW), as its close
        button does."""
        check(self.wm, "no window manager to close the window")
        subprocess.run(["wmctrl", "-i", "-c", hex(window.id)], env=self.env, check=True)

    def wait_for_exit(self):
        try:
            return self.program.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end")

    # Input and screen ---------------------------------------------------------------------

    def xdotool(self, *words):
        subprocess.run(["xdotool", *map(str, words)], env=self.env, check=True)

    def key(self, key):
        """Presses a key where the keyboard focus is, as a user does; nothing is focused."""
        self.xdotool("key", key)

    def focus_and_key(self, window, key):
        """Kept for older scenarios: presses the key where the focus is. The window is not
        focused: a test never does that for the program."""
        self.key(key)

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
        path = os.path.join(self.args.artifacts, self.prefix + name + ".png")
        subprocess.run(["import", "-display", self.name, "-window", "root", path], check=True)
        return Image.open(path).convert("RGB")


def picture(args, name):
    return Image.open(os.path.join(args.pictures, name + ".png")).convert("RGBA")


def shows_picture(shot, picture_image, left, top, scale=1, covered=None):
    """Every opaque pixel of the picture is on the screenshot, each as a scale x scale block;
    pixels inside the screen box `covered` (left, top, right, bottom) are not looked at."""
    width, height = picture_image.size
    pixels = picture_image.load()
    screen = shot.load()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixels[x, y]
            if a == 0:
                continue
            if covered and inside(covered, left + x, top + y):
                continue
            for dy in range(scale):
                for dx in range(scale):
                    if screen[(left + x) * scale + dx, (top + y) * scale + dy] != (r, g, b):
                        return False
    return True


def inside(box, x, y):
    return box[0] <= x < box[2] and box[1] <= y < box[3]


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
    if s.wm:
        check(s.frame_extents(splash) == (0, 0, 0, 0),
              "start window decorated: %s" % (s.frame_extents(splash),))
        frame = s.frame(splash).get_geometry()
        check((frame.width, frame.height) == (width, height),
              "start window framed: %dx%d around %dx%d" % (frame.width, frame.height, width,
                                                           height))
    wait_for_focus(s, splash, "the start window")
    return splash


def wait_for_focus(s, window, what):
    """The window holds the keyboard focus by itself, and under the window manager it is the
    active window too."""
    wait_until(what + " to hold the keyboard focus", lambda: s.has_focus(window))
    if s.wm:
        def active():
            current = s.active_window()
            return current is not None and current.id == window.id
        wait_until(what + " to be the active window", active)


def range_window_checks(s, splash, scale=1):
    window = s.wait_for_window("the range window", lambda w: s.title(w) == CAPTION)
    wait_until("the start window to hide", lambda: not s.shown(splash))
    check(s.viewable() == [window], "the range window is not the only window shown")
    _, _, width, height = s.geometry(window)
    check((width, height) == (RANGE_SIZE[0] * scale, RANGE_SIZE[1] * scale),
          "range window client size %dx%d" % (width, height))
    check("_NET_WM_STATE_SKIP_TASKBAR" not in s.atoms(window, "_NET_WM_STATE"),
          "range window has no taskbar entry")
    if s.wm:
        left, right, top, bottom = s.frame_extents(window)
        check(top > 0 and min(left, right, bottom) >= 0,
              "range window not decorated: %s" % ((left, right, top, bottom),))
        actions = s.atoms(window, "_NET_WM_ALLOWED_ACTIONS")
        for action in ("MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE", "CLOSE"):
            check("_NET_WM_ACTION_" + action in actions, "range window cannot " + action.lower())
    else:
        check(s.geometry(window)[:2] == (0, 0), "range window not at the default place")
    wait_for_focus(s, window, "the range window")
    return window


def close_range_window(s, window):
    """Closes the range window as its close button does; the program must end with status 0."""
    if s.wm:
        s.close_with_window_manager(window)
    else:
        s.send_delete_window(window)
    status = s.wait_for_exit()
    check(status == 0, "exit status %d after the close box" % status)


def first_display_problem(args, shot, scale=1):
    """What is wrong with the range window as first shown, or None."""
    background = shot.getpixel((20 * scale, 20 * scale))
    pellet = picture(args, "pellet")
    for i in range(5):
        if not shows_picture(shot, pellet, 192 + 64 * i, 512, scale):
            return "pellet %d not shown" % i
    if not shows_picture(shot, picture(args, "small_target"), 280, 160, scale):
        return "small target not shown"
    if not shows_picture(shot, picture(args, "large_target"), 656, 0, scale):
        return "large target not shown"
    # Where the sights and the holes would be, only the background (boxes clear of the small
    # target, which lies under both sights' places).
    for name, box in (("rear sight at its layout place", (136, 192, 270, 342)),
                      ("rear sight at its start place", (192, 210, 342, 310)),
                      ("ring front sight", (408, 312, 566, 462)),
                      ("holes", (632, 440, 653, 557))):
        if not uniform(shot, tuple(v * scale for v in box), background):
            return name + " shown at start"
    return None


def wait_for_first_display(args, take_shot, scale=1):
    """The window may be mapped before its first frame is drawn: looks again until the first
    display is complete, and fails with what was still wrong. Returns the last screenshot."""
    last = {}

    def complete():
        last["shot"] = take_shot()
        last["problem"] = first_display_problem(args, last["shot"], scale)
        return last["problem"] is None

    try:
        wait_until("the range window's first display", complete)
    except AssertionError:
        raise AssertionError(last["problem"])
    return last["shot"]


def scenario_start_and_close(args):
    s = Session(args, "1600x900x24")
    try:
        splash = start_window_checks(s)
        s.screenshot("scale1-start-window")
        # The user's pointer may be anywhere: the key goes where the focus is.
        s.xdotool("mousemove", "--sync", 3, 3)
        s.key("space")
        window = range_window_checks(s, splash)
        x, y = s.geometry(window)[:2]
        wait_for_first_display(args, lambda: s.screenshot("scale1-range-window").crop(
            (x, y, x + RANGE_SIZE[0], y + RANGE_SIZE[1])))

        # Load with the mouse, aim both sights at the small target and release the shot: the
        # hole lands on the centre of the large target.
        s.click((x + 96 + 40, y + 520 + 16))
        s.drag((x + 426, y + 322), (x + 426 - 187, y + 322 - 203))
        s.drag((x + 197, y + 235), (x + 197 + 37, y + 235 - 51))
        wait_until("the hole", lambda: shows_picture(
            s.screenshot("scale1-after-shot").crop(
                (x, y, x + RANGE_SIZE[0], y + RANGE_SIZE[1])), picture(args, "hole"), 924, 270))

        close_range_window(s, window)
    finally:
        s.close()


class SessionManager:
    """The test's session manager (session_manager_stub), one step at a time."""

    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True)
        self.address = self.expect_any()

    def expect_any(self):
        ready, _, _ = select.select([self.process.stdout], [], [], WAIT)
        check(ready, "the session manager said nothing")
        line = self.process.stdout.readline().strip()
        check(line, "the session manager ended")
        return line

    def expect(self, word):
        line = self.expect_any()
        check(line == word, "the session manager said %r, not %r" % (line, word))

    def ask(self, command, answer):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        self.expect(answer)

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait()


def scenario_session(args):
    manager = SessionManager(args.session_manager)
    s = Session(args, "1600x900x24", program_env={"SESSION_MANAGER": manager.address})
    try:
        manager.expect("registered")
        r = Range(args, s, "session")
        # A plain save, without logging out, closes nothing: the range window stays, and the
        # next key still loads.
        manager.ask("save", "saved")
        check(s.program.poll() is None, "the program ended on a save")
        check(s.viewable() == [r.window], "the range window went on a save")
        r.load("space")
        # The end of the session closes the program, with status 0.
        manager.ask("shutdown", "died")
        status = s.wait_for_exit()
        check(status == 0, "exit status %d at the end of the session" % status)
    finally:
        s.close()
        manager.close()


def scenario_signals(args):
    for sig, press_start in ((signal.SIGTERM, False), (signal.SIGTERM, True),
                             (signal.SIGINT, True), (signal.SIGHUP, True)):
        s = Session(args, "1600x900x24")
        try:
            splash = start_window_checks(s)
            if press_start:
                s.key("Return")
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
        s.key("space")
        window = range_window_checks(s, splash, scale=2)
        x, y, _, _ = s.geometry(window)
        wait_for_first_display(
            args, lambda: s.screenshot("scale2-range-window").crop(
                (x, y, x + 2430, y + 1124)),
            scale=2)

        # A press lands on the same element as at scale 1: load, then take the ring front sight
        # at a transparent pixel of its rectangle.
        s.click((x + 2 * (96 + 40), y + 2 * (520 + 16)))
        s.drag((x + 2 * 426, y + 2 * 322), (x + 2 * 239, y + 2 * 119))
        s.screenshot("scale2-after-drag")
        close_range_window(s, window)
    finally:
        s.close()

# Aiming and firing ------------------------------------------------------------------------------

TWIPS = 15  # per pixel at scale 1
SIGHT = 2250  # width and height of both sights
RING_START = (6240, 4680)
REAR_START = (2880, 2400)
SMALL_TARGET = (4200, 2400, 720, 720)
LARGE_TARGET = (9840, 0, 8370, 8430)
HIT_FACTOR = 15.05
LOAD_POINT = (96 + 40, 520 + 16)  # middle of Laden
LOAD_BUTTON = (96, 520, 177, 553)
# Where the rear sight is taken: inside its start rectangle but below the front sight's, which
# lies above it and would take the press.
REAR_GRIP = (200, 290)
HOLE_MIDDLE = (251, 253, 254)  # the colour of the hole picture's middle pixel (10, 10)


def centre(left, size):
    return left + size / 2


def hit(front, rear):
    """Centre of the hole, in twips, for sights with these top-left corners (whole twips)."""
    result = []
    for axis in (0, 1):
        ring = round(centre(front[axis], SIGHT))
        diopter = round(centre(rear[axis], SIGHT))
        target = centre(SMALL_TARGET[axis], SMALL_TARGET[axis + 2])
        # Python's round() on a float is to nearest, ties to even, as the shot needs.
        offset = round(((ring - target) + (ring - diopter)) * HIT_FACTOR)
        result.append(centre(LARGE_TARGET[axis], LARGE_TARGET[axis + 2]) + offset)
    return tuple(result)


def pixels(twips):
    left, top = twips
    check(left % TWIPS == 0 and top % TWIPS == 0, "not on a whole pixel: %s" % (twips,))
    return (left // TWIPS, top // TWIPS)


def box(left_top, size):
    return (left_top[0], left_top[1], left_top[0] + size, left_top[1] + size)


def find_holes(shot, hole):
    """Top-left corners of every place where the whole hole picture shows."""
    check(hole.getpixel((10, 10)) == HOLE_MIDDLE + (255,), "the hole picture's middle changed")
    width, height = shot.size
    found = set()
    for index, colour in enumerate(shot.getdata()):
        if colour != HOLE_MIDDLE:
            continue
        left, top = index % width - 10, index // width - 10
        if (left, top) in found or left < 0 or top < 0 or \
                left + hole.width > width or top + hole.height > height:
            continue
        if shows_picture(shot, hole, left, top):
            found.add((left, top))
    return sorted(found)


def darkest(image):
    return min(sum(colour) for colour in image.getdata())


class Range:
    """The range window of one session, loaded, aimed and fired with the mouse."""

    def __init__(self, args, s, name):
        self.args, self.s, self.name = args, s, name
        splash = start_window_checks(s)
        s.key("space")
        self.window = range_window_checks(s, splash)
        self.origin = s.geometry(self.window)[:2]
        first = wait_for_first_display(args, lambda: self.shot("range-before-load"))
        self.background = first.getpixel((20, 20))
        self.pictures = {name: picture(args, name) for name in (
            "ring_front_sight", "rear_sight", "small_target", "pellet", "hole")}
        self.loaded = 0
        self.hits = []  # hole centres in twips, one for each shot

    def shot(self, name):
        """Screenshot of the client area; the file name starts with the scenario's, as
        scenarios may run side by side."""
        x, y = self.origin
        return self.s.screenshot(self.name + "-" + name).crop(
            (x, y, x + RANGE_SIZE[0], y + RANGE_SIZE[1]))

    def wait_for(self, name, what, problems):
        """Screenshots until problems(shot) finds none; the last screenshot is kept as name."""
        found = []

        def settled():
            shot = self.shot(name)
            found[:] = problems(shot)
            return None if found else shot
        try:
            return wait_until(what, settled)
        except AssertionError:
            raise AssertionError("timed out waiting for %s: %s" % (what, "; ".join(found)))

    def point(self, p):
        return (self.origin[0] + p[0], self.origin[1] + p[1])

    def clear_except(self, shot, area, kept):
        """Every pixel of area outside the boxes kept shows the window's background."""
        data = shot.load()
        for y in range(area[1], area[3]):
            for x in range(area[0], area[2]):
                if not any(inside(k, x, y) for k in kept) and data[x, y] != self.background:
                    return False
        return True

    def pellet_problems(self, shot):
        problems = []
        for i in range(5):
            left_top = (192 + 64 * i, 512)
            if i < 5 - self.loaded:
                if not shows_picture(shot, self.pictures["pellet"], *left_top):
                    problems.append("pellet %d not shown" % i)
            elif not uniform(shot, box(left_top, 50), self.background):
                problems.append("pellet %d not hidden" % i)
        return problems

    def load(self, key=None):
        """Loads with a click on Laden, or with a key where the focus is."""
        if key:
            self.s.key(key)
        else:
            self.s.click(self.point(LOAD_POINT))
        self.loaded += 1
        ring = pixels(RING_START)
        small = box(pixels(SMALL_TARGET[:2]), 48)

        def problems(shot):
            result = self.pellet_problems(shot)
            if not shows_picture(shot, self.pictures["ring_front_sight"], *ring):
                result.append("ring front sight not at its start place")
            # The sights of the last shot are gone and the rear sight is hidden: the scene
            # around the small target shows only the small target.
            if not self.clear_except(shot, (150, 90, 400, 330), [small]):
                result.append("a sight left near the small target")
            return result
        return self.wait_for("load-%d" % self.loaded, "load %d" % self.loaded, problems)

    def aim_and_fire(self, front_shift, rear_shift):
        """Puts the front sight's centre front_shift pixels off the small target's centre, the
        rear sight rear_shift pixels off the front sight, and releases the shot."""
        front = tuple(int(centre(SMALL_TARGET[a], SMALL_TARGET[a + 2]) - SIGHT / 2)
                      + TWIPS * front_shift[a] for a in (0, 1))
        rear = tuple(front[a] + TWIPS * rear_shift[a] for a in (0, 1))
        ring_px, rear_px = pixels(front), pixels(rear)
        ring_box = box(ring_px, 150)

        # Dragging by whole pixels moves a sight by whole pixels: its grab point stays under
        # the pointer.
        start_px = pixels(RING_START)
        grip = (start_px[0] + 75, start_px[1] + 75)
        self.s.drag(self.point(grip),
                    self.point((grip[0] + ring_px[0] - start_px[0],
                                grip[1] + ring_px[1] - start_px[1])))

        def aimed(shot):
            result = []
            if not shows_picture(shot, self.pictures["ring_front_sight"], *ring_px):
                result.append("ring front sight not at %s" % (ring_px,))
            if not shows_picture(shot, self.pictures["rear_sight"], *pixels(REAR_START),
                                 covered=ring_box):
                result.append("rear sight not shown at its start place")
            return result
        self.wait_for("shot-%d-aimed" % self.loaded, "the front sight's release", aimed)

        rear_start = pixels(REAR_START)
        check(inside(box(rear_start, 150), *REAR_GRIP) and not inside(ring_box, *REAR_GRIP),
              "the rear sight's grip is not on the rear sight alone")
        self.s.drag(self.point(REAR_GRIP),
                    self.point((REAR_GRIP[0] + rear_px[0] - rear_start[0],
                                REAR_GRIP[1] + rear_px[1] - rear_start[1])))
        self.hits.append(hit(front, rear))
        small = box(pixels(SMALL_TARGET[:2]), 48)

        def fired(shot):
            result = []
            holes = find_holes(shot, self.pictures["hole"])
            if len(holes) != len(self.hits):
                result.append("%d holes shown, not %d" % (len(holes), len(self.hits)))
            # The rear sight has left its start place.
            if not self.clear_except(shot, box(rear_start, 150),
                                     [ring_box, box(rear_px, 150), small]):
                result.append("rear sight still at its start place")
            return result
        shot = self.wait_for("shot-%d" % self.loaded, "the shot of pellet %d" % self.loaded, fired)

        check(shows_picture(shot, self.pictures["ring_front_sight"], *ring_px),
              "ring front sight moved by the shot")
        check(shows_picture(shot, self.pictures["rear_sight"], *rear_px, covered=ring_box),
              "rear sight not at %s after the shot" % (rear_px,))
        self.check_holes(shot)
        return shot

    def check_holes(self, shot):
        """Each hole's centre lies within a pixel of where the shot arithmetic puts it."""
        found = [(left + 10.5, top + 10.5)
                 for left, top in find_holes(shot, self.pictures["hole"])]
        for x, y in self.hits:
            expected = (x / TWIPS, y / TWIPS)
            near = [c for c in found
                    if abs(c[0] - expected[0]) <= 1 and abs(c[1] - expected[1]) <= 1]
            check(len(near) == 1, "hole centres %s; none within a pixel of %.2f,%.2f"
                  % (found, expected[0], expected[1]))
        check(len(found) == len(self.hits), "%d holes shown after %d shots"
              % (len(found), len(self.hits)))


def scenario_keyboard(args):
    s = Session(args, "1600x900x24")
    try:
        # The pointer rests outside every window of the program: keys go where the focus is.
        s.xdotool("mousemove", "--sync", 1599, 899)
        r = Range(args, s, "keyboard")
        # The focus is on Laden: Space loads. Tab goes to Neu and back to Laden.
        r.load("space")
        s.key("Tab")
        s.key("Tab")
        r.load("Return")
        s.key("Tab")
        s.key("space")
        r.loaded = 0
        ring_box = box(pixels(RING_START), 150)
        r.wait_for("new-series", "Neu from the keyboard",
                   lambda shot: r.pellet_problems(shot) + (
                       [] if r.clear_except(shot, ring_box, []) else ["ring front sight shown"]))

        # Back on Laden; five loads, the last one greys Laden while it holds the focus.
        s.key("Tab")
        for key in ("space", "Return", "KP_Enter", "space", "Return"):
            shot = r.load(key)
        greyed = darkest(shot.crop(LOAD_BUTTON))
        check(3 * 128 <= greyed < sum(r.background), "Laden not greyed after the fifth load")
        # The same keys right after the fifth load change nothing: the series and the fifth
        # pellet's sight stay, and that pellet is aimed and fired (the mouse events come after
        # the keys, so the shot shows they were handled).
        for key in ("space", "Return", "KP_Enter"):
            s.key(key)
        r.aim_and_fire((0, 0), (0, 0))
        check(not r.pellet_problems(r.shot("after-keys")), "the series changed after the keys")

        if s.wm:
            check_maximise_and_restore(r)
        close_range_window(s, r.window)
    finally:
        s.close()


def check_maximise_and_restore(r):
    """Maximised by the window manager, the client area shows the same pixels at its top left;
    restored, the same pixels again."""
    s = r.s
    # The pointer out of the way, so that no button shows it hovering.
    s.xdotool("mousemove", "--sync", s.display.screen().width_in_pixels - 1,
              s.display.screen().height_in_pixels - 1)
    before = r.shot("before-maximise")
    maximised = ("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")

    def state_is(on):
        states = s.atoms(r.window, "_NET_WM_STATE")
        return all((m in states) == on for m in maximised)

    for action, on in (("add", True), ("remove", False)):
        subprocess.run(["wmctrl", "-i", "-r", hex(r.window.id), "-b",
                        action + ",maximized_vert,maximized_horz"], env=s.env, check=True)
        # The state is announced before the window has its new size.
        wait_until("the window manager to %s the maximised state" % action,
                   lambda: state_is(on) and
                   (s.geometry(r.window)[2] > RANGE_SIZE[0]) == on)

        def same():
            r.origin = s.geometry(r.window)[:2]
            return list(r.shot("maximised" if on else "restored").getdata()) == \
                list(before.getdata())
        wait_until("the same client area when " + ("maximised" if on else "restored"), same)


def scenario_aim(args):
    s = Session(args, "1600x900x24")
    try:
        r = Range(args, s, "aim")
        r.load()
        # Both sights centred on the small target: the hole lands on the large target's centre.
        r.aim_and_fire((0, 0), (0, 0))
        check(r.hits == [(14025, 4215)], "aimed hit at %s" % (r.hits,))
    finally:
        s.close()


def scenario_series(args):
    s = Session(args, "1600x900x24")
    try:
        r = Range(args, s, "series")
        enabled = r.shot("load-0").crop(LOAD_BUTTON)
        # (front sight off the small target, rear sight off the front sight) in pixels; the
        # holes land 2 to 3 hole widths apart, all on the black.
        for front_shift, rear_shift in (((0, 0), (1, 0)), ((1, 1), (0, 0)),
                                        ((0, -1), (-1, 1)), ((-1, 1), (1, -1)),
                                        ((2, -1), (-1, 1))):
            r.load()
            shot = r.aim_and_fire(front_shift, rear_shift)
        # A rear sight one pixel right of the front sight sends the hole 226 twips left.
        check(r.hits[0] == (13799, 4215), "first hit at %s" % (r.hits[0],))
        check(len(set(r.hits)) == 5, "two hits in one place: %s" % (r.hits,))
        # An enabled caption is drawn near black, a disabled one in a light grey.
        check(darkest(enabled) < 3 * 64, "Laden caption not dark while enabled")
        greyed = darkest(shot.crop(LOAD_BUTTON))
        check(3 * 128 <= greyed < sum(r.background), "Laden not greyed after the fifth load")
        shot.save(os.path.join(args.artifacts, s.prefix + "range-after-series.png"))
    finally:
        s.close()


SCENARIOS = {
    "start-and-close": scenario_start_and_close,
    "keyboard": scenario_keyboard,
    "session": scenario_session,
    "signals": scenario_signals,
    "scale2": scenario_scale2,
    "aim": scenario_aim,
    "series": scenario_series,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--program", required=True)
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--wm", action="store_true", help="run openbox on the X server")
    parser.add_argument("--session-manager", help="the test's session manager, for the session "
                        "scenario")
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
