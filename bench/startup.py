"""Start-up to the first painted frame: Mirator against minimal Qt programs, in paired starts."""
import os
import statistics
import subprocess
import time
from types import SimpleNamespace

from machine import BUILD, cpu_nanoseconds

STARTUP_RUNS = 61


def time_to_first_paint(command, env, server=None):
    """One start of the command: the milliseconds from starting it to its first painted frame,
    by the clock the probe reads at that frame, where the program ends; the bytes it wrote until
    then; the processor time the program took; and the processor time the X server spent
    meanwhile, when its pid is given."""
    command = [str(part) for part in command] if isinstance(command, list) else [str(command)]
    server_before = cpu_nanoseconds(server) if server else 0
    start = time.monotonic_ns()
    process = subprocess.Popen(command, env=dict(env, MIRATOR_EXIT_AT_FIRST_PAINT="1"),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = process.stdout.readline().split()
    errors = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    server_after = cpu_nanoseconds(server) if server else 0
    if len(line) != 3 or line[0] != "painted":
        raise RuntimeError(f"{command} ended with {process.returncode} after {line!r} instead "
                           f"of a first paint: {errors.strip()}")
    return SimpleNamespace(wall=(int(line[1]) - start) / 1e6, written=int(line[2]),
                           cpu=(usage.ru_utime + usage.ru_stime) * 1e3,
                           server=(server_after - server_before) / 1e6)


def startup(env, server):
    """Paired starts: round after round, each program once, so that all see the same machine. The
    ratio of two programs is given both as the ratio of their medians and as the median of the
    ratios within each round."""
    captioned = BUILD / "bench/bench_startup_minimal_caption"
    programs = {
        "mirator": [BUILD / "bench/bench_startup_mirator"],
        "minimal": [BUILD / "bench/bench_startup_minimal"],
        "captioned": [captioned],
        # What the program must do and the floor does not: send its frames over the connection
        # instead of through shared memory (see ApplicationSetup.cpp).
        "unshared": ["/usr/bin/env", "QT_XCB_NO_MITSHM=1", captioned],
    }
    for program in programs.values():
        time_to_first_paint(program, env, server)
    runs = {name: [] for name in programs}
    for _ in range(STARTUP_RUNS):
        for name, program in programs.items():
            runs[name].append(time_to_first_paint(program, env, server))

    def median(name, field="wall"):
        return statistics.median(getattr(run, field) for run in runs[name])

    def ratios(name, against):
        of_medians = median(name) / median(against)
        paired = statistics.median(a.wall / b.wall for a, b in zip(runs[name], runs[against]))
        return f"ratio {of_medians:.3f} (paired {paired:.3f})"

    print(f"start-up to first frame ({STARTUP_RUNS} paired starts; medians; \"paired\" is the "
          f"median of the ratios within each round):")
    print(f"  mirator {median('mirator'):.1f} ms; the minimal Qt program with an empty window "
          f"{median('minimal'):.1f} ms: {ratios('mirator', 'minimal')}")
    print(f"  against the minimal program with one captioned button, {median('captioned'):.1f} "
          f"ms: {ratios('mirator', 'captioned')} (goal <= 1.05)")
    print(f"  the captioned program with its frames sent without shared memory, as mirator's "
          f"are: {median('unshared'):.1f} ms, {ratios('unshared', 'captioned')} of the captioned "
          f"floor; mirator against it {ratios('mirator', 'unshared')}")
    print("  processor time per start, the program / the X server: " + "; ".join(
        f"{name} {median(name, 'cpu'):.1f} / {median(name, 'server'):.1f} ms"
        for name in ("mirator", "captioned", "unshared")))
    print("  bytes written to the first frame, nearly all to the X server: " + "; ".join(
        f"{name} {median(name, 'written') / 1024:.0f} KiB"
        for name in ("mirator", "captioned", "unshared")))
