#!/usr/bin/env python3
"""Checks that the source folders stay layers.

A file under src/ includes headers of its own folder and of the folders
below it in the table, never of a folder above it or beside it. A folder
the table does not name, a file straight under src/, or an include of a
project header that does not exist fails the check too, and so does a test
folder that mirrors no source folder. SDL's events are read in platform/
(and by the entries in app/) only: the layers between take the game's own
input values.

Usage: check-layers.py [REPOSITORY]   (default: the repository holding this script)
Prints each violation as FILE:LINE: what; exits 1 when there is any.
"""

import pathlib
import re
import sys

# Folder -> level. A folder may include its own level's folder and lower
# levels; two folders on one level are siblings and include neither other.
LAYERS = {
    "core": 0,  # values, settings and texts without SDL
    "platform": 1,  # SDL's side: paths, fonts, pointer, display, events, runtime
    "render": 2,  # drawing: surfaces, widgets, the screen renderer
    "session": 2,  # the session log and where its rows go
    "engine": 3,  # the choice engine
    "game": 4,  # this game: words, levels, Game
    "web": 4,  # the browser page: bridge, overlay, JSON
    "app": 5,  # the programs' entries
}
# Test folders that mirror no source folder.
TEST_ONLY = {"support", "e2e"}
# Layers that may read SDL's events.
READS_SDL_EVENTS = {"platform", "app"}

SOURCE_SUFFIXES = {".h", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SDL_EVENT_NAMES = re.compile(
    r"\b(SDL_(Event|Keycode|KeyboardEvent|MouseButtonEvent|MouseWheelEvent|TouchFingerEvent"
    r"|PollEvent|PeepEvents|QUIT|KEYDOWN|KEYUP|MOUSEBUTTONDOWN|FINGERDOWN|MOUSEWHEEL)|SDLK_\w+)\b"
)


def strip_comment(line):
    # Enough for this code base: no "//" inside the string literals checked here.
    return line.split("//", 1)[0]


def check(repo):
    src = repo / "src"
    problems = []
    for path in sorted(p for p in src.rglob("*") if p.suffix in SOURCE_SUFFIXES):
        rel = path.relative_to(repo)
        parts = path.relative_to(src).parts
        if len(parts) < 2:
            problems.append(f"{rel}:1: lies straight under src/, in no layer")
            continue
        layer = parts[0]
        if layer not in LAYERS:
            problems.append(f"{rel}:1: folder {layer}/ is in no layer of the table")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match:
                target = match.group(1)
                to = target.split("/", 1)[0] if "/" in target else None
                if to is None or not (src / target).is_file():
                    problems.append(f"{rel}:{number}: includes \"{target}\", no header under src/")
                elif to not in LAYERS:
                    problems.append(f"{rel}:{number}: includes {target} of {to}/, in no layer")
                elif to != layer and LAYERS[to] == LAYERS[layer]:
                    problems.append(f"{rel}:{number}: includes {target}: {to}/ is beside {layer}/")
                elif LAYERS[to] > LAYERS[layer]:
                    problems.append(f"{rel}:{number}: includes {target}: {to}/ is above {layer}/")
                continue
            if layer not in READS_SDL_EVENTS:
                event = SDL_EVENT_NAMES.search(strip_comment(line))
                if event:
                    problems.append(
                        f"{rel}:{number}: {event.group(0)}: SDL's events are read in platform/ only"
                    )
    for folder in sorted(p for p in (repo / "tests").iterdir() if p.is_dir()):
        if folder.name not in LAYERS and folder.name not in TEST_ONLY:
            problems.append(f"tests/{folder.name}/: mirrors no folder of src/")
    return problems


def main():
    repo = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    problems = check(repo.resolve())
    for problem in problems:
        print(problem)
    if problems:
        print(f"layers: {len(problems)} violation(s)", file=sys.stderr)
        return 1
    print("layers: every include goes to the own folder or below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
