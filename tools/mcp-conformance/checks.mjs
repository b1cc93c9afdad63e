// What the MCP test scripts share: the check runner (each check runs on its own and prints "ok"
// or "FAIL" with its name; the run ends with one line for the whole script and its exit status)
// and the assistant server's tools as it lists them.

/** The assistant server's seven read-only tools, in the order `tools/list` gives them. */
export const toolNames = [
  'get_overview',
  'spending_by_category',
  'list_subscriptions',
  'get_forecast',
  'list_accounts',
  'top_merchants',
  'search_transactions',
];

/** A runner for the script named `script` (the name of its last line). */
export function checkRunner(script) {
  let failed = false;
  const fail = (name, error) => {
    failed = true;
    console.log(`FAIL ${name}: ${error?.stack ?? error}`);
  };
  return {
    /** Runs `body` (which may be async) as the check `name`; a throw fails the check, not the run. */
    async check(name, body) {
      try {
        await body();
        console.log(`ok   ${name}`);
      } catch (error) {
        fail(name, error);
      }
    },
    /** Records a failure outside any check, such as the session's own. */
    fail,
    /** Prints the script's last line and ends the process with its status. */
    finish() {
      console.log(failed ? `${script}: FAILED` : `${script}: all checks passed`);
      process.exit(failed ? 1 : 0);
    },
  };
}
