#!/usr/bin/python3
"""Runs Mirator's benchmarks and prints their figures with the ratios against their baselines.

Start-up, idle CPU and memory run the real executables on an Xvfb server of their own; drag and
shot run through the real form widget on the offscreen platform, at scale 1 and 2.
"""
import contextlib
import os
import select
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
from range_driver import LOAD_POINT, REAR_GRIP, RING_START, SPLASH_SIZE, TWIPS  # noqa: E402
from xsession import XSession, start_xvfb  # noqa: E402
from Xlib import X, error  # noqa: E402
from Xlib.ext import damage, xtest  # noqa: E402

BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else "build/release").resolve()
SOURCE = Path(__file__).resolve().parent.parent
WINDOWS_BUILD = BUILD.parent / "windows"
WINDOWS_BENCH = BUILD.parent / "windows-bench"
SPLASH_WIDTH = SPLASH_SIZE[0]
STARTUP_RUNS = 61
IDLE_SECONDS = 10
MIB = 1024 * 1024
SCREEN = (1600, 900)


def x_env(display):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.pop("QT_SCALE_FACTOR", None)
    return env


def cpu_nanoseconds(pid):
    """What the process has run on a processor so far, in nanoseconds."""
    return int(Path(f"/proc/{pid}/schedstat").read_text().split()[0])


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


def cpu_ticks(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def private_resident(pid):
    fields = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] == "kB":
            fields[parts[0].rstrip(":")] = int(parts[1]) * 1024
    return fields["Private_Clean"] + fields["Private_Dirty"]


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


WINDOWS_STARTS = 41
WINDOWS_MAX_ROUNDS = 4 * WINDOWS_STARTS
QUIET_SHARE = 0.1  # of one processor: what the rest of the machine may take during a round
WINDOWS_SHOTS = (100, 1000)
WINE_RUN = SOURCE / "tests/windows/wine_run.sh"
BUTTON_ROW = 504  # through the middle of the start window's button, in its client area
SETTLE = 0.1  # seconds after a program has ended, for Wine and the X server to finish with it


class MachineLoad:
    """Processor time the rest of the machine takes on the processor this process runs on, in
    clock ticks, from the moment this object is made: the processor's busy time (and what other
    guests of the host took of it) less what the benchmark's own processes took, this one and
    its ended children included. The benchmark's processes must all run on that processor."""

    def __init__(self, own_pids):
        self.own_pids = own_pids  # a function: the pids of the benchmark's processes now
        processors = os.sched_getaffinity(0)
        if len(processors) != 1:
            raise RuntimeError("the benchmark does not run on one processor")
        self.processor = f"cpu{next(iter(processors))}"
        self.busy, self.own, self.per_process = self.totals()

    def totals(self):
        for line in Path("/proc/stat").read_text().splitlines():
            fields = line.split()
            if fields[0] == self.processor:
                break
        user, nice, system, idle, iowait, irq, softirq, steal = (int(v) for v in fields[1:9])
        busy = user + nice + system + irq + softirq + steal
        times = os.times()
        own = round((times.user + times.system + times.children_user + times.children_system)
                    * os.sysconf("SC_CLK_TCK"))
        per_process = {}
        for pid in self.own_pids():
            with contextlib.suppress(OSError, IndexError):
                per_process[pid] = cpu_ticks(pid)
        return busy, own, per_process

    def others(self):
        busy, own, per_process = self.totals()
        own -= self.own
        # A process gone meanwhile is not counted; one started meanwhile counts in full.
        own += sum(ticks - self.per_process.get(pid, 0) for pid, ticks in per_process.items())
        return busy - self.busy - own


@contextlib.contextmanager
def on_one_processor():
    """This process, and every process it starts meanwhile, on one processor. A start under
    Wine is thousands of round trips between the program, the Wine server and the X server; on
    a virtual machine each one that wakes another, idle processor costs so much that starts
    spread over two processors took half as long again, and scattered more widely."""
    processors = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {max(processors)})
    try:
        yield
    finally:
        os.sched_setaffinity(0, processors)


class WineBench(XSession):
    """An X server with openbox on which one Windows program after another runs under Wine in
    the Windows build's prefix. The prefix's Wine server and its desktop run for the whole
    series, as a Windows session's do, so that no start pays for starting them and every start
    pays the same."""

    def __init__(self, artifacts):
        super().__init__(SimpleNamespace(artifacts=artifacts), SCREEN, wm=True)
        self.executable = None
        self.own_server = False
        self.desktop = None
        self.moved = {}  # pid: the processors a process of Wine ran on before the series
        # The X server tells when anything on the screen was drawn; the first frame is looked
        # for only then, so that looking puts no load on the server Wine draws through. The
        # extension serves a client only once it has asked for its version.
        self.display.damage_query_version()
        self.damage = self.root.damage_create(damage.DamageReportNonEmpty)
        self.damage_event = (self.display.query_extension(damage.extname).first_event +
                             damage.DamageNotifyCode)
        self.display.sync()

    def hold_wine(self):
        """Starts the prefix's Wine server unless it runs, and holds Wine's desktop open. Wine's
        processes that ran before share this one's processor until release_wine."""
        self.own_server = subprocess.run(
            ["/bin/sh", "-c", '. "$0/wine_env.sh" "$1" && wineserver -p </dev/null '
             '>/dev/null 2>&1', str(WINE_RUN.parent), str(WINDOWS_BUILD)],
            env=self.env).returncode == 0
        processors = os.sched_getaffinity(0)
        for pid in self.own_pids():
            with contextlib.suppress(OSError):
                before = os.sched_getaffinity(pid)
                if before != processors:
                    os.sched_setaffinity(pid, processors)
                    self.moved[pid] = before
        self.desktop = subprocess.Popen(
            [str(WINE_RUN), str(WINDOWS_BUILD), str(WINDOWS_BENCH / "HoldDesktop.exe")],
            env=self.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)

    def release_wine(self):
        """Lets the desktop end, and the Wine server where this benchmark started it."""
        if self.desktop is not None:
            self.desktop.stdin.close()
            self.desktop.wait(timeout=30)
            self.desktop = None
        if self.own_server:
            subprocess.run(["/bin/sh", "-c", '. "$0/wine_env.sh" "$1" && wineserver -k',
                            str(WINE_RUN.parent), str(WINDOWS_BUILD)], env=self.env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            self.own_server = False
        for pid, processors in self.moved.items():
            with contextlib.suppress(OSError):
                os.sched_setaffinity(pid, processors)
        self.moved = {}

    def owns(self, window):
        wm_class = window.get_wm_class()
        return bool(wm_class) and wm_class[1].lower() == self.executable

    def own_pids(self):
        """The X server, the window manager and every process of the prefix's Wine."""
        prefix = str(WINDOWS_BUILD / "wine-prefix").encode()
        pids = [self.xvfb.pid, self.window_manager.process.pid]
        for pid in os.listdir("/proc"):
            with contextlib.suppress(OSError):
                if pid.isdigit() and b"WINEPREFIX=" + prefix in Path(
                        f"/proc/{pid}/environ").read_bytes().split(b"\0"):
                    pids.append(int(pid))
        return pids

    def viewable(self):
        # Wine keeps windows of a pixel mapped that no user sees.
        return [w for w in super().viewable() if w.get_geometry().width > 1]

    def start(self, program):
        self.executable = program.name.lower()
        self.program = subprocess.Popen([str(WINE_RUN), str(WINDOWS_BUILD), str(program)],
                                        env=self.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def end(self):
        for window in self.viewable():
            try:
                self.send_delete_window(window)
            except Exception:
                pass
        try:
            self.program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.program.kill()
            self.program.wait()
        time.sleep(SETTLE)

    def painted(self, window):
        """Whether the row through the button shows more than a background: text and edges."""
        x, y, width, height = self.geometry(window)
        frame = (width - SPLASH_WIDTH) // 2
        try:
            row = window.get_image(0, frame + BUTTON_ROW, width, 1, X.ZPixmap, 0xffffffff).data
        except error.XError:
            return False
        colours = {bytes(row[i:i + 4]) for i in range(0, len(row), 4)}
        return len(colours) >= 4

    def pointer(self, kind, point=None):
        """One pointer event as the mouse sends it, then a moment for the program to take it."""
        if point is None:
            xtest.fake_input(self.display, kind, detail=1)
        else:
            xtest.fake_input(self.display, kind, x=point[0], y=point[1])
        self.display.sync()
        time.sleep(0.005)

    def next_drawing(self, deadline):
        """Waits for the X server to report drawing on the screen; the monotonic time in ns it
        reached us, or None at the deadline. The report is reset for the next drawing."""
        while True:
            while self.display.pending_events():
                if self.display.next_event().type == self.damage_event:
                    arrived = time.monotonic_ns()
                    self.display.damage_subtract(self.damage)
                    return arrived
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.display], [], [], left)

    def time_to_first_paint(self, program):
        """Milliseconds from starting the program to the moment the X server reported the
        drawing that showed its start window painted."""
        # Reports already here are dropped before the report is reset, never after: one
        # dropped after would leave drawing reported that nothing reports again.
        while self.display.pending_events():
            self.display.next_event()
        self.display.damage_subtract(self.damage)
        self.display.sync()
        start = time.monotonic_ns()
        self.start(program)
        deadline = time.monotonic() + 60
        while True:
            drawn = self.next_drawing(deadline)
            if drawn is None:
                raise RuntimeError(f"{program.name} showed no painted window under Wine")
            if any(self.painted(window) for window in self.viewable()):
                return (drawn - start) / 1e6

    def counts(self):
        """GDI and USER objects of the program as Windows counts them (GuiCounts.exe), and its
        private memory: as Windows tells it, or where Wine does not, the private resident memory
        of the Linux process that runs it."""
        out = subprocess.run([str(WINE_RUN), str(WINDOWS_BUILD),
                              str(WINDOWS_BENCH / "GuiCounts.exe"), CAPTION],
                             env=self.env, check=True, capture_output=True, text=True).stdout.split()
        found = {out[i]: int(out[i + 1]) for i in range(0, len(out), 2)}
        if found["private"] < 0:
            found["private"] = private_resident(self.executable_pid())
        return found

    def executable_pid(self):
        for pid in os.listdir("/proc"):
            try:
                command = Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")
            except OSError:
                continue
            if pid.isdigit() and any(part.lower().endswith(b"\\" + self.executable.encode())
                                     or part.lower().endswith(b"/" + self.executable.encode())
                                     for part in command):
                return int(pid)
        raise RuntimeError("the program's process is gone")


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
        startup(env, server.pid)
        idle_and_memory(env)
    finally:
        server.terminate()
        server.wait()
    interaction()
    sound_memory()
    sound_onset()
    # Imported here: it takes its helpers from this file.
    from sound_restart_onset import sound_onset_after_restart
    sound_onset_after_restart()
    windows_figures()
    stripped_size()


if __name__ == "__main__":
    main()
