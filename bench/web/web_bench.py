#!/usr/bin/python3
"""Benchmarks of the site in each browser engine (Chromium, Firefox ESR, WebKitGTK), each against
a baseline measured in the same run of the same engine: the first frame after navigation against
a minimal page that draws one canvas image (paired loads, ratio of the medians), and a drag step
against a whole-window repaint; and the site's transfer size (raw and gzip).

Usage: web_bench.py BUILD [--engine ENGINE ...]   (BUILD is build/web)
"""

import argparse
import gzip
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.path.insert(0, os.path.join(ROOT, "tests", "common"))
from web_session import ENGINES, Site, open_session, start_range  # noqa: E402

RUNS = 9
PAINT = """return (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime
           || null;"""
# Time spent in the page's handlers for each pointer move: from the first listener of the event's
# way (the window, capturing) to the last (the window, bubbling).
DRAG_PROBE = """
window.steps = [];
let began = 0;
window.addEventListener('pointermove', () => { began = performance.now(); }, true);
window.addEventListener('pointermove', () => { window.steps.push(performance.now() - began); });
"""


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def first_frames(s, site_url, minimal_url):
    """Median first contentful paint of each page, loads alternating, the first of each left
    out (cold caches)."""
    times = {"site": [], "minimal": []}
    for run in range(RUNS + 1):
        for name, url in (("site", site_url), ("minimal", minimal_url)):
            s.goto(url + "?run=%d" % run)
            value = None
            while value is None:
                value = s.js(PAINT)
            if run > 0:
                times[name].append(value)
    medians = {name: statistics.median(values) for name, values in times.items()}
    # The median of the ratios of the loads made one after the other.
    medians["paired"] = statistics.median(a / b for a, b in zip(times["site"], times["minimal"]))
    return medians


def transfer_size(site):
    raw = packed = 0
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
    return raw, packed


def drag_steps(s):
    x, y = start_range(s)[:2]
    s.click((x + 136, y + 536))
    s.js(DRAG_PROBE)
    start = (x + 491, y + 387)
    path = [(start[0] - (i % 200), start[1] - (i % 150)) for i in range(1, 600)]
    s.drag(start, path[-1], via=path[:-1])
    steps = s.js("return window.steps;")
    # The page's clock is coarse: the repaint is timed a hundred times over.
    whole = [s.js("""const began = performance.now();
        for (let i = 0; i < 100; ++i) {
          Module._mirator_viewport_changed();
        }
        return (performance.now() - began) / 100;""") for _ in range(9)]
    return steps, whole


def measure(args, engine, site, minimal_url):
    """First frames and drag steps in one run of one engine."""
    args.engine = engine
    s = open_session(args, site, "bench-" + engine)
    try:
        frames = first_frames(s, s.site.url, minimal_url)
        s.goto(s.site.url)
        steps, whole = drag_steps(s)
    finally:
        s.close()
    print("%s first frame (first contentful paint, median of %d warm loads): %.1f ms; "
          "minimal page with one canvas image %.1f ms: ratio %.2f, paired %.2f"
          % (engine, RUNS, frames["site"], frames["minimal"], frames["site"] / frames["minimal"],
             frames["paired"]))
    # Firefox and WebKit give pages a clock of whole milliseconds: a single step reads 0 or 1,
    # but the mean over many steps is still the step's time.
    print("%s drag step (%d moves, page clock): mean %.3f ms, median %.3f ms, p99 %.3f ms; "
          "whole-window repaint median %.3f ms: ratio of the mean %.2f"
          % (engine, len(steps), statistics.mean(steps), statistics.median(steps),
             percentile(steps, 99), statistics.median(whole),
             statistics.mean(steps) / statistics.median(whole)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--engine", action="append", choices=ENGINES,
                        help="an engine to measure (all three if none is given)")
    args = parser.parse_args()
    site = os.path.join(args.build, "site")
    args.node_modules = os.path.join(args.build, "tests", "web", "firefox-driver",
                                     "node_modules")
    minimal = tempfile.mkdtemp(prefix="mirator-minimal-")
    shutil.copy(os.path.join(HERE, "minimal.html"), os.path.join(minimal, "index.html"))
    shutil.copy(os.path.join(ROOT, "src", "pictures", "banner.png"), minimal)
    args.artifacts = tempfile.mkdtemp(prefix="mirator-bench-")
    minimal_site = Site(minimal)
    try:
        raw, packed = transfer_size(site)
        print("web site transfer size: %.0f KiB raw, %.0f KiB gzip" % (raw / 1024, packed / 1024))
        for engine in args.engine or ENGINES:
            measure(args, engine, site, minimal_site.url)
    finally:
        minimal_site.stop()
        shutil.rmtree(minimal, ignore_errors=True)
        shutil.rmtree(args.artifacts, ignore_errors=True)


if __name__ == "__main__":
    main()
