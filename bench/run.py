#!/usr/bin/python3
"""Runs Mirator's benchmarks and prints their figures with the ratios against their baselines.

Start-up, idle CPU and memory run the real executables on an Xvfb server of their own; drag and
shot run through the real form widget on the offscreen platform, at scale 1 and 2.
"""
import os
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else "build/release").resolve()
SOURCE = Path(__file__).resolve().parent.parent
STARTUP_RUNS = 15
IDLE_SECONDS = 10
MIB = 1024 * 1024


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        display = pipe.readline().strip()
    return server, ":" + display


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
    mirator, minimal = BUILD / "bench/bench_startup_mirator", BUILD / "bench/bench_startup_minimal"
    # One warm-up each, then alternate so that both see the same machine.
    time_to_first_paint(mirator, env)
    time_to_first_paint(minimal, env)
    ours, base = [], []
    for _ in range(STARTUP_RUNS):
        ours.append(time_to_first_paint(mirator, env))
        base.append(time_to_first_paint(minimal, env))
    m_ours, m_base = statistics.median(ours), statistics.median(base)
    print(f"start-up to first frame: mirator median {m_ours:.1f} ms, minimal Qt program "
          f"median {m_base:.1f} ms, ratio {m_ours / m_base:.3f} (goal <= 1.10; {STARTUP_RUNS} runs)")


def wait_for(condition, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return False


def window_id(name, env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"], env=env,
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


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


def start_range_window(env):
    """The real program with its range window open, reached by a click on Start."""
    process = subprocess.Popen([str(BUILD / "mirator")], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    geometry = {}

    def splash_shown():
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                             env=env, capture_output=True, text=True).stdout.split()
        if not ids:
            return False
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", ids[0]], env=env,
                             capture_output=True, text=True).stdout
        geometry.update(line.split("=") for line in out.split())
        return "X" in geometry

    if not wait_for(splash_shown):
        raise RuntimeError("the start window did not appear")
    # Start sits at 488, 480 (161 x 49) in the start window.
    x = int(geometry["X"]) + 488 + 80
    y = int(geometry["Y"]) + 480 + 24
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=env, check=True)
    if not wait_for(lambda: window_id("Mirator 1.0", env) is not None):
        raise RuntimeError("the range window did not appear")
    subprocess.run(["xdotool", "mousemove", "5", "5"], env=env, check=True)
    time.sleep(1.0)
    return process


def idle_and_memory(env):
    process = start_range_window(env)
    try:
        before = cpu_ticks(process.pid)
        time.sleep(IDLE_SECONDS)
        after = cpu_ticks(process.pid)
        ours = peak_rss(process.pid)
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=30)
    print(f"idle: {after - before} CPU ticks in {IDLE_SECONDS} s with the range window open "
          f"(goal 0)")

    minimal = subprocess.Popen([str(BUILD / "bench/bench_startup_minimal")], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        minimal.stdout.readline()
        time.sleep(1.0)
        base = peak_rss(minimal.pid)
    finally:
        minimal.send_signal(signal.SIGTERM)
        minimal.wait(timeout=30)
    pictures = decoded_picture_bytes()
    allowed = base + pictures + 5 * MIB
    print(f"memory: mirator peak RSS after Start {ours / MIB:.1f} MiB, minimal Qt program "
          f"{base / MIB:.1f} MiB, decoded pictures {pictures / MIB:.1f} MiB; allowed "
          f"{allowed / MIB:.1f} MiB, margin {(allowed - ours) / MIB:+.1f} MiB")


def interaction():
    for scale in ("1", "2"):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_SCALE_FACTOR=scale)
        out = subprocess.run([str(BUILD / "bench/bench_interaction")], env=env, check=True,
                             capture_output=True, text=True).stdout
        print(out, end="")
    print("goals: drag p99 < 1 ms at scale 1, < 3 ms at scale 2, and <= 0.25 of a whole-area "
          "repaint; shot p99 < 2 ms")


def stripped_size():
    with tempfile.TemporaryDirectory() as folder:
        stripped = Path(folder) / "mirator"
        subprocess.run(["strip", "-o", str(stripped), str(BUILD / "mirator")], check=True)
        print(f"stripped executable: {stripped.stat().st_size / 1024:.0f} KiB")


def main():
    server, display = start_xvfb()
    try:
        env = x_env(display)
        startup(env)
        idle_and_memory(env)
    finally:
        server.terminate()
        server.wait()
    interaction()
    stripped_size()


if __name__ == "__main__":
    main()
