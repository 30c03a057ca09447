#!/usr/bin/python3
"""Drives Mirator.exe under Wine on an Xvfb server with openbox, with synthetic keys and mouse as
a user would (nothing here focuses a window for the program), and checks window properties and
screenshots.

Usage: mirator_wine_e2e.py SCENARIO --build DIR --program EXE [--faulty EXE] --pictures DIR
                           --artifacts DIR
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image
from Xlib import X, Xatom, display, error, protocol

WAIT = 60.0  # seconds; generous for a loaded CI machine
HERE = os.path.dirname(os.path.abspath(__file__))

SCREEN = (1600, 900)
SPLASH_CLIENT = (1135, 576)
RANGE_CLIENT = (1215, 562)
CAPTION = "Mirator 1.0"
BANNER_AT = (40, 144)  # Image1 in the start window's client area
START_BUTTON = (488, 480, 649, 529)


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
    """One X server with openbox, and one run of a Windows program under Wine on it."""

    def __init__(self, args, program, folder=None, wine_folder=None, screen=SCREEN):
        self.args = args
        self.screen = screen
        # The folder whose Wine prefix runs the program: the build's own unless given.
        self.wine_folder = wine_folder or args.build
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx24" % screen, "-nolisten", "tcp"],
            pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        check(number, "Xvfb gave no display number")
        self.name = ":" + number
        self.display = display.Display(self.name)
        self.root = self.display.screen().root
        self.env = dict(os.environ, DISPLAY=self.name)
        self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until("openbox", lambda: self.root.get_full_property(
            self.atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW) is not None)
        if folder is not None:
            # The program in a folder of the test's choosing, with its sound beside it.
            os.makedirs(folder, exist_ok=True)
            for name in (os.path.basename(program), "schuss.wav"):
                shutil.copy(os.path.join(os.path.dirname(program), name), folder)
            program = os.path.join(folder, os.path.basename(program))
        # Wine names every window's class after the executable.
        self.executable = os.path.basename(program).lower()
        self.program = subprocess.Popen(
            [os.path.join(HERE, "wine_run.sh"), self.wine_folder, program], env=self.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.display.close()
        self.openbox.terminate()
        self.openbox.wait()
        self.xvfb.terminate()
        self.xvfb.wait()

    # Windows ------------------------------------------------------------------------------

    def atom(self, name):
        return self.display.intern_atom(name)

    def windows(self):
        """The program's top-level X windows, wherever the window manager has put them."""
        result = []

        def visit(window):
            try:
                children = window.query_tree().children
            except error.BadWindow:
                return
            for child in children:
                try:
                    wm_class = child.get_wm_class()
                except error.BadWindow:
                    continue
                if wm_class and wm_class[1].lower() == self.executable:
                    result.append(child)
                elif wm_class is None:
                    visit(child)  # a frame of the window manager
        visit(self.root)
        return result

    @staticmethod
    def shown(window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except error.BadWindow:
            return False

    def viewable(self):
        return [w for w in self.windows() if self.shown(w)
                and w.get_geometry().width > 1]

    def title(self, window):
        try:
            prop = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
        except error.BadWindow:
            return ""
        return prop.value.decode() if prop is not None else ""

    def atoms(self, window, name):
        prop = window.get_full_property(self.atom(name), Xatom.ATOM)
        return [self.display.get_atom_name(a) for a in prop.value] if prop is not None else []

    def cardinals(self, window, name):
        prop = window.get_full_property(self.atom(name), Xatom.CARDINAL)
        return list(prop.value) if prop is not None else []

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
        """What a close box or a task manager sends; it reaches the program as WM_CLOSE."""
        protocols = self.atom("WM_PROTOCOLS")
        check(self.atom("WM_DELETE_WINDOW") in window.get_wm_protocols(),
              "the window does not take WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols,
            data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.display.flush()

    def wait_for_keyboard_focus(self, window):
        """Waits until the X server sends keys to the window (or one inside it); only looks."""
        def focused():
            focus = self.display.get_input_focus().focus
            while isinstance(focus, type(self.root)) and focus.id not in (0, self.root.id):
                if focus.id == window.id:
                    return True
                try:
                    focus = focus.query_tree().parent
                except error.BadWindow:
                    return False
            return False
        wait_until("the keyboard focus on the window as it appears", focused)

    def wait_for_exit(self):
        try:
            return self.program.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end")

    # Input and screen ---------------------------------------------------------------------

    def xdotool(self, *words):
        subprocess.run(["xdotool", *map(str, words)], env=self.env, check=True)

    def key(self, name):
        """A key to whatever window has the keyboard focus, as the user's keyboard would."""
        self.xdotool("key", name)

    def drag(self, start, end):
        self.xdotool("mousemove", "--sync", *start)
        self.xdotool("mousedown", 1)
        middle = ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        self.xdotool("mousemove", "--sync", *middle)
        self.xdotool("mousemove", "--sync", *end)
        self.xdotool("mouseup", 1)

    def click(self, point):
        self.xdotool("mousemove", "--sync", *point)
        self.xdotool("click", 1)

    def screenshot(self, name):
        os.makedirs(self.args.artifacts, exist_ok=True)
        path = os.path.join(self.args.artifacts, "wine-" + name + ".png")
        subprocess.run(["import", "-display", self.name, "-window", "root", path], check=True)
        return Image.open(path).convert("RGB")


def picture(args, name):
    return Image.open(os.path.join(args.pictures, name + ".png")).convert("RGBA")


def shows_picture(shot, picture_image, left, top, covered=None):
    """Every opaque pixel of the picture is on the screenshot; pixels inside the box covered
    (left, top, right, bottom) are not looked at."""
    width, height = picture_image.size
    pixels = picture_image.load()
    screen = shot.load()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixels[x, y]
            if a == 0 or (covered and inside(covered, left + x, top + y)):
                continue
            if screen[left + x, top + y] != (r, g, b):
                return False
    return True


def inside(box, x, y):
    return box[0] <= x < box[2] and box[1] <= y < box[3]


def uniform(shot, box, colour):
    return set(shot.crop(box).getdata()) == {colour}


def darkest(image):
    return min(sum(colour) for colour in image.getdata())


# The two windows ----------------------------------------------------------------------------

def start_window(s):
    """The start window: the only window, centred, without title bar or taskbar button, its
    client area exactly 1135 x 576 with the banner in its place. Returns the window and the
    screen position of its client area."""
    splash = s.wait_for_window("the start window", lambda w: s.title(w) != CAPTION)
    check(len(s.viewable()) == 1, "more than one window at start")
    x, y, width, height = s.geometry(splash)
    # The dialog frame is drawn by the program, the same on every side.
    frame = (width - SPLASH_CLIENT[0]) // 2
    check(width - 2 * frame == SPLASH_CLIENT[0] and height - 2 * frame == SPLASH_CLIENT[1],
          "start window %dx%d is not a 1135x576 client area in an even frame" % (width, height))
    check(abs(2 * x + width - SCREEN[0]) <= 1 and abs(2 * y + height - SCREEN[1]) <= 1,
          "start window not centred: %d,%d %dx%d" % (x, y, width, height))
    check("_NET_WM_STATE_SKIP_TASKBAR" in s.atoms(splash, "_NET_WM_STATE"),
          "start window has a taskbar entry")
    hints = splash.get_full_property(s.atom("_MOTIF_WM_HINTS"), s.atom("_MOTIF_WM_HINTS"))
    check(hints is not None and hints.value[0] & 2 and hints.value[2] == 0,
          "start window asks for a title bar")
    check(s.title(splash) == "", "start window has a caption")
    client = (x + frame, y + frame)
    banner = picture(s.args, "banner")
    wait_until("the banner", lambda: shows_picture(
        s.screenshot("start-window"), banner, client[0] + BANNER_AT[0], client[1] + BANNER_AT[1]))
    return splash, client


def range_window(s, splash):
    """The range window after Start: the only window shown, with title bar and taskbar entry,
    its client area 1215 x 562."""
    window = s.wait_for_window("the range window", lambda w: s.title(w) == CAPTION)
    wait_until("the start window to hide", lambda: not s.shown(splash))
    check(s.viewable() == [window], "the range window is not the only window shown")
    _, _, width, height = s.geometry(window)
    check((width, height) == RANGE_CLIENT, "range window client size %dx%d" % (width, height))
    check("_NET_WM_STATE_SKIP_TASKBAR" not in s.atoms(window, "_NET_WM_STATE"),
          "range window has no taskbar entry")
    extents = wait_until("the range window's frame", lambda: s.cardinals(
        window, "_NET_FRAME_EXTENTS"))
    check(extents[2] > extents[3], "range window has no title bar: frame %s" % (extents,))
    types = s.atoms(window, "_NET_WM_WINDOW_TYPE")
    check(types == ["_NET_WM_WINDOW_TYPE_NORMAL"], "range window type %s" % (types,))
    return window


# Aiming and firing ------------------------------------------------------------------------------

TWIPS = 15
SIGHT = 2250
RING_START = (6240, 4680)
REAR_START = (2880, 2400)
SMALL_TARGET = (4200, 2400, 720, 720)
LARGE_TARGET = (9840, 0, 8370, 8430)
HIT_FACTOR = 15.05
LOAD_POINT = (96 + 40, 520 + 16)  # middle of Laden
LOAD_CAPTION = (96 + 4, 520 + 4, 177 - 4, 553 - 4)  # inside the button's 3D border
REAR_GRIP = (200, 290)  # on the rear sight at its start place, clear of the front sight
HOLE_MIDDLE = (251, 253, 254)


def centre(left, size):
    return left + size / 2


def hit(front, rear):
    """Centre of the hole in twips for sights with these top-left corners (whole twips)."""
    result = []
    for axis in (0, 1):
        ring = round(centre(front[axis], SIGHT))
        diopter = round(centre(rear[axis], SIGHT))
        target = centre(SMALL_TARGET[axis], SMALL_TARGET[axis + 2])
        offset = round(((ring - target) + (ring - diopter)) * HIT_FACTOR)
        result.append(centre(LARGE_TARGET[axis], LARGE_TARGET[axis + 2]) + offset)
    return tuple(result)


def pixels(twips):
    check(twips[0] % TWIPS == 0 and twips[1] % TWIPS == 0, "not a whole pixel: %s" % (twips,))
    return (twips[0] // TWIPS, twips[1] // TWIPS)


def box(left_top, size):
    return (left_top[0], left_top[1], left_top[0] + size, left_top[1] + size)


def find_holes(shot, hole):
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


class Range:
    """The range window of one session, loaded, aimed and fired with the mouse."""

    def __init__(self, s):
        self.s = s
        splash, _ = start_window(s)
        # Start by the keyboard, where the focus is as the window appears.
        s.wait_for_keyboard_focus(splash)
        s.key("space")
        self.window = range_window(s, splash)
        self.origin = s.geometry(self.window)[:2]
        self.pictures = {name: picture(s.args, name) for name in (
            "ring_front_sight", "rear_sight", "small_target", "pellet", "hole", "large_target")}
        self.loaded = 0
        self.hits = []
        first = self.wait_for("range-window", "the first display", self.first_display_problems)
        self.background = first.getpixel((20, 20))

    def shot(self, name):
        x, y = self.origin
        return self.s.screenshot(name).crop((x, y, x + RANGE_CLIENT[0], y + RANGE_CLIENT[1]))

    def wait_for(self, name, what, problems):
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

    def first_display_problems(self, shot):
        problems = self.pellet_problems(shot)
        if not shows_picture(shot, self.pictures["small_target"], 280, 160):
            problems.append("small target not shown")
        if not shows_picture(shot, self.pictures["large_target"], 656, 0):
            problems.append("large target not shown")
        background = shot.getpixel((20, 20))
        for name, area in (("rear sight", (136, 192, 270, 342)),
                           ("ring front sight", (408, 312, 566, 462)),
                           ("holes", (632, 440, 653, 557))):
            if not uniform(shot, area, background):
                problems.append(name + " shown at start")
        return problems

    def clear_except(self, shot, area, kept):
        data = shot.load()
        for y in range(area[1], area[3]):
            for x in range(area[0], area[2]):
                if not any(inside(k, x, y) for k in kept) and data[x, y] != self.background:
                    return False
        return True

    def pellet_problems(self, shot):
        problems = []
        background = shot.getpixel((20, 20))
        for i in range(5):
            left_top = (192 + 64 * i, 512)
            if i < 5 - self.loaded:
                if not shows_picture(shot, self.pictures["pellet"], *left_top):
                    problems.append("pellet %d not shown" % i)
            elif not uniform(shot, box(left_top, 50), background):
                problems.append("pellet %d not hidden" % i)
        return problems

    def load(self):
        self.s.click(self.point(LOAD_POINT))
        self.loaded += 1
        ring = pixels(RING_START)
        small = box(pixels(SMALL_TARGET[:2]), 48)

        def problems(shot):
            result = self.pellet_problems(shot)
            if not shows_picture(shot, self.pictures["ring_front_sight"], *ring):
                result.append("ring front sight not at its start place")
            if not self.clear_except(shot, (150, 90, 400, 330), [small]):
                result.append("a sight left near the small target")
            return result
        return self.wait_for("load-%d" % self.loaded, "load %d" % self.loaded, problems)

    def aim_and_fire(self, front_shift, rear_shift):
        """Puts the front sight's centre front_shift pixels off the small target's centre and
        the rear sight rear_shift pixels off the front sight, and releases the shot."""
        front = tuple(int(centre(SMALL_TARGET[a], SMALL_TARGET[a + 2]) - SIGHT / 2)
                      + TWIPS * front_shift[a] for a in (0, 1))
        rear = tuple(front[a] + TWIPS * rear_shift[a] for a in (0, 1))
        ring_px, rear_px = pixels(front), pixels(rear)
        ring_box = box(ring_px, 150)
        start_px = pixels(RING_START)
        grip = (start_px[0] + 75, start_px[1] + 75)
        self.s.drag(self.point(grip), self.point((grip[0] + ring_px[0] - start_px[0],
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
        self.s.drag(self.point(REAR_GRIP),
                    self.point((REAR_GRIP[0] + rear_px[0] - rear_start[0],
                                REAR_GRIP[1] + rear_px[1] - rear_start[1])))
        self.hits.append(hit(front, rear))
        self.last_aim = (front, rear)
        small = box(pixels(SMALL_TARGET[:2]), 48)

        def fired(shot):
            result = []
            holes = find_holes(shot, self.pictures["hole"])
            if len(holes) != len(self.hits):
                result.append("%d holes shown, not %d" % (len(holes), len(self.hits)))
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

    def hole_problems(self, shot):
        """Each hole's centre lies within a pixel of where the shot arithmetic puts it."""
        found = [(left + 10.5, top + 10.5)
                 for left, top in find_holes(shot, self.pictures["hole"])]
        problems = []
        for x, y in self.hits:
            expected = (x / TWIPS, y / TWIPS)
            near = [c for c in found
                    if abs(c[0] - expected[0]) <= 1 and abs(c[1] - expected[1]) <= 1]
            if len(near) != 1:
                problems.append("hole centres %s; none within a pixel of %.2f,%.2f"
                                % (found, expected[0], expected[1]))
        if len(found) != len(self.hits):
            problems.append("%d holes shown after %d shots" % (len(found), len(self.hits)))
        return problems

    def check_holes(self, shot):
        problems = self.hole_problems(shot)
        check(not problems, "; ".join(problems))


# Scenarios ----------------------------------------------------------------------------------

def scenario_start_and_close(args):
    """Start by Space, then the range window's close request: status 0."""
    s = Session(args, args.program)
    try:
        splash, client = start_window(s)
        shot = s.screenshot("start-window")
        start = shot.crop(tuple(v + client[i % 2] for i, v in enumerate(START_BUTTON)))
        check(darkest(start) < 3 * 64, "Start caption not drawn")
        s.wait_for_keyboard_focus(splash)
        s.key("space")
        window = range_window(s, splash)
        s.send_delete_window(window)
        status = s.wait_for_exit()
        check(status == 0, "exit status %d after the close request" % status)
    finally:
        s.close()


def scenario_splash_closed(args):
    """The system closes the start window before Start: the program ends with status 0."""
    s = Session(args, args.program)
    try:
        splash, _ = start_window(s)
        s.send_delete_window(splash)
        status = s.wait_for_exit()
        check(status == 0, "exit status %d after closing the start window" % status)
        check(not s.windows() or not s.viewable(), "a window left")
    finally:
        s.close()


def scenario_series(args):
    """A whole series aimed with the mouse from a folder whose name no ANSI code page holds,
    the fifth pellet, a key after it, Neu by Tab and Space, and the close request."""
    folder = tempfile.mkdtemp(prefix="mirator-")
    s = Session(args, args.program, folder=os.path.join(folder, "Schießstand Ω 射击"))
    try:
        r = Range(s)
        enabled = r.shot("series-load-0").crop(LOAD_CAPTION)
        shot = None
        for front_shift, rear_shift in (((0, 0), (1, 0)), ((1, 1), (0, 0)),
                                        ((0, -1), (-1, 1)), ((-1, 1), (1, -1)),
                                        ((2, -1), (-1, 1))):
            r.load()
            if r.loaded == 5:
                # Laden is greyed; a key right after the fifth load changes nothing.
                s.wait_for_keyboard_focus(r.window)
                s.key("space")
                s.key("Return")
            shot = r.aim_and_fire(front_shift, rear_shift)
        check(r.hits[0] == (13799, 4215), "first hit at %s" % (r.hits[0],))
        check(darkest(enabled) < 3 * 64, "Laden caption not dark while enabled")
        greyed = darkest(shot.crop(LOAD_CAPTION))
        check(3 * 128 <= greyed < sum(r.background), "Laden not greyed after the fifth load")
        shot.save(os.path.join(args.artifacts, "wine-range-after-series.png"))

        # The fifth pellet may be fired again: the rear sight taken at its left edge, clear of
        # the front sight one pixel to its right, moves the same hole.
        front, rear = r.last_aim
        rear_px = pixels(rear)
        press = (rear_px[0], rear_px[1] + 75)
        s.drag(r.point(press), r.point((press[0] + 10, press[1])))
        r.hits[-1] = hit(front, (rear[0] + 10 * TWIPS, rear[1]))
        moved = r.wait_for("series-refire", "the fifth hole to move", r.hole_problems)
        check(darkest(moved.crop(LOAD_CAPTION)) == greyed, "Laden changed after a release")

        # Neu, reached by Tab past the greyed Laden and pressed by Space: all holes gone, the
        # pellets back, Laden enabled again.
        s.key("Tab")
        s.key("space")
        r.loaded = 0
        r.hits = []

        def fresh(shot):
            result = r.pellet_problems(shot)
            if find_holes(shot, r.pictures["hole"]):
                result.append("holes left after Neu")
            if darkest(shot.crop(LOAD_CAPTION)) >= 3 * 64:
                result.append("Laden still greyed")
            return result
        r.wait_for("series-neu", "a new series", fresh)
        r.load()
        r.aim_and_fire((0, 0), (0, 0))
        check(r.hits == [(14025, 4215)], "aimed hit at %s" % (r.hits,))

        s.send_delete_window(r.window)
        status = s.wait_for_exit()
        check(status == 0, "exit status %d after the close request" % status)
    finally:
        s.close()
        shutil.rmtree(folder, ignore_errors=True)


def scenario_error_box(args):
    """A run-time error in the shot: a message box with its text, then a non-zero status."""
    check(args.faulty, "--faulty is needed")
    s = Session(args, args.faulty)
    try:
        r = Range(s)
        r.load()
        start_px = pixels(RING_START)
        grip = (start_px[0] + 75, start_px[1] + 75)
        s.drag(r.point(grip), r.point((grip[0] - 10, grip[1] - 10)))
        s.drag(r.point(REAR_GRIP), r.point((REAR_GRIP[0] + 5, REAR_GRIP[1])))
        box_window = s.wait_for_window(
            "the error box", lambda w: w.id != r.window.id and s.title(w) == CAPTION)
        s.screenshot("error-box")
        check(s.program.poll() is None, "the program ended before the box was answered")
        # The box has the focus; Enter answers it.
        s.key("Return")
        wait_until("the box to go", lambda: not s.shown(box_window))
        status = s.wait_for_exit()
        check(status != 0, "exit status 0 after a run-time error")
    finally:
        s.close()


def scenario_dpi144(args):
    """At 144 dpi every measure in twips becomes 1.5 times as many pixels: the windows grow, and
    a shot aimed with the mouse lands where the arithmetic puts it."""
    dpi = 144
    folder = os.path.join(args.build, "wine-144dpi")
    os.makedirs(folder, exist_ok=True)
    subprocess.run([os.path.join(HERE, "wine_prefix.sh"), folder, str(dpi)], check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)

    def px(twips):
        # Nearest, ties to even, as the program rounds; Python's round() does the same.
        return round(twips * dpi / 1440)

    s = Session(args, args.program, wine_folder=folder, screen=(2600, 1400))
    try:
        splash = s.wait_for_window("the start window", lambda w: s.title(w) != CAPTION)
        x, y, width, height = s.geometry(splash)
        frame = (width - px(17025)) // 2
        check(width - 2 * frame == px(17025) and height - 2 * frame == px(8640),
              "start window %dx%d at %d dpi" % (width, height, dpi))
        check(abs(2 * x + width - s.screen[0]) <= 1 and abs(2 * y + height - s.screen[1]) <= 1,
              "start window not centred at %d dpi" % dpi)
        s.wait_for_keyboard_focus(splash)
        s.key("space")
        window = s.wait_for_window("the range window", lambda w: s.title(w) == CAPTION)
        ox, oy, width, height = s.geometry(window)
        check((width, height) == (px(18225), px(8430)),
              "range window client %dx%d at %d dpi" % (width, height, dpi))

        def point(twips_x, twips_y):
            return (ox + px(twips_x), oy + px(twips_y))

        s.click(point(1440 + 600, 7800 + 240))  # Laden
        # One pixel is 10 twips: the front sight 5 twips right of and below the small target's
        # centre, the rear sight on the front sight.
        grip = (RING_START[0] + 1125, RING_START[1] + 1125)
        front = (3440, 1640)
        s.drag(point(*grip), point(grip[0] + front[0] - RING_START[0],
                                   grip[1] + front[1] - RING_START[1]))
        rear_grip = (REAR_START[0] + 300, REAR_START[1] + 2000)  # clear of the front sight
        s.drag(point(*rear_grip), point(rear_grip[0] + front[0] - REAR_START[0],
                                        rear_grip[1] + front[1] - REAR_START[1]))
        centre_twips = hit(front, front)
        check(centre_twips == (14100, 4290), "aimed hit at %s" % (centre_twips,))
        expected = (ox + px(centre_twips[0]), oy + px(centre_twips[1]))

        def hole_there():
            shot = s.screenshot("dpi144-shot")
            return any(shot.getpixel((expected[0] + dx, expected[1] + dy)) == HOLE_MIDDLE
                       for dx in range(-2, 3) for dy in range(-2, 3))
        wait_until("the hole at %s" % (expected,), hole_there)
        s.send_delete_window(window)
        status = s.wait_for_exit()
        check(status == 0, "exit status %d after the close request" % status)
    finally:
        s.close()
        subprocess.run(["/bin/sh", "-c", '. "$0/wine_env.sh" "$1" && wineserver -k',
                        HERE, folder], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


SCENARIOS = {
    "dpi144": scenario_dpi144,
    "start-and-close": scenario_start_and_close,
    "splash-closed": scenario_splash_closed,
    "series": scenario_series,
    "error-box": scenario_error_box,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--build", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--faulty")
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    try:
        SCENARIOS[args.scenario](args)
    except AssertionError as failure:
        print("FAILED: %s: %s" % (args.scenario, failure))
        return 1
    print("passed: " + args.scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
