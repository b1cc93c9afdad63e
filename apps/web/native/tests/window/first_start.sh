#!/usr/bin/env bash
# First start on a virtual display under the common umask 022, with a private session bus and an
# unlocked gnome-keyring: after the page has had its status and the app has quit, every folder
# in the application data folder is 0700 and every file 0600 (the database, its -wal and -shm,
# the web view's own). Then a start whose set-up cannot make its folders ends with 101 and a
# fatal message that names where it was raised.
#
#   first_start.sh <tallybrook executable (a debug build)>
set -euo pipefail

exe=$(realpath "${1:?usage: first_start.sh <tallybrook executable>}")
work=$(mktemp -d /tmp/tallybrook-first-start.XXXXXX)
xvfb_pid=""

cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "first start: $*" >&2
  for log in session.log app.err; do
    [ -f "$work/$log" ] && sed "s/^/  $log: /" "$work/$log" >&2
  done
  exit 1
}

mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME DBUS_SESSION_BUS_ADDRESS
export WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1 GTK_A11Y=none
export TALLYBROOK_BRIDGE_TRACE=1
export ASAN_OPTIONS=detect_leaks=0
umask 022

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

dbus-run-session -- bash -s "$exe" "$work" >"$work/session.log" 2>&1 <<'SESSION' || fail "the session failed"
set -euo pipefail
exe=$1 work=$2
# The login keyring is made and unlocked with the empty password given on standard input.
echo | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.1
done
"$exe" >"$work/app.out" 2>"$work/app.err" &
app=$!
answered=""
for _ in $(seq 600); do
  if grep -q '^bridge: app_status answered R' "$work/app.err"; then answered=yes; break; fi
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
[ -n "$answered" ] || { echo "the page's app_status call was not answered" >&2; kill "$app" 2>/dev/null; exit 1; }
sleep 2  # the web view writes its storage after the page has run
# While the app runs the database's -wal and -shm are there too (closing removes them).
data=$HOME/.local/share/com.vornhelm.tallybrook
ls -a "$data" >"$work/running.list"
find "$data" -printf '%m %y %p\n' >"$work/running.modes"
kill -TERM "$app"
wait "$app"
kill "$keyring" 2>/dev/null || true
SESSION

data=$HOME/.local/share/com.vornhelm.tallybrook
for f in tallybrook.db tallybrook.db-wal tallybrook.db-shm WebKit; do
  grep -qx "$f" "$work/running.list" || fail "no $f in the data folder: $(cat "$work/running.list")"
done
# Both while it ran and after it quit.
find "$data" -printf '%m %y %p\n' >>"$work/running.modes"
wrong=$(awk '($2 == "d" && $1 != "700") || ($2 == "f" && $1 != "600")' "$work/running.modes")
[ -z "$wrong" ] || fail "not private after a first start under umask 022:"$'\n'"$wrong"

# A data folder that cannot be made (the home is a file) stops the start at set-up.
touch "$work/not-a-folder"
status=0
HOME=$work/not-a-folder dbus-run-session -- "$exe" >/dev/null 2>"$work/app.err" || status=$?
[ "$status" -eq 101 ] || fail "a failed set-up ended with status $status, not 101"
grep -Eq '^src/shell/shell\.cpp:[0-9]+: fatal error during set-up: ' "$work/app.err" ||
  fail "the set-up failure does not name where it was raised"
echo "first start: every folder 0700, every file 0600; a failed set-up names its place"
