#!/usr/bin/env bash
# The browser build: download size, time to the first state on the page, and
# the page's main-thread work while nothing changes (on the menu, on a question)
# against a bare page's animation-frame loop, with the time an input takes to
# reach the page after a second idle. With NURIHAM_BENCH_WEB_BASELINE=DIR (an
# older build's dist directory) that build's page is measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/../.."
# playwright-core comes from npm; a machine without npm gets Debian's.
if ! command -v npm >/dev/null; then
  as_root=(); [[ $(id -u) -eq 0 ]] || as_root=(sudo)
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends npm >/dev/null
fi
scripts/build-web.sh >/dev/null
(cd tests/web && { [[ -d node_modules/playwright-core ]] || npm ci --no-audit --no-fund >/dev/null; } &&
  node bench.mjs ../../build-web/dist && node cpu.mjs ../../build-web/dist 10 this &&
  if [[ -n ${NURIHAM_BENCH_WEB_BASELINE:-} ]]; then node cpu.mjs "$NURIHAM_BENCH_WEB_BASELINE" 10 baseline; fi)
