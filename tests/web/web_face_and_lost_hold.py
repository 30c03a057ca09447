"""Two scenarios of the range window in the browser: the face the pictures sit on, and a hold
the browser takes away in the middle of a drag."""

from PIL import ImageChops

from range_driver import (REAR_GRIP, REAR_START, RING_START, SIGHT, SMALL_TARGET, TWIPS, box,
                          centre, hit, inside, pixels)
from web_session import range_on_page
from xsession import check, picture, shows_picture

PELLETS = [(192 + 64 * i, 512) for i in range(5)]  # top-left corners in the range window
PELLET_SIZE = 50


def frame(left_top, size, width):
    """The pixels of a frame width pixels wide around the box size x size at left_top."""
    x0, y0 = left_top[0] - width, left_top[1] - width
    x1, y1 = left_top[0] + size + width, left_top[1] + size + width
    return [(x, y) for y in range(y0, y1) for x in range(x0, x1)
            if not inside(box(left_top, size), x, y)]


def scenario_face(args):
    """The form's face around each pellet is the ground the pellet picture is drawn on, so no
    pellet sits in a box of another colour; the style's face colour is that ground too."""
    with range_on_page(args, "face") as (s, r):
        pellet = picture(args, "pellet")
        ground = pellet.getpixel((0, 0))[:3]
        check(all(pellet.getpixel(p)[:3] == ground for p in
                  ((PELLET_SIZE - 1, 0), (0, PELLET_SIZE - 1), (PELLET_SIZE - 1, PELLET_SIZE - 1))),
              "the pellet picture's corners are not one ground colour")
        shot = r.shot("face")
        for i, left_top in enumerate(PELLETS):
            check(shows_picture(shot, pellet, *left_top), "pellet %d not shown" % i)
            # Two pixels all round, as far as the window reaches (the row ends at its foot).
            around = [p for p in frame(left_top, PELLET_SIZE, 2)
                      if p[0] < shot.width and p[1] < shot.height]
            off = sorted({shot.getpixel(p) for p in around} - {ground})
            check(not off, "around pellet %d the face shows %s, the pictures' ground is %s"
                  % (i, off, ground))
        check(s.face(1) == ground, "the range window's face is %s, the pictures' ground %s"
              % (s.face(1), ground))
        check(s.face(0) == ground, "the start window's face is %s" % (s.face(0),))


def scenario_lost_hold(args):
    """The rear sight dragged by a finger, the touch cancelled by the browser mid-drag: the sight
    stays where the finger left it and no shot fires; the mouse then passes over the sight with
    no button and nothing changes; a drag afterwards takes the sight afresh and fires."""
    with range_on_page(args, "lost-hold") as (s, r):
        r.load()
        front = tuple(int(centre(SMALL_TARGET[a], SMALL_TARGET[a + 2]) - SIGHT / 2)
                      for a in (0, 1))
        front_px, ring_start = pixels(front), pixels(RING_START)
        grip = (ring_start[0] + 75, ring_start[1] + 75)
        s.drag(r.point(grip), r.point((grip[0] + front_px[0] - ring_start[0],
                                       grip[1] + front_px[1] - ring_start[1])))
        ring_box = box(front_px, 150)
        rear_start = pixels(REAR_START)
        r.wait_for("aimed", "the front sight's release", lambda shot: [] if shows_picture(
            shot, r.pictures["rear_sight"], *rear_start, covered=ring_box) else ["no rear sight"])

        # The finger takes the rear sight 30 px left and 20 px down; the browser cancels.
        shift = (-30, 20)
        left_at = (rear_start[0] + shift[0], rear_start[1] + shift[1])
        held = (REAR_GRIP[0] + shift[0], REAR_GRIP[1] + shift[1])
        check(not inside(ring_box, *held), "the new grip lies on the front sight")
        s.touch_drag(r.point(REAR_GRIP), r.point(held), cancel=True)
        left = r.wait_for("cancelled", "the rear sight where the finger left it", lambda shot: (
            [] if shows_picture(shot, r.pictures["rear_sight"], *left_at, covered=ring_box)
            else ["rear sight not at %s" % (left_at,)]) + r.hole_problems(shot))

        # The bare mouse over the rear sight, its ring and its middle, and off it again.
        for point in (held, (held[0] + 40, held[1] - 10), (left_at[0] + 75, left_at[1] + 75),
                      (left_at[0] + 140, left_at[1] + 20), (600, 450)):
            s.move(r.point(point))
        s.js("return new Promise((done) => requestAnimationFrame(() => done()));")
        after = r.shot("bare-pointer")
        changed = ImageChops.difference(left, after).getbbox()
        check(changed is None, "a move with no button changed the range in %s" % (changed,))

        # A drag takes it afresh from where it lies, and fires.
        rear = (front[0] + TWIPS, front[1] - TWIPS)
        rear_px = pixels(rear)
        s.drag(r.point(held), r.point((held[0] + rear_px[0] - left_at[0],
                                       held[1] + rear_px[1] - left_at[1])))
        r.hits.append(hit(front, rear))
        shot = r.wait_for("fired", "the shot after the lost hold", r.hole_problems)
        check(shows_picture(shot, r.pictures["rear_sight"], *rear_px, covered=ring_box),
              "rear sight not at %s after the shot" % (rear_px,))
