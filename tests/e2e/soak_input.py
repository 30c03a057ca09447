"""A soak's hands and eyes on the range window: the places that matter in its client area,
mouse and keys sent through the X test extension at a user's pace at most, maximising and
restoring, and screenshots of the client area."""

import os
import time

from PIL import Image, ImageChops
from Xlib import X, XK, protocol
from Xlib.ext import xtest

from range_driver import RANGE_SIZE
from xsession import wait_until

# Places in the range window's client area, in pixels.
NEU = (8, 520, 89, 553)
LADEN = (96, 520, 177, 553)
RING_START = (416, 312)  # the ring front sight's top-left corner at its start place
REAR_START = (192, 160)  # the rear sight's
SIGHT_SIZE = 150
RING_GRIP = (RING_START[0] + 75, RING_START[1] + 75)  # middle of the ring front sight
REAR_GRIP = (200, 290)  # on the rear sight at its start place, outside the front sight
GROUND = (100, 420)  # bare ground: no element, no button
# The front sight placed half way between the small target and the rear sight at its start place:
# a shot from the rear sight near its start place lands on the large target, where it shows.
AIMED_RING = (215, 134)
AIMED_RING_BOX = (215, 134, 365, 284)

RATE = 400.0  # events a second at most: a very quick user, with bursts inside each chunk
HAND = 0.02  # seconds a hand holds a push button, and rests on it after letting go
WM_PRESS = 0.005  # seconds after a press before the next event, under openbox


def middle(box):
    return ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)


def inset(box, by):
    return (box[0] + by, box[1] + by, box[2] - by, box[3] - by)


def sight_box(corner):
    return (corner[0], corner[1], corner[0] + SIGHT_SIZE, corner[1] + SIGHT_SIZE)


def plus(point, way):
    return (point[0] + way[0], point[1] + way[1])


class SoakInput:
    """Needs self.s (the session), self.d (its display), self.window, self.client (the client
    area's x, y, width, height on the screen), self.args and self.setup."""

    def init_input(self):
        self.held = []  # mouse buttons held, in the order pressed
        self.maximised = False
        self.sent = 0
        self.settled = None  # the events sent at the last settled screenshot, and the shot
        self.started = time.monotonic()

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

    def request_maximised(self, maximised):
        """Asks for the range window maximised or restored as a window manager's button or key
        does; on a bare server, where nothing answers the request, the window is resized the
        same way. Buttons held stay held."""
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

    def set_maximised(self, maximised):
        self.release_all()
        self.flush()
        self.request_maximised(maximised)

    def shot(self):
        """The range window's content as shown, from its client area's top-left corner."""
        x, y = self.client[0], self.client[1]
        raw = self.s.root.get_image(x, y, RANGE_SIZE[0], RANGE_SIZE[1], X.ZPixmap, 0xffffffff)
        return Image.frombytes("RGB", RANGE_SIZE, raw.data, "raw", "BGRX")

    def settled_shot(self):
        """A screenshot once the window has stopped changing: every event sent so far has been
        handled and drawn. The last one serves again while nothing has been sent since and
        nothing else has changed the screen (screen_changed)."""
        if self.settled and self.settled[0] == self.sent:
            return self.settled[1]
        last = [None]

        def unchanged():
            shot = self.shot()
            same = last[0] is not None and ImageChops.difference(shot, last[0]).getbbox() is None
            last[0] = shot
            if not same:
                time.sleep(0.1)
            return shot if same else None
        shot = wait_until("the window to settle", unchanged)
        self.settled = (self.sent, shot)
        return shot

    def screen_changed(self):
        """Something other than the input sent may have changed the screen."""
        self.settled = None

    def artifact(self, name):
        os.makedirs(self.args.artifacts, exist_ok=True)
        return os.path.join(self.args.artifacts, "soak-%s-seed%d-%s.png"
                            % (self.setup, self.args.seed, name.replace(" ", "-")))

