# `make run` compiles the stand-ins' settings in; `make native-release` must still build with the
# default ones, so the two never share a build folder and its cached settings (sourced by
# scripts/run-tests).
make_folders() {
  local run release
  run=$(make -s -n -C "$here" run | grep -o 'cmake -S [^ ]* -B [^ ]*' | awk '{print $5}')
  release=$(make -s -n -C "$here" native-release | grep 'cmake -S')
  [ -n "$run" ] && [ -n "$release" ] || { echo "make-folders: no cmake configure step found" >&2; return 1; }
  if grep -q -- "-B $run " <<<"$release"; then
    echo "make-folders: make run and make native-release share $run" >&2
    return 1
  fi
  if grep -q -- "-DTALLYBROOK_SERVER_SETTINGS" <<<"$release"; then
    echo "make-folders: make native-release does not build with the default settings" >&2
    return 1
  fi
}
suite make-folders make_folders
