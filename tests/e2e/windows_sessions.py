#!/usr/bin/env python3
"""The Windows build under Wine, in an X server (Xvfb), as a Korean family
member would meet it: a Wine prefix whose user is 김순자, the zip unpacked
into a folder whose path holds Korean letters and a space, the installer run
silently. Wine runs with the C locale, so its ANSI code page (1252) cannot
spell any Korean letter: a path that goes through a narrow-string call on the
way to the file system breaks here, as it would on a Windows set to any
language but Korean.

Checked, each as its own case:
- the platform layer's unit tests (paths, fonts, records) as Windows programs;
- from the zip: the banner, a level played by keys and mouse clicks, Escape,
  then the window's close request: one "stopped" row beside the program in
  strict CSV, exit status 0;
- started from a console (cmd in a terminal), the GUI program prints its
  banner into that console;
- the same folder made read-only: the row goes to
  %APPDATA%\\nuriham\\session_logs\\ instead;
- fonts: a Hangul face placed as malgun.ttf in the Windows font folder is
  used (the question's prompt looks different), and without it the built-in
  face draws the prompt;
- the installer (/S): program, shortcuts and uninstall entry for the current
  user; the installed program writes its row; the uninstaller (/S) removes
  the program, shortcuts and entry, and leaves the records.

Usage: windows_sessions.py BUILD_WINDOWS_DIR [--keep DIR]
"""

import argparse
import os
import pty
import re
import select
import shutil
import subprocess
import tempfile
import time
import zipfile

from desktop_driver import (FILE_NAME, Failure, Game, X11, Xvfb, check, check_new_row, read_rows,
                            run_main, with_state_lines, xdotool)

USER = "김순자"
APP = "누리함"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\nuriham"
# The question board's text area in a 1440 x 900 window (the window size on
# Xvfb's 1500 x 1000 screen), a little inside so no panel edge is counted.
PROMPT_AREA = (198, 168, 1044, 204)


def find_tool(name, fallback):
    path = shutil.which(name) or fallback
    check(os.path.exists(path), name + " is missing: run scripts/install-deps.sh --wine")
    return path


class Wine:
    """One Wine prefix with a Korean user name, on the given X display."""

    def __init__(self, work, display):
        # Debian's wine64 puts no `wine` on the PATH; its loader lives here.
        self.loader = find_tool("wine64", "/usr/lib/wine/wine64")
        self.server = find_tool("wineserver", "/usr/lib/wine/wineserver")
        self.prefix = os.path.join(work, "prefix")
        home = os.path.join(work, "home")
        os.makedirs(home)
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("WINE", "SDL_", "LC_", "LANG"))}
        # The program reports its state (the driver waits on it); Wine hands
        # the variable on to it.
        self.env = with_state_lines(self.env)
        self.env.update(
            WINEPREFIX=self.prefix, WINEDEBUG="-all", DISPLAY=display, HOME=home,
            USER=USER, LOGNAME=USER, LC_ALL="C.UTF-8",
            # No Mono or Gecko download prompts, no menu entries on the host.
            WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        self.user_dir = os.path.join(self.prefix, "drive_c", "users", USER)

    def run(self, args, timeout=180):
        return subprocess.run([self.loader, *args], env=self.env, capture_output=True,
                              timeout=timeout)

    def boot(self):
        out = self.run(["wineboot", "-i"])
        check(out.returncode == 0, "wineboot: %r" % out.stderr[-400:])
        check(os.path.isdir(self.user_dir), "no profile folder for " + USER)

    def wait_idle(self, timeout=120):
        subprocess.run([self.server, "-w"], env=self.env, timeout=timeout)

    def shutdown(self):
        subprocess.run([self.server, "-k"], env=self.env, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def windows_path(self, unix_path):
        """C:\\... for a file inside the prefix's drive C."""
        rel = os.path.relpath(unix_path, os.path.join(self.prefix, "drive_c"))
        check(not rel.startswith(".."), unix_path + " is not on drive C")
        return "C:\\" + rel.replace("/", "\\")

    def game(self, exe, x):
        # Started from elsewhere, so the program must find its folder itself.
        return Game([self.loader, self.windows_path(exe)], x, self.env, cwd=self.prefix,
                    start_timeout=90)

    def user_records(self):
        return os.path.join(self.user_dir, "AppData", "Roaming", "nuriham", "session_logs",
                            FILE_NAME)


def unzip(archive, into):
    """As Windows' own unpacker does: names read as UTF-8 when flagged so."""
    with zipfile.ZipFile(archive) as z:
        for info in z.infolist():
            check(info.flag_bits & 0x800 or info.filename.isascii(),
                  "name not flagged as UTF-8: " + info.filename)
        z.extractall(into)
    return os.path.join(into, APP)


def rows_of(path):
    return read_rows(path) if os.path.exists(path) else []


def inked(pixels, width, area):
    """Pixels of `area` (x, y, w, h) in a BGRX capture clearly darker than
    the board's white: the drawn text."""
    x0, y0, w, h = area
    n = 0
    for y in range(y0, y0 + h):
        row = pixels[(y * width + x0) * 4:(y * width + x0 + w) * 4]
        n += sum(1 for i in range(0, len(row), 4) if row[i] + row[i + 1] + row[i + 2] < 384)
    return n


def crop(pixels, width, area):
    x0, y0, w, h = area
    return b"".join(pixels[(y * width + x0) * 4:(y * width + x0 + w) * 4]
                    for y in range(y0, y0 + h))


def set_read_only(root, on):
    """Read-only for everyone, root included: without write bits, and as
    root also immutable (chattr +i), which permission bits alone are not."""
    def chattr(flag):
        # Directories and the files in them; +i on a directory stops new entries.
        if os.geteuid() == 0:
            subprocess.run(["chattr", "-R", flag, root], check=flag == "+i",
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    if not on:
        chattr("-i")  # first: an immutable file's mode cannot be changed
    paths = [root] + [os.path.join(d, n) for d, ds, fs in os.walk(root) for n in ds + fs]
    for p in paths:
        mode = os.stat(p).st_mode
        os.chmod(p, mode & ~0o222 if on else mode | 0o200)
    if on:
        chattr("+i")


class Run:
    """Shared state of the cases: one X server, one prefix, the build."""

    def __init__(self, build, work, x, keep):
        self.build, self.work, self.x, self.keep = build, work, x, keep
        self.wine = Wine(work, x.display)
        self.zip = os.path.join(build, "nuriham-windows-x64.zip")
        self.setup = os.path.join(build, "nuriham-setup-x64.exe")
        self.unpacked = None

    def shot(self, name):
        if self.keep:
            self.x.screenshot(os.path.join(self.keep, re.sub(r"\W+", "_", name) + ".png"),
                              Xvfb.WIDTH, Xvfb.HEIGHT)

    def session(self, exe, name, scenario, records, answers):
        """Runs `scenario` on the program and checks that exactly one new
        "stopped" row with `answers` answers arrived in `records`."""
        before = rows_of(records)
        started = time.time()
        game = self.wine.game(exe, self.x)
        try:
            scenario(game)
            self.shot(name)
            code = game.wait_exit(60)
        except Exception:
            self.shot(name + " failure")
            raise
        finally:
            game.kill()
        elapsed = time.time() - started
        check(code == 0, "exit status %s" % code)
        check("현재 플랫폼: Windows" in game.output, "no banner: %r" % game.output[:300])
        # Level 1 asks six questions: answering the last of them clears it.
        right, wrong = check_new_row(records, before, answers, elapsed,
                                     levels=1 if answers >= 6 else 0)
        return "%d right, %d wrong, %.1f s" % (right, wrong, elapsed)

    # ---- the cases ------------------------------------------------------------

    def case_unit_tests(self):
        """The platform layer's tests, from a Korean folder with a space."""
        folder = os.path.join(self.wine.user_dir, "시험 폴더")
        shutil.copytree(os.path.join(self.build, "tests"), folder,
                        ignore=shutil.ignore_patterns("CMakeFiles", "googletest", "*.cmake",
                                                      "Makefile"))
        summary = []
        for program in ("platform_tests.exe", "session_tests.exe"):
            exe = os.path.join(folder, program)
            check(os.path.exists(exe), program + " was not built")
            out = self.wine.run([self.wine.windows_path(exe)], timeout=300)
            text = out.stdout.decode("utf-8", "replace")
            passed = re.search(r"\[  PASSED  \] (\d+) test", text)
            if out.returncode != 0 or not passed:
                failed = "\n".join(l for l in text.splitlines() if "FAILED" in l or "Failure" in l)
                raise Failure("%s: status %d\n%s"
                              % (program, out.returncode, failed or text[-2000:]))
            summary.append("%s %s passed" % (program, passed.group(1)))
        return ", ".join(summary)

    def case_zip_level(self):
        """A whole level from the zip, by keys and clicks; Escape; close."""
        desktop = os.path.join(self.wine.user_dir, "Desktop", "누리 함")
        os.makedirs(desktop)
        self.unpacked = unzip(self.zip, desktop)
        exe = os.path.join(self.unpacked, "nuriham.exe")
        records = os.path.join(self.unpacked, "session_logs", FILE_NAME)
        prompt_ink = []

        def scenario(game):
            check((game.width, game.height) == (1440, 900),
                  "window %dx%d" % (game.width, game.height))
            game.key("space")   # start
            game.key("Return")  # past the shopping list
            prompt_ink.append(inked(game.settle(), game.width, PROMPT_AREA))
            game.answering = True
            for n in range(6):  # level 1: three words, asked twice
                if n % 2 == 0:
                    game.key("space")
                else:
                    game.click(*game.option_center(n % 4))
            game.answering = False
            game.key("space")   # past the level summary, into level 2
            game.key("Escape")  # back to the menu: the session ends
            game.x.request_close(game.window)

        detail = self.session(exe, "zip level", scenario, records, answers=6)
        check(prompt_ink[0] > 500, "the prompt shows no text (%d inked pixels)" % prompt_ink[0])
        check(not os.path.exists(self.wine.user_records()), "a row went to %APPDATA% as well")
        data = open(records, "rb").read()
        check(data.startswith(b"game,status,started_at,") and data.endswith(b"\r\n"), "CSV bytes")
        return detail

    def case_console(self):
        """cmd in a terminal starts the program and waits: the banner shows there."""
        check(self.unpacked, "needs the unpacked zip")
        exe = self.wine.windows_path(os.path.join(self.unpacked, "nuriham.exe"))
        pid, fd = pty.fork()
        if pid == 0:  # the child: Wine's console then draws into this terminal
            os.chdir(self.wine.prefix)
            # The empty title first: start takes a first quoted word for one.
            os.execve(self.wine.loader,
                      [self.wine.loader, "cmd", "/c", "start", "", "/wait", exe], self.wine.env)
        out, window, status = b"", None, None
        deadline = time.time() + 120
        try:
            while time.time() < deadline and status is None:
                ready, _, _ = select.select([fd], [], [], 0.5)
                if ready:
                    try:
                        data = os.read(fd, 4096)
                    except OSError:  # the terminal closed: everything ended
                        break
                    if not data:
                        break
                    out += data
                done, code = os.waitpid(pid, os.WNOHANG)
                if done:
                    status = code
                if window is None and "현재 플랫폼: Windows".encode() in out:
                    found = xdotool(self.x.display, "search", "--onlyvisible", "--classname",
                                    r"^nuriham\.exe$")
                    if found:
                        window = int(found.split()[0])
                        self.x.request_close(window)
            while status is None and time.time() < deadline:
                done, code = os.waitpid(pid, os.WNOHANG)
                status = code if done else None
                time.sleep(0.2)
        finally:
            os.close(fd)
            if status is None:
                os.kill(pid, 9)
                os.waitpid(pid, 0)
        text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", out.decode("utf-8", "replace"))
        check("현재 플랫폼: Windows" in text and "누리함" in text,
              "no banner in the console: %r" % text[-300:])
        check(window is not None, "the window did not appear")
        check(status is not None, "cmd did not end after the window was closed")
        check(os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0,
              "cmd /c start /wait: status %r" % status)
        return "banner in the console, exit status 0"

    def case_read_only_folder(self):
        """The same folder read-only: the row goes to %APPDATA%."""
        check(self.unpacked, "needs the unpacked zip")
        beside = os.path.join(self.unpacked, "session_logs", FILE_NAME)
        before = rows_of(beside)
        set_read_only(self.unpacked, True)
        try:
            def scenario(game):
                game.key("space")
                game.key("Return")
                game.answering = True
                game.click(*game.option_center(1))
                game.answering = False
                game.key("Escape")
                game.x.request_close(game.window)

            detail = self.session(os.path.join(self.unpacked, "nuriham.exe"), "read-only folder",
                                  scenario, self.wine.user_records(), answers=1)
        finally:
            set_read_only(self.unpacked, False)
        check(rows_of(beside) == before, "the read-only folder's file changed")
        return detail + ", row in %APPDATA%\\nuriham\\session_logs"

    def prompt_pixels(self, folder, name):
        """The question's prompt area as drawn by the program in `folder`."""
        exe = os.path.join(folder, "nuriham.exe")
        records = os.path.join(folder, "session_logs", FILE_NAME)
        pixels = []

        def scenario(game):
            game.key("space")
            game.key("Return")
            shot = game.settle()
            pixels.append((crop(shot, game.width, PROMPT_AREA),
                           inked(shot, game.width, PROMPT_AREA)))
            game.x.request_close(game.window)

        self.session(exe, name, scenario, records, answers=0)
        return pixels[0]

    def case_fonts(self):
        """malgun.ttf in the Windows font folder is used; without it the built-in face."""
        folder = unzip(self.zip, os.path.join(self.wine.user_dir, "글꼴 시험"))
        fonts = os.path.join(self.wine.prefix, "drive_c", "windows", "Fonts")
        malgun = os.path.join(fonts, "malgun.ttf")
        check(not os.path.exists(malgun), "the prefix has a malgun.ttf of its own")
        builtin, builtin_ink = self.prompt_pixels(folder, "fonts built-in")
        # A Hangul face that draws differently from the built-in NanumGothic.
        shutil.copy("/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf", malgun)
        try:
            system, system_ink = self.prompt_pixels(folder, "fonts malgun")
        finally:
            os.remove(malgun)
        check(builtin_ink > 500, "the built-in face drew no prompt (%d)" % builtin_ink)
        check(system_ink > 500, "malgun.ttf drew no prompt (%d)" % system_ink)
        check(builtin != system, "the prompt looks the same with malgun.ttf in the font folder")
        return "prompt ink %d with the built-in face, %d with malgun.ttf" % (builtin_ink,
                                                                              system_ink)

    def case_installer(self):
        """Silent install, a game, silent uninstall that keeps the records."""
        out = self.wine.run([self.setup, "/S"], timeout=300)
        check(out.returncode == 0, "setup /S: status %d" % out.returncode)
        installed = os.path.join(self.wine.user_dir, "AppData", "Local", "Programs", APP)
        exe = os.path.join(installed, "nuriham.exe")
        shortcuts = [
            os.path.join(self.wine.user_dir, "AppData", "Roaming", "Microsoft", "Windows",
                         "Start Menu", "Programs", APP + ".lnk"),
            os.path.join(self.wine.user_dir, "Desktop", APP + ".lnk"),
        ]
        for path in [exe, os.path.join(installed, "uninstall.exe"),
                     os.path.join(installed, "assets", "fonts", "default", "NanumGothic.ttf"),
                     os.path.join(installed, "licenses", "README.txt")] + shortcuts:
            check(os.path.exists(path), "not installed: " + path)
        entry = self.wine.run(["reg", "query", UNINSTALL_KEY, "/v", "UninstallString"])
        check(entry.returncode == 0 and b"uninstall.exe" in entry.stdout,
              "no uninstall entry: %r" % entry.stdout[-300:])

        # The per-user programs folder is writable: the row goes beside the program.
        records = os.path.join(installed, "session_logs", FILE_NAME)
        app_data_before = rows_of(self.wine.user_records())

        def scenario(game):
            game.key("space")
            game.key("Return")
            game.answering = True
            game.key("space")
            game.answering = False
            game.key("Escape")
            game.x.request_close(game.window)

        detail = self.session(exe, "installed", scenario, records, answers=1)
        check(rows_of(self.wine.user_records()) == app_data_before, "a row went to %APPDATA%")
        kept = open(records, "rb").read()

        out = self.wine.run([self.wine.windows_path(os.path.join(installed, "uninstall.exe")),
                             "/S"], timeout=300)
        check(out.returncode == 0, "uninstall /S: status %d" % out.returncode)
        # The uninstaller runs on from a copy of itself: wait for it to finish.
        deadline = time.time() + 120
        while os.path.exists(os.path.join(installed, "uninstall.exe")) and time.time() < deadline:
            time.sleep(0.5)
        self.wine.wait_idle()
        for path in [exe, os.path.join(installed, "uninstall.exe"),
                     os.path.join(installed, "assets"), os.path.join(installed, "licenses")] \
                + shortcuts:
            check(not os.path.exists(path), "not removed: " + path)
        check(open(records, "rb").read() == kept, "the records were not kept")
        check(os.listdir(installed) == ["session_logs"],
              "left in the folder: %s" % os.listdir(installed))
        entry = self.wine.run(["reg", "query", UNINSTALL_KEY])
        check(entry.returncode != 0, "the uninstall entry is still there")
        return detail + ", uninstalled, records kept"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", help="build-windows/")
    parser.add_argument("--keep", help="directory for screenshots")
    args = parser.parse_args()
    for name in ("nuriham-windows-x64.zip", "nuriham-setup-x64.exe"):
        check(os.path.exists(os.path.join(args.build, name)), name + " is missing: make windows")
    for tool in ("Xvfb", "xdotool"):
        check(shutil.which(tool), tool + " is missing: run scripts/install-deps.sh")
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    passed = failed = 0
    started = time.time()
    with tempfile.TemporaryDirectory(prefix="nuriham-wine-") as work, Xvfb() as xvfb:
        run = Run(os.path.abspath(args.build), work, X11(xvfb.display), args.keep)
        try:
            run.wine.boot()
            print("ok   Wine prefix for %s: %.1f s" % (USER, time.time() - started), flush=True)
            cases = [
                ("platform unit tests under Wine", run.case_unit_tests),
                ("zip in a Korean folder: a level by keys and clicks, Escape, close",
                 run.case_zip_level),
                ("started from a console: the banner shows there", run.case_console),
                ("read-only folder: the row goes to %APPDATA%", run.case_read_only_folder),
                ("fonts: malgun.ttf from the Windows font folder, else the built-in face",
                 run.case_fonts),
                ("installer and uninstaller, silent", run.case_installer),
            ]
            for name, case in cases:
                t = time.time()
                try:
                    detail = case()
                    print("ok   %s: %s (%.0f s)" % (name, detail, time.time() - t), flush=True)
                    passed += 1
                except (Failure, OSError, subprocess.SubprocessError) as e:
                    print("FAIL %s: %s" % (name, e), flush=True)
                    failed += 1
        finally:
            run.wine.shutdown()
            if run.unpacked and os.path.exists(run.unpacked):
                set_read_only(run.unpacked, False)
    print("%d passed, %d failed (%.0f s)" % (passed, failed, time.time() - started))
    return 1 if failed else 0


if __name__ == "__main__":
    run_main(main)
