#!/usr/bin/env bash
# The browser build: download size and time to the first state on the page.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build-web.sh >/dev/null
(cd tests/web && { [[ -d node_modules/playwright-core ]] || npm ci --no-audit --no-fund >/dev/null; } &&
  node bench.mjs ../../build-web/dist)
