#!/usr/bin/env node
'use strict';
// The bank relay sandbox: the relay API over plain HTTP on loopback, its control endpoint under
// /_sandbox/, and the Link page over HTTPS with a certificate made at start. See README.md.

const fs = require('fs');
const http = require('http');
const https = require('https');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { Sandbox, ROUTES, demoScenario } = require('./sandbox');
const { linkPage, donePage } = require('./link-page');

function parseArgs(argv) {
  const options = { host: '127.0.0.1', port: 0, linkPort: 0, tokens: [], demo: false, exitWithStdin: false };
  for (let i = 0; i < argv.length; i += 1) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) usage(`${arg} needs a value`);
      i += 1;
      return argv[i];
    };
    switch (arg) {
      case '--port': options.port = Number(value()); break;
      case '--link-port': options.linkPort = Number(value()); break;
      case '--token': options.tokens.push(value()); break;
      case '--cognito-url': options.cognitoUrl = value(); break;
      case '--demo': options.demo = true; break;
      case '--exit-with-stdin': options.exitWithStdin = true; break;
      case '--ready-file': options.readyFile = value(); break;
      case '--state': options.state = path.resolve(value()); break;
      case '--help': usage(); break;
      default: usage(`unknown argument ${arg}`);
    }
  }
  return options;
}

function usage(problem) {
  if (problem) process.stderr.write(`relay-sandbox: ${problem}\n`);
  process.stderr.write('usage: server.js [--port N] [--link-port N] [--token T]... [--cognito-url URL] [--demo]\n' +
    '                 [--exit-with-stdin] [--ready-file FILE] [--state DIR]\n');
  process.exit(problem ? 2 : 0);
}

// A self-signed certificate for 127.0.0.1 and localhost, made in `dir`.
function makeCertificate(dir) {
  const key = path.join(dir, 'key.pem');
  const cert = path.join(dir, 'cert.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
    '-keyout', key, '-out', cert, '-days', '30', '-subj', '/CN=127.0.0.1',
    '-addext', 'subjectAltName=IP:127.0.0.1,DNS:localhost'], { stdio: 'ignore' });
  fs.chmodSync(key, 0o600);
  return { key: fs.readFileSync(key), cert: fs.readFileSync(cert) };
}

// Without a state folder the certificate is made fresh in a private folder for this run. With
// one it is kept there and made again only when it expires within a day, so a browser that was
// told to trust it keeps trusting it after a restart.
function linkCertificate(state) {
  if (!state) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'relay-sandbox-'));
    try {
      return makeCertificate(dir);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
  fs.mkdirSync(state, { recursive: true, mode: 0o700 });
  const key = path.join(state, 'key.pem');
  const cert = path.join(state, 'cert.pem');
  try {
    execFileSync('openssl', ['x509', '-in', cert, '-noout', '-checkend', '86400'], { stdio: 'ignore' });
    return { key: fs.readFileSync(key), cert: fs.readFileSync(cert) };
  } catch {
    return makeCertificate(state);
  }
}

// Asks the account-service emulator whether an access token is one it issued and still honours.
const verified = new Map();
function verifyWithCognito(url, token) {
  const cached = verified.get(token);
  if (cached && cached.until > Date.now()) return Promise.resolve(cached.valid);
  return new Promise((resolve) => {
    const body = JSON.stringify({ AccessToken: token });
    const request = http.request(url, {
      method: 'POST',
      headers: {
        'Content-Type': 'application/x-amz-json-1.1',
        'X-Amz-Target': 'AWSCognitoIdentityProviderService.GetUser',
        'Content-Length': Buffer.byteLength(body),
      },
      timeout: 5000,
    }, (res) => {
      res.resume();
      res.on('end', () => {
        const valid = res.statusCode === 200;
        verified.set(token, { valid, until: Date.now() + 30000 });
        resolve(valid);
      });
    });
    request.on('error', () => resolve(false));
    request.on('timeout', () => request.destroy());
    request.end(body);
  });
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    req.on('data', (chunk) => chunks.push(chunk));
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', reject);
  });
}

function parseJson(text) {
  try {
    return { ok: true, value: JSON.parse(text) };
  } catch {
    return { ok: false, value: text };
  }
}

// A chunked answer announces no length: the client finds its size only by reading it.
function send(res, status, body, extraHeaders = {}, chunked = false) {
  if (chunked) {
    const text = typeof body === 'string' ? body : JSON.stringify(body);
    res.writeHead(status, { 'Content-Type': 'application/json', 'Transfer-Encoding': 'chunked', ...extraHeaders });
    for (let at = 0; at < text.length; at += 1 << 20) res.write(text.slice(at, at + (1 << 20)));
    res.end();
  } else if (typeof body === 'string') {
    res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...extraHeaders });
    res.end(body);
  } else {
    res.writeHead(status, { 'Content-Type': 'application/json', ...extraHeaders });
    res.end(JSON.stringify(body));
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function serveRelay(sandbox, req, res, text) {
  const url = new URL(req.url, 'http://sandbox');
  const parsed = parseJson(text);
  const entry = {
    path: url.pathname,
    method: req.method,
    contentType: req.headers['content-type'] || null,
    bearer: (/^Bearer (.*)$/.exec(req.headers.authorization || '') || [])[1] ?? null,
    body: parsed.value,
    status: null,
  };
  sandbox.requests.push(entry);
  const answer = (status, body, chunked = false) => {
    entry.status = status;
    send(res, status, body, {}, chunked);
  };

  if (req.method !== 'POST') return answer(405, { code: 'METHOD_NOT_ALLOWED', message: 'Relay requests are POST' });
  if (!ROUTES[url.pathname]) return answer(404, { code: 'NOT_FOUND', message: `No such relay path: ${url.pathname}` });
  if (!(await sandbox.checkBearer(req.headers.authorization))) {
    return answer(401, { code: 'UNAUTHORIZED', message: 'The access token was not accepted' });
  }
  const fault = sandbox.takeFault(url.pathname);
  if (fault) {
    if (fault.delayMs) await sleep(fault.delayMs);
    if (fault.dropConnection) {
      entry.status = 'dropped';
      req.socket.destroy();
      return undefined;
    }
    if (fault.status !== undefined) {
      let body = fault.body === undefined ? '' : fault.body;
      if (Number.isInteger(fault.padBytes) && body !== null && typeof body === 'object' && !Array.isArray(body)) {
        body = { ...body, padding: 'x'.repeat(fault.padBytes) };
      }
      return answer(fault.status, body, Boolean(fault.chunked));
    }
  }
  if (!parsed.ok) return answer(400, { code: 'INVALID_REQUEST', message: 'The request body is not JSON' });
  const result = sandbox.handle(url.pathname, parsed.value);
  return answer(result.status, result.body, result.chunked);
}

async function serveControl(sandbox, req, res, text) {
  const url = new URL(req.url, 'http://sandbox');
  const name = url.pathname.slice('/_sandbox/'.length);
  const parsed = parseJson(text || '{}');
  // The reports answer GET and POST alike, so clients that only post can read them.
  if (name === 'health') return send(res, 200, { ok: true });
  if (name === 'requests') return send(res, 200, sandbox.requests);
  if (name === 'state') return send(res, 200, sandbox.describe());
  if (req.method !== 'POST') return send(res, 405, { error: 'control changes are POST' });
  if (!parsed.ok) return send(res, 400, { error: 'control bodies are JSON' });
  const body = parsed.value;
  try {
    switch (name) {
      case 'scenario': sandbox.load(body); return send(res, 200, { ok: true });
      case 'reset': sandbox.load(sandbox.demo ? demoScenario() : {}); return send(res, 200, { ok: true });
      case 'item': sandbox.addItem(body); return send(res, 200, { ok: true });
      case 'fault': sandbox.addFault(body); return send(res, 200, { ok: true });
      case 'clear-requests': sandbox.requests = []; return send(res, 200, { ok: true });
      case 'link/complete': {
        const done = sandbox.finishLink(body.linkToken, body.status || 'done', body.items);
        return send(res, done ? 200 : 404, done ? { ok: true } : { error: 'unknown link token' });
      }
      default: return send(res, 404, { error: `unknown control ${name}` });
    }
  } catch (error) {
    return send(res, 400, { error: error.message });
  }
}

async function serveLinkPage(sandbox, req, res) {
  const url = new URL(req.url, 'https://sandbox');
  const match = /^\/link\/([^/]+)(?:\/(connect|exit))?$/.exec(url.pathname);
  const link = match ? sandbox.links.get(match[1]) : null;
  if (!link) {
    res.writeHead(404, { 'Content-Type': 'text/html; charset=utf-8' });
    return res.end('<!doctype html><title>Link</title><p>This Link page has expired.</p>');
  }
  if (req.method === 'POST' && match[2]) {
    const form = new URLSearchParams(await readBody(req));
    if (match[2] === 'exit') {
      sandbox.finishLink(link.linkToken, 'exited');
    } else {
      const choice = sandbox.institutions()[Number(form.get('bank'))];
      const items = link.update || !choice ? undefined
        : [{ publicToken: choice.template.publicToken, institution: choice.template.institution }];
      sandbox.finishLink(link.linkToken, 'done', items);
    }
    res.writeHead(303, { Location: `/link/${link.linkToken}` });
    return res.end();
  }
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
  const institutions = sandbox.institutions().map(({ index, template }) => ({ index, name: template.institution?.name || 'Bank' }));
  return res.end(link.status === 'pending' ? linkPage(link, institutions) : donePage(link));
}

function handler(fn) {
  return (req, res) => {
    fn(req, res).catch((error) => {
      if (!res.headersSent) send(res, 500, { code: 'SANDBOX_FAILURE', message: String(error && error.message) });
      else res.destroy();
    });
  };
}

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server.address().port));
  });
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  let auth = { any: true };
  if (options.tokens.length) auth = { tokens: options.tokens };
  else if (options.cognitoUrl) auth = { cognitoUrl: options.cognitoUrl };

  const linkServer = https.createServer(linkCertificate(options.state));
  const apiServer = http.createServer();
  const linkPort = await listen(linkServer, options.linkPort, options.host);
  const sandbox = new Sandbox({
    linkBase: `https://${options.host}:${linkPort}`, auth, demo: options.demo, verifyWithCognito,
    statePath: options.state ? path.join(options.state, 'relay-state.json') : null,
  });

  linkServer.on('request', handler((req, res) => serveLinkPage(sandbox, req, res)));
  apiServer.on('request', handler(async (req, res) => {
    const text = await readBody(req);
    if (req.url.startsWith('/_sandbox/')) return serveControl(sandbox, req, res, text);
    return serveRelay(sandbox, req, res, text);
  }));
  const apiPort = await listen(apiServer, options.port, options.host);

  const ready = {
    apiUrl: `http://${options.host}:${apiPort}`,
    linkUrl: `https://${options.host}:${linkPort}`,
    controlUrl: `http://${options.host}:${apiPort}/_sandbox`,
  };
  if (options.readyFile) fs.writeFileSync(options.readyFile, `${JSON.stringify(ready)}\n`);
  process.stdout.write(`${JSON.stringify(ready)}\n`);

  const stop = () => process.exit(0);
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  if (options.exitWithStdin) {
    process.stdin.on('end', stop);
    process.stdin.on('error', stop);
    process.stdin.resume();
  }
}

main().catch((error) => {
  process.stderr.write(`relay-sandbox: ${error.message}\n`);
  process.exit(1);
});
