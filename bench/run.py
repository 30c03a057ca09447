#!/usr/bin/python3
"""Runs Mirator's benchmarks and prints their figures with the ratios against their baselines.

Start-up, idle CPU and memory run the real executables on an Xvfb server of their own; drag and
shot run through the real form widget on the offscreen platform, at scale 1 and 2.
"""
from machine import SCREEN, x_env  # first: it puts the tests' drivers on the import path

from idle_memory import idle_and_memory, stripped_size
from interaction import interaction
from sound import sound_memory, sound_onset
from sound_restart_onset import sound_onset_after_restart
from startup import startup
from windows_figures import windows_figures
from xsession import start_xvfb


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
    sound_onset_after_restart()
    windows_figures()
    stripped_size()


if __name__ == "__main__":
    main()
