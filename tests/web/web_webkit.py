"""WebKitGTK through Selenium and WebKitGTK's own driver, which starts MiniBrowser under an Xvfb
server of the session's own; GDK_SCALE gives the device pixel ratio.

Limits of this driver, not of the page (a plain test page shows them too): the release of a
right or middle button arrives as a left release with no pointerup, touch actions arrive as
mouse events, and screenshots at a device pixel ratio above 1 are smoothed. So WebKit is driven
with the left button only, no touch scenario runs here, and above ratio 1 each canvas is read
back from the page and laid over the screenshot, where the pixels are checked."""

import base64
import io
import os

from PIL import Image
from selenium import webdriver

from web_chromium import SeleniumSession
from xsession import check, start_xvfb, stop

BROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


class WebKitSession(SeleniumSession):
    engine = "webkit"
    right_button = touch_input = touch_cancel = False

    def start(self, viewport, prelude):
        self.prelude = prelude
        # Room for the browser's window at the device pixel ratio, with its frame.
        screen = ((viewport[0] + 200) * self.ratio, (viewport[1] + 300) * self.ratio)
        self.xvfb, display = start_xvfb(screen)
        os.environ["DISPLAY"] = display
        os.environ["GDK_SCALE"] = str(self.ratio)
        os.environ.pop("WAYLAND_DISPLAY", None)
        options = webdriver.WebKitGTKOptions()
        options.binary_location = BROWSER
        options.add_argument("--automation")
        try:
            self.driver = webdriver.WebKitGTK(options=options)
        except Exception:
            stop(self.xvfb)
            raise
        try:
            self.fit_viewport(viewport)
        except Exception:
            self.stop()
            raise

    def fit_viewport(self, viewport):
        """Sizes the window so that the page's viewport is viewport CSS pixels."""
        self.driver.set_window_rect(x=0, y=0, width=viewport[0], height=viewport[1])
        inner = self.js("return [window.innerWidth, window.innerHeight];")
        rect = self.driver.get_window_rect()
        self.driver.set_window_rect(width=rect["width"] + viewport[0] - inner[0],
                                    height=rect["height"] + viewport[1] - inner[1])
        inner = self.js("return [window.innerWidth, window.innerHeight];")
        check(tuple(inner) == tuple(viewport), "WebKit's viewport is %s" % (inner,))

    def stop(self):
        try:
            self.driver.quit()
        finally:
            stop(self.xvfb)

    # No script runs before the page's own here: the prelude runs as soon as the page is there,
    # which is before any input the scenarios give.
    def goto(self, url):
        super().goto(url)
        self.run_prelude()

    def reload(self):
        super().reload()
        self.run_prelude()

    def run_prelude(self):
        if self.prelude:
            self.js(self.prelude)

    def screenshot_png(self):
        data = super().screenshot_png()
        if self.ratio == 1:
            return data
        shot = Image.open(io.BytesIO(data)).convert("RGBA")
        for canvas in self.js("""
                return [...document.querySelectorAll('.form canvas')]
                    .filter((canvas) => canvas.checkVisibility())
                    .map((canvas) => {
                      const r = canvas.getBoundingClientRect();
                      const face = getComputedStyle(canvas.parentElement).backgroundColor;
                      return [r.left, r.top, face, canvas.toDataURL('image/png')];
                    });"""):
            left, top, face, url = canvas
            picture = Image.open(io.BytesIO(base64.b64decode(url.split(",", 1)[1])))
            ground = Image.new("RGBA", picture.size, face)
            ground.alpha_composite(picture.convert("RGBA"))
            shot.paste(ground, (round(left * self.ratio), round(top * self.ratio)))
        out = io.BytesIO()
        shot.convert("RGB").save(out, "PNG")
        return out.getvalue()

    def touch(self, kind, point):
        raise AssertionError("WebKit's driver gives no touch input")
