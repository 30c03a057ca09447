#!/usr/bin/python3
"""Builds the Debian package, checks what it declares and holds, unpacks it into a clean root and
starts the installed program from its desktop entry under Xvfb.

Usage: package_e2e.py --build DIR --artifacts DIR
"""

import argparse
import glob
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
from types import SimpleNamespace

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mirator_e2e import SCREEN, Session  # noqa: E402
from range_driver import CAPTION, RANGE_SIZE  # noqa: E402
from xsession import check, wait_until  # noqa: E402

EXPECTED_FILES = [
    "./usr/lib/mirator/mirator",
    "./usr/lib/mirator/schuss.wav",
    "./usr/lib/mirator/mirator-sound.so",
    "./usr/bin/mirator",
    "./usr/share/applications/de.mirator.Mirator.desktop",
    "./usr/share/icons/hicolor/scalable/apps/de.mirator.Mirator.svg",
    "./usr/share/metainfo/de.mirator.Mirator.metainfo.xml",
]
# Run-time pieces that no library dependency would name, and the libraries it links.
# The sound module talks to the sound server through its client library, in the event loop's
# glib main context.
EXPECTED_DEPENDS = ["libqt6widgets6", "libqt6multimedia6", "libqt6gui6", "fonts-liberation",
                    "libpulse0", "libpulse-mainloop-glib0"]


def run(*words, **kwargs):
    return subprocess.run(list(words), check=True, capture_output=True, text=True, **kwargs).stdout


def build_package(build, out):
    run("cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out)
    debs = glob.glob(os.path.join(out, "*.deb"))
    check(len(debs) == 1, "cpack made %r" % debs)
    return debs[0]


def check_control(deb):
    depends = run("dpkg-deb", "-f", deb, "Depends")
    names = {d.strip().split(" ")[0] for d in depends.replace("|", ",").split(",")}
    for name in EXPECTED_DEPENDS:
        check(name in names, "Depends lacks %s: %s" % (name, depends))
    listing = run("dpkg-deb", "-c", deb)
    for path in EXPECTED_FILES:
        check(any(line.split()[5] == path for line in listing.splitlines()),
              "the package lacks " + path)
    link = [line for line in listing.splitlines() if line.split()[5] == "./usr/bin/mirator"][0]
    check(link.startswith("l") and link.endswith("-> ../lib/mirator/mirator"),
          "bin/mirator is not a relative link to the program: " + link)
    if os.geteuid() == 0 and shutil.which("apt-get"):
        # Every dependency can be met on this system; nothing is changed.
        run("apt-get", "install", "--simulate", "--no-install-recommends", deb)


def desktop_exec(root):
    entry = os.path.join(root, "usr/share/applications/de.mirator.Mirator.desktop")
    with open(entry, encoding="utf-8") as f:
        for line in f:
            if line.startswith("Exec="):
                return shlex.split(line[len("Exec="):].strip())
    raise AssertionError("the desktop entry has no Exec line")


def start_installed(root, artifacts):
    command = desktop_exec(root)
    check(command == ["mirator"], "unexpected Exec line %r" % command)
    program = shutil.which(command[0], path=os.path.join(root, "usr/bin"))
    check(program is not None, "Exec does not name the installed program")
    # The program finds its sound beside the file the link points to.
    check(os.path.isfile(os.path.join(os.path.dirname(os.path.realpath(program)), "schuss.wav")),
          "schuss.wav does not lie beside the installed program")

    session = Session(SimpleNamespace(program=program, artifacts=artifacts), SCREEN)
    try:
        splash = session.wait_for_window("the start window", lambda w: True)
        wait_until("the start window to hold the keyboard focus", lambda: session.has_focus(splash))
        session.key("space")
        window = session.wait_for_window("the range window",
                                         lambda w: session.title(w) == CAPTION)
        check(session.geometry(window)[2:] == RANGE_SIZE, "range window size")
        session.screenshot("package-range-window")
        session.send_delete_window(window)
        check(session.wait_for_exit() == 0, "the installed program did not end with status 0")
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        deb = build_package(args.build, os.path.join(work, "out"))
        check_control(deb)
        root = os.path.join(work, "root")
        run("dpkg-deb", "-x", deb, root)
        if shutil.which("appstreamcli"):
            run("appstreamcli", "validate", "--no-net",
                os.path.join(root, "usr/share/metainfo/de.mirator.Mirator.metainfo.xml"))
        start_installed(root, args.artifacts)
    print("passed: package")


if __name__ == "__main__":
    try:
        main()
    except (AssertionError, subprocess.CalledProcessError) as error:
        detail = getattr(error, "stderr", "") or ""
        print("FAILED: package: %s %s" % (error, detail))
        sys.exit(1)
