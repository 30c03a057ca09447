"""Idle processor ticks and peak memory with the range window open, and the stripped size of
the program."""
import signal
import struct
import subprocess
import tempfile
import time
from pathlib import Path
from types import SimpleNamespace

from machine import BUILD, MIB, SCREEN, SOURCE, cpu_ticks, peak_rss
from mirator_e2e import CAPTION, Session

IDLE_SECONDS = 10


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


def stripped_size():
    with tempfile.TemporaryDirectory() as folder:
        for name in ("mirator", "mirator-sound.so"):
            stripped = Path(folder) / name
            subprocess.run(["strip", "-o", str(stripped), str(BUILD / name)], check=True)
            print(f"stripped {name}: {stripped.stat().st_size / 1024:.0f} KiB")
