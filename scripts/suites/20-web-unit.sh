# Front-end unit tests (Vitest, node environment). `here` is the checkout; it is not exported,
# so it is expanded here rather than inside the child shell.
suite web-unit bash -c "cd \"$here/apps/web\" && npx vitest run"
