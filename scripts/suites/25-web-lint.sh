# The front end's lint: import cycles and the layers' import rules (sourced by scripts/run-tests).
suite web-lint npm --prefix "$here/apps/web" run --silent lint
