"""Headless Chromium through Selenium and chromium-driver: WebDriver actions for the mouse and
keys, the DevTools protocol for the viewport, touch and a script before the page's own."""

import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.keys import Keys

from web_session import WebSession

KEYS = {"space": " ", "Return": Keys.ENTER, "Tab": Keys.TAB, "shift": Keys.SHIFT}
BUTTONS = {"left": MouseButton.LEFT, "right": MouseButton.RIGHT, "middle": MouseButton.MIDDLE}


class SeleniumSession(WebSession):
    """What every engine driven by Selenium shares; self.driver is set by start()."""

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args):
        return self.driver.execute_async_script(script, *args)

    def goto(self, url):
        self.driver.get(url)

    def reload(self):
        self.driver.refresh()

    def title(self):
        return self.driver.title

    def screenshot_png(self):
        return self.driver.get_screenshot_as_png()

    def pointer(self, steps):
        actions = ActionBuilder(self.driver,
                                mouse=PointerInput(interaction.POINTER_MOUSE, "mouse"))
        for step in steps:
            if step[0] == "move":
                actions.pointer_action.move_to_location(step[1], step[2])
            elif step[0] == "down":
                actions.pointer_action.pointer_down(BUTTONS[step[1]])
            else:
                actions.pointer_action.pointer_up(BUTTONS[step[1]])
        actions.perform()

    def keys(self, names):
        actions = ActionChains(self.driver)
        for modifier in names[:-1]:
            actions.key_down(KEYS[modifier])
        actions.send_keys(KEYS[names[-1]])
        for modifier in reversed(names[:-1]):
            actions.key_up(KEYS[modifier])
        actions.perform()


class ChromiumSession(SeleniumSession):
    engine = "chromium"

    def start(self, viewport, prelude):
        self.profile = tempfile.mkdtemp(prefix="mirator-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--hide-scrollbars", "--force-color-profile=srgb",
                     "--window-size=%d,%d" % (viewport[0] + 100, viewport[1] + 200),
                     "--user-data-dir=" + self.profile):
            options.add_argument(flag)
        try:
            self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"),
                                           options=options)
        except Exception:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise
        try:
            self.cdp("Emulation.setDeviceMetricsOverride", width=viewport[0],
                     height=viewport[1], deviceScaleFactor=self.ratio, mobile=False)
            if prelude:
                self.cdp("Page.addScriptToEvaluateOnNewDocument", source=prelude)
        except Exception:
            self.stop()
            raise

    def stop(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def touch(self, kind, point):
        points = [] if kind in ("end", "cancel") else [{"x": point[0], "y": point[1], "id": 1}]
        self.cdp("Input.dispatchTouchEvent", type="touch" + kind.capitalize(),
                 touchPoints=points)
