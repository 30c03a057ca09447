#!/usr/bin/python3
"""Runs Mirator's benchmarks and prints their figures with the ratios against their baselines.

Start-up, idle CPU and memory run the real executables on an Xvfb server of their own; drag and
shot run through the real form widget on the offscreen platform, at scale 1 and 2.
"""
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path
from types import SimpleNamespace

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "common"))
from mirator_e2e import CAPTION, Session  # noqa: E402
from xsession import start_xvfb  # noqa: E402

BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else "build/release").resolve()
SOURCE = Path(__file__).resolve().parent.parent
STARTUP_RUNS = 21
IDLE_SECONDS = 10
MIB = 1024 * 1024
SCREEN = (1600, 900)


def x_env(display):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.pop("QT_SCALE_FACTOR", None)
    return env


def time_to_first_paint(program, env):
    start = time.perf_counter()
    process = subprocess.Popen([str(program)], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    line = process.stdout.readline()
    elapsed = time.perf_counter() - start
    process.send_signal(signal.SIGTERM)
    process.wait(timeout=30)
    if line.strip() != "painted":
        raise RuntimeError(f"{program.name} printed {line!r} instead of a first paint")
    return elapsed * 1000


def startup(env):
    programs = {
        "mirator": BUILD / "bench/bench_startup_mirator",
        "minimal": BUILD / "bench/bench_startup_minimal",
        "captioned": BUILD / "bench/bench_startup_minimal_caption",
    }
    # One warm-up each, then round after round so that all see the same machine.
    for program in programs.values():
        time_to_first_paint(program, env)
    times = {name: [] for name in programs}
    for _ in range(STARTUP_RUNS):
        for name, program in programs.items():
            times[name].append(time_to_first_paint(program, env))
    median = {name: statistics.median(values) for name, values in times.items()}
    print(f"start-up to first frame: mirator median {median['mirator']:.1f} ms, minimal Qt "
          f"program median {median['minimal']:.1f} ms, ratio "
          f"{median['mirator'] / median['minimal']:.3f} (goal <= 1.10; {STARTUP_RUNS} runs)")
    print(f"  the minimal program with one captioned button: median {median['captioned']:.1f} ms; "
          f"mirator against it {median['mirator'] / median['captioned']:.3f}")


def cpu_ticks(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def peak_rss(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) * 1024
    raise RuntimeError("no VmHWM")


def decoded_picture_bytes():
    total = 0
    for png in sorted((SOURCE / "src/pictures").glob("*.png")):
        width, height = struct.unpack(">II", png.read_bytes()[16:24])
        total += width * height * 4
    return total


def start_range_window():
    """The real program on an X server of its own, its range window opened with Start."""
    session = Session(SimpleNamespace(program=str(BUILD / "mirator"), artifacts=None),
                      SCREEN)
    splash = session.wait_for_window("the start window", lambda w: True)
    session.key("space")
    session.wait_for_window("the range window", lambda w: session.title(w) == CAPTION)
    session.xdotool("mousemove", 5, 5)
    time.sleep(1.0)
    return session


def idle_and_memory(env):
    session = start_range_window()
    try:
        pid = session.program.pid
        before = cpu_ticks(pid)
        time.sleep(IDLE_SECONDS)
        after = cpu_ticks(pid)
        ours = peak_rss(pid)
    finally:
        session.close()
    print(f"idle: {after - before} CPU ticks in {IDLE_SECONDS} s with the range window open "
          f"(goal 0)")

    base = baseline_peak_rss("bench/bench_startup_minimal", env)
    captioned = baseline_peak_rss("bench/bench_startup_minimal_caption", env)
    pictures = decoded_picture_bytes()
    allowed = base + pictures + 5 * MIB
    print(f"memory: mirator peak RSS after Start {ours / MIB:.1f} MiB, minimal Qt program "
          f"{base / MIB:.1f} MiB, decoded pictures {pictures / MIB:.1f} MiB; allowed "
          f"{allowed / MIB:.1f} MiB, margin {(allowed - ours) / MIB:+.1f} MiB")
    print(f"  the minimal program with one captioned button: {captioned / MIB:.1f} MiB; margin "
          f"against it plus pictures plus 5 MiB {(captioned + pictures + 5 * MIB - ours) / MIB:+.1f} "
          f"MiB")


def baseline_peak_rss(program, env):
    process = subprocess.Popen([str(BUILD / program)], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    try:
        process.stdout.readline()
        time.sleep(1.0)
        return peak_rss(process.pid)
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=30)


def interaction():
    for scale in ("1", "2"):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_SCALE_FACTOR=scale)
        out = subprocess.run([str(BUILD / "bench/bench_interaction")], env=env, check=True,
                             capture_output=True, text=True).stdout
        print(out, end="")
    print("goals: drag p99 < 1 ms at scale 1, < 3 ms at scale 2, and <= 0.25 of a whole-area "
          "repaint; shot p99 < 2 ms")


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
        if not shutil.which("pulseaudio"):
            print("with an audio device: not measured, pulseaudio is not installed")
            return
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
            env["PULSE_SERVER"] = "unix:" + socket
            out = subprocess.run([str(BUILD / "bench/bench_sound_memory")], env=env, check=True,
                                 capture_output=True, text=True).stdout
            print("with an audio device (a null sink): " + out, end="")
        finally:
            server.terminate()
            server.wait()


def stripped_size():
    with tempfile.TemporaryDirectory() as folder:
        for name in ("mirator", "mirator-sound.so"):
            stripped = Path(folder) / name
            subprocess.run(["strip", "-o", str(stripped), str(BUILD / name)], check=True)
            print(f"stripped {name}: {stripped.stat().st_size / 1024:.0f} KiB")


def main():
    server, display = start_xvfb(SCREEN)
    try:
        env = x_env(display)
        startup(env)
        idle_and_memory(env)
    finally:
        server.terminate()
        server.wait()
    interaction()
    sound_memory()
    stripped_size()


if __name__ == "__main__":
    main()
