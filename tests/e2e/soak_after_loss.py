"""What must hold after a hold was broken off: the pointer passing over the sights with no button
held changes nothing on the range and fires nothing, a press and release on bare ground fires
nothing, and a later press on the rear sight takes it afresh and its release fires as usual."""

from PIL import ImageChops

from range_driver import TWIPS, hit, hole_centres
from soak_input import GROUND, LADEN, REAR_GRIP, REAR_START, plus, sight_box
from xsession import check, wait_until

# Where the rear sight is taken, from its top-left corner: outside the front sight's square.
REAR_HANDLE = (REAR_GRIP[0] - REAR_START[0], REAR_GRIP[1] - REAR_START[1])
# A bare pointer's way across a sight, from its top-left corner; those that fall inside the
# sight on top are left out for the one beneath. The last is off the place where the sight was
# taken: a drag left over would move the sight there.
ACROSS = ((4, 40), (12, 75), (6, 120), (40, 140), (75, 146), (140, 144), (20, 136))


class LostHoldChecks:
    """Needs SoakInput and Storm, self.pictures (by name), self.hole, and self.passes and
    self.moved, the bare passes made and those that changed something."""

    def shows_sight(self, shot, name, corner, covered=()):
        """The sight's picture shows with its top-left corner at corner, but for what lies on
        top of it: the boxes covered and the holes shown."""
        picture = self.pictures[name]
        half = self.hole.width / 2
        boxes = list(covered) + [(x - half, y - half, x + half, y + half)
                                 for x, y in self.holes(shot)]
        pixels, screen = picture.load(), shot.load()
        for y in range(picture.height):
            for x in range(picture.width):
                r, g, b, a = pixels[x, y]
                point = (corner[0] + x, corner[1] + y)
                if a and screen[point] != (r, g, b) and not any(inside(box, point)
                                                                for box in boxes):
                    return False
        return True

    def sight_at(self, shot, name, corners, covered=()):
        """The first of the corners where the sight shows; None if it shows at none."""
        for corner in corners:
            if self.shows_sight(shot, name, corner, covered):
                return corner
        return None

    def bare_pass(self, case, corner, front):
        """The pointer, no button held, across the sight whose top-left corner is at corner and
        then across the front sight at front (corners; front may be None): nothing on the range
        may change. Returns whether nothing changed."""
        self.flush()
        before = self.settled_shot()
        on_top = sight_box(front) if front and front != corner else None
        way = [plus(corner, p) for p in ACROSS
               if not (on_top and inside(on_top, plus(corner, p)))]
        if front and front != corner:
            way[-1:-1] = [plus(front, (75, 75)), plus(front, (30, 120))]
        check(len(way) >= 3, "no way across the sight at %s beside the front sight at %s"
              % (corner, front))
        for point in way:
            self.move(point)
        self.flush()
        after = self.settled_shot()
        self.passes += 1
        changed = ImageChops.difference(before, after).getbbox()
        if changed:
            self.moved.append("%s (%s changed)" % (case, changed))
            before.save(self.artifact("before-bare-pass-%d" % self.passes))
            after.save(self.artifact("after-bare-pass-%d" % self.passes))
        return not changed

    def ground_fires_nothing(self, case):
        """A press and release on bare ground after the hold was broken off: no hole shown or
        moved, where a rear sight still held would fire one onto the large target. A release
        that still reached the rear sight before the hold was broken off was a shot the user
        fired; its hole is no part of the check. Returns the settled screenshot after it."""
        self.flush()
        holes_before = self.holes(self.settled_shot())
        self.click(GROUND)
        self.flush()
        shot = self.settled_shot()
        holes = self.holes(shot)
        if holes != holes_before:
            shot.save(self.artifact("hole-after-" + case))
        check(holes == holes_before,
              "after %s a press and release on bare ground fired a shot: holes at %s, before %s"
              % (case, holes, holes_before))
        return shot

    def holes(self, shot):
        """Centres of the holes shown; looked for once for each screenshot."""
        if getattr(self, "holes_seen", (None,))[0] is not shot:
            self.holes_seen = (shot, hole_centres(shot, self.hole))
        return self.holes_seen[1]

    def later_press_fires(self, case, corner, front):
        """A press on the rear sight at corner (top-left) takes it afresh, the sight follows the
        pointer's way since that press, and the release fires: the hole lies where the sights
        put it, the hole of this pellet fired before (if any) is gone, and no other changes."""
        shot = self.settled_shot()
        holes_before = self.holes(shot)
        way = (self.rng.randrange(-8, 9), self.rng.randrange(-8, 9))
        grip = plus(corner, REAR_HANDLE)
        self.move(grip)
        self.press(1)
        self.move(plus(grip, (way[0] // 2, way[1] // 2)))
        self.move(plus(grip, way))
        self.release(1)
        self.flush()
        rear = plus(corner, way)
        centre = hit(tuple(TWIPS * v for v in front), tuple(TWIPS * v for v in rear))
        expected = (centre[0] / TWIPS, centre[1] / TWIPS)
        problems = []

        def fired():
            shot = self.shot()
            holes = self.holes(shot)
            near = [h for h in holes if abs(h[0] - expected[0]) <= 1 and abs(h[1] - expected[1])
                    <= 1]
            others = [h for h in holes if h not in near]
            problems[:] = []
            if not self.shows_sight(shot, "rear_sight", rear, [sight_box(front)]):
                problems.append("the rear sight not at %s" % (rear,))
            if len(near) != 1:
                problems.append("holes at %s, none at %.2f,%.2f" % (holes, *expected))
            if not set(others) <= set(holes_before) or len(others) < len(holes_before) - 1:
                problems.append("holes at %s, before the press %s" % (holes, holes_before))
            return shot if not problems else None
        try:
            wait_until("a later press on the rear sight to fire after %s" % case, fired)
        except AssertionError:
            self.shot().save(self.artifact("later-press-after-" + case))
            raise AssertionError("after %s, a press on the rear sight at %s and a drag by %s: %s"
                                 % (case, corner, way, "; ".join(problems)))

    def load_shows(self, case):
        """Laden clicked: once its pellet is gone, every event before has been handled."""
        before = self.pellets_shown(self.shot())
        self.click_button(LADEN)
        self.flush()
        try:
            wait_until("Laden after %s" % case,
                       lambda: self.pellets_shown(self.shot()) == before - 1)
        except AssertionError:
            # What the window showed instead, for whoever looks into it.
            self.shot().save(self.artifact("no-load-after-" + case))
            raise


def inside(box, point):
    return box[0] <= point[0] < box[2] and box[1] <= point[1] < box[3]

