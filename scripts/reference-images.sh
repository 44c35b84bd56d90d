#!/usr/bin/env bash
# Takes the screen-image test's reference pictures again from the real
# program (tests/render/reference/, the designed size 1440 x 900) and the
# README's two pictures (docs/), which are two of them. Review the result as
# a git diff before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${JOBS:-$(nproc)}" --target render_tests
screens=build/tests/screens
rm -rf "$screens"
NURIHAM_TAKE_REFERENCES=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  ./build/tests/render_tests --gtest_filter='Sizes/ScreenImages.EveryScreen/1440x900' >/dev/null
shopt -s nullglob
taken=("$screens"/1440x900-*.png)
if ((${#taken[@]} == 0)); then
  echo "reference-images: the test wrote no screen" >&2
  exit 1
fi
mkdir -p tests/render/reference docs
rm -f tests/render/reference/*.png
cp "${taken[@]}" tests/render/reference/
cp tests/render/reference/1440x900-study-3-words.png docs/study.png
cp tests/render/reference/1440x900-question.png docs/question.png
git status --short -- tests/render/reference docs
