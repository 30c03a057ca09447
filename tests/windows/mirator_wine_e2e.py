#!/usr/bin/python3
"""Drives Mirator.exe under Wine on an Xvfb server with openbox, with synthetic keys and mouse as
a user would (nothing here focuses a window for the program), and checks window properties and
screenshots.

Usage: mirator_wine_e2e.py SCENARIO --build DIR --program EXE [--faulty EXE] --pictures DIR
                           --artifacts DIR
"""

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "common"))
import wine_prefix  # noqa: E402
from range_driver import (CAPTION, HOLE_MIDDLE, LOAD_CAPTION, RANGE_SIZE,  # noqa: E402
                          REAR_GRIP, REAR_START, RING_START, SPLASH_SIZE, TWIPS, Range,
                          find_holes, hit, pixels)
from xsession import (XSession, check, darkest, picture, run_scenario,  # noqa: E402
                      shows_picture, wait_until)

SCREEN = wine_prefix.SCREEN
BANNER_AT = (40, 144)  # Image1 in the start window's client area
START_BUTTON = (488, 480, 649, 529)


class Session(XSession):
    """One X server with openbox, and one run of a Windows program under Wine on it."""

    shot_prefix = "wine-"

    def __init__(self, args, program, folder=None, wine_folder=None, screen=SCREEN):
        super().__init__(args, screen, wm=True)
        # The folder whose Wine prefix runs the program: the build's own unless given.
        self.wine_folder = wine_folder or args.build
        if folder is not None:
            # The program in a folder of the test's choosing, with its sound beside it.
            os.makedirs(folder, exist_ok=True)
            for name in (os.path.basename(program), "schuss.wav"):
                shutil.copy(os.path.join(os.path.dirname(program), name), folder)
            program = os.path.join(folder, os.path.basename(program))
        # Wine names every window's class after the executable.
        self.executable = os.path.basename(program).lower()
        self.start_program([os.path.join(HERE, "wine_run.sh"), self.wine_folder, program])

    def owns(self, window):
        wm_class = window.get_wm_class()
        return bool(wm_class) and wm_class[1].lower() == self.executable

    def viewable(self):
        # Wine keeps windows of a pixel mapped that no user sees.
        return [w for w in super().viewable() if w.get_geometry().width > 1]

    def drag(self, start, end):
        middle = ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        super().drag(start, end, via=[middle])


# The two windows ----------------------------------------------------------------------------

def start_window(s):
    """The start window: the only window, centred, without title bar or taskbar button, its
    client area exactly 1135 x 576 with the banner in its place. Returns the window and the
    screen position of its client area."""
    splash = s.wait_for_window("the start window", lambda w: s.title(w) != CAPTION)
    check(len(s.viewable()) == 1, "more than one window at start")
    x, y, width, height = s.geometry(splash)
    # The dialog frame is drawn by the program, the same on every side.
    frame = (width - SPLASH_SIZE[0]) // 2
    check(width - 2 * frame == SPLASH_SIZE[0] and height - 2 * frame == SPLASH_SIZE[1],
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
    check((width, height) == RANGE_SIZE, "range window client size %dx%d" % (width, height))
    check("_NET_WM_STATE_SKIP_TASKBAR" not in s.atoms(window, "_NET_WM_STATE"),
          "range window has no taskbar entry")
    extents = wait_until("the range window's frame", lambda: s.cardinals(
        window, "_NET_FRAME_EXTENTS"))
    check(extents[2] > extents[3], "range window has no title bar: frame %s" % (extents,))
    types = s.atoms(window, "_NET_WM_WINDOW_TYPE")
    check(types == ["_NET_WM_WINDOW_TYPE_NORMAL"], "range window type %s" % (types,))
    return window


def open_range(s):
    """The range window after Space in the start window, both windows checked, as first
    displayed."""
    splash, _ = start_window(s)
    # Start by the keyboard, where the focus is as the window appears.
    s.wait_for_keyboard_focus(splash)
    s.key("space")
    return Range(s.args, s, range_window(s, splash))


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
        r = open_range(s)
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
        r = open_range(s)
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
    the aim that looks centred, reached by dragging with whole pixels, puts the hole exactly on
    the large target's centre."""
    dpi = 144
    folder = os.path.join(args.build, "wine-144dpi")
    os.makedirs(folder, exist_ok=True)
    screen = (2600, 1400)
    wine_prefix.make(folder, dpi, screen)

    def px(twips):
        # Nearest, ties to even, as the program rounds; Python's round() does the same. For a
        # whole logical pixel (15 twips) it is the first device pixel drawn for it, where the
        # pointer is at exactly those twips.
        return round(twips * dpi / 1440)

    s = Session(args, args.program, wine_folder=folder, screen=screen)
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
        # Both sights' centres on the small target's centre (4560, 2760).
        front = (3435, 1635)
        grip = (RING_START[0] + 1125, RING_START[1] + 1125)
        s.drag(point(*grip), point(grip[0] + front[0] - RING_START[0],
                                   grip[1] + front[1] - RING_START[1]))
        rear_grip = (REAR_START[0] + 300, REAR_START[1] + 2010)  # clear of the front sight
        s.drag(point(*rear_grip), point(rear_grip[0] + front[0] - REAR_START[0],
                                        rear_grip[1] + front[1] - REAR_START[1]))
        centre_twips = hit(front, front)
        check(centre_twips == (14025, 4215), "aimed hit at %s" % (centre_twips,))
        hole = picture(args, "hole")
        # The hole's 21 pixels become 32 at 144 dpi, drawn from its corner's device pixel.
        corner = (ox + px(centre_twips[0] - 157.5), oy + px(centre_twips[1] - 157.5))
        shots = []

        def hole_there():
            shots[:] = [s.screenshot("dpi144-shot")]
            return shows_scaled(shots[0], hole, corner, 1.5)
        wait_until("the hole on the large target's centre at %s" % (corner,), hole_there)
        crop = shots[0].crop((ox, oy, ox + width, oy + height))
        crop.save(os.path.join(args.artifacts, "wine-dpi144-centred-shot.png"))
        s.send_delete_window(window)
        status = s.wait_for_exit()
        check(status == 0, "exit status %d after the close request" % status)
    finally:
        s.close()
        wine_prefix.stop_server(folder)


def shows_scaled(shot, picture_image, corner, scale):
    """The picture stretched by scale, each device pixel showing the picture's pixel under its
    middle (nearest neighbour), shows on the screenshot with its top-left corner at corner; its
    transparent pixels are not looked at."""
    pixels = picture_image.load()
    screen = shot.load()
    drawn_width = round(picture_image.width * scale)
    drawn_height = round(picture_image.height * scale)
    for dy in range(drawn_height):
        for dx in range(drawn_width):
            r, g, b, a = pixels[int((dx + 0.5) * picture_image.width / drawn_width),
                                int((dy + 0.5) * picture_image.height / drawn_height)]
            if a and screen[corner[0] + dx, corner[1] + dy] != (r, g, b):
                return False
    return True


SCENARIOS = {
    "dpi144": scenario_dpi144,
    "start-and-close": scenario_start_and_close,
    "splash-closed": scenario_splash_closed,
    "series": scenario_series,
    "error-box": scenario_error_box,
}



def add_arguments(parser):
    parser.add_argument("--build", required=True)
    parser.add_argument("--faulty")


if __name__ == "__main__":
    sys.exit(run_scenario(SCENARIOS, add_arguments))
