"""The site in headless Chromium, as a user meets it: a static file server of its own on
127.0.0.1, a browser with a viewport of a given size and device pixel ratio, real mouse, touch and
key input through the browser's input pipeline (WebDriver actions; touch through the DevTools
protocol), and
screenshots in device pixels. Nothing here focuses an element for the program: keys go where the
page's focus is.

It offers what tests/common/range_driver.py asks of a session (geometry, screenshot, click, drag,
key), so the range window is driven and checked the same way as on the desktop."""

import functools
import http.server
import io
import math
import os
import shutil
import tempfile
import threading

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.keys import Keys

from xsession import check, wait_until

KEYS = {"space": " ", "Return": Keys.ENTER, "Tab": Keys.TAB}
# WebDriver's button numbers.
BUTTONS = {"left": MouseButton.LEFT, "right": MouseButton.RIGHT, "middle": MouseButton.MIDDLE}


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
    """One browser on one site. viewport is (width, height) in CSS pixels."""

    def __init__(self, args, site_folder, name, viewport=(1400, 800), ratio=1, prelude=None):
        self.args, self.name, self.ratio = args, name, ratio
        self.shot_prefix = "web-" + name + "-"
        self.site = Site(site_folder)
        self.profile = tempfile.mkdtemp(prefix="mirator-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--hide-scrollbars", "--force-color-profile=srgb",
                     "--window-size=%d,%d" % (viewport[0] + 100, viewport[1] + 200),
                     "--user-data-dir=" + self.profile):
            options.add_argument(flag)
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        try:
            self.cdp("Emulation.setDeviceMetricsOverride", width=viewport[0], height=viewport[1],
                     deviceScaleFactor=ratio, mobile=False)
            if prelude:
                self.cdp("Page.addScriptToEvaluateOnNewDocument", source=prelude)
            self.driver.get(self.site.url)
        except Exception:
            self.close()
            raise

    def close(self):
        try:
            self.driver.quit()
        finally:
            self.site.stop()
            shutil.rmtree(self.profile, ignore_errors=True)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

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

    def button(self, caption):
        return self.js("return [...document.querySelectorAll('.form button')]"
                       ".find(b => b.textContent === arguments[0]) || null;", caption)

    def screenshot(self, name):
        """The viewport in device pixels, kept as a PNG among the artifacts."""
        data = self.driver.get_screenshot_as_png()
        image = Image.open(io.BytesIO(data)).convert("RGB")
        os.makedirs(self.args.artifacts, exist_ok=True)
        image.save(os.path.join(self.args.artifacts, self.shot_prefix + name + ".png"))
        return image

    # Input ----------------------------------------------------------------------------------
    # Points are device pixels of the screenshot. WebDriver takes whole CSS pixels: the one whose
    # device pixels start at or just after the point, so that a point on the first device pixel
    # of a logical pixel stays on that logical pixel.

    def css(self, point):
        return tuple(int(math.ceil(v / self.ratio - 1e-9)) for v in point)

    def pointer(self):
        return ActionBuilder(self.driver, mouse=PointerInput(interaction.POINTER_MOUSE, "mouse"))

    def move(self, point):
        actions = self.pointer()
        actions.pointer_action.move_to_location(*self.css(point))
        actions.perform()

    def drag(self, start, end, via=(), button="left"):
        self.press_and_move(start, end, via, button)

    def press_and_move(self, start, end, via=(), button="left"):
        actions = self.pointer()
        actions.pointer_action.move_to_location(*self.css(start))
        actions.pointer_action.pointer_down(BUTTONS[button])
        for point in (*via, end):
            actions.pointer_action.move_to_location(*self.css(point))
        actions.pointer_action.pointer_up(BUTTONS[button])
        actions.perform()

    def click(self, point, button="left"):
        self.press_and_move(point, point, button=button)

    def touch_drag(self, start, end, steps=4):
        def touch(kind, point):
            x, y = self.css(point)
            points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
            self.cdp("Input.dispatchTouchEvent", type=kind, touchPoints=points)
        touch("touchStart", start)
        for i in range(1, steps + 1):
            touch("touchMove", (start[0] + (end[0] - start[0]) * i / steps,
                                start[1] + (end[1] - start[1]) * i / steps))
        touch("touchEnd", end)

    def key(self, key):
        """Presses a key where the page's focus is, as a user does."""
        keys = key.split("+")
        actions = ActionChains(self.driver)
        if keys[0] == "shift":
            actions.key_down(Keys.SHIFT).send_keys(KEYS[keys[1]]).key_up(Keys.SHIFT)
        else:
            actions.send_keys(KEYS[key])
        actions.perform()


def start_range(session):
    """Start by Space in the start window, whose Start button holds the focus at load."""
    session.wait_for_form(0)
    wait_until("Start holding the focus", lambda: session.focused() == "Start")
    session.key("space")
    return session.wait_for_form(1)
