#!/usr/bin/python3
"""A storm of random input on the real program: mouse moves, presses and releases of every button
across the range window, its buttons and its sights, the keys Space, Return and Tab, quick series
of shots, and maximise and restore. The same seed gives the same storm. With --mid-drag, holds are
also broken off the ways a user meets (soak_holds): a key on the focused button, another
program's window or keyboard grab, or a maximise while a sight is held, and a double-click on the
title bar that maximises the window under the pointer. After each, the bare pointer passing over
the sights changes nothing, a press and release on bare ground fires nothing, and a later press
on the rear sight takes it and fires. And a press on the greyed Laden over the rear sight takes no
sight.

Checked at intervals: the program is alive, shows its range window and no other window, its
resident size stays within a bound, and the pellets shown agree with Laden (enabled while a pellet
is left). At the end Neu shows exactly the picture of a fresh series, the program has printed
nothing, and a close request ends it with status 0.

The program is the Linux one, or with --wine-build Mirator.exe under that build's Wine prefix.

Usage: soak_e2e.py --program PATH --pictures DIR --artifacts DIR [--wm] [--seed N] [--events N]
                   [--mid-drag] [--wine-build DIR]
"""

import argparse
import random
import shutil
import sys
import tempfile
import time

from PIL import ImageChops

from mirator_e2e import first_display_problem
from range_driver import CAPTION
from soak_after_loss import LostHoldChecks
from soak_holds import BrokenHolds
from soak_input import LADEN, NEU, REAR_GRIP, RING_GRIP, SoakInput
from soak_programs import MIB, program_for, resident_size
from soak_storm import Storm
from xsession import WAIT, check, picture, shows_picture, wait_until

EVENTS = 20000
CHUNK = 50  # events sent at once
CHECK_EVERY = 1000  # events between two looks at the program
PICTURES = ("pellet", "hole", "rear_sight", "ring_front_sight")


class Soak(SoakInput, Storm, LostHoldChecks, BrokenHolds):
    def __init__(self, args, setup):
        self.args = args
        self.setup = setup
        self.rng = random.Random(args.seed)
        self.folder = tempfile.mkdtemp(prefix="mirator-soak-")
        self.target = program_for(args, self.folder)
        self.stderr_path = self.target.stderr_path
        self.s = self.target.session
        self.d = self.s.display
        self.init_input()
        self.pictures = {name: picture(args, name) for name in PICTURES}
        self.pellet = self.pictures["pellet"]
        self.hole = self.pictures["hole"]
        self.rear_sight = self.pictures["rear_sight"]
        self.episodes = 0
        self.broken = {}  # holds broken off, each followed by a bare pass, by way
        self.outlasted = {}  # rear sight holds whose release still fired, by way
        self.passes = 0  # bare pointer passes over a sight after a hold ended
        self.moved = []  # passes that changed the range

    def close(self):
        self.s.close()
        shutil.rmtree(self.folder, ignore_errors=True)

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
        self.click_button(LADEN)
        self.d.sync()
        wait_until("the front sight", lambda: shows_picture(
            self.shot(), self.pictures["ring_front_sight"], 416, 312))
        self.click(RING_GRIP)
        self.d.sync()
        wait_until("the rear sight", lambda: shows_picture(self.shot(), self.rear_sight, 192, 160,
                                                           covered=(416, 312, 566, 462)))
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
        check(not self.moved, "the bare pointer over a sight changed the range in %d of %d "
              "passes after %d holds broken off: %s"
              % (len(self.moved), self.passes, sum(self.broken.values()), "; ".join(self.moved)))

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

    def broken_holds_report(self):
        ways = ", ".join("%s: %d%s" % (name, count, " (%d fired at the release)"
                                       % self.outlasted[name] if name in self.outlasted else "")
                         for name, count in self.broken.items())
        return ("%d holds broken off and followed by a bare pointer over the sight (%s); %d bare "
                "passes, %d changed the range"
                % (sum(self.broken.values()), ways or "none", self.passes, len(self.moved)))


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
        print("so far: " + soak.broken_holds_report())
        return 1
    finally:
        soak.close()
    print("passed: soak %s, seed %d, %d events (%d episodes) in %.0f s; resident size "
          "%.1f MiB after the first shot, at most %.1f MiB"
          % (setup, args.seed, soak.sent, soak.episodes, time.monotonic() - soak.started,
             soak.baseline / MIB, soak.peak / MIB))
    print(soak.broken_holds_report())
    return 0


if __name__ == "__main__":
    sys.exit(main())
