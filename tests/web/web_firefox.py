"""Firefox ESR over WebDriver BiDi, through firefox/driver.js (puppeteer-core from npm, installed
by the build; no browser is downloaded). One line of JSON a command each way."""

import base64
import json
import os
import subprocess

from web_session import WebSession

HERE = os.path.dirname(os.path.abspath(__file__))


class FirefoxSession(WebSession):
    engine = "firefox"
    # A touch the browser takes away is only given through Chromium's own protocol.
    touch_cancel = False

    def start(self, viewport, prelude):
        environment = dict(os.environ, NODE_PATH=self.args.node_modules)
        environment.pop("DISPLAY", None)
        self.process = subprocess.Popen(
            ["node", os.path.join(HERE, "firefox", "driver.js")], env=environment,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            self.call("start", width=viewport[0], height=viewport[1], ratio=self.ratio,
                      prelude=prelude)
        except Exception:
            self.stop()
            raise

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def call(self, command, **params):
        self.process.stdin.write(json.dumps(dict(params, command=command)) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError("the Firefox driver ended (status %s)" % self.process.poll())
        answer = json.loads(line)
        if "error" in answer:
            raise AssertionError("Firefox: %s: %s" % (command, answer["error"]))
        return answer["value"]

    def js(self, script, *args):
        return self.call("js", script=script, args=list(args))

    def js_async(self, script, *args):
        return self.call("js_async", script=script, args=list(args))

    def goto(self, url):
        self.call("goto", url=url)

    def reload(self):
        self.call("reload")

    def title(self):
        return self.call("title")

    def screenshot_png(self):
        return base64.b64decode(self.call("screenshot"))

    def pointer(self, steps):
        self.call("pointer", steps=steps)

    def touch(self, kind, point):
        self.call("touch", kind=kind, x=point[0], y=point[1])

    def keys(self, names):
        self.call("keys", names=names)
