"""Mirator.exe under Wine against minimal Win32 programs: start-up, memory, GDI and USER
objects."""
import os
import statistics
import tempfile
import time

from machine import MIB, WINDOWS_BENCH, WINDOWS_BUILD
from mirator_e2e import CAPTION
from range_driver import LOAD_POINT, REAR_GRIP, RING_START, TWIPS
from wine_bench import (QUIET_SHARE, WINDOWS_MAX_ROUNDS, WINDOWS_SHOTS, WINDOWS_STARTS,
                        MachineLoad, WineBench, on_one_processor)
from Xlib import X


def windows_figures():
    """Mirator.exe under Wine against a minimal Win32 program with one captioned button, plain
    and themed: start-up to the first painted frame, private memory after Start, and GDI and USER
    objects after 100 and 1,000 shots through the real window. Everything runs on one
    processor."""
    mirator = WINDOWS_BUILD / "Mirator.exe"
    minimal = WINDOWS_BENCH / "MinimalWindow.exe"
    themed = WINDOWS_BENCH / "MinimalWindowThemed.exe"
    if not (mirator.exists() and minimal.exists() and themed.exists()
            and (WINDOWS_BENCH / "HoldDesktop.exe").exists()
            and (WINDOWS_BUILD / "wine-prefix").exists()):
        print("Windows: not measured; build the windows preset and its Wine prefix, and "
              "bench/win32 (bench/run.sh does)")
        return
    programs = {"mirator": mirator, "minimal": minimal, "themed": themed}
    with tempfile.TemporaryDirectory() as artifacts, on_one_processor():
        s = WineBench(artifacts)
        try:
            s.hold_wine()
            print_windows_start_times(windows_start_times(s, programs))
            windows_memory_and_objects(s, mirator)
        finally:
            if s.program is not None and s.program.poll() is None:
                s.program.kill()
                s.program.wait()
            s.release_wine()
            s.close()


def print_windows_start_times(times):
    median = {name: statistics.median(values) for name, values in times.items()}

    def paired(name, floor):
        return statistics.median(a / b for a, b in zip(times[name], times[floor]))

    print(f"Windows, start-up to the first painted frame under Wine ({WINDOWS_STARTS} paired "
          f"starts): Mirator.exe median {median['mirator']:.1f} ms, the minimal Win32 program "
          f"with one captioned button {median['minimal']:.1f} ms; ratio of the medians "
          f"{median['mirator'] / median['minimal']:.3f}, median of the paired ratios "
          f"{paired('mirator', 'minimal'):.3f} (goal <= 1.10)")
    print(f"  the same minimal program with Mirator.exe's manifest (themed buttons): median "
          f"{median['themed']:.1f} ms; Mirator.exe against it "
          f"{median['mirator'] / median['themed']:.3f}, paired {paired('mirator', 'themed'):.3f}; "
          f"the themed floor against the plain one {median['themed'] / median['minimal']:.3f}, "
          f"paired {paired('themed', 'minimal'):.3f}")


def windows_start_times(s, programs):
    """Start-up times in ms of each program, round after round so that all see the same
    machine; one warm-up start each first. Each round begins with another program, so that none
    always follows the same one. A round during which the rest of the machine took more than a
    little of the benchmark's processor is measured again, up to a limit: a start under Wine is
    a chain of processes (the program, the Wine server, the desktop, the X server) that a busy
    neighbour delays by half and more."""
    names = list(programs)
    for name in names:
        s.time_to_first_paint(programs[name])
        s.end()
    rounds = []  # (what the rest of the machine took, as a share of what it may, {name: ms})
    quiet = 0
    while quiet < WINDOWS_STARTS and len(rounds) < WINDOWS_MAX_ROUNDS:
        shift = len(rounds) % len(names)
        load = MachineLoad(s.own_pids)
        started = time.monotonic()
        times = {}
        for name in names[shift:] + names[:shift]:
            times[name] = s.time_to_first_paint(programs[name])
            s.end()
        others = load.others()
        allowed = QUIET_SHARE * (time.monotonic() - started) * os.sysconf("SC_CLK_TCK")
        quiet += others <= allowed
        rounds.append((others / allowed, times))
    # The quietest rounds, in the order they ran.
    kept = sorted(sorted(range(len(rounds)), key=lambda i: rounds[i][0])[:WINDOWS_STARTS])
    busy = sum(rounds[i][0] > 1 for i in kept)
    if busy:
        print(f"  ({busy} of the {WINDOWS_STARTS} rounds of starts below ran while the rest of "
              f"the machine took more than {QUIET_SHARE:.0%} of a processor: the machine was "
              f"not quiet for long enough)")
    return {name: [rounds[i][1][name] for i in kept] for name in names}


def windows_memory_and_objects(s, mirator):
    s.time_to_first_paint(mirator)
    splash = s.viewable()[0]
    s.wait_for_keyboard_focus(splash)
    s.key("space")
    window = s.wait_for_window("the range window", lambda w: s.title(w) == CAPTION)
    time.sleep(1.0)
    after_start = s.counts()
    origin = s.geometry(window)[:2]

    def at(point):
        return (origin[0] + point[0], origin[1] + point[1])

    # Load, and drag the front sight a little so that the rear sight shows.
    s.click(at(LOAD_POINT))
    ring = (RING_START[0] // TWIPS + 75, RING_START[1] // TWIPS + 75)
    s.drag(at(ring), at((ring[0] + 10, ring[1] + 10)))
    time.sleep(0.5)
    # Each shot drags the rear sight two pixels and releases it, to and fro.
    grip = REAR_GRIP
    found = []
    shots = 0
    for total in WINDOWS_SHOTS:
        while shots < total:
            step = 2 if shots % 2 == 0 else -2
            s.pointer(X.MotionNotify, at(grip))
            s.pointer(X.ButtonPress)
            s.pointer(X.MotionNotify, at((grip[0] + step // 2, grip[1])))
            grip = (grip[0] + step, grip[1])
            s.pointer(X.MotionNotify, at(grip))
            s.pointer(X.ButtonRelease)
            shots += 1
        time.sleep(1.0)
        found.append(s.counts())
    s.end()
    print(f"Windows, after Start: private memory {after_start['private'] / MIB:.1f} MiB, "
          f"{after_start['gdi']} GDI and {after_start['user']} USER objects")
    print(f"Windows, after {WINDOWS_SHOTS[0]} shots: {found[0]['gdi']} GDI, {found[0]['user']} "
          f"USER objects, private {found[0]['private'] / MIB:.1f} MiB; after {WINDOWS_SHOTS[1]} "
          f"shots: {found[1]['gdi']} GDI, {found[1]['user']} USER, private "
          f"{found[1]['private'] / MIB:.1f} MiB (goal: the same after both)")
