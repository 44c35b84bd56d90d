#!/usr/bin/env python3
"""The Debian package as a player's family would use it.

Checks the package's files (menu entry, AppStream metainfo, icons) with
Debian's own validators, that its dependencies cover every shared library the
program needs and that apt can install it here; then installs it with dpkg
into a scratch root (not into the machine's /usr, which other work on the
machine shares), starts the installed program from there in an X server,
plays level 1 by keys, and finds the session's row in the per-user data
directory and nothing written into the installed tree. Removing and purging
the package must leave that row alone.

Usage: installed_package.py PATH/TO/nuriham_VERSION_ARCH.deb [--keep DIR]
"""

import argparse
import configparser
import glob
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import xml.etree.ElementTree as ET

from desktop_driver import FILE_NAME, Failure, Game, X11, Xvfb, check, check_new_row, run_main
from desktop_sessions import linux_env

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def run(*cmd, **kw):
    out = subprocess.run(cmd, capture_output=True, text=True, **kw)
    check(out.returncode == 0, "%s failed (%d):\n%s%s" % (" ".join(cmd), out.returncode,
                                                         out.stdout, out.stderr))
    return out.stdout


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG")
    return struct.unpack(">II", head[16:24])


def depends(deb):
    field = run("dpkg-deb", "-f", deb, "Depends")
    return {re.split(r"[\s(]", alt.strip())[0] for part in field.split(",")
            for alt in part.split("|")}


def owner_packages(path):
    """The packages that ship a library file, under any of its merged-/usr names."""
    real = os.path.realpath(path)
    names = {path, real, re.sub(r"^/usr/", "/", real), "/usr" + real if not
             real.startswith("/usr/") else real}
    for name in sorted(names):
        out = subprocess.run(["dpkg", "-S", name], capture_output=True, text=True)
        if out.returncode == 0:
            return [o.split(":")[0] for o in out.stdout.split(": ")[0].split(", ")]
    raise Failure("no package ships " + path)


def check_dependencies(deb, program):
    """Every library the program loads comes from a package it depends on."""
    wanted = depends(deb)
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", run("readelf", "-d", program))
    check(needed, "the program needs no shared library?")
    cache = run("ldconfig", "-p")
    for soname in needed:
        m = re.search(r"^\s*%s \(.*x86-64.*\) => (\S+)$" % re.escape(soname), cache, re.M) or \
            re.search(r"^\s*%s \(.*\) => (\S+)$" % re.escape(soname), cache, re.M)
        check(m, "%s is not installed here" % soname)
        owners = owner_packages(m.group(1))
        check(any(o in wanted for o in owners),
              "%s (%s) is missing from Depends: %s" % (soname, owners, sorted(wanted)))
    check("fonts-nanum" in wanted, "the built-in face's package is missing from Depends")
    out = run("apt-get", "install", "--simulate", "--no-install-recommends", deb)
    check(re.search(r"^Inst nuriham ", out, re.M), "apt would not install the package:\n" + out)
    return "%d libraries, all in Depends; apt can install it" % len(needed)


def check_files(root):
    """The menu entry, the metainfo and the icons, as installed."""
    share = os.path.join(root, "usr", "share")
    desktop = os.path.join(share, "applications", "nuriham.desktop")
    run("desktop-file-validate", desktop)
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop, encoding="utf-8")
    e = entry["Desktop Entry"]
    check(e["Name[ko]"] == "누리함", "Name[ko] " + e["Name[ko]"])
    check(e.get("Comment[ko]") and e.get("Comment"), "Korean and English comments")
    check("Game" in e["Categories"].split(";"), "category " + e["Categories"])
    check(os.access(os.path.join(root, "usr", "bin", e["Exec"].split()[0]), os.X_OK),
          "Exec= names no installed program: " + e["Exec"])
    for size in ICON_SIZES:
        png = os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps",
                           e["Icon"] + ".png")
        check(os.path.exists(png), "no %d px icon" % size)
        check(png_size(png) == (size, size), "%s is %s" % (png, png_size(png)))
    check(os.path.exists(os.path.join(share, "icons", "hicolor", "scalable", "apps",
                                      e["Icon"] + ".svg")), "no scalable icon")

    infos = glob.glob(os.path.join(share, "metainfo", "*.metainfo.xml"))
    check(len(infos) == 1, "metainfo files: %s" % infos)
    run("appstreamcli", "validate", "--no-net", infos[0])
    info = ET.parse(infos[0]).getroot()
    check(os.path.basename(infos[0]) == info.findtext("id") + ".metainfo.xml", "metainfo name")
    check(info.findtext("launchable") == "nuriham.desktop", "launchable")
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    check(any(p.get(lang) == "ko" for p in info.iter("p")), "no Korean description")
    check(info.find("content_rating") is not None, "no content rating")
    images = [i.text.strip() for i in info.iter("image")]
    check(images, "no screenshot")
    for url in images:
        # Each screenshot is one of the README's pictures of the real program.
        local = os.path.join(REPO, "docs", os.path.basename(url))
        check(url.endswith("/docs/" + os.path.basename(url)) and os.path.exists(local),
              "screenshot %s is not a picture in docs/" % url)
        check(png_size(local) == (1440, 900), local + " is not a whole 1440 x 900 screen")
    return "menu entry, metainfo (%s), %d icon sizes" % (info.findtext("id"), len(ICON_SIZES))


def dpkg(root, *args):
    return run("dpkg", "--root=" + root, "--log=/dev/null", *args)


def play_level_by_keys(game):
    game.key("space")   # start
    game.key("Return")  # past the shopping list
    game.answering = True
    for _ in range(6):
        game.key("space")  # answers the focused option
    game.answering = False
    game.key("space")   # from the level summary on to level 2
    game.key("Escape")  # leaves play: the session's row is written
    game.x.request_close(game.window)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("deb")
    parser.add_argument("--keep", help="directory for a screenshot of a failure")
    args = parser.parse_args()
    deb = os.path.abspath(args.deb)
    for tool in ("dpkg-deb", "readelf", "desktop-file-validate", "appstreamcli", "Xvfb",
                 "xdotool"):
        check(shutil.which(tool), tool + " is missing: run scripts/install-deps.sh")

    with tempfile.TemporaryDirectory(prefix="nuriham-package-") as work:
        root = os.path.join(work, "root")
        admin = os.path.join(root, "var", "lib", "dpkg")
        for d in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(admin, d))
        open(os.path.join(admin, "status"), "w").close()
        # The scratch root has no packages of its own: its dependencies are
        # those of this machine, checked with apt above.
        dpkg(root, "--force-depends", "--install", deb)
        program = os.path.join(root, "usr", "bin", "nuriham")
        print("ok   installed into a scratch root", flush=True)
        print("ok   " + check_dependencies(deb, program), flush=True)
        print("ok   " + check_files(root), flush=True)

        user_file = os.path.join(work, "data", "nuriham", "session_logs", FILE_NAME)
        with Xvfb() as xvfb:
            x = X11(xvfb.display)
            started = time.time()
            game = Game([program], x, linux_env(x, work))
            try:
                play_level_by_keys(game)
                code = game.wait_exit()
                elapsed = time.time() - started
            except Exception:
                if args.keep:
                    os.makedirs(args.keep, exist_ok=True)
                    x.screenshot(os.path.join(args.keep, "installed.png"), Xvfb.WIDTH, Xvfb.HEIGHT)
                raise
            finally:
                game.kill()
        check(code == 0, "exit status %s" % code)
        check("누리함" in game.output, "no banner: %r" % game.output[:200])
        check_new_row(user_file, [], 6, elapsed, levels=1)  # the whole of level 1
        written = [os.path.join(d, f) for d, _, fs in os.walk(os.path.join(root, "usr"))
                   for f in fs if f.endswith(".csv")]
        check(not written, "the program wrote into its installed tree: %s" % written)
        print("ok   the installed program played level 1 by keys; its row is in %s" %
              os.path.relpath(user_file, work), flush=True)

        records = open(user_file, "rb").read()
        dpkg(root, "--remove", "nuriham")
        check(not os.path.exists(program), "the program is still there after removal")
        check(not os.path.exists(os.path.join(root, "usr", "share", "nuriham")),
              "share/nuriham is still there after removal")
        dpkg(root, "--purge", "nuriham")
        check(open(user_file, "rb").read() == records, "removal touched the player's records")
        print("ok   removed and purged; the player's records are kept", flush=True)
    return 0


if __name__ == "__main__":
    run_main(main)
