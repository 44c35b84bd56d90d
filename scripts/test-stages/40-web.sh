#!/usr/bin/env bash
# The browser game in headless Chromium: builds the page (and its test
# build), then runs tests/web/*.test.mjs against it on 127.0.0.1. Each file
# is named to node; the stage fails when there is none, or when a file ran no
# test (node alone passes both).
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
shopt -s nullglob
files=(*.test.mjs)
if ((${#files[@]} == 0)); then
  echo "40-web: no tests/web/*.test.mjs to run" >&2
  exit 1
fi
ran=$(mktemp)
trap 'rm -f "$ran"' EXIT
node --test --test-concurrency=1 \
  --test-reporter=spec --test-reporter-destination=stdout \
  --test-reporter=./ran-reporter.mjs --test-reporter-destination="$ran" \
  "${files[@]}"
for file in "${files[@]}"; do
  count=$(awk -v f="$PWD/$file" '{ c = $2; sub(/^ran [0-9]+ /, "") } $0 == f { print c }' "$ran")
  if [[ -z $count || $count -eq 0 ]]; then
    echo "40-web: $file ran no test" >&2
    exit 1
  fi
done
