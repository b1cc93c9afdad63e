# The real executable in a window on a virtual display (sourced by scripts/run-tests).
suite window-smoke "$here/apps/web/native/tests/window/smoke.sh" "$build/tallybrook"
