#!/usr/bin/env node
// Starts the local account-service emulator for the tests and for `make run`.
//
// It builds cognito-local's server from its parts so that it can be given its own state folder,
// port, logger and message sender, creates one user pool and one app client without a secret,
// and serves a few control calls of its own under /_launcher/ on the same port. The behaviour
// of the real service that the emulator lacks is added by the wrappers marked "Emulator fix".
// Command line: see README.md in this folder.
"use strict";

// The emulator's AWS SDK prints an end-of-support notice at load; it is noise here.
process.env.AWS_SDK_JS_SUPPRESS_MAINTENANCE_MODE_MESSAGE = "1";

const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const pino = require("pino");

const { Router } = require("cognito-local/lib/server/Router");
const { createServer } = require("cognito-local/lib/server/server");
const { DefaultConfig } = require("cognito-local/lib/server/config");
const { CognitoError, InvalidParameterError, NotAuthorizedError, UserNotFoundError } = require("cognito-local/lib/errors");
const { DateClock, LambdaService, MessagesService, TriggersService } = require("cognito-local/lib/services");
const { CognitoServiceFactoryImpl } = require("cognito-local/lib/services/cognitoService");
const { CryptoService } = require("cognito-local/lib/services/crypto");
const { StormDBDataStoreFactory } = require("cognito-local/lib/services/dataStore/stormDb");
const { MessageDeliveryService } = require("cognito-local/lib/services/messageDelivery/messageDelivery");
const { JwtTokenGenerator } = require("cognito-local/lib/services/tokenGenerator");
const { UserPoolServiceFactoryImpl, attributeValue } = require("cognito-local/lib/services/userPoolService");

const USAGE = `usage: launch.js [--host H] [--port N] [--state DIR] [--keep] [--code CODE]
                 [--print-codes] [--access-token-seconds N] [--log-level LEVEL] [--exit-with-stdin]`;

function parseArgs(argv) {
  const options = {
    host: "127.0.0.1",
    port: 0,
    state: null,
    keep: false,
    code: null,
    printCodes: false,
    accessTokenSeconds: 3600,
    logLevel: "warn",
    exitWithStdin: false,
  };
  for (let i = 0; i < argv.length; i++) {
    const flag = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) usage(`${flag} needs a value`);
      return argv[++i];
    };
    switch (flag) {
      case "--host": options.host = value(); break;
      case "--port": options.port = wholeNumber(flag, value()); break;
      case "--state": options.state = path.resolve(value()); break;
      case "--keep": options.keep = true; break;
      case "--code": options.code = value(); break;
      case "--print-codes": options.printCodes = true; break;
      case "--access-token-seconds": options.accessTokenSeconds = wholeNumber(flag, value()); break;
      case "--log-level": options.logLevel = value(); break;
      case "--exit-with-stdin": options.exitWithStdin = true; break;
      case "--help": process.stdout.write(USAGE + "\n"); process.exit(0); break;
      default: usage(`unknown argument ${flag}`);
    }
  }
  if (options.port > 65535) usage("--port must be 0 to 65535");
  if (options.accessTokenSeconds < 60) usage("--access-token-seconds must be at least 60");
  if (options.code !== null && !/^[0-9]{6}$/.test(options.code)) usage("--code must be six digits");
  return options;
}

function wholeNumber(flag, text) {
  if (!/^[0-9]+$/.test(text)) usage(`${flag} needs a whole number`);
  return Number(text);
}

function usage(problem) {
  process.stderr.write(`launch.js: ${problem}\n${USAGE}\n`);
  process.exit(2);
}

// The state folder holds the emulator's database and launcher.json (address, pool, client).
// Without --keep it must be new or empty, so every run starts from a fresh pool.
function prepareState(options) {
  let removeAtExit = false;
  if (options.state === null) {
    options.state = fs.mkdtempSync(path.join(os.tmpdir(), "cognito-local-"));
    removeAtExit = true;
  }
  fs.mkdirSync(options.state, { recursive: true, mode: 0o700 });
  const entries = fs.readdirSync(options.state);
  if (entries.length > 0 && !options.keep) {
    usage(`the state folder ${options.state} is not empty (pass --keep to reuse it)`);
  }
  fs.mkdirSync(path.join(options.state, "db"), { recursive: true });
  return removeAtExit;
}

// Codes sent by the emulator, newest last per address; read through /_launcher/code.
class CodeBook {
  constructor(printCodes) {
    this.printCodes = printCodes;
    this.latest = new Map();
  }
  record(destination, source, code) {
    const key = String(destination).toLowerCase();
    this.latest.set(key, { code, source });
    // Only on request (make run): test runs must never show a code in their logs.
    if (this.printCodes) process.stdout.write(`cognito-local: ${source} code for ${destination}: ${code}\n`);
  }
  lookup(destination) {
    return this.latest.get(String(destination).toLowerCase()) ?? null;
  }
}

// Takes the emulator's deliveries; the context carries the operation that sent the code.
class RecordingSender {
  constructor(codes) {
    this.codes = codes;
  }
  sendEmail(ctx, _user, destination, message) {
    this.codes.record(destination, ctx.operation ?? "unknown", message.__code);
    return Promise.resolve();
  }
  sendSms(ctx, user, destination, message) {
    return this.sendEmail(ctx, user, destination, message);
  }
}

// Faults queued by the tests: the next call of an operation is delayed and/or answered with a
// given status and body instead of reaching the emulator.
class Faults {
  constructor() {
    this.queued = new Map();
  }
  add(fault) {
    const list = this.queued.get(fault.operation) ?? [];
    list.push(fault);
    this.queued.set(fault.operation, list);
  }
  take(operation) {
    const list = this.queued.get(operation);
    if (!list || list.length === 0) return null;
    return list.shift();
  }
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    req.on("data", (chunk) => chunks.push(chunk));
    req.on("end", () => resolve(Buffer.concat(chunks)));
    req.on("error", reject);
  });
}

function sendJson(res, status, value) {
  res.writeHead(status, { "Content-Type": "application/json" });
  res.end(JSON.stringify(value));
}

function operationOf(req) {
  const target = req.headers["x-amz-target"];
  if (typeof target !== "string") return null;
  const dot = target.indexOf(".");
  return dot < 0 ? null : target.slice(dot + 1);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Emulator fix: the real service's answers carry the access token's lifetime and its type.
function withLifetime(answer) {
  const result = answer && answer.AuthenticationResult;
  if (!result || typeof result.AccessToken !== "string") return answer;
  const payload = JSON.parse(Buffer.from(result.AccessToken.split(".")[1], "base64url").toString("utf8"));
  return {
    ...answer,
    AuthenticationResult: { ...result, ExpiresIn: payload.exp - payload.iat, TokenType: "Bearer" },
  };
}

function buildRouter(services, revoked) {
  const base = Router(services);
  const withOperation = (operation) => {
    const route = routeOf(operation);
    return (ctx, req) => route({ ...ctx, operation }, req);
  };
  const routeOf = (operation) => {
    switch (operation) {
      // Emulator fix: the emulator has no ResendConfirmationCode.
      case "ResendConfirmationCode":
        return async (ctx, req) => {
          const userPool = await services.cognito.getUserPoolForClientId(ctx, req.ClientId);
          const user = await userPool.getUserByUsername(ctx, req.Username ?? "");
          if (!user) throw new UserNotFoundError("Username/client id combination not found.");
          if (user.UserStatus !== "UNCONFIRMED") throw new InvalidParameterError("User is already confirmed.");
          const email = attributeValue("email", user.Attributes);
          const details = { AttributeName: "email", DeliveryMedium: "EMAIL", Destination: email };
          const code = services.otp();
          await services.messages.deliver(ctx, "ResendCode", req.ClientId, userPool.options.Id, user, code,
                                          req.ClientMetadata, details);
          await userPool.saveUser(ctx, { ...user, ConfirmationCode: code, UserLastModifiedDate: services.clock.get() });
          return { CodeDeliveryDetails: details };
        };
      case "InitiateAuth":
        return async (ctx, req) => {
          const refresh = req.AuthParameters && req.AuthParameters.REFRESH_TOKEN;
          // Emulator fix: a revoked refresh token is refused as the real service refuses it.
          if ((req.AuthFlow === "REFRESH_TOKEN_AUTH" || req.AuthFlow === "REFRESH_TOKEN") && revoked.has(refresh)) {
            throw new NotAuthorizedError("Refresh Token has been revoked");
          }
          try {
            return withLifetime(await base(operation)(ctx, req));
          } catch (error) {
            // Emulator fix: the real service answers a wrong password with NotAuthorizedException.
            if (error instanceof CognitoError && error.code === "InvalidPasswordException") {
              throw new NotAuthorizedError("Incorrect username or password.");
            }
            throw error;
          }
        };
      case "RevokeToken":
        return async (ctx, req) => {
          const answer = await base(operation)(ctx, req);
          revoked.add(req.Token);
          return answer;
        };
      default:
        return base(operation);
    }
  };
  return withOperation;
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const removeAtExit = prepareState(options);
  if (options.code !== null) process.env.CODE = options.code;

  const logger = pino({ level: options.logLevel }, pino.destination(2));
  const ctx = { logger };
  const config = {
    ...DefaultConfig,
    ServerConfig: { port: options.port, hostname: options.host, development: false, https: false },
  };
  const dataDirectory = path.join(options.state, "db");
  const clock = new DateClock();
  const dataStoreFactory = new StormDBDataStoreFactory(dataDirectory);
  const cognito = await new CognitoServiceFactoryImpl(
    dataDirectory,
    dataStoreFactory,
    new UserPoolServiceFactoryImpl(clock, dataStoreFactory),
  ).create(ctx, config.UserPoolDefaults);
  const triggers = new TriggersService(clock, cognito, new LambdaService({}, null), new CryptoService(config.KMSConfig));

  // Emulator fix: the real service puts the user's `name` attribute into the ID token.
  const tokenTriggers = {
    enabled: (name) => name === "PreTokenGeneration" || triggers.enabled(name),
    preTokenGeneration: async (_ctx, event) => {
      const name = attributeValue("name", event.userAttributes);
      return { claimsOverrideDetails: { claimsToAddOrOverride: name === undefined ? {} : { name } } };
    },
  };

  const codes = new CodeBook(options.printCodes);
  const sender = new RecordingSender(codes);
  const services = {
    clock,
    cognito,
    config,
    messages: new MessagesService(triggers, new MessageDeliveryService(sender)),
    otp: () => process.env.CODE ?? String(require("node:crypto").randomInt(0, 1000000)).padStart(6, "0"),
    tokenGenerator: new JwtTokenGenerator(clock, tokenTriggers, {
      IssuerDomain: `http://${options.host}:${options.port}`,
    }),
    triggers,
  };
  const revoked = new Set();
  const router = buildRouter(services, revoked);
  const app = createServer(router, logger, config.ServerConfig, services).application;

  const record = await ensurePoolAndClient(ctx, router, options);
  const faults = new Faults();

  const server = http.createServer(async (req, res) => {
    try {
      if (req.url.startsWith("/_launcher/")) {
        await control(req, res, { codes, faults });
        return;
      }
      const operation = req.method === "POST" && req.url === "/" ? operationOf(req) : null;
      const fault = operation ? faults.take(operation) : null;
      if (fault) {
        if (fault.delayMs) await sleep(fault.delayMs);
        if (fault.status !== undefined) {
          // Drain the request so that the client sees the whole answer.
          await readBody(req);
          res.writeHead(fault.status, { "Content-Type": fault.contentType ?? "application/x-amz-json-1.1" });
          res.end(fault.body ?? "");
          return;
        }
      }
      app(req, res);
    } catch (error) {
      logger.error({ err: error }, "launcher request failed");
      if (!res.headersSent) sendJson(res, 500, { message: "launcher failure" });
    }
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(options.port, options.host, resolve);
  });
  const port = server.address().port;
  const url = `http://${options.host}:${port}`;
  services.tokenGenerator.tokenConfig.IssuerDomain = url;

  const ready = { url, port, pid: process.pid, region: "local", userPoolId: record.userPoolId, clientId: record.clientId };
  const readyFile = path.join(options.state, "launcher.json");
  fs.writeFileSync(readyFile + ".tmp", JSON.stringify(ready, null, 2) + "\n");
  fs.renameSync(readyFile + ".tmp", readyFile);
  process.stdout.write(`cognito-local ready on ${url} (user pool ${record.userPoolId}, app client ${record.clientId})\n`);

  let stopping = false;
  const stop = () => {
    if (stopping) return;
    stopping = true;
    server.close();
    server.closeAllConnections();
    if (removeAtExit) fs.rmSync(options.state, { recursive: true, force: true });
    else fs.rmSync(readyFile, { force: true });
    process.exit(0);
  };
  process.on("SIGTERM", stop);
  process.on("SIGINT", stop);
  if (options.exitWithStdin) {
    // A parent that dies without stopping us closes our stdin; end with it then.
    process.stdin.on("end", stop);
    process.stdin.on("error", stop);
    process.stdin.resume();
  }
}

// The pool and client of an earlier run (--keep), or new ones.
async function ensurePoolAndClient(ctx, router, options) {
  const recordFile = path.join(options.state, "pool.json");
  if (fs.existsSync(recordFile)) return JSON.parse(fs.readFileSync(recordFile, "utf8"));
  const { UserPool } = await router("CreateUserPool")(ctx, {
    PoolName: "tallybrook-local",
    AutoVerifiedAttributes: ["email"],
    UsernameAttributes: ["email"],
  });
  const { UserPoolClient } = await router("CreateUserPoolClient")(ctx, {
    UserPoolId: UserPool.Id,
    ClientName: "tallybrook-desktop",
    GenerateSecret: false,
    ExplicitAuthFlows: ["ALLOW_USER_PASSWORD_AUTH", "ALLOW_REFRESH_TOKEN_AUTH"],
    EnableTokenRevocation: true,
    AccessTokenValidity: options.accessTokenSeconds,
    IdTokenValidity: 60,
    RefreshTokenValidity: 30,
    TokenValidityUnits: { AccessToken: "seconds", IdToken: "minutes", RefreshToken: "days" },
  });
  const record = { userPoolId: UserPool.Id, clientId: UserPoolClient.ClientId };
  fs.writeFileSync(recordFile, JSON.stringify(record, null, 2) + "\n");
  return record;
}

async function control(req, res, { codes, faults }) {
  if (req.method !== "POST") return sendJson(res, 405, { message: "POST only" });
  let body;
  try {
    const text = (await readBody(req)).toString("utf8");
    body = text.length === 0 ? {} : JSON.parse(text);
  } catch {
    return sendJson(res, 400, { message: "the body is not JSON" });
  }
  switch (req.url) {
    case "/_launcher/code": {
      const found = codes.lookup(body.email ?? "");
      return found ? sendJson(res, 200, found) : sendJson(res, 404, { code: null });
    }
    case "/_launcher/fault": {
      if (typeof body.operation !== "string" || body.operation === "") {
        return sendJson(res, 400, { message: "operation is required" });
      }
      const fault = { operation: body.operation };
      if (body.delayMs !== undefined) fault.delayMs = Number(body.delayMs);
      if (body.status !== undefined) {
        fault.status = Number(body.status);
        fault.contentType = body.contentType;
        if (typeof body.body === "string") {
          fault.body = body.body;
        } else if (body.type !== undefined || body.message !== undefined) {
          fault.body = JSON.stringify({ __type: body.type, message: body.message });
        }
      }
      faults.add(fault);
      return sendJson(res, 200, {});
    }
    default:
      return sendJson(res, 404, { message: `no control call ${req.url}` });
  }
}

main().catch((error) => {
  process.stderr.write(`launch.js: ${error && error.stack ? error.stack : error}\n`);
  process.exit(1);
});
