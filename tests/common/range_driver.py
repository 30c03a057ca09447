"""The range window as a user sees and uses it, the same on Linux and under Wine: where its parts
are, where a shot lands, what its first display shows, and a driver that loads, aims and fires
with the mouse and checks every step on screenshots."""

from xsession import check, find_picture, inside, picture, shows_picture, uniform, wait_until

CAPTION = "Mirator 1.0"
SPLASH_SIZE = (1135, 576)  # client areas, in pixels at 96 dpi
RANGE_SIZE = (1215, 562)

TWIPS = 15  # per pixel at 96 dpi
SIGHT = 2250  # width and height of both sights
RING_START = (6240, 4680)
REAR_START = (2880, 2400)
SMALL_TARGET = (4200, 2400, 720, 720)
LARGE_TARGET = (9840, 0, 8370, 8430)
HIT_FACTOR = 15.05
LOAD_POINT = (96 + 40, 520 + 16)  # middle of Laden
LOAD_BUTTON = (96, 520, 177, 553)
LOAD_CAPTION = (96 + 4, 520 + 4, 177 - 4, 553 - 4)  # inside the button's 3D border
# Where the rear sight is taken: inside its start rectangle but below the front sight's, which
# lies above it and would take the press.
REAR_GRIP = (200, 290)
HOLE_KEY = (10, 10)  # the hole picture's middle pixel
HOLE_MIDDLE = (251, 253, 254)  # its colour

PICTURES = ("ring_front_sight", "rear_sight", "small_target", "large_target", "pellet", "hole")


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


def find_holes(shot, hole, scale=1):
    """Top-left corners, in screen pixels, of every place where the whole hole picture shows,
    each of its pixels as a scale x scale block."""
    check(hole.getpixel(HOLE_KEY) == HOLE_MIDDLE + (255,), "the hole picture's middle changed")
    return find_picture(shot, hole, HOLE_KEY, scale)


def hole_centres(shot, hole, scale=1):
    """Centres of the holes shown, in pixels at 96 dpi."""
    return [((left + scale * hole.width / 2) / scale, (top + scale * hole.height / 2) / scale)
            for left, top in find_holes(shot, hole, scale)]


def first_display_problems(args, shot, scale=1):
    """What is wrong with the range window's client area as first shown."""
    background = shot.getpixel((20 * scale, 20 * scale))
    problems = []
    pellet = picture(args, "pellet")
    for i in range(5):
        if not shows_picture(shot, pellet, scale * (192 + 64 * i), scale * 512, scale):
            problems.append("pellet %d not shown" % i)
    if not shows_picture(shot, picture(args, "small_target"), scale * 280, scale * 160, scale):
        problems.append("small target not shown")
    if not shows_picture(shot, picture(args, "large_target"), scale * 656, 0, scale):
        problems.append("large target not shown")
    # Where the sights and the holes would be, only the background (boxes clear of the small
    # target, which lies under both sights' places).
    for name, area in (("rear sight at its layout place", (136, 192, 270, 342)),
                       ("rear sight at its start place", (192, 210, 342, 310)),
                       ("ring front sight", (408, 312, 566, 462)),
                       ("holes", (632, 440, 653, 557))):
        if not uniform(shot, tuple(v * scale for v in area), background):
            problems.append(name + " shown at start")
    return problems


def wait_for_first_display(args, take_shot, scale=1):
    """The window may be mapped before its first frame is drawn: looks again until the first
    display is complete, and fails with what was still wrong. Returns the last screenshot."""
    last = {}

    def complete():
        last["shot"] = take_shot()
        last["problems"] = first_display_problems(args, last["shot"], scale)
        return not last["problems"]

    try:
        wait_until("the range window's first display", complete)
    except AssertionError:
        raise AssertionError("; ".join(last["problems"]))
    return last["shot"]


class Range:
    """The range window of one session, shown and drawn for the first time: loaded, aimed and
    fired with the mouse, each step checked on screenshots of its client area. Screenshots are
    named after name, as scenarios may run side by side."""

    def __init__(self, args, s, window, name=None):
        self.args, self.s, self.window, self.name = args, s, window, name
        self.origin = s.geometry(window)[:2]
        self.pictures = {p: picture(args, p) for p in PICTURES}
        self.loaded = 0
        self.hits = []  # hole centres in twips, one for each shot
        self.last_aim = None  # the sights' top-left corners at the last shot, in twips
        first = wait_for_first_display(args, lambda: self.shot("range-before-load"))
        self.background = first.getpixel((20, 20))

    def shot(self, name):
        """Screenshot of the client area."""
        x, y = self.origin
        if self.name:
            name = self.name + "-" + name
        return self.s.screenshot(name).crop((x, y, x + RANGE_SIZE[0], y + RANGE_SIZE[1]))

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
        self.last_aim = (front, rear)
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

    def hole_problems(self, shot):
        """Each hole's centre lies within a pixel of where the shot arithmetic puts it."""
        found = hole_centres(shot, self.pictures["hole"])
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
