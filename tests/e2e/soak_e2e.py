#!/usr/bin/python3
"""A storm of random input on the real program: mouse moves, presses and releases of every button
across the range window, its buttons and its sights, the keys Space, Return and Tab, quick series
of shots, and maximise and restore. The same seed gives the same storm. With --mid-drag, holds are
also broken off the ways a user meets: Space on the focused button during a drag, another
program's window taking the focus during a drag, a double-click on the title bar that maximises
the window under the pointer; after each, a press and release on bare ground fires nothing. And
a press on the greyed Laden over the rear sight takes no sight.

Checked at intervals: the program is alive, shows its range window and no other window, its
resident size stays within a bound, and the pellets shown agree with Laden (enabled while a pellet
is left). At the end Neu shows exactly the picture of a fresh series, the program has printed
nothing, and a close request ends it with status 0.

The program is the Linux one, or with --wine-build Mirator.exe under that build's Wine prefix.

Usage: soak_e2e.py --program PATH --pictures DIR --artifacts DIR [--wm] [--seed N] [--events N]
                   [--mid-drag] [--wine-build DIR]
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops
from Xlib import X, XK, protocol
from Xlib.ext import xtest

from mirator_e2e import SCREEN, Session, first_display_problem
from range_driver import CAPTION, RANGE_SIZE, find_holes
from xsession import WAIT, check, darkest, picture, shows_picture, wait_until

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

EVENTS = 20000
CHUNK = 50  # events sent at once
CHECK_EVERY = 1000  # events between two looks at the program
RATE = 400.0  # events a second at most: a very quick user, with bursts inside each chunk
MIB = 1024 * 1024
# Over the resident size after the first shot and a maximise: every shot keeping a few KiB, or a
# window surface kept for each resize, goes past it long before the storm ends.
RSS_ALLOWANCE = 6 * MIB

# Places in the range window's client area, in pixels.
NEU = (8, 520, 89, 553)
LADEN = (96, 520, 177, 553)
RING_GRIP = (416 + 75, 312 + 75)  # middle of the ring front sight at its start place
REAR_GRIP = (200, 290)  # on the rear sight at its start place, outside the front sight
GROUND = (100, 420)  # bare ground: no element, no button
# The front sight placed half way between the small target and the rear sight at its start place:
# a shot from the rear sight near its start place lands on the large target, where it shows.
AIMED_RING = (215, 134)
AIMED_RING_BOX = (215, 134, 365, 284)
HOT_BOXES = (
    NEU, LADEN,
    (416, 312, 566, 462),  # ring front sight at its start place
    (192, 160, 342, 310),  # rear sight at its start place
    (192, 512, 512, 562),  # the pellets
    (280, 160, 328, 208),  # small target
    (656, 0, 1215, 562),  # large target
    (0, 440, 200, 562),  # under and around the buttons
)
BUTTONS = (1, 1, 1, 1, 2, 3, 3)  # left most often, then right, then middle
KEYS = ("space", "Return", "Tab")
HAND = 0.02  # seconds a hand holds a push button, and rests on it after letting go
WM_PRESS = 0.005  # seconds after a press before the next event, under openbox


def middle(box):
    return ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)


def resident_size(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no resident size for the program")


def inset(box, by):
    return (box[0] + by, box[1] + by, box[2] - by, box[3] - by)


class LinuxProgram:
    """The Linux program, its console output kept: in normal use it prints nothing. A desktop
    session gives each user a runtime folder; without one Qt says so."""

    def __init__(self, args, folder):
        self.stderr_path = os.path.join(folder, "stderr")
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        wrapper = os.path.join(folder, "mirator")
        with open(wrapper, "w") as f:
            f.write('#!/bin/sh\nXDG_RUNTIME_DIR="%s" exec "%s" 2>"%s"\n'
                    % (runtime, os.path.abspath(args.program), self.stderr_path))
        os.chmod(wrapper, 0o755)
        program_args = argparse.Namespace(**vars(args))
        program_args.program = wrapper
        self.session = Session(program_args, SCREEN, wm=args.wm)

    rss_allowance = RSS_ALLOWANCE

    def pid(self):
        return self.session.program.pid

    def first_shot_settled(self, soak):
        # The first shot loads the sound module.
        with open("/proc/%d/maps" % self.pid()) as maps:
            return "mirator-sound.so" in maps.read()


class WineProgram:
    """Mirator.exe under the build's Wine prefix and its running Wine server, its console output
    kept: with Wine's own messages off it prints nothing either."""

    def __init__(self, args, folder):
        sys.path.insert(0, os.path.join(TESTS, "windows"))
        import mirator_wine_e2e
        self.stderr_path = os.path.join(folder, "stderr")
        stderr_path = self.stderr_path

        class KeptOutput(mirator_wine_e2e.Session):
            def start_program(self, words, env=None):
                super().start_program(["/bin/sh", "-c", 'exec "$@" 2>"$0"', stderr_path] + words,
                                      env)
        wine_args = argparse.Namespace(**vars(args))
        wine_args.build = args.wine_build
        self.session = KeptOutput(wine_args, args.program, screen=SCREEN)

    # Wine keeps a maximised window's surface a while after the window is restored, at times
    # twice: its resident size swings by that much.
    rss_allowance = 2 * RSS_ALLOWANCE

    def pid(self):
        # The shell and Wine's loader exec one another: the process started is Mirator.exe.
        return self.session.program.pid

    def first_shot_settled(self, soak):
        # Nothing is loaded for a shot: the sound calls are linked in, and the prefix has no
        # sound device. The window drawn fresh after Neu shows that the shot was handled.
        return True


class Soak:
    def __init__(self, args, setup):
        self.args = args
        self.setup = setup
        self.rng = random.Random(args.seed)
        self.folder = tempfile.mkdtemp(prefix="mirator-soak-")
        self.target = (WineProgram if args.wine_build else LinuxProgram)(args, self.folder)
        self.stderr_path = self.target.stderr_path
        self.s = self.target.session
        self.d = self.s.display
        self.held = []  # mouse buttons held, in the order pressed
        self.maximised = False
        self.sent = 0
        self.started = time.monotonic()
        self.pellet = picture(args, "pellet")
        self.hole = picture(args, "hole")
        self.rear_sight = picture(args, "rear_sight")
        self.episodes = 0

    def close(self):
        self.s.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    # Input ------------------------------------------------------------------------------

    def move(self, point):
        x, y = self.client[0] + point[0], self.client[1] + point[1]
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.sent += 1

    def press(self, button):
        xtest.fake_input(self.d, X.ButtonPress, button)
        self.held.append(button)
        self.sent += 1
        if self.s.wm:
            # Openbox takes each press first, for its click to focus, and hands it on; what
            # follows within that moment reaches the program out of place, which no hand does.
            self.d.sync()
            time.sleep(WM_PRESS)

    def release(self, button):
        xtest.fake_input(self.d, X.ButtonRelease, button)
        self.held.remove(button)
        self.sent += 1

    def key(self, name, down=True, up=True):
        code = self.d.keysym_to_keycode(XK.string_to_keysym(name))
        if down:
            xtest.fake_input(self.d, X.KeyPress, code)
            self.sent += 1
        if up:
            xtest.fake_input(self.d, X.KeyRelease, code)
            self.sent += 1

    def click(self, point, button=1):
        self.move(point)
        self.press(button)
        self.release(button)

    def click_button(self, box):
        """Clicks a push button as a hand does, holding it a moment and resting there a moment
        after: under openbox a release followed within a millisecond by a move elsewhere can
        lose the click."""
        self.move(middle(box))
        self.press(1)
        self.d.sync()
        time.sleep(HAND)
        self.release(1)
        self.d.sync()
        time.sleep(HAND)

    def release_all(self):
        for button in list(self.held):
            self.release(button)

    def flush(self):
        """Sends what is queued, no faster than RATE events a second."""
        self.d.sync()
        ahead = self.sent / RATE - (time.monotonic() - self.started)
        if ahead > 0:
            time.sleep(ahead)

    def set_maximised(self, maximised):
        """Maximises or restores the range window as a window manager's button does; on a bare
        server, where nothing answers the request, the window is resized the same way."""
        self.release_all()
        self.flush()
        state = self.s.atom("_NET_WM_STATE")
        if self.s.wm:
            event = protocol.event.ClientMessage(
                window=self.window, client_type=state,
                data=(32, [1 if maximised else 0, self.s.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                           self.s.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0]))
            self.s.root.send_event(
                event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        else:
            screen = self.d.screen()
            width, height = ((screen.width_in_pixels, screen.height_in_pixels) if maximised
                             else RANGE_SIZE)
            self.window.configure(x=0, y=0, width=width, height=height)
        self.sent += 1
        self.maximised = maximised
        self.d.sync()

        # The next pointer positions must lie inside the client area as it now is.
        def settled():
            geometry = self.s.geometry(self.window)
            size = tuple(geometry[2:])
            return geometry if (size != RANGE_SIZE) == maximised else None
        self.client = wait_until("the range window to be %s" %
                                 ("maximised" if maximised else "restored"), settled)
        if maximised:
            self.maximised_client = self.client

    # The storm ----------------------------------------------------------------------------

    def point(self):
        """Anywhere in the client area, or more often on a place where something happens."""
        width, height = self.client[2], self.client[3]
        if self.rng.random() < 0.4:
            return (self.rng.randrange(width), self.rng.randrange(height))
        box = self.rng.choice(HOT_BOXES)
        return (self.rng.randrange(box[0], box[2]), self.rng.randrange(box[1], box[3]))

    def burst(self):
        """Load, take the front sight and let it go, then fire a quick series of shots; often a
        new series first, as Laden is greyed after the fifth load."""
        self.release_all()
        if self.rng.random() < 0.5:
            self.click_button(NEU)
        self.click_button(LADEN)
        self.click(RING_GRIP, self.rng.choice(BUTTONS))
        for _ in range(self.rng.randrange(1, 9)):
            self.click(REAR_GRIP, self.rng.choice(BUTTONS))

    def step(self):
        roll = self.rng.random()
        if roll < 0.0015:
            self.set_maximised(not self.maximised)
        elif roll < 0.03:
            self.burst()
        elif roll < 0.04:
            self.release_all()
            self.click_button(NEU)
        elif roll < 0.09:
            self.key(self.rng.choice(KEYS))
        elif roll < 0.22 and len(self.held) < 3:
            free = [b for b in (1, 2, 3) if b not in self.held]
            self.move(self.point())
            self.press(self.rng.choice([b for b in BUTTONS if b in free] or free))
        elif roll < 0.34 and self.held:
            self.release(self.rng.choice(self.held))
        else:
            self.move(self.point())

    # Holds broken off -----------------------------------------------------------------------

    def drag_front_sight(self):
        """Drags the ring front sight from its start place to AIMED_RING: the rear sight
        appears."""
        self.move(RING_GRIP)
        self.press(1)
        self.move((RING_GRIP[0] + AIMED_RING[0] - 416, RING_GRIP[1] + AIMED_RING[1] - 312))
        self.release(1)
        self.flush()
        wait_until("the rear sight after the front sight's release", lambda: shows_picture(
            self.shot(), self.rear_sight, 192, 160, covered=AIMED_RING_BOX))

    def fresh_aim(self):
        """A new series, one pellet loaded and the front sight placed; Laden has the focus."""
        self.release_all()
        if self.maximised:
            self.set_maximised(False)
        self.click_button(NEU)
        self.click_button(LADEN)
        self.drag_front_sight()

    def hold_rear_sight(self):
        self.move(REAR_GRIP)
        self.press(1)
        self.move((REAR_GRIP[0] + 10, REAR_GRIP[1]))

    def pellets_shown(self, shot):
        return sum(shows_picture(shot, self.pellet, 192 + 64 * i, 512) for i in range(5))

    def settled_shot(self):
        """A screenshot once the window has stopped changing: every event sent so far has been
        handled and drawn."""
        last = [None]

        def unchanged():
            shot = self.shot()
            same = last[0] is not None and ImageChops.difference(shot, last[0]).getbbox() is None
            last[0] = shot
            if not same:
                time.sleep(0.1)
            return shot if same else None
        return wait_until("the window to settle", unchanged)

    def ground_fires_nothing(self, case):
        """A press and release on bare ground after the hold was broken off: no hole shown or
        moved, where a rear sight still held would fire one onto the large target. Laden is
        pressed after it, and once its pellet is gone every event before it has been handled. A
        release that still reached the rear sight before the hold was broken off was a shot the
        user fired; its hole is no part of the check."""
        self.flush()
        settled = self.settled_shot()
        holes_before = find_holes(settled, self.hole)
        before = self.pellets_shown(settled)
        self.click(GROUND)
        self.click_button(LADEN)
        self.flush()
        try:
            wait_until("Laden after %s" % case,
                       lambda: self.pellets_shown(self.shot()) == before - 1)
        except AssertionError:
            # What the window showed instead, for whoever looks into it.
            self.shot().save(self.artifact("no-load-after-" + case.replace(" ", "-")))
            raise
        shot = self.shot()
        holes = find_holes(shot, self.hole)
        if holes != holes_before:
            shot.save(self.artifact("hole-after-" + case.replace(" ", "-")))
        check(holes == holes_before,
              "after %s a press and release on bare ground fired a shot: holes at %s, before %s"
              % (case, holes, holes_before))

    def space_during_hold(self):
        """Space on the focused Laden while the rear sight is held: the button takes the mouse,
        so the mouse button's release goes to the button (away from it: no click), and Space
        then comes up."""
        self.fresh_aim()
        self.hold_rear_sight()
        self.key("space", up=False)
        self.move((REAR_GRIP[0] + 30, REAR_GRIP[1] + 10))
        self.release(1)
        self.key("space", down=False)
        self.ground_fires_nothing("Space during a hold")

    def other_window_during_hold(self):
        """Another program's window appears while the rear sight is held and takes the focus,
        and the button comes up while it is there."""
        self.fresh_aim()
        self.hold_rear_sight()
        self.flush()
        screen = self.d.screen()
        other = self.s.root.create_window(
            900, 100, 300, 200, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
            background_pixel=screen.white_pixel)
        other.set_wm_name("another program")
        other.map()
        self.d.sync()
        try:
            wait_until("the other window to take the focus", lambda: self.s.has_focus(other))
            self.move((REAR_GRIP[0] + 40, REAR_GRIP[1]))
            self.release(1)
            self.flush()
        finally:
            other.destroy()
            self.d.sync()
        self.ground_fires_nothing("another window during a hold")

    def title_bar_double_click(self):
        """A double-click on the title bar maximises the window, whose client area then lies
        under the pointer, on the rear sight, when the second release comes."""
        self.fresh_aim()
        top = self.s.frame_extents(self.window)[2]
        origin = self.maximised_client
        # The restored window placed so that its title bar lies where the rear sight will be,
        # left of the front sight, give or take the window manager's rounding.
        wanted = (origin[0] + 200, origin[1] + 235)
        subprocess.run(["wmctrl", "-i", "-r", hex(self.window.id), "-e",
                        "0,%d,%d,-1,-1" % (origin[0], wanted[1] + top // 2)],
                       env=self.s.env, check=True)
        self.flush()

        def placed():
            geometry = self.s.geometry(self.window)
            return geometry if abs(geometry[1] - top // 2 - wanted[1]) <= 60 else None
        self.client = wait_until("the window's title bar at %s" % (wanted,), placed)
        point = (self.client[0] + 200, self.client[1] - (top + 1) // 2)
        self.s.xdotool("mousemove", "--sync", *point)
        self.s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
        self.maximised = True

        def maximised():
            geometry = self.s.geometry(self.window)
            return geometry if tuple(geometry[2:]) != RANGE_SIZE else None
        self.client = wait_until("the double-click to maximise the window", maximised)
        self.ground_fires_nothing("a double-click on the title bar")
        self.set_maximised(False)

    def greyed_laden_over_rear_sight(self):
        """After the fifth load the rear sight is dragged under the greyed Laden and fired; a
        press on Laden and a drag from there then take no sight."""
        self.release_all()
        if self.maximised:
            self.set_maximised(False)
        self.click_button(NEU)
        for _ in range(5):
            self.click_button(LADEN)
        self.drag_front_sight()
        # The rear sight's corner to (60, 400): it covers Laden's middle.
        corner = (60, 400)
        self.move(REAR_GRIP)
        self.press(1)
        for step in (0.5, 1):
            self.move((REAR_GRIP[0] + round(step * (corner[0] - 192)),
                       REAR_GRIP[1] + round(step * (corner[1] - 160))))
        self.release(1)
        self.move(middle(LADEN))
        self.press(1)
        self.move((300, 300))
        self.release(1)
        # The fifth load gave the focus to the window itself; Tab gives it to Neu, the one
        # button left. Once Neu shows it, everything before has been handled.
        self.key("Tab")
        self.flush()
        unfocused = self.fresh.crop(NEU)
        shot = wait_until("Tab to Neu", lambda: (lambda shot: shot if ImageChops.difference(
            shot.crop(NEU), unfocused).getbbox() else None)(self.shot()))
        buttons_row = (0, 515, 215, RANGE_SIZE[1])
        if not shows_picture(shot, self.rear_sight, *corner, covered=buttons_row):
            shot.save(self.artifact("greyed-laden-press"))
            raise AssertionError("a press on the greyed Laden moved the rear sight beneath it")

    def break_off_a_hold(self):
        """The next of the ways a hold is broken off."""
        cases = (self.space_during_hold, self.greyed_laden_over_rear_sight)
        # A window that takes the focus as it appears, and a title bar, need a window manager.
        if self.args.wm or self.args.wine_build:
            cases += (self.other_window_during_hold, self.title_bar_double_click)
        cases[self.episodes % len(cases)]()
        self.episodes += 1

    # Checks -------------------------------------------------------------------------------

    def shot(self):
        """The range window's content as shown, from its client area's top-left corner."""
        x, y = self.client[0], self.client[1]
        raw = self.s.root.get_image(x, y, RANGE_SIZE[0], RANGE_SIZE[1], X.ZPixmap, 0xffffffff)
        return Image.frombytes("RGB", RANGE_SIZE, raw.data, "raw", "BGRX")

    def pellet_problem(self, shot):
        shown = [shows_picture(shot, self.pellet, 192 + 64 * i, 512) for i in range(5)]
        left = sum(shown)
        # A load hides the rightmost pellet still shown.
        if shown != [True] * left + [False] * (5 - left):
            return "pellets shown: %s" % shown
        # Caption pixels, clear of the button's edge: near black when enabled, grey when not.
        dark = darkest(shot.crop(inset(LADEN, 4)))
        if dark < 3 * 64:
            enabled = True
        elif dark >= 3 * 128:
            enabled = False
        else:
            return "Laden neither enabled nor greyed (darkest %d)" % dark
        if enabled != (left > 0):
            return "Laden %s with %d pellets left" % ("enabled" if enabled else "disabled", left)
        return None

    def check_program(self):
        status = self.s.program.poll()
        check(status is None, "the program ended with status %s after %d events; it printed: %s"
              % (status, self.sent, self.printed()))
        windows = self.s.windows()
        shown = [w.id for w in self.s.viewable()]
        check(shown == [self.window.id], "windows shown after %d events: %s, not only %s"
              % (self.sent, [hex(w) for w in shown], hex(self.window.id)))
        check({w.id for w in windows} <= self.own, "new windows of the program after %d events"
              % self.sent)
        rss = resident_size(self.target.pid())
        self.peak = max(self.peak, rss)
        check(rss <= self.baseline + self.target.rss_allowance,
              "resident size %.1f MiB after %d events, %.1f MiB after the first shot"
              % (rss / MIB, self.sent, self.baseline / MIB))
        self.client = self.s.geometry(self.window)
        problem = []

        def agree():
            problem[:] = [self.pellet_problem(self.shot())]
            return problem[0] is None
        try:
            wait_until("the pellets to agree with Laden", agree)
        except AssertionError:
            self.shot().save(self.artifact("disagree"))
            raise AssertionError("after %d events: %s" % (self.sent, problem[0]))

    def printed(self):
        with open(self.stderr_path, errors="replace") as f:
            return f.read()

    def artifact(self, name):
        os.makedirs(self.args.artifacts, exist_ok=True)
        return os.path.join(self.args.artifacts, "soak-%s-seed%d-%s.png"
                            % (self.setup, self.args.seed, name))

    # The run ------------------------------------------------------------------------------

    def start(self):
        s = self.s
        splash = s.wait_for_window("the start window", lambda w: s.title(w) != CAPTION)
        x, y, _, _ = s.geometry(splash)
        # Start with the mouse, the pointer then out of the way of the range window's buttons.
        self.client = (x, y, 0, 0)
        self.click((488 + 80, 480 + 24))
        self.d.sync()
        self.window = s.wait_for_window("the range window", lambda w: s.title(w) == CAPTION)
        self.client = s.geometry(self.window)
        self.move((600, 100))
        self.d.sync()
        problem = []

        def first_display():
            self.fresh = self.shot()
            problem[:] = [first_display_problem(self.args, self.fresh)]
            return problem[0] is None
        try:
            wait_until("the range window's first display", first_display)
        except AssertionError:
            raise AssertionError(problem[0])
        self.fresh.save(self.artifact("fresh"))
        self.own = {w.id for w in s.windows()}

    def warm_up(self):
        # The first shot loads the sound module; the window drawn maximised and restored, twice,
        # has had its largest surface and the allocator has settled on where to keep it. What
        # is resident then is what the storm must keep to.
        sights = {name: picture(self.args, name) for name in ("ring_front_sight", "rear_sight")}
        self.click_button(LADEN)
        self.d.sync()
        wait_until("the front sight", lambda: shows_picture(self.shot(), sights["ring_front_sight"],
                                                            416, 312))
        self.click(RING_GRIP)
        self.d.sync()
        wait_until("the rear sight", lambda: shows_picture(self.shot(), sights["rear_sight"],
                                                           192, 160, covered=(416, 312, 566, 462)))
        self.click(REAR_GRIP)
        self.d.sync()
        wait_until("the first shot", lambda: self.target.first_shot_settled(self))
        self.click_button(NEU)
        for maximised in (True, False, True, False):
            self.set_maximised(maximised)
            self.d.sync()
            wait_until("the range window drawn %s" % ("maximised" if maximised else "restored"),
                       lambda: first_display_problem(self.args, self.shot()) is None)
        self.baseline = resident_size(self.target.pid())
        self.peak = self.baseline

    def storm(self):
        checked = 0
        while self.sent < self.args.events:
            target = self.sent + CHUNK
            while self.sent < target:
                self.step()
            self.flush()
            if self.sent - checked >= CHECK_EVERY:
                if self.args.mid_drag:
                    self.break_off_a_hold()
                checked = self.sent
                self.check_program()
        self.release_all()
        self.flush()
        self.check_program()

    def finish(self):
        if self.maximised:
            self.set_maximised(False)
        differing = []

        # Everything but the two buttons, whose focus frame and hover follow the pointer.
        def fresh_again():
            shot = self.shot()
            diff = ImageChops.difference(shot, self.fresh)
            for box in (NEU, LADEN):
                diff.paste((0, 0, 0), box)
            differing[:] = [shot, sum(1 for pixel in diff.getdata() if pixel != (0, 0, 0))]
            return differing[1] == 0 and self.pellet_problem(shot) is None
        # A click that the window system lost is clicked again; one that arrived must give a
        # fresh series.
        for attempt in range(3):
            self.click_button(NEU)
            self.move((600, 100))
            self.d.sync()
            try:
                wait_until("the picture of a fresh series after Neu", fresh_again,
                           timeout=WAIT / 3)
                break
            except AssertionError:
                differing[0].save(self.artifact("after-neu-%d" % attempt))
        else:
            raise AssertionError("after Neu %d pixels differ from a fresh series, %s"
                                 % (differing[1], self.pellet_problem(differing[0])))
        differing[0].save(self.artifact("after-neu"))

        self.s.send_delete_window(self.window)
        status = self.s.wait_for_exit()
        check(status == 0, "exit status %d after the close request" % status)
        printed = self.printed()
        check(printed == "", "the program printed: %s" % printed)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--wm", action="store_true", help="under the openbox window manager")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--events", type=int, default=EVENTS)
    parser.add_argument("--mid-drag", action="store_true",
                        help="break holds off at every look at the program")
    parser.add_argument("--wine-build", help="the program is Mirator.exe under this build's Wine")
    args = parser.parse_args()
    setup = ("wine-" if args.wine_build else "") + ("openbox" if args.wm or args.wine_build
                                                     else "bare")
    soak = Soak(args, setup)
    try:
        soak.start()
        soak.warm_up()
        soak.storm()
        soak.finish()
    except AssertionError as error:
        print("FAILED: soak %s, seed %d: %s" % (setup, args.seed, error))
        return 1
    finally:
        soak.close()
    print("passed: soak %s, seed %d, %d events (%d holds broken off) in %.0f s; resident size "
          "%.1f MiB after the first shot, at most %.1f MiB"
          % (setup, args.seed, soak.sent, soak.episodes, time.monotonic() - soak.started,
             soak.baseline / MIB, soak.peak / MIB))
    return 0


if __name__ == "__main__":
    sys.exit(main())
