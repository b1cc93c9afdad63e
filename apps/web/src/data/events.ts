// The page's own event targets (not window events).

/** `signed-out`: a command failed because no one is signed in any more. */
export const sessionEvents = new EventTarget();
/** `changed`: a write to the store succeeded; the detail is the resource name. */
export const recordEvents = new EventTarget();
/** `learned`: a merchant rule was learned; the detail is the learning result. */
export const categoryEvents = new EventTarget();
