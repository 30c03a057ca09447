"""Holds broken off the ways users meet (soak_ways): a sight held and dragged loses the mouse,
the button comes up, and the bare pointer passes over the sight where the loss left it; then
the checks of soak_after_loss. Also a title-bar double-click that maximises the window under the
pointer, and a press on the greyed Laden over the rear sight."""

import subprocess

from PIL import ImageChops

from range_driver import RANGE_SIZE
from soak_input import (AIMED_RING, AIMED_RING_BOX, LADEN, NEU, REAR_GRIP, REAR_START, RING_GRIP,
                        RING_START, middle, plus, sight_box)
from soak_ways import WAYS
from xsession import shows_picture, wait_until

DRAG = (10, 0)  # the way a sight is dragged before its hold is broken off
AWAY = (40, 0)  # where the pointer is when the button comes up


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
