#!/usr/bin/python3
"""The site end to end in a browser engine (headless Chromium, Firefox ESR or WebKitGTK), served
from 127.0.0.1 by the test itself and driven with real mouse, touch and key input; checked on
screenshots against the picture files and on what the page shows. One table of scenarios for
every engine; where an engine's driver cannot give an input, the scenario needing it is left out
for that engine (ENGINE_LIMITS).

Usage: web_e2e.py SCENARIO --engine ENGINE --program SITE --pictures DIR --artifacts DIR
                  [--faulty SITE] [--zip FILE] [--node-modules DIR]
       web_e2e.py --list ENGINE   (the scenarios that run in ENGINE)
"""

import gzip
import json
import os
import sys
import urllib.error
import urllib.request
import wave
import zipfile

from PIL import Image, ImageChops

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "common"))
from range_driver import (RANGE_SIZE, REAR_GRIP, REAR_START, RING_START, SIGHT,  # noqa: E402
                          SMALL_TARGET, SPLASH_SIZE, TWIPS, Range, box, hit, hole_centres,
                          pixels, wait_for_first_display)
from web_session import ENGINES, open_session, range_on_page, start_range  # noqa: E402
from xsession import check, picture, run_scenario, shows_picture, wait_until  # noqa: E402
from web_face_and_lost_hold import scenario_face, scenario_lost_hold  # noqa: E402

VIEWPORT = (1400, 800)
NEU_POINT = (8 + 40, 520 + 16)  # middle of Neu, in the range window
SITE_FILES = {"index.html", "page.css", "page.js", "manifest.webmanifest", "icon.svg",
              "icon-192.png", "icon-512.png", "schuss.wav", "mirator.js", "mirator.wasm",
              "sw.js"}
# What a first visit loads, with gzip: the whole site, which the service worker keeps.
FIRST_VISIT_BYTES = 300 * 1024
# Notes whether the start window was drawn when the page registered its service worker.
REGISTER_PROBE = """
const container = navigator.serviceWorker;
const register = container.register.bind(container);
container.register = (...how) => {
  window.formsAtRegister = document.querySelectorAll('#app .form:not([hidden])').length;
  return register(...how);
};
"""
# Aims of a series: (front sight off the small target, rear sight off the front sight), pixels.
SERIES = (((0, 0), (1, 0)), ((1, 1), (0, 0)), ((0, -1), (-1, 1)), ((-1, 1), (1, -1)),
          ((2, -1), (-1, 1)))


def centred(outer, inner):
    return (outer - inner) // 2


def check_same(before, after, what):
    check(ImageChops.difference(before, after).getbbox() is None, what)


# Scenarios ----------------------------------------------------------------------------------

def scenario_start(args):
    """The start window centred with Start focused; Space opens the range window, first
    displayed pixel-exact; Tab goes round Laden and Neu."""
    s = open_session(args, args.program, "start", VIEWPORT, prelude=REGISTER_PROBE)
    try:
        check(s.title() == "Mirator 1.0", "title %r" % s.title())
        x, y, width, height = s.wait_for_form(0)
        # Keeping the site for offline use waits for the start window, and the page asks for
        # each file once: the program's module is fetched by the page, not again by mirator.js.
        if args.engine != "webkit":  # whose driver runs a prelude only once the page is there
            wait_until("the service worker registered",
                       lambda: s.js("return window.formsAtRegister !== undefined;"))
            check(s.js("return window.formsAtRegister;") == 1,
                  "the service worker was registered before the start window showed")
        # (The browser fetches icons for itself, as often as it likes.)
        asked = [name for name in s.js("""return performance.getEntriesByType('resource')
                     .map((entry) => new URL(entry.name).pathname);""") if "icon" not in name]
        check("/mirator.wasm" in asked and len(asked) == len(set(asked)),
              "asked for %s" % sorted(asked))
        check((width, height) == SPLASH_SIZE, "start window %dx%d" % (width, height))
        check((x, y) == (centred(VIEWPORT[0], width), centred(VIEWPORT[1], height)),
              "start window not centred: %d,%d" % (x, y))
        wait_until("Start holding the focus", lambda: s.focused() == "Start")
        shot = s.screenshot("start-page")
        check(shows_picture(shot, picture(args, "banner"), x + 40, y + 144),
              "banner not shown pixel for pixel")
        check(s.form_box(1) is None, "a range window before Start")

        s.key("space")
        r = Range(args, s, None, "start")
        check(s.form_box(0) is None, "start window still shown")
        check(r.origin == (centred(VIEWPORT[0], RANGE_SIZE[0]),
                           centred(VIEWPORT[1], RANGE_SIZE[1])),
              "range window not centred: %s" % (r.origin,))
        wait_until("Laden holding the focus", lambda: s.focused() == "Laden")
        for key, focused in (("Tab", "Neu"), ("Tab", "Laden"), ("shift+Tab", "Neu"),
                             ("shift+Tab", "Laden")):
            s.key(key)
            check(s.focused() == focused, "%s: focus on %r, not %s" % (key, s.focused(), focused))
        r.load("space")
        r.load("Return")
    finally:
        s.close()


def scenario_series(args):
    """A whole series aimed with the mouse, every hole within a pixel of the arithmetic; the
    fifth load greys Laden and leaves the focus on the window, where keys press nothing; Neu."""
    with range_on_page(args, "series") as (s, r):
        for front_shift, rear_shift in SERIES:
            r.load()
            shot = r.aim_and_fire(front_shift, rear_shift)
        check(r.hits[0] == (13799, 4215), "first hit at %s" % (r.hits[0],))
        check(len(set(r.hits)) == 5, "two hits in one place: %s" % (r.hits,))
        check(s.enabled("Laden") is False, "Laden not disabled after the fifth load")
        check(s.focused() == "", "the focus stayed on a button: %r" % s.focused())
        shot.save(os.path.join(args.artifacts, "web-%s-range-after-series.png" % s.engine))
        for key in ("space", "Return"):
            s.key(key)
        check_same(shot, r.shot("after-keys"), "a key changed the series after the fifth load")

        s.click(r.point(NEU_POINT))
        r.loaded, r.hits = 0, []
        r.wait_for("new-series", "Neu", lambda shot: r.pellet_problems(shot) + r.hole_problems(shot))
        wait_until("Laden enabled again", lambda: s.enabled("Laden"))
        r.load()


def scenario_touch(args):
    """Both sights dragged with a finger; the hole lands as with the mouse."""
    with range_on_page(args, "touch") as (s, r):
        s.drag = lambda start, end, via=(): s.touch_drag(start, end)
        r.load()
        r.aim_and_fire((1, 0), (0, 1))
        r.load()
        r.aim_and_fire((-1, 2), (1, -1))


def scenario_right_button(args):
    """The right button drags and fires like the left, and opens no context menu."""
    with range_on_page(args, "right") as (s, r):
        s.js("window.menus = []; window.addEventListener('contextmenu',"
             " (e) => window.menus.push(e.defaultPrevented));")
        plain_drag = s.drag
        s.drag = lambda start, end, via=(): plain_drag(start, end, via, button="right")
        r.load()
        r.aim_and_fire((1, 1), (-1, 0))
        menus = s.js("return window.menus;")
        check(menus and all(menus), "context menus not held back: %s" % menus)


def scenario_outside(args):
    """The rear sight dragged off the window and released outside the canvas: the release still
    fires the shot, and the drag has ended."""
    viewport = (1400, 1000)
    with range_on_page(args, "outside", viewport) as (s, r):
        r.load()
        # Both errors cancel: the front sight 260 px below the target, the rear sight 260 px
        # below the front sight; the hole lands in the middle.
        target = tuple(int(SMALL_TARGET[a] + SMALL_TARGET[a + 2] / 2 - SIGHT / 2) for a in (0, 1))
        front = (target[0], target[1] + 260 * TWIPS)
        rear = (target[0], target[1] + 520 * TWIPS)
        ring_start, rear_start = pixels(RING_START), pixels(REAR_START)
        grip = (ring_start[0] + 75, ring_start[1] + 75)
        s.drag(r.point(grip), r.point((grip[0] + pixels(front)[0] - ring_start[0],
                                       grip[1] + pixels(front)[1] - ring_start[1])))
        release = (REAR_GRIP[0] + pixels(rear)[0] - rear_start[0],
                   REAR_GRIP[1] + pixels(rear)[1] - rear_start[1])
        check(release[1] > RANGE_SIZE[1], "the release is not outside the canvas")
        s.drag(r.point(REAR_GRIP), r.point(release))
        r.hits.append(hit(front, rear))
        check(r.hits[0] == (14025, 4215), "aim not cancelling: %s" % (r.hits[0],))
        shot = r.wait_for("released-outside", "the shot released outside", r.hole_problems)
        # Ended: a move without a button moves nothing.
        s.move(r.point((300, 300)))
        check_same(shot, r.shot("moved-after"), "the drag went on after the release")


def scenario_ratio2(args):
    """Device pixel ratio 2: every picture drawn as 2 x 2 blocks, the holes where they land at
    ratio 1."""
    s = open_session(args, args.program, "ratio2", VIEWPORT, ratio=2)
    try:
        start_range(s)
        left, top, width, height = s.wait_for_form(1)
        check((width, height) == (2 * RANGE_SIZE[0], 2 * RANGE_SIZE[1]),
              "canvas %dx%d at ratio 2" % (width, height))

        def shot(name):
            return s.screenshot(name).crop((left, top, left + width, top + height))
        wait_for_first_display(args, lambda: shot("first"), scale=2)

        def at(p):
            return (left + 2 * p[0], top + 2 * p[1])
        hole, hits = picture(args, "hole"), []
        for front_shift, rear_shift in SERIES[:2]:
            s.click(at((96 + 40, 520 + 16)))
            target = tuple(int(SMALL_TARGET[a] + SMALL_TARGET[a + 2] / 2 - SIGHT / 2)
                           + TWIPS * front_shift[a] for a in (0, 1))
            front = pixels(target)
            rear = (front[0] + rear_shift[0], front[1] + rear_shift[1])
            ring_start, rear_start = pixels(RING_START), pixels(REAR_START)
            grip = (ring_start[0] + 75, ring_start[1] + 75)
            s.drag(at(grip), at((grip[0] + front[0] - ring_start[0],
                                 grip[1] + front[1] - ring_start[1])))
            wait_until("the front sight at %s" % (front,), lambda: shows_picture(
                shot("aimed"), picture(args, "ring_front_sight"), 2 * front[0], 2 * front[1], 2))
            s.drag(at(REAR_GRIP), at((REAR_GRIP[0] + rear[0] - rear_start[0],
                                      REAR_GRIP[1] + rear[1] - rear_start[1])))
            hits.append(hit(target, (rear[0] * TWIPS, rear[1] * TWIPS)))

            def landed():
                found = hole_centres(shot("shot-%d" % len(hits)), hole, scale=2)
                return len(found) == len(hits) and all(
                    any(abs(c[0] - x / TWIPS) <= 1 and abs(c[1] - y / TWIPS) <= 1 for c in found)
                    for x, y in hits)
            wait_until("holes at %s" % (hits,), landed)
        shot("series").save(os.path.join(args.artifacts, "web-%s-range-ratio2.png" % s.engine))
    finally:
        s.close()


def scenario_small(args):
    """A viewport smaller than the window: the window scaled down whole and centred, and the aim
    that looks centred puts the hole on the centre."""
    viewport = (800, 450)
    s = open_session(args, args.program, "small", viewport)
    try:
        start_range(s)
        left, top, width, height = s.wait_for_form(1)
        scale = min(1.0, viewport[0] / RANGE_SIZE[0], viewport[1] / RANGE_SIZE[1])

        def device(logical):
            return round(logical * TWIPS * scale / TWIPS)
        check((width, height) == (device(RANGE_SIZE[0]), device(RANGE_SIZE[1])),
              "canvas %dx%d at scale %.4f" % (width, height, scale))
        check((left, top) == (centred(viewport[0], width), centred(viewport[1], height)),
              "scaled window not centred: %d,%d" % (left, top))
        s.screenshot("first")

        def drawn(k):
            return device(k + 1) > device(k)

        def grip_near(p, shift):
            """A logical pixel near p that is drawn, with the one shift away drawn too: at this
            scale some logical pixels cover no device pixel."""
            return tuple(next(k for k in (c, c + 1, c - 1, c + 2, c - 2)
                              if drawn(k) and drawn(k + d)) for c, d in zip(p, shift))

        def at(p):  # the first device pixel of logical pixel p
            return (left + device(p[0]), top + device(p[1]))
        s.click(at(grip_near((96 + 40, 520 + 16), (0, 0))))
        front = pixels(tuple(int(SMALL_TARGET[a] + SMALL_TARGET[a + 2] / 2 - SIGHT / 2)
                             for a in (0, 1)))
        ring_start, rear_start = pixels(RING_START), pixels(REAR_START)
        shift = (front[0] - ring_start[0], front[1] - ring_start[1])
        grip = grip_near((ring_start[0] + 75, ring_start[1] + 75), shift)
        loaded = s.screenshot("loaded")
        s.drag(at(grip), at((grip[0] + shift[0], grip[1] + shift[1])))
        before = wait_until("the front sight moved", lambda: (
            lambda shot: shot if ImageChops.difference(loaded, shot).getbbox() else None)(
                s.screenshot("aimed")))
        shift = (front[0] - rear_start[0], front[1] - rear_start[1])
        grip = grip_near(REAR_GRIP, shift)
        s.drag(at(grip), at((grip[0] + shift[0], grip[1] + shift[1])))

        # The hole is what changed on the large target; its middle is the target's.
        def hole_box():
            after = s.screenshot("shot")
            area = (left + device(656), top, left + width, top + height)
            return ImageChops.difference(before.crop(area), after.crop(area)).getbbox()
        changed = wait_until("the hole on the large target", hole_box)
        middle = ((changed[0] + changed[2]) / 2 + device(656), (changed[1] + changed[3]) / 2)
        expected = (14025 * scale / TWIPS, 4215 * scale / TWIPS)
        check(abs(middle[0] - expected[0]) <= 1 and abs(middle[1] - expected[1]) <= 1,
              "hole drawn around %s, the target's centre is at %s" % (middle, expected))
        s.screenshot("scaled-range").save(
            os.path.join(args.artifacts, "web-%s-range-small.png" % s.engine))
    finally:
        s.close()


SOUND_PROBE = """
window.shots = [];
window.addEventListener('pointerup', () => { window.lastRelease = performance.now(); }, true);
const originalStart = AudioBufferSourceNode.prototype.start;
AudioBufferSourceNode.prototype.start = function (...args) {
  const analyser = this.context.createAnalyser();
  analyser.fftSize = 32768;
  this.connect(analyser);
  const shot = {delay: performance.now() - window.lastRelease, peak: null};
  window.shots.push(shot);
  this.addEventListener('ended', () => {
    const data = new Float32Array(analyser.fftSize);
    analyser.getFloatTimeDomainData(data);
    shot.peak = data.reduce((peak, value) => Math.max(peak, Math.abs(value)), 0);
  });
  return originalStart.apply(this, args);
};
"""


def wav_peak(path):
    with wave.open(path) as w:
        check(w.getsampwidth() == 2, "not 16-bit")
        frames = w.readframes(w.getnframes())
    samples = [int.from_bytes(frames[i:i + 2], "little", signed=True)
               for i in range(0, len(frames), 2)]
    return max(abs(v) for v in samples) / 32768


def scenario_sound(args):
    """Each release plays schuss.wav through Web Audio within milliseconds; an analyser on the
    way to the output sees the file's own peak."""
    with range_on_page(args, "sound", prelude=SOUND_PROBE) as (s, r):
        for front_shift, rear_shift in SERIES[:2]:
            r.load()
            r.aim_and_fire(front_shift, rear_shift)
            wait_until("the shot sound played to its end",
                       lambda: s.js("return window.shots.length === %d &&"
                                    " window.shots.every(s => s.peak !== null);" % len(r.hits)))
        expected = wav_peak(os.path.join(args.program, "schuss.wav"))
        for shot in s.js("return window.shots;"):
            check(shot["delay"] < 30, "sound started %.1f ms after the release" % shot["delay"])
            check(abs(shot["peak"] - expected) < 0.03 * expected,
                  "analyser peak %.4f, the file's %.4f" % (shot["peak"], expected))


def scenario_offline(args):
    """Visited once, the site loads and shoots with its server gone."""
    s = open_session(args, args.program, "offline", VIEWPORT)
    try:
        s.wait_for_form(0)
        wait_until("the service worker in control", lambda: s.js(
            "return navigator.serviceWorker.controller !== null;"))
        kept = s.js_async("""
            const done = arguments[arguments.length - 1];
            caches.keys().then((names) => Promise.all(names.map((n) => caches.open(n)
                .then((c) => c.keys())))).then((lists) => done(lists.flat()
                .map((request) => new URL(request.url).pathname)));""")
        check({"/" + name for name in SITE_FILES - {"sw.js"}} <= set(kept),
              "not every file kept: %s" % sorted(kept))
        url = s.site.url
        s.site.stop()
        try:
            urllib.request.urlopen(url, timeout=5)
            check(False, "the server still answers")
        except urllib.error.URLError:
            pass
        s.reload()
        start_range(s)
        r = Range(args, s, None, "offline")
        r.load()
        r.aim_and_fire((0, 0), (1, 1))
    finally:
        s.close()


def scenario_error_box(args):
    """A build whose shot meets a run-time error: the box shows its message, what the handler
    did before stays done, and once the box is closed the program's windows are gone."""
    with range_on_page(args, "error", program=args.faulty) as (s, r):
        r.load()
        ring_start, rear_start = pixels(RING_START), pixels(REAR_START)
        grip = (ring_start[0] + 75, ring_start[1] + 75)
        s.drag(r.point(grip), r.point((grip[0] - 100, grip[1] - 100)))
        s.drag(r.point(REAR_GRIP), r.point((REAR_GRIP[0] + 5, REAR_GRIP[1] + 5)))
        wait_until("the error box", lambda: s.js(
            "return document.getElementById('error-box').open;"))
        message = s.js("return document.getElementById('error-message').textContent;")
        check(message == "Run-time error: Overflow: injected by the test",
              "error box says %r" % message)
        shot = s.screenshot("error-box")
        check(not r.hole_problems(shot.crop((r.origin[0], r.origin[1],
                                             r.origin[0] + RANGE_SIZE[0],
                                             r.origin[1] + RANGE_SIZE[1]))),
              "a hole after the failed shot")
        ok = s.js("const r = document.getElementById('error-ok').getBoundingClientRect();"
                  "return [r.left + r.width / 2, r.top + r.height / 2];")
        s.click(ok)
        wait_until("the windows gone", lambda: s.form_box(1) is None and not s.js(
            "return document.getElementById('error-box').open;"))


def scenario_site(args):
    """The site is complete and self-contained: manifest, icons, service worker list, no other
    host, and the zip holds the same files."""
    site = args.program
    check(set(os.listdir(site)) == SITE_FILES, "site holds %s" % sorted(os.listdir(site)))
    with open(os.path.join(site, "manifest.webmanifest"), encoding="utf-8") as f:
        manifest = json.load(f)
    check(manifest["name"] == "Mirator 1.0", "manifest name %r" % manifest["name"])
    for icon in manifest["icons"]:
        path = os.path.join(site, icon["src"])
        check(os.path.exists(path), "icon %s missing" % icon["src"])
        if icon["type"] == "image/png":
            size = "%dx%d" % Image.open(path).size
            check(size == icon["sizes"], "icon %s is %s" % (icon["src"], size))
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    for name in SITE_FILES - {"sw.js"}:
        check('"%s"' % name in worker, "the service worker does not keep %s" % name)
    for name in ("index.html", "page.js", "page.css", "sw.js", "manifest.webmanifest"):
        with open(os.path.join(site, name), encoding="utf-8") as f:
            text = f.read()
        check("http:" not in text and "https:" not in text and "//cdn" not in text,
              "%s names another host" % name)
    packed = {}
    for name in SITE_FILES:
        with open(os.path.join(site, name), "rb") as f:
            packed[name] = len(gzip.compress(f.read(), 9))
    check(sum(packed.values()) <= FIRST_VISIT_BYTES,
          "a first visit loads %d bytes with gzip: %s" % (sum(packed.values()), packed))
    with zipfile.ZipFile(args.zip) as z:
        names = set(z.namelist())
        check(names == SITE_FILES, "zip holds %s" % sorted(names))
        for name in names:
            with open(os.path.join(site, name), "rb") as f:
                check(z.read(name) == f.read(), "%s in the zip differs from the site" % name)


SCENARIOS = {
    "start": scenario_start,
    "series": scenario_series,
    "face": scenario_face,
    "touch": scenario_touch,
    "lost-hold": scenario_lost_hold,
    "right-button": scenario_right_button,
    "outside": scenario_outside,
    "ratio2": scenario_ratio2,
    "small": scenario_small,
    "sound": scenario_sound,
    "offline": scenario_offline,
    "error-box": scenario_error_box,
    "site": scenario_site,
}
# What an engine's driver cannot give, so the scenario is left out there: WebKitGTK's driver
# turns the release of a right button into a left one and touch into mouse events; a touch the
# browser cancels is only given through Chromium's own protocol.
ENGINE_LIMITS = {
    "chromium": set(),
    "firefox": {"lost-hold"},
    "webkit": {"touch", "lost-hold", "right-button"},
}
# Scenarios that look at the built files only, run once.
NO_BROWSER = {"site"}


def add_arguments(parser):
    parser.add_argument("--engine", choices=ENGINES, default="chromium")
    parser.add_argument("--faulty", help="the site of the build with a fault built in")
    parser.add_argument("--zip", help="the site's zip")
    parser.add_argument("--node-modules", help="the npm packages of the Firefox driver")


if __name__ == "__main__":
    if sys.argv[1:2] == ["--list"]:
        engine = sys.argv[2]
        print(";".join(name for name in SCENARIOS if name not in ENGINE_LIMITS[engine]
                       and (name not in NO_BROWSER or engine == ENGINES[0])))
        sys.exit(0)
    sys.exit(run_scenario(SCENARIOS, add_arguments))
