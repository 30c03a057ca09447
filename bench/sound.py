"""The shot sound: its resident size over 6,000 shots, and its onset at a null sink against
paplay."""
import contextlib
import os
import select
import shutil
import statistics
import subprocess
import tempfile
import time

from machine import BUILD


@contextlib.contextmanager
def null_sink_server(env):
    """A pulseaudio server of its own with a null sink, in the runtime folder env names; yields
    env with the server's address, or None where pulseaudio is not installed."""
    if not shutil.which("pulseaudio"):
        yield None
        return
    runtime = env["XDG_RUNTIME_DIR"]
    socket = os.path.join(runtime, "pulse-native")
    server = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
         "-L", "module-null-sink",
         "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % socket],
        env=dict(env, HOME=runtime), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 30
        while not os.path.exists(socket) and time.monotonic() < deadline:
            time.sleep(0.05)
        yield dict(env, PULSE_SERVER="unix:" + socket)
    finally:
        server.terminate()
        server.wait()


def sound_memory():
    """The shot sound's resident size over 6,000 shots, without an audio device and, where
    pulseaudio is installed, with one that plays into nothing."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    with tempfile.TemporaryDirectory() as runtime:
        env["XDG_RUNTIME_DIR"] = runtime
        env["PULSE_SERVER"] = "unix:" + os.path.join(runtime, "none")
        out = subprocess.run([str(BUILD / "bench/bench_sound_memory")], env=env, check=True,
                             capture_output=True, text=True).stdout
        print("without an audio device: " + out, end="")
        with null_sink_server(env) as audio:
            if audio is None:
                print("with an audio device: not measured, pulseaudio is not installed")
                return
            out = subprocess.run([str(BUILD / "bench/bench_sound_memory")], env=audio,
                                 check=True, capture_output=True, text=True).stdout
            print("with an audio device (a null sink): " + out, end="")


class MonitorRecording:
    """The null sink's monitor, recorded in small pieces while the benchmark runs, each with the
    monotonic time it reached us. A sink with nothing to play renders its silence in bursts, so
    samples are not counted into time: a sound's first audible sample is timed by the arrival of
    the piece it came in, a millisecond or so after the sink mixed it."""

    RATE = 44100
    CHANNELS = 2
    AUDIBLE = 1000  # of 32767: well above silence, well below the shot's first samples

    def __init__(self, env):
        self.process = subprocess.Popen(
            ["parec", "--device=null.monitor", "--format=s16le", "--rate=%d" % self.RATE,
             "--channels=%d" % self.CHANNELS, "--latency-msec=1", "--raw"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.pieces = []  # (arrival in ns, whether it holds an audible sample)
        self.rest = b""

    def read_for(self, seconds):
        """Keeps reading the recording for this long."""
        deadline = time.monotonic() + seconds
        frame_bytes = 2 * self.CHANNELS
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if not ready:
                continue
            chunk = os.read(self.process.stdout.fileno(), 65536)
            arrived = time.monotonic_ns()
            if not chunk:
                raise RuntimeError("parec ended")
            data = self.rest + chunk
            whole = len(data) // frame_bytes * frame_bytes
            self.rest = data[whole:]
            left_channel = memoryview(data[:whole]).cast("h")[::self.CHANNELS]
            self.pieces.append((arrived, any(abs(v) > self.AUDIBLE for v in left_channel)))

    def onset_after(self, start_ns):
        """Milliseconds from start_ns to the arrival of the first audible sample after it, or
        None."""
        for arrived, audible in self.pieces:
            if arrived >= start_ns and audible:
                return (arrived - start_ns) / 1e6
        return None

    def close(self):
        self.process.terminate()
        self.process.wait()


SOUND_STARTS = 7
LATER_SHOTS = 4
SHOT_SPACING = 0.6  # seconds: the sound is 0.32 s long


def sound_onset():
    """From a release to the shot's first audible sample on a null sink's monitor, the first
    shot of a run and the later ones, against paplay of the same file started at that moment."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    sound_file = str(BUILD / "schuss.wav")
    with tempfile.TemporaryDirectory() as runtime:
        env["XDG_RUNTIME_DIR"] = runtime
        with null_sink_server(env) as audio:
            if audio is None or not shutil.which("parec"):
                print("shot sound onset: not measured, pulseaudio is not installed")
                return
            recording = MonitorRecording(audio)
            try:
                recording.read_for(1.0)
                floor, starts, first, later = [], [], [], []
                for _ in range(SOUND_STARTS):
                    # paplay, process start included, then one run of the probe.
                    start = time.monotonic_ns()
                    paplay = subprocess.Popen(["paplay", sound_file], env=audio)
                    floor.append(start)
                    recording.read_for(SHOT_SPACING)
                    if paplay.wait(timeout=30) != 0:
                        raise RuntimeError("paplay failed")
                    probe = subprocess.Popen([str(BUILD / "bench/bench_sound_onset")], env=audio,
                                             stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                             stderr=subprocess.DEVNULL, text=True)
                    if probe.stdout.readline().strip() != "ready":
                        raise RuntimeError("the sound probe did not start")
                    recording.read_for(SHOT_SPACING)
                    shots = []
                    for _ in range(1 + LATER_SHOTS):
                        # A pellet is loaded, and the sights take a user a while to drag.
                        probe.stdin.write("load\n")
                        probe.stdin.flush()
                        recording.read_for(SHOT_SPACING)
                        probe.stdin.write("\n")
                        probe.stdin.flush()
                        shots.append(int(probe.stdout.readline().split()[1]))
                        recording.read_for(SHOT_SPACING)
                    probe.stdin.close()
                    probe.wait(timeout=30)
                    first.append(shots[0])
                    later.extend(shots[1:])
                recording.read_for(0.2)
            finally:
                recording.close()

    def onsets(starts):
        found = [recording.onset_after(s) for s in starts]
        if None in found:
            raise RuntimeError("a shot was never heard on the monitor")
        return found

    paplay = statistics.median(onsets(floor))
    ours_first = onsets(first)
    ours_later = onsets(later)
    print(f"shot sound onset, release to the first audible sample on a null sink: first shot "
          f"median {statistics.median(ours_first):.1f} ms (max {max(ours_first):.1f}), later "
          f"shots median {statistics.median(ours_later):.1f} ms (max {max(ours_later):.1f}); "
          f"paplay of the same file, process start included, median {paplay:.1f} ms; "
          f"goal: within 5 ms of paplay ({SOUND_STARTS} runs, {LATER_SHOTS} later shots each)")
