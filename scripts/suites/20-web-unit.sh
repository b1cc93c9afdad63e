# Front end: type check and unit tests (Vitest). `here` is handed on: run-tests does not export it.
suite web-unit env here="$here" bash -c 'cd "$here/apps/web" && npx tsc -p tsconfig.json --noEmit && npx vitest run'
