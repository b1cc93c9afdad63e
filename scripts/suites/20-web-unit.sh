# Front end: type check and unit tests (Vitest).
suite web-unit bash -c 'cd "$here/apps/web" && npx tsc -p tsconfig.json --noEmit && npx vitest run'
