#!/usr/bin/env bash
# Builds and runs every test. Each stage is a script in scripts/test-stages/,
# run in name order; the first that fails stops the run.
set -euo pipefail
cd "$(dirname "$0")/.."
for stage in scripts/test-stages/*.sh; do
  echo "== ${stage##*/}"
  bash "$stage"
done
