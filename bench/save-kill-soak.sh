#!/bin/sh
# The long save soak: 1,000 SIGKILLs (or KILLS) at random moments of repeated player saves, each
# followed by a load that must bring back the last completed save or the one in flight. The
# default test run makes a short version of the same test.
# Usage: bench/save-kill-soak.sh [BUILD_DIR] [KILLS]   (build/ci and 1000 by default)
set -eu
BUILD="${1:-build/ci}"
export RIVETFALL_SAVE_KILLS="${2:-1000}"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
exec "$BUILD/tests/rivetfall/rivetfall_game_tests" \
    --gtest_filter='SaveManagerAndroidTest.ASaveKilledAtAnyMomentLoadsTheLastCompletedSaveOrTheOneInFlight'
