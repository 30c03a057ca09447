"""A sound server of the test's own: pulseaudio with a null sink on a socket in a runtime folder
of its own, so that no user's server is touched; stopped and started again on the same socket, as
a user's server is when it restarts."""

import os
import shutil
import subprocess
import tempfile
import time


class SoundServer:
    def __init__(self, env=None):
        self.runtime = tempfile.mkdtemp(prefix="mirator-pulse-")
        self.socket = os.path.join(self.runtime, "native")
        self.env = dict(os.environ if env is None else env, HOME=self.runtime,
                        XDG_RUNTIME_DIR=self.runtime, PULSE_SERVER="unix:" + self.socket)
        self.process = None

    def answers(self):
        return subprocess.run(["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def start(self, timeout=30):
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "-L", "module-null-sink",
             "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % self.socket],
            env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + timeout
        while not self.answers():
            if self.process.poll() is not None:
                raise RuntimeError("pulseaudio ended as it started")
            if time.monotonic() > deadline:
                raise RuntimeError("pulseaudio took no clients")
            time.sleep(0.05)

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            self.process.wait()
            self.process = None

    def close(self):
        self.stop()
        shutil.rmtree(self.runtime, ignore_errors=True)
