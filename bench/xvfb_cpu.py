#!/usr/bin/env python3
"""CPU use of the real program in an X server (Xvfb) with a 1440 x 900 window:
idle on the start menu, idle on a question, and during the answer toast, on
each way SDL may show a window surface (through OpenGL, which on a machine
without a graphics driver is Mesa's software rasteriser, or through the X
server's shared memory, MIT-SHM). The X server's own CPU is counted beside the
program's: what the program presents, the server copies.

Usage: xvfb_cpu.py PROGRAM [--baseline OLD_PROGRAM] [--seconds 10]
PROGRAM (and OLD_PROGRAM) is a built nuriham with assets/ beside it.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop_driver  # noqa: E402  (the end-to-end tests' helpers)

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def xdotool(display, *args):
    out = subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display),
                         capture_output=True, text=True, timeout=30)
    return out.stdout.strip()


class Xvfb(desktop_driver.Xvfb):
    """The end-to-end tests' X server, with room for a 1440 x 900 window and its frame."""
    WIDTH, HEIGHT = 1600, 1000


def install(binary, into):
    os.makedirs(into)
    src = os.path.dirname(os.path.abspath(binary))
    shutil.copy2(binary, os.path.join(into, "nuriham"))
    shutil.copytree(os.path.join(src, "assets"), os.path.join(into, "assets"))
    return os.path.join(into, "nuriham")


def measure(program, x, work, path_env, seconds):
    env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_")}
    env.update(DISPLAY=x.display, SDL_AUDIODRIVER="dummy", HOME=os.path.join(work, "home"),
               XDG_DATA_HOME=os.path.join(work, "data"))
    env.update(path_env)
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        window = None
        deadline = time.time() + 60
        while window is None and time.time() < deadline:
            found = xdotool(x.display, "search", "--onlyvisible", "--pid", str(proc.pid))
            if found:
                window = found.split()[0]
            else:
                time.sleep(0.2)
        if window is None:
            raise SystemExit("the window did not appear")
        geometry = xdotool(x.display, "getwindowgeometry", "--shell", window)
        size = dict(l.split("=", 1) for l in geometry.splitlines() if "=" in l)
        xdotool(x.display, "windowfocus", "--sync", window)
        time.sleep(2)

        def over(duration):
            p0, x0, t0 = cpu_seconds(proc.pid), cpu_seconds(x.proc.pid), time.monotonic()
            time.sleep(duration)
            p1, x1, t1 = cpu_seconds(proc.pid), cpu_seconds(x.proc.pid), time.monotonic()
            return (p1 - p0) / (t1 - t0) * 100, (x1 - x0) / (t1 - t0) * 100

        result = {"window": "%sx%s" % (size["WIDTH"], size["HEIGHT"])}
        result["menu"] = over(seconds)
        xdotool(x.display, "key", "space")   # start: the shopping list
        time.sleep(1)
        xdotool(x.display, "key", "Return")  # past it: the first question
        time.sleep(1.5)
        result["question"] = over(seconds)
        # The toast shows for 1.2 s after an answer: the first second of it,
        # over five answers.
        toast = [0.0, 0.0]
        for _ in range(5):
            xdotool(x.display, "key", "Return")
            p, s = over(1.0)
            toast[0] += p / 5
            toast[1] += s / 5
            time.sleep(1.0)
        result["toast"] = tuple(toast)
        return result
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--baseline")
    parser.add_argument("--seconds", type=float, default=10)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            raise SystemExit(tool + " is missing")
    programs = [("this build", args.program)]
    if args.baseline:
        programs.append(("baseline", args.baseline))
    paths = [("SDL's choice", {}), ("OpenGL (=1)", {"SDL_FRAMEBUFFER_ACCELERATION": "1"}),
             ("MIT-SHM (=0)", {"SDL_FRAMEBUFFER_ACCELERATION": "0"})]
    print("CPU %% of one core (program + X server), %.0f s per idle screen, toast: first second "
          "of 5 answers" % args.seconds)
    print("%-11s %-14s %-9s %17s %17s %17s" % ("program", "path", "window", "menu idle",
                                                "question idle", "answer toast"))
    with tempfile.TemporaryDirectory(prefix="nuriham-xvfb-bench-") as work, Xvfb() as x:
        for label, binary in programs:
            installed = install(binary, os.path.join(work, label.replace(" ", "-")))
            for path, env in paths:
                r = measure(installed, x, work, env, args.seconds)
                cells = ["%6.1f + %5.1f" % r[k] for k in ("menu", "question", "toast")]
                print("%-11s %-14s %-9s %17s %17s %17s" % (label, path, r["window"], *cells),
                      flush=True)


if __name__ == "__main__":
    sys.exit(main())
