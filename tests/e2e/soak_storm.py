"""The storm of random input, and the looks at the program between its chunks: alive, one window
shown, a bounded resident size, and pellets that agree with Laden."""

from soak_input import LADEN, NEU, REAR_GRIP, RING_GRIP, inset
from soak_programs import MIB, resident_size
from xsession import check, darkest, shows_picture, wait_until

HOT_BOXES = (
    NEU, LADEN,
    (416, 312, 566, 462),  # ring front sight at its start place
    (192, 160, 342, 310),  # rear sight at its start place
    (192, 512, 512, 562),  # the pellets
    (280, 160, 328, 208),  # small target
    (656, 0, 1215, 562),  # large target
    (0, 440, 200, 562),  # under and around the buttons
)
BUTTONS = (1, 1, 1, 1, 2, 3, 3)  # left most often, then right, then middle
KEYS = ("space", "Return", "Tab")


class Storm:
    """Needs SoakInput, self.rng, self.pellet (the pellet's picture), self.target (the program),
    self.own (the program's windows), self.baseline and self.peak (resident sizes)."""

    def point(self):
        """Anywhere in the client area, or more often on a place where something happens."""
        width, height = self.client[2], self.client[3]
        if self.rng.random() < 0.4:
            return (self.rng.randrange(width), self.rng.randrange(height))
        box = self.rng.choice(HOT_BOXES)
        return (self.rng.randrange(box[0], box[2]), self.rng.randrange(box[1], box[3]))

    def burst(self):
        """Load, take the front sight and let it go, then fire a quick series of shots; often a
        new series first, as Laden is greyed after the fifth load."""
        self.release_all()
        if self.rng.random() < 0.5:
            self.click_button(NEU)
        self.click_button(LADEN)
        self.click(RING_GRIP, self.rng.choice(BUTTONS))
        for _ in range(self.rng.randrange(1, 9)):
            self.click(REAR_GRIP, self.rng.choice(BUTTONS))

    def step(self):
        roll = self.rng.random()
        if roll < 0.0015:
            self.set_maximised(not self.maximised)
        elif roll < 0.03:
            self.burst()
        elif roll < 0.04:
            self.release_all()
            self.click_button(NEU)
        elif roll < 0.09:
            self.key(self.rng.choice(KEYS))
        elif roll < 0.22 and len(self.held) < 3:
            free = [b for b in (1, 2, 3) if b not in self.held]
            self.move(self.point())
            self.press(self.rng.choice([b for b in BUTTONS if b in free] or free))
        elif roll < 0.34 and self.held:
            self.release(self.rng.choice(self.held))
        else:
            self.move(self.point())

    def pellets_shown(self, shot):
        return sum(shows_picture(shot, self.pellet, 192 + 64 * i, 512) for i in range(5))

    def pellet_problem(self, shot):
        shown = [shows_picture(shot, self.pellet, 192 + 64 * i, 512) for i in range(5)]
        left = sum(shown)
        # A load hides the rightmost pellet still shown.
        if shown != [True] * left + [False] * (5 - left):
            return "pellets shown: %s" % shown
        # Caption pixels, clear of the button's edge: near black when enabled, grey when not.
        dark = darkest(shot.crop(inset(LADEN, 4)))
        if dark < 3 * 64:
            enabled = True
        elif dark >= 3 * 128:
            enabled = False
        else:
            return "Laden neither enabled nor greyed (darkest %d)" % dark
        if enabled != (left > 0):
            return "Laden %s with %d pellets left" % ("enabled" if enabled else "disabled", left)
        return None

    def check_program(self):
        status = self.s.program.poll()
        check(status is None, "the program ended with status %s after %d events; it printed: %s"
              % (status, self.sent, self.printed()))
        windows = self.s.windows()
        shown = [w.id for w in self.s.viewable()]
        check(shown == [self.window.id], "windows shown after %d events: %s, not only %s"
              % (self.sent, [hex(w) for w in shown], hex(self.window.id)))
        check({w.id for w in windows} <= self.own, "new windows of the program after %d events"
              % self.sent)
        rss = resident_size(self.target.pid())
        self.peak = max(self.peak, rss)
        check(rss <= self.baseline + self.target.rss_allowance,
              "resident size %.1f MiB after %d events, %.1f MiB after the first shot"
              % (rss / MIB, self.sent, self.baseline / MIB))
        self.client = self.s.geometry(self.window)
        problem = []

        def agree():
            problem[:] = [self.pellet_problem(self.shot())]
            return problem[0] is None
        try:
            wait_until("the pellets to agree with Laden", agree)
        except AssertionError:
            self.shot().save(self.artifact("disagree"))
            raise AssertionError("after %d events: %s" % (self.sent, problem[0]))

    def printed(self):
        with open(self.stderr_path, errors="replace") as f:
            return f.read()
