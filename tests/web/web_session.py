"""The site in a browser engine, as a user meets it: a static file server of its own on
127.0.0.1, a browser with a viewport of a given size and device pixel ratio, real mouse, touch and
key input through the browser's input pipeline, and screenshots in device pixels. Nothing here
focuses an element for the program: keys go where the page's focus is.

Engines: "chromium" (Selenium with chromium-driver; touch through the DevTools protocol),
"firefox" (Firefox ESR over WebDriver BiDi, through a small node driver) and "webkit" (Selenium
with WebKitGTK's own driver under Xvfb). Each engine module gives the few primitives below; the
rest is the same for all.

It offers what tests/common/range_driver.py asks of a session (geometry, screenshot, click, drag,
key), so the range window is driven and checked the same way as on the desktop."""

import contextlib
import functools
import http.server
import io
import math
import os
import threading

from PIL import Image

from range_driver import Range
from xsession import wait_until

ENGINES = ("chromium", "firefox", "webkit")


class Site:
    """A static file server for one folder, on a free port of 127.0.0.1."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.server is not None:
            self.server.shutdown()
            self.server.server_close()
            self.server = None


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".webmanifest": "application/manifest+json"})

    def log_message(self, *args):
        pass


class WebSession:
    """One browser on one site. viewport is (width, height) in CSS pixels. An engine gives
    start(viewport, prelude), stop(), js(script, *args) with Selenium's calling convention
    (arguments[i], return), js_async(script, *args) whose last argument is the callback,
    goto(url), reload(), title(), screenshot_png(), pointer(steps) with steps
    ("move", x, y) / ("down", button) / ("up", button) in whole CSS pixels, touch(kind, point)
    with kind "start", "move", "end" or "cancel", and keys(names) pressed together."""

    engine = None
    # Whether the engine's input reaches the page as a user's would for these; the scenarios
    # that need one are left out where it does not.
    right_button = touch_input = touch_cancel = True

    def __init__(self, args, site_folder, name, viewport=(1400, 800), ratio=1, prelude=None):
        self.args, self.name, self.ratio = args, name, ratio
        self.shot_prefix = "web-%s-%s-" % (self.engine, name)
        self.site = Site(site_folder)
        try:
            self.start(viewport, prelude)
        except Exception:
            self.site.stop()
            raise
        try:
            self.goto(self.site.url)
        except Exception:
            self.close()
            raise

    def close(self):
        try:
            self.stop()
        finally:
            self.site.stop()

    # What the page shows --------------------------------------------------------------------

    def form_box(self, index):
        """The form's canvas in device pixels of the screenshot: left, top, width, height."""
        box = self.js("""
            const canvas = document.querySelectorAll('.form canvas')[arguments[0]];
            if (!canvas || !canvas.checkVisibility()) return null;
            const r = canvas.getBoundingClientRect();
            return [r.left, r.top, canvas.width, canvas.height];""", index)
        if box is None:
            return None
        return (round(box[0] * self.ratio), round(box[1] * self.ratio), box[2], box[3])

    def wait_for_form(self, index):
        return wait_until("form %d on the page" % index, lambda: self.form_box(index))

    def geometry(self, window=None):
        """The range window's client area, as the desktop drivers ask for it."""
        return self.wait_for_form(1)

    def focused(self):
        """The caption of the button with the page's focus, '' for another element."""
        return self.js("const e = document.activeElement;"
                       "return e && e.tagName === 'BUTTON' ? e.textContent : '';")

    def enabled(self, caption):
        """Whether the form's button with this caption can be pressed; None if there is none."""
        return self.js("const b = [...document.querySelectorAll('.form button')]"
                       "  .find(b => b.textContent === arguments[0]);"
                       "return b ? !b.disabled : null;", caption)

    def face(self, index):
        """The colour of the form's face as the page's style gives it, as (r, g, b)."""
        colour = self.js("const form = document.querySelectorAll('.form')[arguments[0]];"
                         "const c = document.createElement('canvas').getContext('2d');"
                         "c.fillStyle = getComputedStyle(form).backgroundColor;"
                         "c.fillRect(0, 0, 1, 1);"
                         "return [...c.getImageData(0, 0, 1, 1).data];", index)
        return tuple(colour[:3])

    def screenshot(self, name):
        """The viewport in device pixels, kept as a PNG among the artifacts."""
        image = Image.open(io.BytesIO(self.screenshot_png())).convert("RGB")
        os.makedirs(self.args.artifacts, exist_ok=True)
        image.save(os.path.join(self.args.artifacts, self.shot_prefix + name + ".png"))
        return image

    # Input ----------------------------------------------------------------------------------
    # Points are device pixels of the screenshot. The engines take whole CSS pixels: the one
    # whose device pixels start at or just after the point, so that a point on the first device
    # pixel of a logical pixel stays on that logical pixel.

    def css(self, point):
        return tuple(int(math.ceil(v / self.ratio - 1e-9)) for v in point)

    def move(self, point):
        self.pointer([("move",) + self.css(point)])

    def drag(self, start, end, via=(), button="left"):
        self.press_and_move(start, end, via, button)

    def press_and_move(self, start, end, via=(), button="left"):
        steps = [("move",) + self.css(start), ("down", button)]
        steps += [("move",) + self.css(point) for point in (*via, end)]
        self.pointer(steps + [("up", button)])

    def click(self, point, button="left"):
        self.press_and_move(point, point, button=button)

    def touch_drag(self, start, end, steps=4, cancel=False):
        """A finger from start to end in steps moves, lifted at the end, or taken away by the
        browser (a touch cancel) with cancel."""
        self.touch("start", self.css(start))
        for i in range(1, steps + 1):
            self.touch("move", self.css((start[0] + (end[0] - start[0]) * i / steps,
                                         start[1] + (end[1] - start[1]) * i / steps)))
        self.touch("cancel" if cancel else "end", self.css(end))

    def key(self, key):
        """Presses a key where the page's focus is, as a user does: "space", "Return", "Tab",
        or one of them with "shift+"."""
        self.keys(key.split("+"))


def open_session(args, site_folder, name, viewport=(1400, 800), ratio=1, prelude=None):
    """A session of the engine args.engine."""
    if args.engine == "firefox":
        from web_firefox import FirefoxSession as session
    elif args.engine == "webkit":
        from web_webkit import WebKitSession as session
    else:
        from web_chromium import ChromiumSession as session
    return session(args, site_folder, name, viewport, ratio, prelude)


def start_range(session):
    """Start by Space in the start window, whose Start button holds the focus at load."""
    session.wait_for_form(0)
    wait_until("Start holding the focus", lambda: session.focused() == "Start")
    session.key("space")
    return session.wait_for_form(1)


@contextlib.contextmanager
def range_on_page(args, name, viewport=(1400, 800), program=None, **session_args):
    """A page of the site (or of the faulty one) with the range window opened by Start, and its
    driver; the browser ends with the block."""
    s = open_session(args, program or args.program, name, viewport, **session_args)
    try:
        start_range(s)
        yield s, Range(args, s, None, name)
    finally:
        s.close()
