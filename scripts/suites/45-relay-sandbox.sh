# The relay sandbox's own checks: its demo bank from the Link page to the sync pages.
suite relay-sandbox node --test "$here/tools/relay-sandbox/test/"
