#!/usr/bin/env bash
# Window smoke test: the real executable on a virtual display with a private session bus. It
# waits until the page has called `app_status` through the bridge and had its answer, checks the
# window's title and sizes, takes a screenshot and checks that it is not blank, then quits the
# app and makes sure nothing it started is left running. The page plants a blocked inline script,
# a thrown error and a rejection (TALLYBROOK_PAGE_PROBE), and each must reach standard error with
# its message. A probe script (keeps_its_page.js) asks the top frame to load other addresses of
# the app scheme, a bridge answer among them: the page must stay, and its in-page route move.
#
#   smoke.sh <tallybrook executable (a debug build)> [screenshot path]
set -euo pipefail

exe=$(realpath "${1:?usage: smoke.sh <tallybrook executable> [screenshot]}")
label="window smoke"
source "$(dirname "$0")/virtual_display.sh"
shot=${2:-$work/window.png}

# Everything inside runs in its own session, so leftovers can be found by session id.
probe=$(realpath "$(dirname "$0")/keeps_its_page.js")
setsid dbus-run-session -- bash -s "$exe" "$work" "$shot" "$probe" >"$work/session.log" 2>&1 <<'SESSION' &
set -euo pipefail
exe=$1 work=$2 shot=$3 probe=$4
TALLYBROOK_PAGE_PROBE=1 TALLYBROOK_TEST_PROBE=$probe "$exe" >"$work/app.out" 2>"$work/app.err" &
app=$!
answered=""
for _ in $(seq 600); do
  if grep -q '^bridge: app_status answered [RET]' "$work/app.err"; then answered=yes; break; fi
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$answered" ]; then echo "the page's app_status call was not answered" >&2; kill "$app" 2>/dev/null; exit 1; fi
sleep 1  # let the answer paint

xwininfo -root -tree >"$work/tree"
grep -E '"Tallybrook": \("[^"]*" "[^"]*"\)' "$work/tree" >"$work/window" || { echo "no window titled Tallybrook" >&2; exit 1; }
id=$(awk 'NR==1{print $1}' "$work/window")
xwininfo -id "$id" >"$work/info"
grep -q 'Width: 1280' "$work/info" && grep -q 'Height: 840' "$work/info" || { echo "window is not 1280 x 840:" >&2; cat "$work/info" >&2; exit 1; }
xprop -id "$id" WM_NORMAL_HINTS | grep -q 'minimum size: 960 by 640' || { echo "no 960 x 640 minimum" >&2; exit 1; }
import -window root "$shot"

for planted in 'page: content security policy: script-src[a-z-]* blocked inline' \
               'page: error at tallybrook://[^ ]*: Error: planted error$' 'page: unhandled rejection: Error: planted rejection$'; do
  grep -Eq "$planted" "$work/app.err" || { echo "no line matching '$planted' in the app's output:" >&2; cat "$work/app.err" >&2; exit 1; }
done

# The page stays whatever else of the app scheme the top frame is asked to load.
kept=""
for _ in $(seq 300); do
  kept=$(grep -m1 '^probe: kept ' "$work/app.out" || true)
  [ -n "$kept" ] && break
  sleep 0.1
done
expected='probe: kept /index.html#/settings Tallybrook · See where your money goes'
if [ "$kept" != "$expected" ] ||
   awk '/^probe: loaded / && $0 != "probe: loaded /index.html" { other = 1 } END { exit !other }' "$work/app.out"; then
  echo "the page was replaced or did not report ('$kept'); the probe's lines:" >&2
  grep '^probe: ' "$work/app.out" >&2 || true
  exit 1
fi

kill -TERM "$app"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || { echo "the app ended with status $status after SIGTERM" >&2; exit 1; }
SESSION
session=$!
wait "$session" || fail "the session failed"

# The screenshot must show something: a blank or single-colour screen has no spread of values.
spread=$(convert "$shot" -colorspace Gray -format '%[fx:standard_deviation]' info:)
colours=$(convert "$shot" -format '%k' info:)
awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' || fail "the screenshot is blank (spread $spread)"
[ "$colours" -gt 50 ] || fail "the screenshot has only $colours colours"

mode=$(stat -c %a "$HOME/.local/share/com.vornhelm.tallybrook/WebKit")
[ "$mode" = 700 ] || fail "the web view's data folder has mode $mode"

# Give the web processes and the bus's helpers a moment to follow the app out, then look for
# anything still in the session.
for _ in $(seq 50); do
  left=$(ps -o pid=,args= --sid "$session" || true)
  [ -z "$left" ] && break
  sleep 0.1
done
[ -z "$left" ] || fail "processes left running: $left"
echo "window smoke: ok (page answered app_status and kept its page, 1280x840 window, $colours colours)"
