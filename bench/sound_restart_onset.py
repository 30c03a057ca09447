"""The shot sound's onset when the sound server has been away: the shot probe plays a shot, the
server is stopped for two silent shots and started again on the same socket, and the first shot
after it is timed from its release to its first audible sample on the null sink's monitor, as
are the shot before the stop and the one after the first; paplay, process start included, is
timed against the server as it came back."""

import os
import shutil
import statistics
import subprocess
import time

from machine import BUILD
from sound import SHOT_SPACING, MonitorRecording
from sound_server import SoundServer

RESTARTS = 7
# A null sink renders blocks of up to 2 s until a client asks for less; the monitor's recorder asks
# for 1 ms, and is given this long for the sink to take it up before a shot is timed.
SETTLE = 2.5  # seconds


def sound_onset_after_restart():
    if not shutil.which("pulseaudio") or not shutil.which("parec"):
        print("shot sound onset after a server restart: not measured, pulseaudio is not installed")
        return
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    sound_file = str(BUILD / "schuss.wav")
    before, after, next_after, floor = [], [], [], []
    server = SoundServer(env)
    server.start()
    probe = subprocess.Popen([str(BUILD / "bench/bench_sound_onset")], env=server.env,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
    try:
        if probe.stdout.readline().strip() != "ready":
            raise RuntimeError("the sound probe did not start")

        def shot():
            probe.stdin.write("\n")
            probe.stdin.flush()
            return int(probe.stdout.readline().split()[1])

        def load(recording=None):
            """A pellet is loaded, and the sights take a user a while to drag."""
            probe.stdin.write("load\n")
            probe.stdin.flush()
            if recording is None:
                time.sleep(SHOT_SPACING)
            else:
                recording.read_for(SHOT_SPACING)

        for _ in range(RESTARTS):
            recording = MonitorRecording(server.env)
            recording.read_for(SETTLE)
            load(recording)
            start = shot()
            recording.read_for(SHOT_SPACING)
            recording.close()
            before.append(recording.onset_after(start))
            server.stop()
            for _ in range(2):
                load()
                shot()
                time.sleep(SHOT_SPACING)
            # The pellet is loaded while the server is away: the shot itself finds it.
            load()
            server.start()
            recording = MonitorRecording(server.env)
            recording.read_for(SETTLE)
            start = shot()
            recording.read_for(SHOT_SPACING)
            load(recording)
            second = shot()
            recording.read_for(SHOT_SPACING)
            paplay_start = time.monotonic_ns()
            paplay = subprocess.Popen(["paplay", sound_file], env=server.env)
            recording.read_for(SHOT_SPACING)
            if paplay.wait(timeout=30) != 0:
                raise RuntimeError("paplay failed")
            recording.read_for(0.2)
            recording.close()
            after.append(recording.onset_after(start))
            next_after.append(recording.onset_after(second))
            floor.append(recording.onset_after(paplay_start))
    finally:
        probe.stdin.close()
        probe.wait(timeout=30)
        server.close()
    for found in (before, after, next_after, floor):
        if None in found:
            raise RuntimeError("a shot was never heard on the monitor")
    print(f"shot sound onset after the server was stopped and started again ({RESTARTS} "
          f"restarts, medians): the first shot after it {statistics.median(after):.1f} ms (max "
          f"{max(after):.1f}), the shot after that {statistics.median(next_after):.1f} ms, the "
          f"shot before the stop {statistics.median(before):.1f} ms; paplay, process start "
          f"included, {statistics.median(floor):.1f} ms; goal: within 5 ms of paplay")


if __name__ == "__main__":
    sound_onset_after_restart()
