#!/usr/bin/env bash
# Measures the desktop build (built by `make bench` into build-bench):
#  - CPU cost of one frame of each screen at 1440 x 900 on SDL's dummy video
#    driver, drawn whole, as a multiple of the floor (a frame that only clears
#    and presents); the frame of a screen that did not change; the frames that
#    follow a change, drawn where they changed against drawn whole;
#  - time from process start to the first presented frame, and one whole game
#    played through the event queue (frames, mean frame cost, peak memory);
#  - peak memory of the real program idling on its menu for a few seconds.
# Then runs any further stages in scripts/bench-stages/ (in name order).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BENCH_BUILD_DIR:-build-bench}
OUT="$BUILD/bench-results"
mkdir -p "$OUT"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

echo "== frame cost, 1440 x 900 ($SDL_VIDEODRIVER video driver)"
"$BUILD/bench/frame_bench" --benchmark_repetitions=7 \
  --benchmark_out="$OUT/frames.json" --benchmark_out_format=json >"$OUT/frames.txt" 2>&1
python3 - "$OUT/frames.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
# Each repetition's own figures; the median is the usual figure, the minimum
# the least disturbed by other work on the machine (noise only adds time).
times = {}
manual = {}
for r in runs:
    if r.get("run_type") == "iteration":
        if r["run_name"].startswith("BM_AfterChange"):
            # Timed by the benchmark itself (thread CPU time), in microseconds.
            manual.setdefault(r["run_name"], []).append(r["real_time"])
        else:
            times.setdefault(r["run_name"], []).append(r["cpu_time"])
unit = runs[0]["time_unit"]
median = {k: sorted(v)[len(v) // 2] for k, v in times.items()}
least = {k: min(v) for k, v in times.items()}
names = {
    "BM_Floor": "floor (clear + present)", "BM_Menu": "menu", "BM_Guide/0": "guide, offset 0",
    "BM_Guide/6": "guide, scrolled by 6", "BM_Study/3": "study screen, 3 words",
    "BM_Study/6": "study screen, 6 words", "BM_Question": "question",
    "BM_QuestionToast": "question with toast", "BM_LevelSummary": "level summary",
    "BM_FinalSummary": "final summary",
}
reps = len(times["BM_Floor"])
print(f"{'screen':26} {'median CPU/frame':>17} {'x floor':>8} {'min CPU/frame':>14} {'x floor':>8}")
worst = 0.0
for key, label in names.items():
    m, l = median[key], least[key]
    worst = max(worst, m / median["BM_Floor"])
    print(f"{label:26} {m:>13.0f} {unit:3} {m / median['BM_Floor']:>8.2f} "
          f"{l:>10.0f} {unit:3} {l / least['BM_Floor']:>8.2f}")
print(f"worst screen (medians of {reps}): {worst:.2f} x floor (target: at most 2.00)")
print(f"question drawn with an empty text cache (first frame of a question): "
      f"{median['BM_QuestionUncached'] / 1000:.0f} us")
print(f"question that did not change (described, compared, nothing drawn): "
      f"{median['BM_QuestionUnchanged']:.1f} {unit} (min {least['BM_QuestionUnchanged']:.1f})")
print()
print(f"{'frame after':26} {'changed regions':>16} {'whole frame':>12} {'ratio':>6}")
changes = ["an answer (toast appears)", "the next question", "a guide scroll step",
           "a focus move"]
for i, label in enumerate(changes):
    part = manual.get(f"BM_AfterChange/{i}/0/manual_time")
    whole = manual.get(f"BM_AfterChange/{i}/1/manual_time")
    if not part or not whole:
        continue
    p, w = sorted(part)[len(part) // 2], sorted(whole)[len(whole) // 2]
    print(f"{label:26} {p:>13.0f} us {w:>9.0f} us {p / w:>6.2f}")
PY

echo "== start-up and one whole game"
start_ns=$(date +%s%N)
probe=$(cd "$BUILD/bench" && ./startup_probe)
first=$(sed -n 's/^first_frame_realtime_ns=//p' <<<"$probe")
echo "process start to first presented frame: $(( (first - start_ns) / 1000000 )) ms"
grep -E '^(whole_game_|mean_frame|peak_rss)' <<<"$probe"

echo "== the real program idling on its menu for 3 s"
"$BUILD/nuriham" >/dev/null &
pid=$!
sleep 3
echo "peak resident memory: $(awk '/VmHWM/ {print $2, $3}' /proc/$pid/status)"
kill -TERM "$pid"
wait "$pid" && echo "exit status 0 after SIGTERM"

# NURIHAM_BENCH_STAGES=0 leaves the further stages out.
if [ "${NURIHAM_BENCH_STAGES:-1}" != 0 ] && [ -d scripts/bench-stages ]; then
  for stage in scripts/bench-stages/*.sh; do
    [ -e "$stage" ] || continue
    echo "== ${stage##*/}"
    bash "$stage"
  done
fi
