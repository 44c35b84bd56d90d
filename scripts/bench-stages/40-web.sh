#!/usr/bin/env bash
# The browser build: download size, time to the first state on the page, and
# the page's main-thread work while nothing changes (on the menu, on a question).
set -euo pipefail
cd "$(dirname "$0")/../.."
# playwright-core comes from npm; a machine without npm gets Debian's.
if ! command -v npm >/dev/null; then
  as_root=(); [[ $(id -u) -eq 0 ]] || as_root=(sudo)
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends npm >/dev/null
fi
scripts/build-web.sh >/dev/null
(cd tests/web && { [[ -d node_modules/playwright-core ]] || npm ci --no-audit --no-fund >/dev/null; } &&
  node bench.mjs ../../build-web/dist && node cpu.mjs ../../build-web/dist)
