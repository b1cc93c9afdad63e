# The real executable in a window on a virtual display (sourced by scripts/run-tests).
suite window-smoke "$here/apps/web/native/tests/window/smoke.sh" "$build/tallybrook"
# A first start under umask 022 leaves nothing in the data folder readable by others.
suite window-first-start "$here/apps/web/native/tests/window/first_start.sh" "$build/tallybrook"
# Under a locale that names no language (C, POSIX, C.UTF-8, none) the page formats as en-US.
suite window-locale "$here/apps/web/native/tests/window/locale.sh" "$build/tallybrook"
