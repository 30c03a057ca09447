#!/usr/bin/python3
"""Drives the real mirator executable on an Xvfb server with synthetic keys and mouse, and checks
window properties and screenshots; with --wm the server runs the openbox window manager too.

Usage: mirator_e2e.py SCENARIO --program PATH --pictures DIR --artifacts DIR [--wm]
"""

import os
import select
import signal
import subprocess
import sys

from Xlib import X, Xatom, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "common"))
from display_scale import DisplayScale, stretched  # noqa: E402
from range_driver import (CAPTION, LARGE_TARGET, LOAD_POINT, LOAD_BUTTON,  # noqa: E402
                          RANGE_SIZE, REAR_START, RING_START, SIGHT, SMALL_TARGET,
                          SPLASH_SIZE, Range, box, find_holes, first_display_problems, hit,
                          pixels, wait_for_first_display)
from xsession import (WAIT, XSession, check, darkest, picture, run_scenario,  # noqa: E402
                      shows_picture, uniform, wait_until)

HERE = os.path.dirname(os.path.abspath(__file__))
NEU_BUTTON = (8, 520, 89, 553)
SCREEN = (1600, 900)


class Session(XSession):
    """One X server and one run of the program on it; with wm (default: args.wm) the openbox
    window manager manages the server's screen before the program starts. screen is (width,
    height); scale sets Qt's scale factor; program_env adds to the program's environment
    alone."""

    def __init__(self, args, screen, scale=None, wm=None, program_env=None):
        wm = getattr(args, "wm", False) if wm is None else wm
        super().__init__(args, screen, wm)
        # Screenshots of runs under the window manager are kept apart from the bare ones.
        self.shot_prefix = "wm-" if wm else ""
        env = dict(self.env, QT_QPA_PLATFORM="xcb")
        env.pop("QT_SCALE_FACTOR", None)
        # Only read by sanitized builds of the program.
        env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(HERE, "lsan.supp")
        if scale:
            env["QT_SCALE_FACTOR"] = str(scale)
        self.env = env
        self.start_program([args.program], dict(env, **(program_env or {})))

    def owns(self, window):
        prop = window.get_full_property(self.atom("_NET_WM_PID"), Xatom.CARDINAL)
        return prop is not None and prop.value[0] == self.program.pid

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
    problems = first_display_problems(args, shot, scale)
    return problems[0] if problems else None


def scenario_start_and_close(args):
    s = Session(args, SCREEN)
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
    s = Session(args, SCREEN, program_env={"SESSION_MANAGER": manager.address})
    try:
        manager.expect("registered")
        r = open_range(args, s, "session")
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
        s = Session(args, SCREEN)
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
    s = Session(args, (2600, 1400), scale=2)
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

def scenario_scale150(args):
    """At 150 % the user drags both sights by whole device pixels until they look centred on the
    small target; the hole lands on the large target's centre."""
    scale = DisplayScale(1.5)
    s = Session(args, (2400, 1300), scale=scale.scale)
    try:
        splash = s.wait_for_window("the start window", lambda w: s.title(w) != CAPTION)
        wait_for_focus(s, splash, "the start window")
        s.key("space")
        window = s.wait_for_window("the range window", lambda w: s.title(w) == CAPTION)
        wait_until("the start window to hide", lambda: not s.shown(splash))
        x, y, width, height = s.geometry(window)

        def shot(name):
            return s.screenshot("scale150-" + name).crop((x, y, x + width, y + height))

        def drawn(twips_box, name):
            """The picture as drawn over the box (left, top, width, height) in twips: its corner
            in device pixels and the stretched picture."""
            left, right = scale.span(twips_box[0], twips_box[2])
            top, bottom = scale.span(twips_box[1], twips_box[3])
            return (left, top), stretched(picture(args, name), right - left, bottom - top)

        small_at, small = drawn(SMALL_TARGET, "small_target")
        wait_until("the range window's first display",
                   lambda: shows_picture(shot("range-window"), small, *small_at))

        s.click((x + scale.device(LOAD_POINT[0] * 15), y + scale.device(LOAD_POINT[1] * 15)))
        centred = tuple(SMALL_TARGET[a] + SMALL_TARGET[a + 2] / 2 - SIGHT / 2 for a in (0, 1))
        # The ring front sight taken in its middle, the rear sight at its left edge, outside the
        # front sight's square; each let go where its corner is at the centred place.
        for start, grip in ((RING_START, (1000, 1000)), (REAR_START, (150, 1125))):
            take = [scale.device(start[a] + grip[a]) for a in (0, 1)]
            to = [scale.pixel_at(centred[a] + scale.pointer_twips(take[a]) - start[a])
                  for a in (0, 1)]
            s.drag((x + take[0], y + take[1]), (x + to[0], y + to[1]))

        hole_twips = tuple(LARGE_TARGET[a] + LARGE_TARGET[a + 2] / 2 - 315 / 2 for a in (0, 1))
        hole_at, hole = drawn(hole_twips + (315, 315), "hole")

        def hole_shown():
            image = shot("centred-shot")
            return image if shows_picture(image, hole, *hole_at) else None
        screen = wait_until("the hole", hole_shown)
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            check(not shows_picture(screen, hole, hole_at[0] + dx, hole_at[1] + dy),
                  "the hole is also shown a device pixel off")
        target_at, target = drawn(LARGE_TARGET, "large_target")
        for a in (0, 1):
            hole_centre = hole_at[a] + hole.size[a] / 2
            target_centre = target_at[a] + target.size[a] / 2
            check(abs(hole_centre - target_centre) <= 0.5,
                  "hole drawn %.1f device pixels off the large target's centre"
                  % (hole_centre - target_centre))
        # The sights look centred: the ring front sight, above the rear sight, is drawn whole
        # where its centre meets the small target's.
        ring_at, ring = drawn(centred + (SIGHT, SIGHT), "ring_front_sight")
        check(shows_picture(screen, ring, *ring_at), "ring front sight not drawn centred")
        for a in (0, 1):
            check(abs(ring_at[a] + ring.size[a] / 2 - small_at[a] - small.size[a] / 2) <= 0.5,
                  "ring front sight drawn off the small target's centre")
        # Nothing is left where the sights were taken from: the ring front sight's start place,
        # and the rear sight's below where the sights lie now.
        background = screen.getpixel((30, 30))
        ring_from = drawn((*RING_START, SIGHT, SIGHT), "ring_front_sight")[0]
        rear_from = drawn((*REAR_START, SIGHT, SIGHT), "rear_sight")[0]
        for area in ((*ring_from, ring_from[0] + ring.size[0], ring_from[1] + ring.size[1]),
                     (rear_from[0], ring_at[1] + ring.size[1], rear_from[0] + ring.size[0],
                      rear_from[1] + ring.size[1])):
            check(uniform(screen, area, background), "a sight left a trace in %s" % (area,))
        close_range_window(s, window)
    finally:
        s.close()


def scenario_lost_hold(args):
    """Mid-drag the window loses the mouse: on a bare server another client grabs the keyboard
    (as a screen locker or a menu does; its pointer grab fails while the drag holds the pointer),
    under openbox its show-desktop key hides the window, and the release goes nowhere. The hold
    ends silently: the release fires nothing, and a press elsewhere takes no sight."""
    s = Session(args, SCREEN)
    try:
        r = open_range(args, s, "lost-hold")
        r.load()
        # The ring front sight on the small target.
        front = tuple(int(SMALL_TARGET[a] + SMALL_TARGET[a + 2] / 2 - SIGHT / 2) for a in (0, 1))
        ring_px, ring_start = pixels(front), pixels(RING_START)
        grip = (ring_start[0] + 75, ring_start[1] + 75)
        s.drag(r.point(grip), r.point((grip[0] + ring_px[0] - ring_start[0],
                                       grip[1] + ring_px[1] - ring_start[1])))
        ring_box = box(ring_px, 150)

        def rear_at(left_top):
            def problems(shot):
                if shows_picture(shot, r.pictures["rear_sight"], *left_top, covered=ring_box):
                    return []
                return ["rear sight not at %s" % (left_top,)]
            return problems
        start = pixels(REAR_START)
        r.wait_for("lost-hold-rear-shown", "the rear sight", rear_at(start))

        def changed(area, before, what):
            """Screenshots until the area looks other than before; the last one."""
            def differs(shot):
                return [] if list(shot.crop(area).getdata()) != list(before.getdata()) else [
                    what + " unchanged"]
            return r.wait_for("lost-hold-" + what, what + " to change", differs)
        # Tab puts the focus on Neu, which shows it while the window is active.
        neu = r.shot("lost-hold-before-tab").crop(NEU_BUTTON)
        s.key("Tab")
        neu_focused = changed(NEU_BUTTON, neu, "Neu").crop(NEU_BUTTON)

        # Taken and dragged until it lies two pixels right of the front sight, where a shot would
        # show on the large target. It is taken at its right edge below the front sight, and
        # stays taken there: a pointer at that grip lies outside the front sight's square, which
        # would take a press, and each move that reaches the sight while its drag was never ended
        # puts the grip back under it.
        moved = (ring_px[0] + 2, ring_px[1])
        grab = (149, 110)
        held = (moved[0] + grab[0], moved[1] + grab[1])
        s.xdotool("mousemove", "--sync", *r.point((start[0] + grab[0], start[1] + grab[1])))
        s.xdotool("mousedown", 1)
        s.xdotool("mousemove", "--sync", *r.point(held))
        r.wait_for("lost-hold-dragged", "the rear sight to follow", rear_at(moved))
        laden = r.shot("lost-hold-laden").crop(LOAD_BUTTON)
        if s.wm:
            s.key("super+d")
            wait_until("the desktop shown", lambda: not s.shown(r.window))
            s.xdotool("mouseup", 1)
            s.key("super+d")
            wait_until("the window back", lambda: s.shown(r.window))
        else:
            other = display.Display(s.name)
            try:
                pointer = other.screen().root.grab_pointer(
                    False, X.ButtonPressMask | X.ButtonReleaseMask, X.GrabModeAsync,
                    X.GrabModeAsync, X.NONE, X.NONE, X.CurrentTime)
                check(pointer == X.AlreadyGrabbed, "the pointer grab gave %s" % pointer)
                keyboard = other.screen().root.grab_keyboard(
                    False, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime)
                check(keyboard == X.GrabSuccess, "the keyboard grab gave %s" % keyboard)
                # The hand lets go once the window shows it lost the keyboard (Qt tells it only
                # when no focus came back for a while).
                changed(NEU_BUTTON, neu_focused, "Neu-inactive")
                s.xdotool("mouseup", 1)
            finally:
                other.ungrab_keyboard(X.CurrentTime)
                other.close()

        # Tab shows the focus on Laden once everything before it was handled: no shot was fired.
        s.key("Tab")
        shot = changed(LOAD_BUTTON, laden, "Laden")
        check(not find_holes(shot, r.pictures["hole"]), "the lost release fired a shot")
        # A press on bare ground, dragged on and let go, takes no sight and fires nothing.
        s.drag(r.point((600, 480)), r.point((100, 100)))
        # The rear sight is where the lost hold left it: taken there and let go a pixel right of
        # the front sight, it fires the one shot of this load.
        rear = (front[0] + 15, front[1])
        to = pixels(rear)
        s.drag(r.point(held), r.point((held[0] + to[0] - moved[0], held[1] + to[1] - moved[1])))
        r.hits.append(hit(front, rear))
        r.wait_for("lost-hold-shot", "the shot", r.hole_problems)
    finally:
        s.close()


def open_range(args, s, name):
    """The range window after Space in the start window, both windows checked, as first
    displayed."""
    splash = start_window_checks(s)
    s.key("space")
    return Range(args, s, range_window_checks(s, splash), name)


def scenario_keyboard(args):
    s = Session(args, SCREEN)
    try:
        # The pointer rests outside every window of the program: keys go where the focus is.
        s.xdotool("mousemove", "--sync", 1599, 899)
        r = open_range(args, s, "keyboard")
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
    s = Session(args, SCREEN)
    try:
        r = open_range(args, s, "aim")
        r.load()
        # Both sights centred on the small target: the hole lands on the large target's centre.
        r.aim_and_fire((0, 0), (0, 0))
        check(r.hits == [(14025, 4215)], "aimed hit at %s" % (r.hits,))
    finally:
        s.close()


def scenario_series(args):
    s = Session(args, SCREEN)
    try:
        r = open_range(args, s, "series")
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
        shot.save(os.path.join(args.artifacts, s.shot_prefix + "range-after-series.png"))
    finally:
        s.close()


SCENARIOS = {
    "start-and-close": scenario_start_and_close,
    "keyboard": scenario_keyboard,
    "session": scenario_session,
    "signals": scenario_signals,
    "scale2": scenario_scale2,
    "scale150": scenario_scale150,
    "lost-hold": scenario_lost_hold,
    "aim": scenario_aim,
    "series": scenario_series,
}



def add_arguments(parser):
    parser.add_argument("--wm", action="store_true", help="run openbox on the X server")
    parser.add_argument("--session-manager", help="the test's session manager, for the session "
                        "scenario")


if __name__ == "__main__":
    sys.exit(run_scenario(SCENARIOS, add_arguments))
