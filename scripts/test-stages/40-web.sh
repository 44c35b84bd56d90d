#!/usr/bin/env bash
# The browser game in headless Chromium: builds the page (and its test
# build), then runs tests/web/*.test.mjs against it on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build-web.sh
cd tests/web
npm ci --no-audit --no-fund >/dev/null
node --test --test-concurrency=1
