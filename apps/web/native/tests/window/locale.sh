#!/usr/bin/env bash
# The page's formats under locales that name no language (C, POSIX, C.UTF-8, none set), as on
# servers and minimal desktops: the real executable on a virtual display, one start per locale,
# each with a probe script (formats.js) that reports the page's language and how it writes money
# and a day. Each must read as en-US, never the engine's POSIX forms such as "$ 12479".
#
#   locale.sh <tallybrook executable (a debug build)>
set -euo pipefail

exe=$(realpath "${1:?usage: locale.sh <tallybrook executable>}")
label="window locale"
source "$(dirname "$0")/virtual_display.sh"
probe=$(realpath "$(dirname "$0")/formats.js")
expected='probe: formats en-US | $12,479.00 | $12,479 | Mar 4'

for setting in "LANG=C" "LC_ALL=C.UTF-8" "LANG=POSIX" "LC_ALL=POSIX LANG=C.UTF-8" ""; do
  rm -f "$work/app.out" "$work/app.err"
  # shellcheck disable=SC2086 # the setting is one or two words of the form NAME=value
  env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LC_NUMERIC -u LC_TIME -u LC_MONETARY $setting \
    dbus-run-session -- bash -c 'TALLYBROOK_TEST_PROBE=$2 "$1" >"$3/app.out" 2>"$3/app.err" & app=$!
      for _ in $(seq 600); do
        grep -q "^probe: formats " "$3/app.out" 2>/dev/null && break
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
      done
      kill -TERM "$app" 2>/dev/null || true
      wait "$app" || true' _ "$exe" "$probe" "$work" >"$work/session.log" 2>&1 || fail "the session failed (${setting:-no locale})"
  got=$(grep -m1 '^probe: formats ' "$work/app.out" || true)
  [ -n "$got" ] || fail "the page did not report its formats (${setting:-no locale})"
  [ "$got" = "$expected" ] || fail "under ${setting:-no locale} the page formats as '${got#probe: formats }', not as en-US"
done
echo "window locale: ok (C, C.UTF-8, POSIX and no locale format as en-US)"
