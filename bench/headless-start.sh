#!/usr/bin/env bash
# Times a headless start and exit, `rivetfall --headless --fixed-step --ticks 1`, RUNS times
# (default 20) after one warm-up run, and prints the process's wall time, its CPU time (user plus
# system, from the shell's rusage of the child) and the gap between them, in milliseconds.
# A gap well above zero is time spent waiting (a sleeping thread joined at exit, for one).
#
#   headless-start BINARY runs N wall_ms MEDIAN cpu_ms MEDIAN gap_ms MEDIAN mean_gap_ms MEAN max_gap_ms MAX
#
# Given rivetfall executables run alternately, run by run, one line each (to compare two builds
# in the same conditions); without any, the optimised build in build/bench (or BUILD_DIR) is
# built and timed.
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS="${RUNS:-20}"
binaries=("$@")
if [ "${#binaries[@]}" -eq 0 ]; then
  if [ -z "${BUILD_DIR:-}" ]; then
    BUILD_DIR=build/bench
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$BUILD_DIR" --target rivetfall >/dev/null
  binaries=("$BUILD_DIR/src/app/rivetfall")
fi

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

TIMEFORMAT='%3R %3U %3S'
time_run() { # binary, log file: appends "wall user sys" in seconds
  { time "$1" --headless --fixed-step --ticks 1 --data-dir "$work/storage" >/dev/null 2>&1; } 2>>"$2"
}

for i in "${!binaries[@]}"; do
  time_run "${binaries[$i]}" "$work/warmup"
  : >"$work/times$i"
done
for ((run = 0; run < RUNS; run++)); do
  for i in "${!binaries[@]}"; do
    time_run "${binaries[$i]}" "$work/times$i"
  done
done

for i in "${!binaries[@]}"; do
  awk -v name="${binaries[$i]}" '
    function median(a, n,   i, j, t) {
      for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    {
      n++; wall[n] = $1 * 1000; cpu[n] = ($2 + $3) * 1000; gap[n] = wall[n] - cpu[n]
      sum += gap[n]; if (gap[n] > max) max = gap[n]
    }
    END {
      printf "headless-start %s runs %d wall_ms %.1f cpu_ms %.1f gap_ms %.1f mean_gap_ms %.1f max_gap_ms %.1f\n",
             name, n, median(wall, n), median(cpu, n), median(gap, n), sum / n, max
    }' "$work/times$i"
done
