"""A drag step and a shot through the real form widget on the offscreen platform, at scale 1
and 2."""
import os
import subprocess

from machine import BUILD


def interaction():
    for scale in ("1", "2"):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_SCALE_FACTOR=scale)
        out = subprocess.run([str(BUILD / "bench/bench_interaction")], env=env, check=True,
                             capture_output=True, text=True).stdout
        print(out, end="")
    print("goals: drag p99 < 1 ms at scale 1, < 3 ms at scale 2, and <= 0.25 of a whole-area "
          "repaint; shot p99 < 2 ms")
