# The page's command table against the native one (sourced by scripts/run-tests): the native test
# program prints its table, and the front end's test compares the two.
command_table() {
  local table status
  table=$(mktemp) || return 1
  "$build/tests/command_table_json" >"$table" &&
    (cd "$here/apps/web" && TB_NATIVE_COMMAND_TABLE="$table" npx vitest run src/data/command-table.test.ts)
  status=$?
  rm -f "$table"
  return "$status"
}
suite command-table command_table

# The comparison fails on a native table with a mismatch planted in it: sed expression on the
# native program's output | a piece of the difference the test reports.
command_table_planted() {
  local native planted failed=0 plant expect out
  native=$(mktemp) && planted=$(mktemp) || return 1
  if ! "$build/tests/command_table_json" >"$native"; then rm -f "$native" "$planted"; return 1; fi
  while IFS='|' read -r plant expect; do
    [ -n "$plant" ] || continue
    sed -e "$plant" "$native" >"$planted"
    if cmp -s "$native" "$planted"; then
      echo "the plant changed nothing: $plant"; failed=1
    elif out=$(cd "$here/apps/web" && TB_NATIVE_COMMAND_TABLE="$planted" npx vitest run src/data/command-table.test.ts 2>&1); then
      echo "not caught: $plant"; failed=1
    elif ! grep -qF -- "$expect" <<<"$out"; then
      echo "caught for another reason: $plant"; echo "$out"; failed=1
    fi
  done <<'PLANTED'
s/"name":"bank_sync","args":\[\["connectionId","text"\]\]/"name":"bank_sync","args":[["connectionId","optionalText"]]/|bank_sync: arguments connectionId: optionalText on the native side
s/"name":"records_all",\(.*\)"records":"largeRead"/"name":"records_all",\1"records":"none"/|records_all: records none on the native side, largeRead on the page
PLANTED
  rm -f "$native" "$planted"
  return "$failed"
}
suite command-table-planted command_table_planted
