"""Windows programs under Wine on an X server of their own with openbox, on one processor, with
the machine's other load measured while they start."""
import contextlib
import os
import select
import subprocess
import time
from pathlib import Path
from types import SimpleNamespace

from machine import (SCREEN, SOURCE, WINDOWS_BENCH, WINDOWS_BUILD, cpu_ticks,
                     private_resident)
from mirator_e2e import CAPTION
from range_driver import SPLASH_SIZE
from xsession import XSession
from Xlib import X, error
from Xlib.ext import damage, xtest

SPLASH_WIDTH = SPLASH_SIZE[0]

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
