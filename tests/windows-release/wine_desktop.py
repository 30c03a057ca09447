"""A Wine prefix of the test's own and an X desktop with a window manager to run it on."""

import os
import shutil
import subprocess
import tempfile
import time

from Xlib import X, Xatom, display, error, protocol

WAIT = 60.0  # seconds; generous for a loaded CI machine

QUIET = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wait_until(what, predicate, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class Desktop:
    """Xvfb with openbox: Wine draws frames and moves the focus as on a user's desktop."""

    def __init__(self, screen):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp"],
            pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        check(number, "Xvfb gave no display number")
        self.name = ":" + number
        self.display = display.Display(self.name)
        self.root = self.display.screen().root
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, DISPLAY=self.name),
                                   **QUIET)
        wait_until("openbox", lambda: self.root.get_full_property(
            self.atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW) is not None)

    def close(self):
        self.wm.terminate()
        self.wm.wait()
        self.display.close()
        self.xvfb.terminate()
        self.xvfb.wait()

    def atom(self, name):
        return self.display.intern_atom(name)

    def clients(self):
        """The windows openbox manages (mapped top-level windows), oldest first."""
        prop = self.root.get_full_property(self.atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
        return [self.display.create_resource_object("window", w) for w in prop.value] \
            if prop is not None else []

    def windows_of(self, pid):
        result = []
        for window in self.clients():
            try:
                prop = window.get_full_property(self.atom("_NET_WM_PID"), Xatom.CARDINAL)
            except error.BadWindow:
                continue
            if prop is not None and prop.value[0] == pid:
                result.append(window)
        return result

    @staticmethod
    def shown(window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except error.BadWindow:
            return False

    def title(self, window):
        try:
            prop = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
        except error.BadWindow:
            return ""
        return prop.value.decode() if prop is not None else ""

    def client_geometry(self, window):
        """Left, top, width and height of the client area on the screen (frame excluded)."""
        g = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return (-origin.x, -origin.y, g.width, g.height)

    def has_focus(self, window):
        """The keyboard focus is on window or inside it."""
        focus = self.display.get_input_focus().focus
        while isinstance(focus, type(window)) and focus.id != self.root.id:
            if focus.id == window.id:
                return True
            try:
                focus = focus.query_tree().parent
            except error.BadWindow:
                return False
        return False

    def send_delete_window(self, window):
        """What the close box sends; Wine turns it into WM_CLOSE."""
        protocols = self.atom("WM_PROTOCOLS")
        check(self.atom("WM_DELETE_WINDOW") in window.get_wm_protocols(),
              "the window does not take WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols,
            data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.display.flush()

    def xdotool(self, *words):
        subprocess.run(["xdotool", *map(str, words)], env=dict(os.environ, DISPLAY=self.name),
                       check=True)

    def key(self, key):
        """A key pressed by the user: it goes to whichever window has the focus."""
        self.xdotool("key", key)

    def click(self, point):
        self.xdotool("mousemove", "--sync", *point)
        self.xdotool("click", 1)

    def drag(self, start, end):
        self.xdotool("mousemove", "--sync", *start)
        self.xdotool("mousedown", 1)
        self.xdotool("mousemove", "--sync", *end)
        self.xdotool("mouseup", 1)

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.name, "-window", "root", path], check=True)


class WinePrefix:
    """A fresh 32-bit Wine prefix with a persistent server, made and ended by the test."""

    def __init__(self, path, desktop, registry=()):
        self.path = os.path.abspath(path)
        self.env = dict(os.environ, WINEPREFIX=self.path, WINEARCH="win32", WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                        DISPLAY=desktop.name)
        shutil.rmtree(self.path, ignore_errors=True)
        # The prefix is made before any server runs on; Wine's services must not inherit the
        # test's output, or CTest waits for them.
        subprocess.run(["wineboot", "-i"], env=self.env, check=True, **QUIET)
        subprocess.run(["wineserver", "-w"], env=self.env, check=True, **QUIET)
        # No sound device here; keeps ALSA quiet.
        self.reg_add(r"HKCU\Software\Wine\Drivers", "Audio", "REG_SZ", "")
        for key, value, kind, data in registry:
            self.reg_add(key, value, kind, data)
        subprocess.run(["wineserver", "-w"], env=self.env, check=True, **QUIET)
        subprocess.run(["wineserver", "-p"], env=self.env, check=True, **QUIET)
        subprocess.run(["wine", "cmd", "/c", "exit"], env=self.env, check=True, **QUIET)

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, **QUIET)

    def run(self, *words, timeout=WAIT):
        """Runs a Windows program to its end; returns its exit code and its output. The output
        goes through a file: a pipe would stay open as long as any Wine service started on the
        way inherits it."""
        with tempfile.TemporaryFile() as out:
            code = subprocess.run(["wine", *words], env=self.env, stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=subprocess.DEVNULL,
                                  timeout=timeout).returncode
            out.seek(0)
            return code, out.read().decode("utf-8", "replace")

    def start(self, program):
        return subprocess.Popen(["wine", program], env=self.env, **QUIET)

    def reg_add(self, key, value, kind, data):
        code, _ = self.run("reg", "add", key, "/v", value, "/t", kind, "/d", str(data), "/f")
        check(code == 0, "reg add %s %s failed" % (key, value))

    def reg_values(self, key):
        """The values of a registry key as {name: (type, data)}, or None without the key."""
        code, out = self.run("reg", "query", key)
        if code != 0:
            return None
        values = {}
        for line in out.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = (parts[1], parts[2] if len(parts) == 3 else "")
        return values

    def environment(self, name):
        code, out = self.run("cmd", "/c", "echo %" + name + "%")
        check(code == 0, "cmd failed")
        return out.strip()

    def unix_path(self, windows_path):
        check(windows_path[1:3] == ":\\", "not a drive path: " + windows_path)
        return os.path.join(self.path, "drive_" + windows_path[0].lower(),
                            *windows_path[3:].split("\\"))
