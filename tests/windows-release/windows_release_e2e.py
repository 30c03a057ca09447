#!/usr/bin/python3
"""Checks what a Windows user downloads: the resources in Mirator.exe, the zip, the installer in
a fresh Wine prefix (install, start, uninstall), and Mirator.exe on a 192-dpi screen. Drives the
program with the helpers of the Wine end-to-end tests.

Usage: windows_release_e2e.py SCENARIO --program EXE --build DIR --source DIR --artifacts DIR
                               --pictures DIR --strip PROGRAM
"""

import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_TESTS = os.path.join(os.path.dirname(HERE), "windows")
sys.path.insert(0, HERE)
sys.path.insert(0, WINE_TESTS)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "common"))
import wine_prefix  # noqa: E402
from mirator_wine_e2e import Session, range_window, start_window  # noqa: E402
from range_driver import CAPTION, RANGE_SIZE, SPLASH_SIZE, hole_centres  # noqa: E402
from shell_link import read as read_link  # noqa: E402
from xsession import (WAIT, check, picture, run_scenario, shows_picture,  # noqa: E402
                      start_xvfb, stop, wait_until)

VERSION = "1.0"
PACKAGED = ["Mirator.exe", "schuss.wav", "README.txt", "LICENSE.txt"]
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mirator"
PENDING_KEY = r"HKLM\System\CurrentControlSet\Control\Session Manager"


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def packaged_file(args, name):
    return os.path.join(args.build, "packaging", "windows", "stage", name)


# Resources ------------------------------------------------------------------------------------

def resources(exe, resource_type, raw=False):
    words = ["wrestool", "-x", "--type=%d" % resource_type] + (["--raw"] if raw else []) + [exe]
    return subprocess.run(words, check=True, capture_output=True).stdout


def version_strings(block):
    """The strings of a version resource's StringFileInfo, from its tree of nodes: each node
    is its length, its value's length, its type, a NUL-terminated UTF-16 key, the value and
    its children, each part aligned to 4 bytes."""
    found = {}

    def align(offset):
        return (offset + 3) & ~3

    def node(offset, depth):
        length, value_length, kind = struct.unpack_from("<3H", block, offset)
        key_end = offset + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[offset + 6:key_end].decode("utf-16-le")
        value = align(key_end + 2)
        children = value
        if depth == 3 and kind == 1:  # a string of a string table
            text = block[value:value + 2 * value_length].decode("utf-16-le")
            found[key] = text.rstrip("\0")
        else:
            children = align(value + value_length)
        end = offset + length
        while children < end:
            children = align(node(children, depth + 1))
        return end

    node(0, 0)
    return found


def scenario_resources(args):
    exe = args.program
    manifest = resources(exe, 24, raw=True).decode("utf-8")
    with open(os.path.join(args.source, "packaging", "windows", "Mirator.exe.manifest")) as f:
        check(manifest.strip() == f.read().strip(), "the executable carries another manifest")
    for needed in ('name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
                   'level="asInvoker"', "<dpiAware", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
                   "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"):
        check(needed in manifest, "the manifest lacks " + needed)

    with tempfile.TemporaryDirectory() as scratch:
        icon = os.path.join(scratch, "Mirator.ico")
        with open(icon, "wb") as f:
            f.write(resources(exe, 14))
        listing = subprocess.run(["icotool", "-l", icon], check=True, capture_output=True,
                                 text=True).stdout
    sizes = sorted(int(w) for w in re.findall(r"--width=(\d+)", listing))
    check(sizes == [16, 32, 48, 256], "icon sizes %s" % sizes)

    strings = version_strings(resources(exe, 16, raw=True))
    expected = {"ProductName": "Mirator", "ProductVersion": VERSION, "FileVersion": VERSION,
                "CompanyName": "Mirator project", "OriginalFilename": "Mirator.exe"}
    for key, value in expected.items():
        check(strings.get(key) == value, "version %s is %r" % (key, strings.get(key)))
    check(strings.get("FileDescription"), "no FileDescription")


# The zip --------------------------------------------------------------------------------------

def without_timestamp(exe):
    """The executable with the time of its making and the checksum over it blanked: strip
    writes its own."""
    header = struct.unpack_from("<I", exe, 0x3C)[0]
    check(exe[header:header + 4] == b"PE\0\0", "not a PE file")
    blanked = bytearray(exe)
    for field in (header + 8, header + 24 + 64):  # TimeDateStamp, CheckSum
        blanked[field:field + 4] = bytes(4)
    return bytes(blanked)


def scenario_zip(args):
    path = os.path.join(args.build, "Mirator-%s-win32.zip" % VERSION)
    with zipfile.ZipFile(path) as z:
        check(z.testzip() is None, "a damaged member in the zip")
        check(sorted(z.namelist()) == sorted(PACKAGED), "the zip holds %s" % z.namelist())
        with tempfile.TemporaryDirectory() as scratch:
            stripped = os.path.join(scratch, "Mirator.exe")
            subprocess.run([args.strip, "--strip-all", "-o", stripped, args.program], check=True)
            with open(stripped, "rb") as f:
                check(without_timestamp(z.read("Mirator.exe")) == without_timestamp(f.read()),
                      "the zip's Mirator.exe is not the one built, without its symbols")
        for text in ("README.txt", "LICENSE.txt"):
            content = z.read(text)
            check(content.startswith(b"\xef\xbb\xbf"), text + " is not marked as UTF-8")
            lines = content.split(b"\n")
            check(all(line.endswith(b"\r") for line in lines[:-1]) and lines[-1] == b"",
                  text + " does not have Windows line ends")
        readme = z.read("README.txt").decode("utf-8-sig")
        for words in ("Laden", "Neu", "Start", "Deutsch", "English"):
            check(words in readme, "the readme does not mention " + words)


# The installer --------------------------------------------------------------------------------

class Prefix:
    """A Wine prefix of the test's own, in folder/wine-prefix as the Wine tests keep theirs,
    with a persistent server that the test ends.

    Its commands run on an X server of their own as large as the sessions' screen, for the
    reason wine_prefix.py gives."""

    def __init__(self, folder, fresh, screen=wine_prefix.SCREEN, dpi=None):
        self.folder = os.path.abspath(folder)
        self.screen = screen
        self.path = os.path.join(self.folder, "wine-prefix")
        self.xvfb, name = start_xvfb(screen)
        self.env = dict(os.environ, WINEPREFIX=self.path, DISPLAY=name)
        if fresh:
            shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder, exist_ok=True)
        wine_prefix.make(self.folder, dpi, display=name)

    def close(self):
        wine_prefix.stop_server(self.folder)
        stop(self.xvfb)

    def run(self, *words):
        """Runs a Windows program to its end; returns its exit code and its output. The output
        goes through a file: a pipe would stay open as long as any Wine service started on the
        way inherits it."""
        with tempfile.TemporaryFile() as out:
            code = subprocess.run([os.path.join(WINE_TESTS, "wine_run.sh"), self.folder, *words],
                                  env=self.env, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=subprocess.DEVNULL, timeout=WAIT).returncode
            out.seek(0)
            return code, out.read().decode("utf-8", "replace")

    def reg_values(self, key):
        """The values of a registry key as {name: (type, data)}, or None without the key."""
        code, out = self.run("reg", "query", key)
        if code != 0:
            return None
        values = {}
        for line in out.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = (parts[1], parts[2] if len(parts) == 3 else "")
        return values

    def environment(self, name):
        code, out = self.run("cmd", "/c", "echo %" + name + "%")
        check(code == 0, "cmd failed")
        return out.strip()

    def unix_path(self, windows_path):
        check(windows_path[1:3] == ":\\", "not a drive path: " + windows_path)
        return os.path.join(self.path, "drive_" + windows_path[0].lower(),
                            *windows_path[3:].split("\\"))

    def session(self, args, program):
        """Xvfb with openbox, and program started on it in this prefix."""
        return Session(args, program, wine_folder=self.folder, screen=self.screen)


def tree(root):
    """Every file and folder below root, relative, with / between names."""
    found = set()
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def exported_registry(prefix, hive):
    code, _ = prefix.run("regedit", "/E", "C:\\registry-export.reg", hive)
    check(code == 0, "regedit /E %s failed" % hive)
    path = prefix.unix_path("C:\\registry-export.reg")
    with open(path, "rb") as f:
        text = f.read().decode("utf-16")
    os.remove(path)
    return text


def check_installed(prefix, install_dir, shortcut_path, program, args):
    unix_dir = prefix.unix_path(install_dir)
    check(sorted(os.listdir(unix_dir)) == sorted(PACKAGED + ["Uninstall.exe"]),
          "installed files: %s" % sorted(os.listdir(unix_dir)))
    for name in PACKAGED:
        check(digest(os.path.join(unix_dir, name)) == digest(packaged_file(args, name)),
              name + " is not the packaged one")

    link = read_link(prefix.unix_path(shortcut_path))
    check(link["target"].lower() == program.lower(), "the shortcut starts %r" % link["target"])
    check(link["working_dir"].lower() == install_dir.lower(),
          "the shortcut starts in %r" % link["working_dir"])
    check(link["icon"].lower() == program.lower() and link["icon_index"] == 0,
          "the shortcut's icon is %r,%d" % (link["icon"], link["icon_index"]))

    values = prefix.reg_values(UNINSTALL_KEY)
    check(values is not None, "no Uninstall key")
    uninstaller = install_dir + "\\Uninstall.exe"
    expected = {
        "DisplayName": ("REG_SZ", "Mirator"),
        "DisplayVersion": ("REG_SZ", VERSION),
        "Publisher": ("REG_SZ", "Mirator project"),
        "DisplayIcon": ("REG_SZ", program + ",0"),
        "InstallLocation": ("REG_SZ", install_dir),
        "UninstallString": ("REG_SZ", '"%s"' % uninstaller),
        "QuietUninstallString": ("REG_SZ", '"%s" /S' % uninstaller),
        "NoModify": ("REG_DWORD", "0x1"),
        "NoRepair": ("REG_DWORD", "0x1"),
    }
    for name, value in expected.items():
        check(values.get(name) == value, "Uninstall %s is %r, not %r"
              % (name, values.get(name), value))
    kib = sum(os.path.getsize(os.path.join(unix_dir, n)) for n in os.listdir(unix_dir)) / 1024
    estimated = int(values.get("EstimatedSize", ("", "0"))[1], 16)
    check(abs(estimated - kib) <= 8, "EstimatedSize %d KiB for %.0f KiB" % (estimated, kib))
    return values


def start_and_close(prefix, args, program):
    """The installed program as a user meets it: Start by Space, then the close box."""
    s = prefix.session(args, prefix.unix_path(program))
    try:
        splash, _ = start_window(s)
        s.wait_for_keyboard_focus(splash)
        s.key("space")
        window = range_window(s, splash)
        s.screenshot("installed-range-window")
        s.send_delete_window(window)
        status = s.wait_for_exit()
        check(status == 0, "the installed program ended with %d" % status)
    finally:
        s.close()


def uninstall(prefix, values, install_dir):
    """Runs the quiet uninstall command the Uninstall key names. The uninstaller hands over to
    a copy of itself in the temporary folder and returns at once, so its work is waited for;
    Windows removes that copy at the next restart."""
    quiet = values["QuietUninstallString"][1]
    uninstaller = quiet[1:quiet.index('"', 1)]
    copy_digest = digest(prefix.unix_path(uninstaller))
    code, _ = prefix.run(uninstaller, *quiet[len(uninstaller) + 2:].split())
    check(code == 0, "the silent uninstall ended with %d" % code)
    folder = prefix.unix_path(install_dir)
    try:
        wait_until("the uninstaller", lambda: not os.path.exists(folder) and
                   prefix.reg_values(UNINSTALL_KEY) is None)
    except AssertionError:
        raise AssertionError("after uninstalling, the program's folder holds %s and the "
                             "Uninstall key is %s" % (
                                 os.listdir(folder) if os.path.isdir(folder) else "-",
                                 prefix.reg_values(UNINSTALL_KEY)))
    return copy_digest


def left_behind(prefix, drive, before, programs, copy_digest):
    """What the uninstall left in the prefix that was not there before the install, apart from
    the user's programs folder, which belongs to Windows, and the uninstaller's copy of itself,
    which is marked for removal at the next restart."""
    pending = (prefix.reg_values(PENDING_KEY) or {}).get(
        "PendingFileRenameOperations", ("", ""))[1].lower().split("\\0")
    temp_copy = re.compile(r".*\\Temp\\~nsu[^\\]*\.tmp(\\Un\.exe)?")
    left = []
    for path in sorted(tree(drive) - before):
        full = os.path.join(drive, path)
        if full == programs:
            continue
        windows_path = "C:\\" + path.replace("/", "\\")
        if temp_copy.fullmatch(windows_path) and "\\??\\" + windows_path.lower() in pending \
                and (os.path.isdir(full) or digest(full) == copy_digest):
            continue
        left.append(windows_path)
    return left


def scenario_package(args):
    setup = os.path.join(args.build, "Mirator-%s-setup.exe" % VERSION)
    check(os.path.isfile(setup), "no installer: " + setup)
    prefix = Prefix(os.path.join(args.build, "package-test"), fresh=True)
    try:
        drive = prefix.unix_path("C:\\")
        before = tree(drive)

        code, _ = prefix.run(setup, "/S")
        check(code == 0, "the silent install ended with %d" % code)
        programs = prefix.environment("LOCALAPPDATA") + "\\Programs"
        install_dir = programs + "\\Mirator"
        program = install_dir + "\\Mirator.exe"
        shortcut = prefix.environment("APPDATA") + \
            "\\Microsoft\\Windows\\Start Menu\\Programs\\Mirator.lnk"
        values = check_installed(prefix, install_dir, shortcut, program, args)

        start_and_close(prefix, args, read_link(prefix.unix_path(shortcut))["target"])

        copy_digest = uninstall(prefix, values, install_dir)
        check(not os.path.exists(prefix.unix_path(shortcut)), "the shortcut is left")
        left = left_behind(prefix, drive, before, prefix.unix_path(programs), copy_digest)
        check(not left, "left behind: %s" % left)
        for hive in ("HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"):
            text = exported_registry(prefix, hive)
            left = [line for line in text.splitlines() if "mirator" in line.lower()]
            check(not left, "left in the registry: %s" % left[:5])
    finally:
        prefix.close()


# A screen with 192 pixels per inch ------------------------------------------------------------

DPI_SCALE = 2  # 192 dpi against the usual 96
DPI_SCREEN = (2800, 1500)  # room for the range window at twice its size with its title bar
TWIPS_PER_PIXEL = 15 / DPI_SCALE


def to_pixels(twips):
    """Whole screen pixels at 192 dpi for whole twips that fall on one."""
    result = tuple(t / TWIPS_PER_PIXEL for t in twips)
    check(all(r == int(r) for r in result), "not a whole pixel: %s" % (twips,))
    return tuple(int(r) for r in result)


def shows_scaled(shot, image, left, top):
    """The picture is on the screenshot at twice its size, its top-left corner at screen pixel
    (left, top)."""
    return shows_picture(shot, image, left, top, DPI_SCALE)


def scenario_dpi192(args):
    """Mirator.exe with the screen's density set to 192 dpi in the prefix: both windows twice
    the size, the pictures drawn at twice their size, and a shot aimed with both sights centred
    on the small target lands on the large target's centre."""
    dpi = 96 * DPI_SCALE
    prefix = Prefix(os.path.join(args.build, "dpi192-test"), fresh=True, screen=DPI_SCREEN,
                    dpi=dpi)
    code, out = prefix.run("reg", "query", r"HKCU\Control Panel\Desktop", "/v", "LogPixels")
    check(code == 0 and "0xc0" in out, "LogPixels not 192 in the prefix: " + out)
    s = None
    try:
        s = prefix.session(args, args.program)
        splash = s.wait_for_window("the start window", lambda w: s.title(w) != CAPTION)
        x, y, width, height = s.geometry(splash)
        # The dialog frame is drawn by the program, the same on every side.
        frame = (width - DPI_SCALE * SPLASH_SIZE[0]) // 2
        check((width - 2 * frame, height - 2 * frame) ==
              (DPI_SCALE * SPLASH_SIZE[0], DPI_SCALE * SPLASH_SIZE[1]),
              "start window %dx%d is not a %dx%d client area in an even frame"
              % (width, height, DPI_SCALE * SPLASH_SIZE[0], DPI_SCALE * SPLASH_SIZE[1]))
        check(abs(2 * x + width - DPI_SCREEN[0]) <= 1 and abs(2 * y + height - DPI_SCREEN[1]) <= 1,
              "start window not centred: %d,%d" % (x, y))
        banner = picture(args, "banner")
        wait_until("the banner at twice its size", lambda: shows_scaled(
            s.screenshot("dpi192-start-window"), banner, x + frame + DPI_SCALE * 40,
            y + frame + DPI_SCALE * 144))
        s.wait_for_keyboard_focus(splash)
        s.key("space")

        window = s.wait_for_window("the range window", lambda w: s.title(w) == CAPTION)
        left, top, width, height = s.geometry(window)
        check((width, height) == (DPI_SCALE * RANGE_SIZE[0], DPI_SCALE * RANGE_SIZE[1]),
              "range window client size %dx%d" % (width, height))

        def client_shot(name):
            return s.screenshot(name).crop((left, top, left + width, top + height))

        def shows(name, twips):
            return lambda shot: shows_scaled(shot, picture(args, name), *to_pixels(twips))
        first = wait_until("the range window's first display", lambda: (lambda shot: shot if all(
            test(shot) for test in (shows("small_target", (4200, 2400)),
                                    shows("large_target", (9840, 0)),
                                    shows("pellet", (2880, 7680)))) else None)(
            client_shot("dpi192-range-window")))
        first.save(os.path.join(args.artifacts, "dpi192-range-window.png"))

        def point(twips):
            px = to_pixels(twips)
            return (left + px[0], top + px[1])

        # Laden, then both sights dragged by whole twips onto the small target: press points
        # and moves fall on even pixels, 15 twips apiece.
        s.click(point((1440 + 600, 7800 + 240)))
        wait_until("the front sight at its start place",
                   lambda: shows("ring_front_sight", (6240, 4680))(client_shot("dpi192-loaded")))
        aimed = (3435, 1635)  # both sights' top-left corner with their centre on the target's
        s.drag(point((6240 + 1125, 4680 + 1125)), point((aimed[0] + 1125, aimed[1] + 1125)))
        wait_until("the front sight on the small target",
                   lambda: shows("ring_front_sight", aimed)(client_shot("dpi192-aimed")))
        rear_grip = (2880 + 120, 2400 + 1950)  # on the rear sight, clear of the front sight
        s.drag(point(rear_grip), point((rear_grip[0] + aimed[0] - 2880,
                                        rear_grip[1] + aimed[1] - 2400)))
        hole = picture(args, "hole")
        shots = []
        holes = wait_until("the hole", lambda: hole_centres(
            shots.append(client_shot("dpi192-after-shot")) or shots[-1], hole, DPI_SCALE))
        shots[-1].save(os.path.join(args.artifacts, "dpi192-range-after-shot.png"))
        expected = (14025 / 15, 4215 / 15)  # the large target's centre, in 96-dpi pixels
        check(len(holes) == 1 and abs(holes[0][0] - expected[0]) <= 1 and
              abs(holes[0][1] - expected[1]) <= 1,
              "hole centres %s, not within a pixel of %s" % (holes, expected))

        s.send_delete_window(window)
        status = s.wait_for_exit()
        check(status == 0, "exit status %d after the close request" % status)
    finally:
        if s is not None:
            s.close()
        prefix.close()


SCENARIOS = {
    "resources": scenario_resources,
    "zip": scenario_zip,
    "package": scenario_package,
    "dpi192": scenario_dpi192,
}


def add_arguments(parser):
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--strip", required=True)


if __name__ == "__main__":
    sys.exit(run_scenario(SCENARIOS, add_arguments))
