"""The ways a hold is broken off while a sight is held: a key on the focused button, another
program's window or keyboard grab, the window maximised or minimised. Each takes the mouse away
(take) and gives back what it took (give_back), at the release of the mouse button or after the
bare pointer has passed over the sight."""

import time

from Xlib import X, display, protocol

from xsession import wait_until

GRAB = 0.5  # seconds another program keeps the keyboard or the focus before the button comes up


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
        # A hand lets go a moment later, once the window it was in has seen itself put behind.
        time.sleep(GRAB)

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
