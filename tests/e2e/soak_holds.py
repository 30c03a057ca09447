"""Holds broken off the ways users meet: a sight held and dragged, then a key on the focused
button, another program's window or keyboard grab, or the window maximised or minimised, takes
the mouse away from it; the button comes up, and the bare pointer passes over the sight where the loss
left it. After each, the checks of soak_after_loss. Also a title-bar double-click that maximises
the window under the pointer, and a press on the greyed Laden over the rear sight."""

import subprocess
import time

from PIL import ImageChops
from Xlib import X, display, protocol

from range_driver import RANGE_SIZE
from soak_input import (AIMED_RING, AIMED_RING_BOX, LADEN, NEU, REAR_GRIP, REAR_START, RING_GRIP,
                        RING_START, middle, plus, sight_box)
from xsession import shows_picture, wait_until

GRAB = 0.5  # seconds another program keeps the keyboard: long enough to be noticed as lost
DRAG = (10, 0)  # the way a sight is dragged before its hold is broken off
AWAY = (40, 0)  # where the pointer is when the button comes up


class OtherWindow:
    """Another program's window that appears and takes the focus: under a window manager that
    focuses new windows, by being mapped."""

    at_release = False

    def __init__(self, soak):
        self.soak = soak

    def take(self):
        soak = self.soak
        screen = soak.d.screen()
        self.window = soak.s.root.create_window(
            900, 100, 300, 200, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
            background_pixel=screen.white_pixel)
        self.window.set_wm_name("another program")
        self.window.map()
        soak.d.sync()
        wait_until("the other window to take the focus", lambda: soak.s.has_focus(self.window))

    def give_back(self):
        self.window.destroy()
        self.soak.d.sync()


class KeyboardGrab:
    """Another program takes the whole keyboard a moment (a hot key's menu, a screen lock) and
    lets it go."""

    at_release = False

    def __init__(self, soak):
        self.soak = soak

    def take(self):
        self.other = display.Display(self.soak.s.name)
        status = self.other.screen().root.grab_keyboard(False, X.GrabModeAsync, X.GrabModeAsync,
                                                        X.CurrentTime)
        assert status == X.GrabSuccess, "the other program could not grab the keyboard"
        self.other.sync()
        time.sleep(GRAB)

    def give_back(self):
        self.other.ungrab_keyboard(X.CurrentTime)
        self.other.close()


class Keys:
    """Keys on the focused button while the sight is held: down now, up (if any) just after the
    mouse button, before the server repeats them."""

    at_release = True

    def __init__(self, soak, down, up=()):
        self.soak, self.down, self.up = soak, down, up

    def take(self):
        for name in self.down:
            self.soak.key(name, up=name not in self.up)

    def give_back(self):
        for name in self.up:
            self.soak.key(name, down=False)


class Maximised:
    """The window maximised while the sight is held, as by a window manager's key."""

    at_release = False

    def __init__(self, soak):
        self.soak = soak

    def take(self):
        self.soak.request_maximised(True)

    def give_back(self):
        pass


class Minimised:
    """The window minimised while the sight is held, as by a window manager's key, and restored
    from the task bar once the button is up."""

    at_release = True

    def __init__(self, soak):
        self.soak = soak

    def take(self):
        soak = self.soak
        self.was = soak.s.geometry(soak.window)
        iconic = 3
        event = protocol.event.ClientMessage(window=soak.window,
                                             client_type=soak.s.atom("WM_CHANGE_STATE"),
                                             data=(32, [iconic, 0, 0, 0, 0]))
        soak.s.root.send_event(event,
                               event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        soak.d.sync()
        wait_until("the window to be minimised", lambda: not soak.s.shown(soak.window))

    def give_back(self):
        soak = self.soak
        soak.window.map()
        soak.d.sync()

        # Where it was: the window manager puts it back there, a moment after showing it.
        def restored():
            shown = soak.s.shown(soak.window) and soak.s.geometry(soak.window)
            return shown if shown == self.was else None
        soak.client = wait_until("the window to be restored", restored)


EVERYWHERE = ("bare", "openbox", "wine-openbox")
MANAGED = ("openbox", "wine-openbox")
# The name of each way, the sight held, how the hold is broken off, and the setups it is tried
# in: a window that takes the focus as it appears, or one that can be maximised or minimised,
# needs a window manager. Wine places a window restored from outside where it likes, a while
# after it is shown: minimising is tried on Linux. Return on Laden is no way to break a hold: the
# load hides the held sight and the mouse stays with the window, so the hidden sight hears
# nothing of its release and keeps its drag until its next one, as a hidden control does.
WAYS = (
    ("Space on Laden, rear sight held", "rear", lambda s: Keys(s, ["space"], ["space"]),
     EVERYWHERE),
    ("Space on Laden, front sight held", "front", lambda s: Keys(s, ["space"], ["space"]),
     EVERYWHERE),
    ("Tab and Space on Neu, rear sight held", "rear",
     lambda s: Keys(s, ["Tab", "space"], ["space"]), EVERYWHERE),
    ("keyboard grabbed, rear sight held", "rear", KeyboardGrab, EVERYWHERE),
    ("another window, rear sight held", "rear", OtherWindow, MANAGED),
    ("another window, front sight held", "front", OtherWindow, MANAGED),
    ("maximised, rear sight held", "rear", Maximised, MANAGED),
    ("minimised, rear sight held", "rear", Minimised, ("openbox",)),
)


class BrokenHolds:
    """Needs SoakInput, Storm and LostHoldChecks, self.episodes and self.broken (the holds broken
    off so far by the name of the way, each followed by a bare pointer over the sight)."""

    def drag_front_sight(self, corner=RING_START):
        """Drags the ring front sight from corner to AIMED_RING: the rear sight appears."""
        grip = plus(corner, (75, 75))
        self.move(grip)
        self.press(1)
        self.move(plus(grip, (AIMED_RING[0] - corner[0], AIMED_RING[1] - corner[1])))
        self.release(1)
        self.flush()
        wait_until("the rear sight after the front sight's release", lambda: shows_picture(
            self.shot(), self.rear_sight, *REAR_START, covered=AIMED_RING_BOX))

    def end_drags_left_over(self):
        """A sight held while a load hid it never hears its release and keeps its drag until its
        next one, as a hidden control does; the storm's keys do that now and then. A click on
        each sight ends them: a sight with a drag left over follows the pointer, which then lies
        on it, and the rear sight's release fires. A new series follows."""
        self.release_all()
        if self.maximised:
            self.set_maximised(False)
        self.click_button(NEU)
        self.click_button(LADEN)
        self.click(RING_GRIP)
        self.click(REAR_GRIP)
        self.click_button(NEU)

    def fresh_aim(self, aimed=True):
        """A new series, one pellet loaded and, if aimed, the front sight placed; Laden has the
        focus."""
        self.end_drags_left_over()
        self.click_button(LADEN)
        if aimed:
            self.drag_front_sight()
        else:
            wait_until("the front sight after Laden", lambda: shows_picture(
                self.shot(), self.pictures["ring_front_sight"], *RING_START))

    def aim_again(self):
        """The rear sight shown, the front sight at AIMED_RING: as things are, or else after a
        load, which puts the front sight back at its start place. Returns the rear sight's
        top-left corner."""
        shot = self.settled_shot()
        if shows_picture(shot, self.pictures["ring_front_sight"], *AIMED_RING):
            rear = self.sight_at(shot, "rear_sight", [plus(REAR_START, way) for way in
                                                      ((0, 0), DRAG, AWAY)],
                                 covered=[AIMED_RING_BOX])
            if rear:
                return rear
        self.click_button(LADEN)
        self.flush()
        wait_until("the front sight after Laden", lambda: shows_picture(
            self.shot(), self.pictures["ring_front_sight"], *RING_START))
        self.drag_front_sight()
        return REAR_START

    def break_off(self, name, sight, way):
        """Holds the sight and drags it, breaks the hold off the way given, releases the button
        away from where it was pressed, and passes over the sight where it then lies."""
        rear = sight == "rear"
        self.fresh_aim(aimed=rear)
        start, grip = (REAR_START, REAR_GRIP) if rear else (RING_START, RING_GRIP)
        self.move(grip)
        self.press(1)
        self.move(plus(grip, DRAG))
        self.flush()
        way.take()
        self.screen_changed()
        self.move(plus(grip, AWAY))
        self.release(1)
        if way.at_release:
            way.give_back()
            self.screen_changed()
        self.flush()
        shot = self.settled_shot()
        front = AIMED_RING if rear else None
        left = self.sight_at(shot, "rear_sight" if rear else "ring_front_sight",
                             [plus(start, w) for w in (DRAG, (0, 0), AWAY)],
                             covered=[sight_box(front)] if front else [])
        if rear and self.holes(shot):
            self.outlasted[name] = self.outlasted.get(name, 0) + 1
        if left:
            self.bare_pass(name, left, front)
        if not way.at_release:
            way.give_back()
            self.screen_changed()
        self.ground_fires_nothing(name)
        corner = self.aim_again()
        still = self.bare_pass(name + ", aimed again", corner, AIMED_RING)
        self.broken[name] = self.broken.get(name, 0) + 1
        if still:
            self.later_press_fires(name, corner, AIMED_RING)
        self.load_shows(name)
        if self.maximised:
            self.set_maximised(False)

    def title_bar_double_click(self):
        """A double-click on the title bar maximises the window, whose client area then lies
        under the pointer, on the rear sight, when the second release comes."""
        case = "a double-click on the title bar"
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

        # Where a maximised window lies: Wine may show it elsewhere a moment before.
        def maximised():
            geometry = self.s.geometry(self.window)
            return geometry if geometry == self.maximised_client else None
        self.client = wait_until("the double-click to maximise the window", maximised)
        self.screen_changed()
        self.ground_fires_nothing(case)
        if self.bare_pass(case, REAR_START, AIMED_RING):
            self.later_press_fires(case, REAR_START, AIMED_RING)
        self.load_shows(case)
        self.set_maximised(False)

    def greyed_laden_over_rear_sight(self):
        """After the fifth load the rear sight is dragged under the greyed Laden and fired; a
        press on Laden and a drag from there then take no sight."""
        self.end_drags_left_over()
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
        managed = self.args.wm or self.args.wine_build
        cases = [(lambda w=w: self.break_off(w[0], w[1], w[2](self)))
                 for w in WAYS if self.setup in w[3]]
        cases.append(self.greyed_laden_over_rear_sight)
        if managed:
            cases.append(self.title_bar_double_click)
        cases[self.episodes % len(cases)]()
        self.episodes += 1
