"""What every end-to-end driver needs to run a program on an X server of its own (Xvfb), with or
without the openbox window manager, and to look at it and use it as a user would: its top-level
windows and their properties, keys and mouse through xdotool, screenshots and the pictures on them.
Nothing here focuses or activates a window for the program.

The drivers import it by path: sys.path.insert(0, <tests>/common).
"""

import argparse
import os
import shutil
import subprocess
import tempfile
import time

from PIL import Image
from Xlib import X, Xatom, display, error, protocol

WAIT = 60.0  # seconds; generous for a loaded CI machine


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


# Servers ------------------------------------------------------------------------------------

def start_xvfb(screen):
    """Starts Xvfb with one screen of screen = (width, height) at 24 bits; returns the process
    and the display's name once it accepts clients."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % tuple(screen),
         "-nolisten", "tcp"],
        pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    check(number, "Xvfb gave no display number")
    return xvfb, ":" + number


def stop(process):
    if process is not None and process.poll() is None:
        process.terminate()
        process.wait()


class WindowManager:
    """openbox as Debian configures it for every user (a HOME of its own, so no user's settings
    apply), started on a display and waited for until it manages the screen."""

    def __init__(self, session):
        self.home = tempfile.mkdtemp(prefix="mirator-openbox-")
        env = dict(os.environ, DISPLAY=session.name, HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"))
        # openbox names itself on the root before it has set itself up; a window mapped in
        # between may never be managed. It runs the startup command once it is ready.
        ready = os.path.join(self.home, "ready")
        self.process = subprocess.Popen(
            ["openbox", "--sm-disable", "--startup", "touch " + ready], env=env,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def managing():
            check(self.process.poll() is None, "openbox ended at start")
            return os.path.exists(ready) and session.window_manager_window() is not None
        wait_until("openbox to manage the screen", managing)

    def close(self):
        stop(self.process)
        shutil.rmtree(self.home, ignore_errors=True)


class XSession:
    """One X server, with openbox if wm, and one run of a program on it, started by
    start_program. A driver says which top-level windows are the program's (owns) and how its
    screenshots are named (shot_prefix)."""

    shot_prefix = ""

    def __init__(self, args, screen, wm):
        self.args = args
        self.screen = tuple(screen)
        self.wm = wm
        self.window_manager = None
        self.program = None
        self.xvfb, self.name = start_xvfb(self.screen)
        try:
            self.display = display.Display(self.name)
            self.root = self.display.screen().root
            self.env = dict(os.environ, DISPLAY=self.name)
            if wm:
                self.window_manager = WindowManager(self)
        except BaseException:
            self.close()
            raise

    def start_program(self, words, env=None):
        self.program = subprocess.Popen(words, env=env or self.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        if self.window_manager is not None:
            self.window_manager.close()
        if getattr(self, "display", None) is not None:
            self.display.close()
        stop(self.xvfb)

    # Windows ------------------------------------------------------------------------------

    def atom(self, name):
        return self.display.intern_atom(name)

    def owns(self, window):
        """Whether the window is one of the program's top-level windows."""
        raise NotImplementedError

    def windows(self):
        """Top-level (client) windows of the program, shown or not. Without a window manager
        they are children of the root; a reparenting one puts them inside its frames, so the
        whole tree is searched."""
        result = []
        pending = [self.root]
        while pending:
            try:
                children = pending.pop().query_tree().children
            except error.BadWindow:
                continue
            for window in children:
                try:
                    mine = self.owns(window)
                except error.BadWindow:
                    continue  # gone since the tree was read: the start window is destroyed
                if mine:
                    result.append(window)
                else:
                    pending.append(window)
        return result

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
        extents = self.cardinals(window, "_NET_FRAME_EXTENTS")
        return tuple(extents) if extents else (0, 0, 0, 0)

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
            while focus.id not in (0, self.root.id):
                if focus.id == window.id:
                    return True
                focus = focus.query_tree().parent
        except error.BadWindow:
            return False
        return False

    def wait_for_keyboard_focus(self, window):
        """Waits until the X server sends keys to the window (or one inside it); only looks."""
        wait_until("the keyboard focus on the window as it appears",
                   lambda: self.has_focus(window))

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
        """(x, y, width, height) of the window's own area, x and y on the screen."""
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
        """What a close box or a task manager sends (WM_DELETE_WINDOW)."""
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

    def drag(self, start, end, via=()):
        """Drags with the left button from start to end, through the points via."""
        self.xdotool("mousemove", "--sync", *start)
        self.xdotool("mousedown", 1)
        for point in (*via, end):
            self.xdotool("mousemove", "--sync", *point)
        self.xdotool("mouseup", 1)

    def click(self, point):
        self.xdotool("mousemove", "--sync", *point)
        self.xdotool("click", 1)

    def screenshot(self, name):
        """The whole screen, kept as a PNG among the artifacts."""
        os.makedirs(self.args.artifacts, exist_ok=True)
        path = os.path.join(self.args.artifacts, self.shot_prefix + name + ".png")
        subprocess.run(["import", "-display", self.name, "-window", "root", path], check=True)
        return Image.open(path).convert("RGB")


# Pictures on screenshots ----------------------------------------------------------------------

def picture(args, name):
    return Image.open(os.path.join(args.pictures, name + ".png")).convert("RGBA")


def inside(box, x, y):
    return box[0] <= x < box[2] and box[1] <= y < box[3]


def shows_picture(shot, picture_image, left, top, scale=1, covered=None):
    """Every opaque pixel of the picture is on the screenshot, each as a scale x scale block,
    the picture's top-left corner at screen pixel (left, top); screen pixels inside the box
    covered (left, top, right, bottom) are not looked at."""
    pixels = picture_image.load()
    screen = shot.load()
    for y in range(picture_image.height):
        for x in range(picture_image.width):
            r, g, b, a = pixels[x, y]
            if a == 0:
                continue
            if covered and inside(covered, left + scale * x, top + scale * y):
                continue
            for dy in range(scale):
                for dx in range(scale):
                    if screen[left + scale * x + dx, top + scale * y + dy] != (r, g, b):
                        return False
    return True


def find_picture(shot, picture_image, key, scale=1):
    """Top-left corners, in screen pixels, of every place where the whole picture shows, each
    pixel as a scale x scale block. key is the picture's pixel that is looked for first; it must
    be opaque and rare on the screen."""
    colour = picture_image.getpixel(key)
    check(colour[3] == 255, "the key pixel %s of the picture is not opaque" % (key,))
    colour = colour[:3]
    width, height = shot.size
    span_x, span_y = scale * picture_image.width, scale * picture_image.height
    found = set()
    for index, pixel in enumerate(shot.getdata()):
        if pixel != colour:
            continue
        for dx in range(scale):
            for dy in range(scale):
                left = index % width - scale * key[0] - dx
                top = index // width - scale * key[1] - dy
                if (left, top) in found or left < 0 or top < 0 or \
                        left + span_x > width or top + span_y > height:
                    continue
                if shows_picture(shot, picture_image, left, top, scale):
                    found.add((left, top))
    return sorted(found)


def uniform(shot, box, colour):
    return set(shot.crop(box).getdata()) == {colour}


def darkest(image):
    return min(sum(colour) for colour in image.getdata())


# Running ------------------------------------------------------------------------------------

def run_scenario(scenarios, add_arguments):
    """The command line of a driver: a scenario's name, the program, the folder of the
    pictures, the folder for screenshots, and the options add_arguments(parser) declares.
    Prints the outcome; returns the exit status."""
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(scenarios))
    parser.add_argument("--program", required=True)
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--artifacts", required=True)
    add_arguments(parser)
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    try:
        scenarios[args.scenario](args)
    except AssertionError as failure:
        print("FAILED: %s: %s" % (args.scenario, failure))
        return 1
    print("passed: " + args.scenario)
    return 0
