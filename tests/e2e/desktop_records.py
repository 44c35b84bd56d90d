#!/usr/bin/env python3
"""The session records of the real program under hostile but ordinary
conditions, in an X server (Xvfb): stop signals, SIGKILL and the journal that
survives it, two programs at once, files cut short or left empty, the umask,
a file-size limit, a full disk, read-only folders, a directory where the file
should be, Korean and spaces in the program's path, an invalid time zone.
Each case checks the exit status, the file's bytes or rows before and after,
and where the row went.

Full disks and read-only folders are real mounts (a small tmpfs, a read-only
bind mount) in a mount namespace of the run's own; where one cannot be made
those cases say so and count as skipped.

Usage: desktop_records.py PATH/TO/nuriham
"""

import argparse
import glob
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from desktop_driver import (FILE_NAME, GAME, Failure, Game, X11, Xvfb, check, check_new_row,
                            read_rows, run_main, xdotool)

HEADER_LINE = (b"game,status,started_at,ended_at,duration_seconds,language,levels_cleared,"
               b"correct_actions,wrong_actions,hints_used,restarts,score\r\n")
OLD_ROW = (GAME + ",stopped,2025-03-14T11:00:00,2025-03-14T11:03:21,201,ko,0,7,2,0,0,7\r\n").encode()
IN_NAMESPACE = "NURIHAM_E2E_MOUNT_NAMESPACE"


class Skipped(Exception):
    pass


class Run:
    """One case's folders: an install of the program, a per-user data folder
    and a home; the environment that points the program at them."""

    def __init__(self, binary, x, work, name, install_name="install"):
        self.x = x
        self.root = os.path.join(work, name)
        self.install = os.path.join(self.root, install_name)
        os.makedirs(self.install)
        src = os.path.dirname(os.path.abspath(binary))
        shutil.copy2(binary, os.path.join(self.install, "nuriham"))
        shutil.copytree(os.path.join(src, "assets"), os.path.join(self.install, "assets"))
        self.program = os.path.join(self.install, "nuriham")
        self.logs = os.path.join(self.install, "session_logs")
        self.log_file = os.path.join(self.logs, FILE_NAME)
        self.data = os.path.join(self.root, "data")
        self.home = os.path.join(self.root, "home")
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_")}
        self.env.update(DISPLAY=x.display, SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=self.data,
                        HOME=self.home)

    def user_file(self):
        return os.path.join(self.data, "nuriham", "session_logs", FILE_NAME)

    def home_file(self):
        return os.path.join(self.home, ".local", "share", "nuriham", "session_logs", FILE_NAME)

    def start(self, preexec=None):
        return Game([self.program], self.x, self.env, start_timeout=90, preexec_fn=preexec)

    def journals(self, folder=None):
        return sorted(glob.glob(os.path.join(folder or self.logs, GAME + ".*.journal*")))


def rows_of(path):
    return read_rows(path) if os.path.exists(path) else []


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def finish(game, sig=signal.SIGTERM):
    """Ends the program with `sig`; its exit status must be 0."""
    game.proc.send_signal(sig)
    code = game.wait_exit()
    check(code == 0, "exit status %s after signal %d: %s" % (code, sig, game.output[-300:]))


def play_and_stop(run, answers, sig=signal.SIGTERM, preexec=None):
    game = run.start(preexec)
    try:
        started = time.time()
        game.play(answers)
        finish(game, sig)
        return time.time() - started
    finally:
        game.kill()


def mount(*args):
    out = subprocess.run(["mount", *args], capture_output=True, text=True)
    if out.returncode != 0:
        raise Skipped("mount %s: %s" % (" ".join(args), out.stderr.strip()))


# ---- the cases ------------------------------------------------------------------

def case_stop_signal(sig):
    def run_case(binary, x, work):
        run = Run(binary, x, work, "signal%d" % sig)
        elapsed = play_and_stop(run, 3, sig)
        right, wrong = check_new_row(run.log_file, [], 3, elapsed)
        check(run.journals() == [], "journal left: %s" % run.journals())
        return "%d right, %d wrong" % (right, wrong)
    return run_case


def case_sigkill_then_next_start(binary, x, work):
    run = Run(binary, x, work, "sigkill")
    game = run.start()
    try:
        game.play(3)
        killed_at = time.strftime("%Y-%m-%dT%H:%M:%S")
        game.proc.send_signal(signal.SIGKILL)
        game.proc.wait(30)
    finally:
        game.kill()
    check(rows_of(run.log_file) == [], "a row was written by a killed program")
    journals = run.journals()
    check(any(j.endswith(".journal") for j in journals), "no journal left: %s" % journals)
    second = run.start()
    try:
        # The recovery comes right after the window opens, before the first frame.
        deadline = time.time() + 20
        while not rows_of(run.log_file) and time.time() < deadline:
            time.sleep(0.2)
        rows = rows_of(run.log_file)
        check(len(rows) == 1, "%d rows after the second start" % len(rows))
        row = rows[0]
        check(row["status"] == "stopped", "status " + row["status"])
        check(int(row["correct_actions"]) + int(row["wrong_actions"]) == 3,
              "answers %s + %s" % (row["correct_actions"], row["wrong_actions"]))
        check(row["ended_at"] <= killed_at, "ended %s, killed %s" % (row["ended_at"], killed_at))
        check(row["started_at"] <= row["ended_at"], "ends before it starts")
        check(run.journals() == [], "journal left after recovery: %s" % run.journals())
        x.request_close(second.window)  # in the menu: no row
        check(second.wait_exit() == 0, "second program's exit status")
    finally:
        second.kill()
    check(len(rows_of(run.log_file)) == 1, "the recovered session was written twice")
    return "one stopped row with 3 answers, ended %s" % rows_of(run.log_file)[0]["ended_at"]


def case_second_start_takes_nothing(binary, x, work):
    run = Run(binary, x, work, "twoatonce")
    first = run.start()
    try:
        first.play(3)
        journals = run.journals()
        second = run.start()
        try:
            check(rows_of(run.log_file) == [], "the second start wrote a row of the first")
            check(run.journals() == journals, "the live journal was touched")
            x.request_close(second.window)
            check(second.wait_exit() == 0, "second program's exit status")
        finally:
            second.kill()
        finish(first)
    finally:
        first.kill()
    right, wrong = check_new_row(run.log_file, [], 3, 3600)
    return "the first program's row alone: %d right, %d wrong" % (right, wrong)


def case_last_line_without_end(binary, x, work):
    run = Run(binary, x, work, "noeol")
    before = HEADER_LINE + OLD_ROW[:-2]
    write(run.log_file, before)
    play_and_stop(run, 1)
    after = read(run.log_file)
    check(after.startswith(before + b"\r\n" + GAME.encode() + b",stopped,"),
          "not on a line of its own: %r" % after[len(before) - 20:])
    check(len(read_rows(run.log_file)) == 2, "rows after")
    return "CR LF added before the row, 2 rows"


def case_empty_file(binary, x, work):
    run = Run(binary, x, work, "empty")
    write(run.log_file, b"")
    play_and_stop(run, 1)
    check(read(run.log_file).startswith(HEADER_LINE), "no header in front")
    check(len(read_rows(run.log_file)) == 1, "rows after")
    return "header and one row"


def case_umask(binary, x, work):
    run = Run(binary, x, work, "umask")
    seen = {}
    for mask in (0o002, 0o022):
        if os.path.exists(run.logs):
            shutil.rmtree(run.logs)
        play_and_stop(run, 1, preexec=lambda: os.umask(mask))
        mode = os.stat(run.log_file).st_mode & 0o777
        dir_mode = os.stat(run.logs).st_mode & 0o777
        check(mode == 0o666 & ~mask, "umask %03o: file mode %03o" % (mask, mode))
        check(dir_mode == 0o777 & ~mask, "umask %03o: folder mode %03o" % (mask, dir_mode))
        seen[mask] = "%03o" % mode
    return "file modes %s" % seen


def case_file_size_limit(binary, x, work):
    run = Run(binary, x, work, "fsize")
    before = HEADER_LINE + OLD_ROW * 40
    write(run.log_file, before)
    limit = len(before) + 30  # room for a fragment of the next row, not all of it

    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    elapsed = play_and_stop(run, 1, preexec=limited)
    check(read(run.log_file) == before, "the session file changed: %r"
          % read(run.log_file)[len(before):])
    right, wrong = check_new_row(run.user_file(), [], 1, elapsed)
    return "file unchanged at its limit, row in the per-user folder"


def case_directory_where_the_file_should_be(binary, x, work):
    run = Run(binary, x, work, "dirfile")
    os.makedirs(run.log_file)
    elapsed = play_and_stop(run, 2)
    check(os.path.isdir(run.log_file), "the directory was replaced")
    check_new_row(run.user_file(), [], 2, elapsed)
    return "row in the per-user folder"


def case_korean_path(binary, x, work):
    run = Run(binary, x, work, "korean", install_name="누리 함 설치")
    elapsed = play_and_stop(run, 1)
    check_new_row(run.log_file, [], 1, elapsed)
    return "row in " + run.log_file


def case_invalid_tz(binary, x, work):
    run = Run(binary, x, work, "tz")
    run.env["TZ"] = "Nowhere/No_Such_Zone"
    elapsed = play_and_stop(run, 1)
    check_new_row(run.log_file, [], 1, elapsed)
    return "well-formed row (time stamps in UTC)"


def case_a_whole_level(binary, x, work):
    run = Run(binary, x, work, "level")
    elapsed = play_and_stop(run, 6)  # the first level's six questions, then its summary
    check_new_row(run.log_file, [], 6, elapsed, levels=1)
    return "levels_cleared 1"


def case_eight_programs(binary, x, work):
    run = Run(binary, x, work, "eight")
    games = []
    try:
        for _ in range(8):
            games.append(run.start())
        for g in games:
            # No window manager: the window is raised and given the keyboard by hand.
            xdotool(x.display, "windowraise", str(g.window))
            xdotool(x.display, "windowfocus", "--sync", str(g.window))
            g.key("space")  # each starts a game: a session under way
        for g in games:
            g.proc.send_signal(signal.SIGTERM)
        codes = [g.wait_exit() for g in games]
    finally:
        for g in games:
            g.kill()
    check(codes == [0] * 8, "exit statuses %s" % codes)
    rows = read_rows(run.log_file)
    check(len(rows) == 8, "%d rows" % len(rows))
    check(read(run.log_file).count(b"game,status") == 1, "header more than once")
    check(run.journals() == [], "journals left: %s" % run.journals())
    return "8 rows, one header"


def case_disk_full(binary, x, work):
    if not os.environ.get(IN_NAMESPACE):
        raise Skipped("no mount namespace")
    run = Run(binary, x, work, "full")
    os.makedirs(run.logs)
    mount("-t", "tmpfs", "-o", "size=64k", "tmpfs", run.logs)
    try:
        # Two whole pages: a row appended would need a new one. The last
        # row's duration is padded with digits to get there.
        base = HEADER_LINE + OLD_ROW * 20
        pad = 8192 - len(base) - len(OLD_ROW)
        before = base + OLD_ROW.replace(b",201,", b",201" + b"0" * pad + b",")
        check(len(before) == 8192, "fixture of %d bytes" % len(before))
        write(run.log_file, before)
        fd = os.open(os.path.join(run.logs, "filler"), os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(fd, b"\0" * 512) > 0:
                pass
        except OSError:
            pass  # the disk is full
        finally:
            os.close(fd)
        elapsed = play_and_stop(run, 2)
        check(read(run.log_file) == before, "the file on the full disk changed")
        check_new_row(run.user_file(), [], 2, elapsed)
    finally:
        subprocess.run(["umount", "-l", run.logs])
    return "file unchanged on the full disk, row in the per-user folder"


def case_read_only_folders(binary, x, work):
    if not os.environ.get(IN_NAMESPACE):
        raise Skipped("no mount namespace")
    run = Run(binary, x, work, "readonly")
    os.makedirs(run.data)
    mounted = []
    try:
        for folder in (run.install, run.data):
            mount("--bind", folder, folder)
            mounted.append(folder)
            mount("-o", "remount,ro,bind", folder)
        elapsed = play_and_stop(run, 1)
        check(not os.path.exists(run.logs), "a folder appeared in the read-only install")
        check_new_row(run.home_file(), [], 1, elapsed)
    finally:
        for folder in reversed(mounted):
            subprocess.run(["umount", "-l", folder])
    return "install and $XDG_DATA_HOME read-only: row in ~/.local/share"


CASES = [
    ("SIGHUP during play", case_stop_signal(signal.SIGHUP)),
    ("SIGQUIT during play", case_stop_signal(signal.SIGQUIT)),
    ("SIGKILL after three answers, then a second start", case_sigkill_then_next_start),
    ("a second start while the first runs takes nothing", case_second_start_takes_nothing),
    ("a last line without its CR LF", case_last_line_without_end),
    ("an empty file", case_empty_file),
    ("the umask", case_umask),
    ("a file-size limit", case_file_size_limit),
    ("a directory where the file should be", case_directory_where_the_file_should_be),
    ("Korean and spaces in the program's path", case_korean_path),
    ("an invalid TZ", case_invalid_tz),
    ("a whole level, then SIGTERM", case_a_whole_level),
    ("eight programs at once", case_eight_programs),
    ("a full disk", case_disk_full),
    ("read-only folders", case_read_only_folders),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--only", help="run the cases whose name holds this text")
    args = parser.parse_args()
    check(os.path.exists(args.binary), args.binary + " is missing: build it first")
    for tool in ("Xvfb", "xdotool"):
        check(shutil.which(tool), tool + " is missing: run scripts/install-deps.sh")
    # A mount namespace of this run's own, for the tmpfs and the read-only
    # mounts; they vanish with it however the run ends.
    if not os.environ.get(IN_NAMESPACE) and shutil.which("unshare") and os.geteuid() == 0:
        probe = subprocess.run(["unshare", "-m", "--propagation", "private", "true"],
                               capture_output=True)
        if probe.returncode == 0:
            os.environ[IN_NAMESPACE] = "1"
            os.execvp("unshare", ["unshare", "-m", "--propagation", "private", sys.executable,
                                  os.path.abspath(__file__), *sys.argv[1:]])
    passed = failed = skipped = 0
    with tempfile.TemporaryDirectory(prefix="nuriham-records-") as work, Xvfb() as xvfb:
        x = X11(xvfb.display)
        for name, case in CASES:
            if args.only and args.only not in name:
                continue
            try:
                detail = case(args.binary, x, work)
                print("ok   %s: %s" % (name, detail), flush=True)
                passed += 1
            except Skipped as e:
                print("skip %s: %s" % (name, e), flush=True)
                skipped += 1
            except Failure as e:
                print("FAIL %s: %s" % (name, e), flush=True)
                failed += 1
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    run_main(main)
