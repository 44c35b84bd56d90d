#!/usr/bin/env python3
"""Packaging steps of the Windows build that CMake has no tool for.

  package.py zip DIST_DIR OUT.zip
      The folder DIST_DIR (its own name included) as a zip. Names are stored
      as UTF-8 and flagged so (bit 11), which Windows' own unpacker reads;
      without the flag a Korean folder name comes out garbled.
  package.py nsis-lists DIST_DIR INSTALL.nsh UNINSTALL.nsh
      NSIS commands that install every file of DIST_DIR (and define SIZE_KB,
      their size), and the uninstaller's
      commands that remove exactly those files and then their folders when
      empty, so whatever else lies there (the player's records) stays.
"""

import os
import sys
import time
import zipfile


def files_under(root):
    """Relative paths of every file under root, in a stable order; hidden
    files (the repository's .gitkeep) are left out."""
    out = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        for name in sorted(n for n in filenames if not n.startswith(".")):
            out.append(os.path.relpath(os.path.join(dirpath, name), root))
    return out


def make_zip(dist, target):
    top = os.path.basename(os.path.normpath(dist))
    tmp = target + ".partial"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for rel in files_under(dist):
            src = os.path.join(dist, rel)
            info = zipfile.ZipInfo((top + "/" + rel).replace(os.sep, "/"),
                                   time.localtime(os.path.getmtime(src))[:6])
            info.compress_type = zipfile.ZIP_DEFLATED
            info.flag_bits |= 0x800  # names are UTF-8
            info.external_attr = 0o644 << 16
            with open(src, "rb") as f:
                z.writestr(info, f.read())
    os.replace(tmp, target)


def windows_path(rel):
    return rel.replace("/", "\\")


def nsis_lists(dist, install, uninstall):
    files = files_under(dist)
    dirs = set()
    for f in files:
        d = os.path.dirname(f)
        while d:  # every folder on the way, so the uninstaller can remove each
            dirs.add(d)
            d = os.path.dirname(d)
    dirs = sorted(dirs)
    by_dir = {}
    for f in files:
        by_dir.setdefault(os.path.dirname(f), []).append(f)
    src_root = os.path.abspath(dist)
    size_kb = (sum(os.path.getsize(os.path.join(dist, f)) for f in files) + 1023) // 1024
    with open(install, "w", encoding="utf-8-sig") as out:
        out.write("!define SIZE_KB %d\n" % size_kb)
        for d in [""] + dirs:
            out.write('SetOutPath "$INSTDIR%s"\n' % ("\\" + windows_path(d) if d else ""))
            for f in by_dir.get(d, []):
                out.write('File "%s"\n' % os.path.join(src_root, f))
        out.write('SetOutPath "$INSTDIR"\n')
    with open(uninstall, "w", encoding="utf-8-sig") as out:
        for f in files:
            out.write('Delete "$INSTDIR\\%s"\n' % windows_path(f))
        # Deepest folders first; RMDir without /r leaves a folder that is not empty.
        for d in sorted(dirs, key=lambda p: p.count(os.sep), reverse=True):
            out.write('RMDir "$INSTDIR\\%s"\n' % windows_path(d))


def main(argv):
    if len(argv) == 4 and argv[1] == "zip":
        make_zip(argv[2], argv[3])
    elif len(argv) == 5 and argv[1] == "nsis-lists":
        nsis_lists(argv[2], argv[3], argv[4])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
