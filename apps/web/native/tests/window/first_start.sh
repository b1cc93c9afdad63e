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
label="first start"
umask 022
source "$(dirname "$0")/virtual_display.sh"

dbus-run-session -- bash -s "$exe" "$work" >"$work/session.log" 2>&1 <<'SESSION' || fail "the session failed"
set -euo pipefail
exe=$1 work=$2
# The login keyring is made and unlocked with the password on standard input (a line feed).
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
