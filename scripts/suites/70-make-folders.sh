# `make run` compiles the stand-ins' settings in; `make native-release` must still build with the
# default ones (sourced by scripts/run-tests).
make_folders() {
  local run release
  run=$(make -s -n -C "$here" run | grep -o 'cmake -S [^ ]* -B [^ ]*' | awk '{print $5}')
  release=$(make -s -n -C "$here" native-release | grep -o 'cmake -S [^ ]* -B [^ ]*' | awk '{print $5}')
  [ -n "$run" ] && [ -n "$release" ] || { echo "make-folders: no cmake configure step found" >&2; return 1; }
  [ "$run" != "$release" ] || { echo "make-folders: make run and make native-release share $run" >&2; return 1; }

  # A release folder that an older `make run` configured: the next `make native-release`
  # configures it back to the default settings (only its configure step is run here).
  local work dev status=0
  work=$(mktemp -d /tmp/tallybrook-make-folders.XXXXXX)
  dev=$work/servers.json
  echo '{"dev":{"apiUrl":"http://127.0.0.1:8787","region":"local","clientId":"standin"}}' >"$dev"
  cmake -S "$here/apps/web/native" -B "$work/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLYBROOK_TESTS=OFF \
    -DTALLYBROOK_SERVER_SETTINGS="$dev" >/dev/null || status=1
  # The configure command alone: its first line and the lines it continues onto.
  (cd "$here" && make -s -n native-release RELEASE_DIR="$work/release" DEV_SETTINGS="$dev" |
    awk '/^cmake -S/ { on = 1 } on { print; if ($0 !~ /\\$/) exit }' | bash) || status=1
  grep -qx "TALLYBROOK_SERVER_SETTINGS:FILEPATH=$here/apps/web/native/config/servers.json" "$work/release/CMakeCache.txt" || {
    echo "make-folders: the release build kept other server settings:" >&2
    grep TALLYBROOK_SERVER_SETTINGS "$work/release/CMakeCache.txt" >&2
    status=1
  }
  rm -rf "$work"
  return $status
}
suite make-folders make_folders
