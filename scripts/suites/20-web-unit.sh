# Front end: type check and unit tests (Vitest). `here` is handed on: run-tests does not export it.
# The component tests render whole screens; on a machine busy with other builds the default
# 5-second test time-out is too tight.
suite web-unit env here="$here" bash -c 'cd "$here/apps/web" && npx tsc -p tsconfig.json --noEmit && npx vitest run --testTimeout=20000'

# The page ships as exactly one script module and one style sheet; the only chunks it may load
# later are the chart library's, the summary builder's (with its privacy rules) and the summary's
# merchant cleaner, which runs on worker threads.
suite web-build env here="$here" bash -c '
  out=$(mktemp -d) && trap "rm -rf \"$out\"" EXIT
  cd "$here/apps/web" && npx vite build --logLevel error --outDir "$out" --emptyOutDir || exit 1
  scripts=$(ls "$out"/assets/*.js 2>/dev/null | wc -l); sheets=$(ls "$out"/assets/*.css 2>/dev/null | wc -l)
  others=$(find "$out" -name "*.js" ! -path "$out/assets/*" ! -path "$out/chunks/chart-library-*.js" ! -path "$out/chunks/current-summary-*.js" ! -path "$out/chunks/merchant-cleaner.worker-*.js" | wc -l)
  echo "web-build: $scripts script(s), $sheets style sheet(s)"
  [ "$scripts" -eq 1 ] && [ "$sheets" -eq 1 ] && [ "$others" -eq 0 ] && exit 0
  echo "web-build: FAILED: the build holds other scripts or sheets than the page, its sheet and the three known chunks:"
  (cd "$out" && find . \( -name "*.js" -o -name "*.css" \) | sort)
  exit 1'
