"""The program a soak runs: the Linux one, or Mirator.exe under a build's Wine prefix, each with
its console output kept and a way to tell when the first shot has been handled."""

import argparse
import os
import sys

from mirator_e2e import SCREEN, Session

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIB = 1024 * 1024
# Over the resident size after the first shot and a maximise: every shot keeping a few KiB, or a
# window surface kept for each resize, goes past it long before the storm ends.
RSS_ALLOWANCE = 6 * MIB


def resident_size(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no resident size for the program")


class LinuxProgram:
    """The Linux program, its console output kept: in normal use it prints nothing. A desktop
    session gives each user a runtime folder; without one Qt says so."""

    def __init__(self, args, folder):
        self.stderr_path = os.path.join(folder, "stderr")
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        wrapper = os.path.join(folder, "mirator")
        with open(wrapper, "w") as f:
            f.write('#!/bin/sh\nXDG_RUNTIME_DIR="%s" exec "%s" 2>"%s"\n'
                    % (runtime, os.path.abspath(args.program), self.stderr_path))
        os.chmod(wrapper, 0o755)
        program_args = argparse.Namespace(**vars(args))
        program_args.program = wrapper
        self.session = Session(program_args, SCREEN, wm=args.wm)

    rss_allowance = RSS_ALLOWANCE

    def pid(self):
        return self.session.program.pid

    def first_shot_settled(self, soak):
        # The first shot loads the sound module.
        with open("/proc/%d/maps" % self.pid()) as maps:
            return "mirator-sound.so" in maps.read()


class WineProgram:
    """Mirator.exe under the build's Wine prefix and its running Wine server, its console output
    kept: with Wine's own messages off it prints nothing either."""

    def __init__(self, args, folder):
        sys.path.insert(0, os.path.join(TESTS, "windows"))
        import mirator_wine_e2e
        self.stderr_path = os.path.join(folder, "stderr")
        stderr_path = self.stderr_path

        class KeptOutput(mirator_wine_e2e.Session):
            def start_program(self, words, env=None):
                super().start_program(["/bin/sh", "-c", 'exec "$@" 2>"$0"', stderr_path] + words,
                                      env)
        wine_args = argparse.Namespace(**vars(args))
        wine_args.build = args.wine_build
        self.session = KeptOutput(wine_args, args.program, screen=SCREEN)

    # Wine keeps a maximised window's surface a while after the window is restored, at times
    # twice: its resident size swings by that much.
    rss_allowance = 2 * RSS_ALLOWANCE

    def pid(self):
        # The shell and Wine's loader exec one another: the process started is Mirator.exe.
        return self.session.program.pid

    def first_shot_settled(self, soak):
        # Nothing is loaded for a shot: the sound calls are linked in, and the prefix has no
        # sound device. The window drawn fresh after Neu shows that the shot was handled.
        return True


def program_for(args, folder):
    return (WineProgram if args.wine_build else LinuxProgram)(args, folder)
