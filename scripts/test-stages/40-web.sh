#!/usr/bin/env bash
# The browser game in headless Chromium: builds the page (and its test
# build), then runs tests/web/*.test.mjs against it on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/../.."
# playwright-core comes from npm; a machine without npm gets Debian's.
if ! command -v npm >/dev/null; then
  as_root=(); [[ $(id -u) -eq 0 ]] || as_root=(sudo)
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends npm >/dev/null
fi
scripts/build-web.sh
cd tests/web
npm ci --no-audit --no-fund >/dev/null
node --test --test-concurrency=1
