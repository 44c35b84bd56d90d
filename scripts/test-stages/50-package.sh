#!/usr/bin/env bash
# The Debian package: `make package` builds it, then the package is checked
# with Debian's validators, installed with dpkg into a scratch root, played
# from its installed path in Xvfb, and removed (tests/e2e/installed_package.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
make package >/dev/null
deb=$(ls -t build-package/nuriham_*_"$(dpkg --print-architecture)".deb | head -n1)
python3 tests/e2e/installed_package.py "$deb" --keep build-package/e2e-screens
