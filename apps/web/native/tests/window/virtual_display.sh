# Sourced by the window scripts: a work folder removed at exit, `fail` that shows the logs, a
# private home (the app's data, WebKit's and the toolkit's files all land inside it) and a
# virtual display in DISPLAY. The script sets `label` (its name in messages) first.

work=$(mktemp -d "/tmp/tallybrook-${label// /-}.XXXXXX")
xvfb_pid=""

cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "$label: $*" >&2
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
# The toolkit keeps its caches for the whole process; only the sanitizers' other checks count.
export ASAN_OPTIONS=detect_leaks=0

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
