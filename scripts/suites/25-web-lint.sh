# The front end's lint: import cycles and the layers' import rules (sourced by scripts/run-tests).
suite web-lint npm --prefix "$here/apps/web" run --silent lint

# Each layer rule refuses an import planted where it does not belong (given on stdin, so no file
# is written): file it would sit in | the import | a piece of the message the rule gives.
web_lint_planted() {
  local web="$here/apps/web" failed=0 file code expect out
  while IFS='|' read -r file code expect; do
    [ -n "$file" ] || continue
    if out=$(cd "$web" && printf '%s\nexport const planted = x;\n' "$code" | npx eslint --stdin --stdin-filename "$file" 2>&1); then
      echo "not refused: $code in $file"; failed=1
    elif ! grep -qF -- "$expect" <<<"$out"; then
      echo "refused for another reason: $code in $file"; echo "$out"; failed=1
    fi
  done <<'PLANTED'
src/screens/budgets/planted.ts|import { x } from "../overview/overview-figures";|imports no other screen folder
src/screens/settings/planted.ts|import { x } from "../../screens/share/share-page";|imports no other screen folder
src/components/planted.ts|import { x } from "../screens/overview/overview-figures";|import none
src/domain/planted.ts|import { x } from "react";|imports no React
src/domain/planted.ts|import type { x } from "../data/schema";|imports nothing from data/
src/domain/planted.ts|import { x } from "../data";|imports nothing from data/
src/screens/budgets/planted.ts|import { rawStore as x } from "../../data";|Reach the store through useServices()
PLANTED
  return "$failed"
}
suite web-lint-planted web_lint_planted
