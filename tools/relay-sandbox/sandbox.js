'use strict';
// The relay double's state: items and their tokens, Link attempts, scripted sync pages, faults and
// the log of every relay request. Everything lives in memory and is replaced by a new scenario;
// with a state file, the items, Link attempts and the scenario they came from are also kept there
// after every change, so a restarted sandbox goes on where the last one stopped.

const fs = require('fs');
const path = require('path');
const data = require('./bank-data');

// The layout of the state file; another version is refused rather than misread.
const STATE_VERSION = 1;

class Sandbox {
  constructor(options = {}) {
    this.linkBase = options.linkBase || 'https://127.0.0.1';
    this.defaultAuth = options.auth || { any: true };
    this.demo = Boolean(options.demo);
    this.verifyWithCognito = options.verifyWithCognito || null;
    this.statePath = options.statePath || null;
    const kept = this.statePath ? readState(this.statePath) : null;
    if (kept) this.restore(kept);
    else this.load(this.demo ? demoScenario() : {});
  }

  // Replaces the whole state with `scenario` (see README.md for its keys).
  load(scenario) {
    if (scenario === null || typeof scenario !== 'object' || Array.isArray(scenario)) {
      throw new Error('a scenario is a JSON object');
    }
    this.auth = scenario.auth || this.defaultAuth;
    this.templates = [];
    this.items = new Map(); // item token -> item
    this.links = new Map(); // link token -> Link attempt
    this.faults = [];
    this.requests = [];
    this.counter = 0;
    this.linkScript = scenario.link || {};
    for (const spec of scenario.items || []) this.addItem(spec);
    for (const fault of scenario.faults || []) this.addFault(fault);
    this.changed();
  }

  // Writes the state file after a change of items, Link attempts or the scenario. Faults and the
  // request log are a test's script of one run and stay in memory.
  changed() {
    if (this.statePath) writeState(this.statePath, this.snapshot());
  }

  snapshot() {
    return {
      version: STATE_VERSION,
      counter: this.counter,
      auth: this.auth === this.defaultAuth ? null : this.auth,
      linkScript: this.linkScript,
      templates: this.templates,
      items: [...this.items.values()].map((item) => ({ ...item, cursors: [...item.cursors] })),
      links: [...this.links.values()],
    };
  }

  restore(state) {
    this.auth = state.auth || this.defaultAuth;
    this.counter = state.counter;
    this.linkScript = state.linkScript || {};
    this.templates = state.templates;
    this.items = new Map(state.items.map((item) => [item.token, { ...item, cursors: new Map(item.cursors) }]));
    this.links = new Map(state.links.map((link) => [link.linkToken, link]));
    this.faults = [];
    this.requests = [];
  }

  next(prefix) {
    this.counter += 1;
    return `${prefix}-${this.counter}`;
  }

  addItem(spec) {
    const template = {
      itemId: spec.itemId,
      token: spec.token,
      publicToken: spec.publicToken,
      institution: spec.institution === undefined ? { id: 'ins_sandbox', name: 'Sandbox Bank' } : spec.institution,
      accounts: spec.accounts || [data.account('acc-1')],
      pages: spec.pages || [],
      endless: Boolean(spec.endless),
      demo: Boolean(spec.demo),
      misbehaving: Boolean(spec.misbehaving),
    };
    this.templates.push(template);
    // An item given with its token is linked already: its token serves at once.
    if (spec.token && spec.linked !== false) this.linkItem(template, spec.itemId || this.next('item'), spec.token);
    this.changed();
  }

  linkItem(template, itemId, token) {
    let pages = template.pages;
    let accounts = template.accounts;
    if (template.demo) {
      const history = data.demoHistory(itemId);
      accounts = data.demoAccounts(itemId);
      pages = [
        { added: history.page1 },
        { added: history.page2Added, modified: history.page2Modified, removed: history.page2Removed },
      ];
    } else if (template.misbehaving) {
      accounts = data.misbehavingAccounts(itemId);
      pages = [data.misbehavingPage(itemId)];
    }
    const cursors = new Map();
    pages.forEach((page, index) => {
      if (page && typeof page.nextCursor === 'string') cursors.set(page.nextCursor, index + 1);
    });
    const item = { itemId, token, institution: template.institution, accounts, pages, cursors, endless: template.endless };
    this.items.set(token, item);
    return item;
  }

  addFault(fault) {
    if (!fault || typeof fault.path !== 'string') throw new Error('a fault needs a path');
    this.faults.push({ after: 0, times: Infinity, seen: 0, used: 0, ...fault });
  }

  // The first fault for `path` that is due, counting this request against every fault of the path.
  takeFault(path) {
    let chosen = null;
    for (const fault of this.faults) {
      if (fault.path !== path && fault.path !== '*') continue;
      fault.seen += 1;
      if (chosen === null && fault.seen > fault.after && fault.used < fault.times) {
        fault.used += 1;
        chosen = fault;
      }
    }
    return chosen;
  }

  async checkBearer(header) {
    const match = /^Bearer (.+)$/.exec(header || '');
    if (!match) return false;
    const token = match[1];
    if (Array.isArray(this.auth.tokens)) return this.auth.tokens.includes(token);
    if (this.auth.cognitoUrl && this.verifyWithCognito) return this.verifyWithCognito(this.auth.cognitoUrl, token);
    return Boolean(this.auth.any);
  }

  // One relay request: returns { status, body } where body is a JSON value or a raw text.
  handle(path, body) {
    const route = ROUTES[path];
    if (!route) return fail(404, 'NOT_FOUND', `No such relay path: ${path}`);
    if (body === null || typeof body !== 'object' || Array.isArray(body)) {
      return fail(400, 'INVALID_REQUEST', 'The request body must be a JSON object');
    }
    return route.call(this, body);
  }

  linkToken(body) {
    let update = null;
    if (body.token !== undefined) {
      update = this.items.get(body.token);
      if (!update) return fail(400, 'INVALID_ACCESS_TOKEN', 'The item token is not known');
    }
    const linkToken = this.next('link-sandbox');
    const script = this.linkScript;
    this.links.set(linkToken, {
      linkToken,
      started: Date.now(),
      update: update ? update.itemId : null,
      status: 'pending',
      items: null,
      afterMs: typeof script.afterMs === 'number' ? script.afterMs : null,
      finalStatus: script.status || 'done',
    });
    this.changed();
    const answer = { linkToken, url: `${this.linkBase}/link/${linkToken}` };
    if (script.url !== undefined) answer.url = script.url;
    return ok(answer);
  }

  // The items a finished Link reports: the scenario's own list, else every item that has a public
  // token (none when signing in to an existing item again).
  linkItems(link, chosen) {
    if (chosen !== undefined) return chosen;
    if (Array.isArray(this.linkScript.items)) return this.linkScript.items;
    if (link.update) return [];
    return this.templates.filter((t) => t.publicToken).map((t) => ({ publicToken: t.publicToken, institution: t.institution }));
  }

  finishLink(linkToken, status, items) {
    const link = this.links.get(linkToken);
    if (!link) return false;
    link.status = status;
    link.items = status === 'done' ? this.linkItems(link, items) : [];
    this.changed();
    return true;
  }

  linkResult(body) {
    const link = this.links.get(body.linkToken);
    if (!link) return fail(400, 'INVALID_LINK_TOKEN', 'The link token is not known');
    if (link.status === 'pending' && link.afterMs !== null && Date.now() - link.started >= link.afterMs) {
      this.finishLink(link.linkToken, link.finalStatus);
    }
    if (link.status === 'done') return ok({ status: 'done', items: link.items });
    return ok({ status: link.status });
  }

  exchange(body) {
    if (typeof body.publicToken !== 'string') return fail(400, 'INVALID_REQUEST', 'publicToken is required');
    const template = this.templates.find((t) => t.publicToken === body.publicToken);
    if (!template) return fail(400, 'INVALID_PUBLIC_TOKEN', 'The public token is not known');
    const itemId = template.demo || !template.itemId ? this.next('item') : template.itemId;
    const token = template.demo || !template.token ? this.next('access-sandbox') : template.token;
    this.linkItem(template, itemId, token);
    this.changed();
    return ok({ itemId, token });
  }

  remove(body) {
    if (typeof body.token !== 'string') return fail(400, 'INVALID_REQUEST', 'token is required');
    if (!this.items.delete(body.token)) return fail(400, 'INVALID_ACCESS_TOKEN', 'The item token is not known');
    this.changed();
    return ok({ removed: true });
  }

  sync(body) {
    if (typeof body.token !== 'string') return fail(400, 'INVALID_REQUEST', 'token is required');
    const item = this.items.get(body.token);
    if (!item) return fail(400, 'INVALID_ACCESS_TOKEN', 'The item token is not known');
    if (body.cursor !== null && typeof body.cursor !== 'string') {
      return fail(400, 'INVALID_REQUEST', 'cursor must be a text or null');
    }
    let index = 0;
    if (typeof body.cursor === 'string') {
      const known = item.cursors.get(body.cursor);
      const plain = new RegExp(`^${escape(item.itemId)}:(\\d+)$`).exec(body.cursor);
      if (known !== undefined) index = known;
      else if (plain) index = Number(plain[1]);
      else if (body.cursor !== '') return fail(400, 'INVALID_CURSOR', 'The cursor is not known');
    }
    const nextCursor = `${item.itemId}:${index + 1}`;
    if (item.endless) {
      const added = [data.transaction(`${item.itemId}-e${index}`, { account_id: item.accounts[0]?.account_id })];
      return ok({ added, modified: [], removed: [], accounts: item.accounts, nextCursor, hasMore: true });
    }
    const page = item.pages[index];
    if (page === undefined) {
      const cursor = typeof body.cursor === 'string' && body.cursor !== '' ? body.cursor : `${item.itemId}:${index}`;
      return ok({ added: [], modified: [], removed: [], accounts: item.accounts, nextCursor: cursor, hasMore: false });
    }
    if (page.error) {
      const e = page.error;
      return fail(e.status || 400, e.code || 'ITEM_LOGIN_REQUIRED', e.message || 'The bank needs you to sign in again.');
    }
    const answer = {
      added: page.added || [],
      modified: page.modified || [],
      removed: page.removed || [],
      accounts: 'accounts' in page ? page.accounts : item.accounts,
      nextCursor: 'nextCursor' in page ? page.nextCursor : nextCursor,
      hasMore: 'hasMore' in page ? page.hasMore : index + 1 < item.pages.length,
    };
    for (const key of page.omit || []) delete answer[key];
    // A page larger than the app reads: the bank objects as given, with a filler key beside them.
    if (Number.isInteger(page.padBytes) && page.padBytes > 0) answer.padding = 'x'.repeat(page.padBytes);
    return { ...ok(answer), chunked: Boolean(page.chunked) };
  }

  deleteAccount(body) {
    if (!Array.isArray(body.tokens)) return fail(400, 'INVALID_REQUEST', 'tokens must be an array');
    for (const token of body.tokens) this.items.delete(token);
    this.changed();
    return ok({ deleted: true });
  }

  // What the control endpoint reports of the linked items (tokens included: tests compare them).
  describe() {
    return {
      items: [...this.items.values()].map((item) => ({ itemId: item.itemId, token: item.token, institution: item.institution })),
      links: [...this.links.values()].map((link) => ({ linkToken: link.linkToken, status: link.status, update: link.update })),
    };
  }

  institutions() {
    return this.templates.filter((t) => t.publicToken).map((t, index) => ({ index, template: t }));
  }
}

const ROUTES = {
  '/link/token': Sandbox.prototype.linkToken,
  '/link/result': Sandbox.prototype.linkResult,
  '/item/exchange': Sandbox.prototype.exchange,
  '/item/remove': Sandbox.prototype.remove,
  '/transactions/sync': Sandbox.prototype.sync,
  '/account/delete': Sandbox.prototype.deleteAccount,
};

function ok(body) {
  return { status: 200, body };
}

function fail(status, code, message) {
  return { status, body: { code, message } };
}

function escape(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// The kept state, or null when there is no state file yet. A file that cannot be read as this
// sandbox's state stops the start: starting afresh would silently forget the linked items.
function readState(file) {
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (error) {
    if (error.code === 'ENOENT') return null;
    throw new Error(`cannot read the state file ${file}: ${error.message}`);
  }
  let state;
  try {
    state = JSON.parse(text);
  } catch (error) {
    throw new Error(`the state file ${file} is not JSON (${error.message}); remove it to start afresh`);
  }
  const valid = state !== null && typeof state === 'object' && state.version === STATE_VERSION &&
    Number.isInteger(state.counter) && Array.isArray(state.templates) && Array.isArray(state.items) &&
    Array.isArray(state.links) && state.items.every((item) => item && typeof item.token === 'string' && Array.isArray(item.cursors));
  if (!valid) throw new Error(`the state file ${file} is not a relay sandbox state of version ${STATE_VERSION}; remove it to start afresh`);
  return state;
}

// Replaces the state file whole, so a sandbox stopped mid-write leaves the previous state.
function writeState(file, state) {
  fs.mkdirSync(path.dirname(file), { recursive: true, mode: 0o700 });
  const temporary = `${file}.${process.pid}.tmp`;
  fs.writeFileSync(temporary, `${JSON.stringify(state)}\n`, { mode: 0o600 });
  fs.renameSync(temporary, file);
}

function demoScenario() {
  return {
    items: [
      { publicToken: 'public-sandbox-maple', institution: { id: 'ins_maple', name: 'Maple Demo Bank' }, demo: true },
      { publicToken: 'public-sandbox-harbor', institution: { id: 'ins_harbor', name: 'Harbor Credit Union' }, demo: true },
    ],
    link: {},
  };
}

module.exports = { Sandbox, ROUTES, demoScenario };
