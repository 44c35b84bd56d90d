#!/usr/bin/env bash
# The source folders as layers: no file includes from a folder above its own
# or beside it (scripts/check-layers.py holds the table).
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 scripts/check-layers.py
