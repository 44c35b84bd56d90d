#!/usr/bin/env python3
"""Seals one build of the browser game for offline use.

Given the built page directory and the names of its files, writes there
  - index.html, from the page's template: the build's identifier on <html>
    (data-build), the files' sizes (data-sizes, for the loading progress), and
    "?v=<build>" on every reference to one of the build's files, so that each
    request says which build it belongs to;
  - sw.js, from the service worker's template: the build's identifier and the
    exact list of its files with the SHA-256 of each.
The identifier is derived from the contents of every file and of both
templates, so any change gives a new one, and the service worker keeps each
build in a cache of its own name.

Usage: web-precache.py DIST --index TEMPLATE --sw TEMPLATE FILE...
"""

import argparse
import hashlib
import json
import os
import re
import sys


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, text):
    data = text.encode("utf-8")
    # Unchanged files keep their time stamps, so a rebuild copies nothing new.
    if os.path.exists(path) and read(path) == data:
        return data
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return data


def seal_index(template, build, files, sizes):
    def versioned(match):
        attr, quote, value = match.group(1), match.group(2), match.group(3)
        if value in files:
            value += "?v=" + build
        return "%s=%s%s%s" % (attr, quote, value, quote)

    html = re.sub(r'\b(src|href)=(["\'])([^"\'?#:]+)\2', versioned, template)
    stamp = " data-build=\"%s\" data-sizes='%s'" % (build, json.dumps(sizes, separators=(",", ":")))
    html, count = re.subn(r"<html\b", "<html" + stamp, html, count=1)
    if count != 1:
        sys.exit("web-precache: the page template has no <html> element")
    return html


def seal_worker(template, build, hashes):
    listing = json.dumps(hashes, indent=2, sort_keys=True)
    out = template.replace('"@BUILD@"', json.dumps(build))
    out = out.replace("/*@FILES@*/ {}", listing)
    if out.count(build) < 1 or listing not in out:
        sys.exit("web-precache: the service worker template lacks its placeholders")
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dist")
    parser.add_argument("--index", required=True, help="the page template (web/index.html)")
    parser.add_argument("--sw", required=True, help="the service worker template (web/sw.js)")
    parser.add_argument("files", nargs="+", help="the build's files, relative to DIST")
    args = parser.parse_args()

    files = sorted(set(args.files) - {"index.html", "sw.js"})
    hashes, sizes = {}, {}
    for name in files:
        data = read(os.path.join(args.dist, name))
        hashes[name] = sha256(data)
        sizes[name] = len(data)
    index_template = read(args.index)
    sw_template = read(args.sw)

    digest = hashlib.sha256()
    for name in files:
        digest.update(("%s\0%s\n" % (name, hashes[name])).encode())
    digest.update(b"index.html\0" + sha256(index_template).encode() + b"\n")
    digest.update(b"sw.js\0" + sha256(sw_template).encode() + b"\n")
    build = digest.hexdigest()[:16]

    index = write(os.path.join(args.dist, "index.html"),
                  seal_index(index_template.decode("utf-8"), build, set(files), sizes))
    hashes["index.html"] = sha256(index)
    sizes["index.html"] = len(index)
    write(os.path.join(args.dist, "sw.js"), seal_worker(sw_template.decode("utf-8"), build, hashes))
    print("web-precache: build %s, %d files, %d bytes" % (build, len(hashes), sum(sizes.values())))


if __name__ == "__main__":
    main()
