# The built page in Chromium against the browser test host (sourced by scripts/run-tests).
suite browser env TB_TEST_HOST="$(realpath "$build")/tests/tallybrook_test_host" npm --prefix "$here/apps/web" run --silent e2e
