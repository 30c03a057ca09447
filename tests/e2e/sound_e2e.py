#!/usr/bin/python3
"""The shot sound of the real program on a sound server the test runs itself: pulseaudio with a
null sink, in a runtime folder of its own, so that no user's server is touched. Each sound is
looked for on the null sink's monitor, sample for sample.

A series of five: the first shot sounds; the server is stopped and the next two shots are silent,
with nothing printed; the fourth pellet is loaded while the server is still away, the server is
started again and the fourth shot sounds; so does the fifth.

Usage: sound_e2e.py server-restart --program PATH --pictures DIR --artifacts DIR [--wm]
"""

import os
import subprocess
import sys
import wave
from array import array

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "common"))
from mirator_e2e import SCREEN, Session, open_range  # noqa: E402
from sound_server import SoundServer  # noqa: E402
from xsession import check, run_scenario, wait_until  # noqa: E402

AUDIBLE = 1000  # of 32767: well above silence, well below the shot's first samples
COMPARED = 4000  # samples that must be found on the monitor as the file has them
SKIPPED = 2205  # the sound's first 50 ms at 44.1 kHz, which the monitor may not show as they are
TOLERANCE = 2


class Recording:
    """The null sink's monitor from now on, as mono 16-bit samples at the given rate, written to
    a file as it comes so that nothing is lost while the test drives the program."""

    def __init__(self, server, rate, path):
        self.path = path
        with open(path, "wb") as out:
            self.process = subprocess.Popen(
                ["parec", "--device=null.monitor", "--format=s16le", "--rate=%d" % rate,
                 "--channels=1", "--latency-msec=20", "--raw"],
                env=server.env, stdout=out, stderr=subprocess.DEVNULL)
        wait_until("the monitor's first samples", lambda: len(self.samples()) > 0)

    def samples(self):
        check(self.process.poll() is None, "parec ended")
        with open(self.path, "rb") as recorded:
            data = recorded.read()
        return array("h", data[:len(data) // 2 * 2])

    def close(self):
        self.process.terminate()
        self.process.wait()


def first_audible(samples):
    return next((i for i, v in enumerate(samples) if abs(v) > AUDIBLE), None)


def holds_sound(recorded, sound):
    """The recording holds COMPARED of the sound's samples unchanged (the null sink passes a mono
    sound at its own rate as it is), from SKIPPED on: the monitor may miss the first milliseconds
    of a sound, which the sink renders anew over what it had rendered ahead."""
    part = sound[SKIPPED:SKIPPED + COMPARED]
    for at in range(len(recorded) - COMPARED + 1):
        if abs(recorded[at] - part[0]) <= TOLERANCE and all(
                abs(a - b) <= TOLERANCE for a, b in zip(recorded[at:at + COMPARED], part)):
            return True
    return False


def read_sound(path):
    with wave.open(path) as sound:
        check(sound.getsampwidth() == 2 and sound.getnchannels() == 1,
              "the shot sound is not 16-bit mono")
        return sound.getframerate(), array("h", sound.readframes(sound.getnframes()))


class SoundSession(Session):
    """The program on its X server with what it prints on its error output kept in a file."""

    def __init__(self, args, printed_path, program_env):
        self.printed_path = printed_path
        super().__init__(args, SCREEN, program_env=program_env)

    def start_program(self, words, env=None):
        with open(self.printed_path, "wb") as printed:
            self.program = subprocess.Popen(words, env=env or self.env, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=printed)

    def check_quiet(self, when):
        with open(self.printed_path, encoding="utf-8", errors="replace") as printed:
            text = printed.read()
        check(not text, "the program printed %s: %r" % (when, text))


def scenario_server_restart(args):
    rate, sound = read_sound(os.path.join(os.path.dirname(args.program), "schuss.wav"))
    check(len(sound) >= SKIPPED + COMPARED and
          first_audible(sound[SKIPPED:SKIPPED + COMPARED]) is not None,
          "the shot sound is too short or too quiet to be found")
    server = SoundServer()
    server.start()
    s = None
    try:
        printed = os.path.join(args.artifacts, ("wm-" if args.wm else "") + "sound-printed.txt")
        s = SoundSession(args, printed, {"PULSE_SERVER": server.env["PULSE_SERVER"],
                                         "XDG_RUNTIME_DIR": server.runtime})
        r = open_range(args, s, "sound")
        # (front sight off the small target, rear sight off the front sight) in pixels.
        aims = iter((((0, 0), (1, 0)), ((1, 1), (0, 0)), ((0, -1), (-1, 1)), ((-1, 1), (1, -1)),
                     ((2, -1), (-1, 1))))

        def sounding_shot(what, load=True):
            recording = Recording(server, rate, os.path.join(
                args.artifacts, "%ssound-%s.raw" % (s.shot_prefix, what.replace(" ", "-"))))
            try:
                if load:
                    r.load()
                check(first_audible(recording.samples()) is None,
                      "something sounded before the %s" % what)
                r.aim_and_fire(*next(aims))
                wait_until("the %s on the sink's monitor" % what,
                           lambda: holds_sound(recording.samples(), sound))
            finally:
                recording.close()

        sounding_shot("first shot")
        server.stop()
        check(not server.answers(), "a sound server still answers")
        for _ in range(2):
            r.load()
            r.aim_and_fire(*next(aims))
        s.check_quiet("while the sound server was away")
        r.load()
        server.start()
        sounding_shot("shot after the server came back", load=False)
        sounding_shot("shot after that")
        s.check_quiet("in the whole series")
    finally:
        if s is not None:
            s.close()
        server.close()


SCENARIOS = {"server-restart": scenario_server_restart}


def add_arguments(parser):
    parser.add_argument("--wm", action="store_true", help="run openbox on the X server")


if __name__ == "__main__":
    sys.exit(run_scenario(SCENARIOS, add_arguments))
