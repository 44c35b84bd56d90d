#!/usr/bin/env python3
"""The real program in an X server (Xvfb), played with key presses and clicks
through xdotool and ended the ways a person or the system ends it: SIGTERM,
SIGINT, the window's close request, Escape followed by closing the menu.
Every way must leave the process exiting with status 0 and the session file
beside the program holding exactly the rows played, in strict CSV.

Usage: desktop_sessions.py PATH/TO/nuriham [--keep DIR]
"""

import argparse
import os
import re
import shutil
import signal
import tempfile
import time

from desktop_driver import (FILE_NAME, Failure, Game, X11, Xvfb, check, check_new_row, read_rows,
                            run_main, with_state_lines, xdotool)

# ---- the program ----------------------------------------------------------------

def install(binary, into):
    """A copy of the built program with its resources, as a user would have it."""
    os.makedirs(into)
    src = os.path.dirname(os.path.abspath(binary))
    shutil.copy2(binary, os.path.join(into, "nuriham"))
    shutil.copytree(os.path.join(src, "assets"), os.path.join(into, "assets"))
    notes = os.path.join(src, "RESEARCH_BASIS.md")
    if os.path.exists(notes):
        shutil.copy2(notes, into)
    return os.path.join(into, "nuriham")


def linux_env(x, work):
    env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_")}
    env.update(DISPLAY=x.display, SDL_AUDIODRIVER="dummy",
               XDG_DATA_HOME=os.path.join(work, "data"), HOME=os.path.join(work, "home"))
    return with_state_lines(env)


def expect_state(game, **fields):
    """The program's last reported state has these fields."""
    state = game.state()
    wrong = {k: state.get(k) for k, v in fields.items() if state.get(k) != v}
    check(not wrong, "state %s, expected %s" % (state, fields))


def scenario_signal(sig):
    def run(game):
        game.play(3)
        # Two answers by key on the first option, one click on the second.
        expect_state(game, state="playing", level=1, question=4, study=0, answers=3, session=1)
        game.proc.send_signal(sig)
        return {"rows": 1, "answers": 3}
    return run


def scenario_close_request(game):
    game.play(2)
    expect_state(game, state="playing", question=3, answers=2, session=1)
    game.x.request_close(game.window)
    return {"rows": 1, "answers": 2}


def scenario_escape_then_close_in_menu(game):
    game.play(1)
    game.key("Escape")
    expect_state(game, state="menu", answers=1, session=0)
    game.x.request_close(game.window)  # in the menu: no second row
    return {"rows": 1, "answers": 1}


def scenario_close_on_study_screen(game):
    game.key("space")
    expect_state(game, state="playing", level=1, study=1, answers=0, session=1)
    game.x.request_close(game.window)
    return {"rows": 1, "answers": 0}


def scenario_resized_window_click(game):
    """The window made smaller shows the whole frame scaled to fit; a click on
    the centre of a scaled answer answers it."""
    game.key("space")   # start
    game.key("Return")  # past the shopping list
    layout_w, layout_h = game.width, game.height
    x, y = game.option_center(3)
    before = game.settle()
    xdotool(game.x.display, "windowsize", "--sync", str(game.window), "1000", "700")
    geometry = xdotool(game.x.display, "getwindowgeometry", "--shell", str(game.window))
    g = dict(line.split("=", 1) for line in geometry.splitlines() if "=" in line)
    game.width, game.height = int(g["WIDTH"]), int(g["HEIGHT"])
    check((game.width, game.height) == (1000, 700), "window is %dx%d" % (game.width, game.height))
    game.wait_change(before, "resize to 1000 x 700")
    # Fitted with the aspect kept, centred: the layout's point maps there.
    scale = min(game.width / layout_w, game.height / layout_h)
    left = (game.width - round(layout_w * scale)) // 2
    top = (game.height - round(layout_h * scale)) // 2
    game.answering = True
    game.click(left + int((x + 0.5) * scale), top + int((y + 0.5) * scale))
    game.answering = False
    expect_state(game, state="playing", question=2, answers=1)  # the click answered
    game.proc.send_signal(signal.SIGTERM)
    return {"rows": 1, "answers": 1}


SCENARIOS = [
    ("SIGTERM during play", scenario_signal(signal.SIGTERM)),
    ("window close request during play", scenario_close_request),
    ("SIGINT during play", scenario_signal(signal.SIGINT)),
    ("Escape, then close in the menu", scenario_escape_then_close_in_menu),
    ("window close request on the study screen", scenario_close_on_study_screen),
    ("a click on the answer of a window resized to 1000 x 700", scenario_resized_window_click),
]


def run_scenario(name, scenario, program, log_file, x, work, keep):
    before = read_rows(log_file) if os.path.exists(log_file) else []
    started = time.time()
    game = Game([program], x, linux_env(x, work))
    try:
        expected = scenario(game)
        if keep:
            x.screenshot(os.path.join(keep, re.sub(r"\W+", "_", name) + ".png"),
                         Xvfb.WIDTH, Xvfb.HEIGHT)
        code = game.wait_exit()
    except Exception:
        if keep:
            try:
                x.screenshot(os.path.join(keep, re.sub(r"\W+", "_", name) + ".png"),
                             Xvfb.WIDTH, Xvfb.HEIGHT)
            except Exception:
                pass
        raise
    finally:
        game.kill()
    elapsed = time.time() - started
    check(code == 0, "exit status %s" % code)
    check("현재 플랫폼: Linux" in game.output, "no banner: %r" % game.output[:200])
    right, wrong = check_new_row(log_file, before, expected["answers"], elapsed,
                                 expected["rows"])
    return "%d right, %d wrong, exit after %.2f s" % (right, wrong, game.exit_seconds)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--keep", help="directory for screenshots of failures")
    args = parser.parse_args()
    check(os.path.exists(args.binary), args.binary + " is missing: build it first")
    for tool in ("Xvfb", "xdotool"):
        check(shutil.which(tool), tool + " is missing: run scripts/install-deps.sh")

    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="nuriham-e2e-") as work, Xvfb() as xvfb:
        x = X11(xvfb.display)
        program = install(args.binary, os.path.join(work, "install"))
        log_file = os.path.join(work, "install", "session_logs", FILE_NAME)
        for name, scenario in SCENARIOS:
            try:
                detail = run_scenario(name, scenario, program, log_file, x, work, args.keep)
                print("ok   %s: %s" % (name, detail), flush=True)
                passed += 1
            except Failure as e:
                print("FAIL %s: %s" % (name, e), flush=True)
                failed += 1

        # The program installed where its own directory cannot take the log
        # (a regular file stands where the directory would be made).
        name = "read-only install: the row goes to the per-user directory"
        try:
            ro = install(args.binary, os.path.join(work, "readonly"))
            with open(os.path.join(work, "readonly", "session_logs"), "w") as f:
                f.write("not a directory\n")
            user_file = os.path.join(work, "data", "nuriham", "session_logs", FILE_NAME)
            detail = run_scenario(name, scenario_signal(signal.SIGTERM), ro, user_file, x, work,
                                  args.keep)
            print("ok   %s: %s" % (name, detail), flush=True)
            passed += 1
        except Failure as e:
            print("FAIL %s: %s" % (name, e), flush=True)
            failed += 1

        name = "one header and one row per run in the shared file"
        try:
            check(len(read_rows(log_file)) == len(SCENARIOS), "rows across runs")
            print("ok   " + name, flush=True)
            passed += 1
        except (Failure, OSError) as e:
            print("FAIL %s: %s" % (name, e), flush=True)
            failed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    run_main(main)
