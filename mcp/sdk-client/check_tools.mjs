// Drives `quillmere-cli mcp` with the official MCP TypeScript SDK client, as an assistant
// would: initialize, list the tools, compile each input schema with the SDK's validator and
// call every tool with good and bad arguments.
//   node check_tools.mjs QUILLMERE_CLI (--sample | --profile)
// --profile runs against a fresh profile folder holding one imported message. Exit code 77
// means the SDK is not installed (scripts/bootstrap.sh installs it); with CI=true that is a
// failure instead.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const [cliArg, mode] = process.argv.slice(2);
if (!cliArg || !["--sample", "--profile"].includes(mode)) {
  console.error("usage: node check_tools.mjs QUILLMERE_CLI (--sample | --profile)");
  process.exit(2);
}
const cli = path.resolve(cliArg);

let sdk;
try {
  sdk = {
    ...(await import("@modelcontextprotocol/sdk/client/index.js")),
    ...(await import("@modelcontextprotocol/sdk/client/stdio.js")),
    ...(await import("@modelcontextprotocol/sdk/validation/ajv")),
    ...(await import("@modelcontextprotocol/sdk/types.js")),
  };
} catch (error) {
  console.error(`the MCP SDK is missing (run scripts/bootstrap.sh): ${error.message}`);
  process.exit(process.env.CI === "true" ? 1 : 77);
}

const kToolNames = [
  "list_commands", "run_command", "list_folders", "list_messages", "read_message",
  "select", "search", "status", "parity",
];

// A fresh profile folder with one message in its Inbox, imported as a user would.
function makeProfile(scratch) {
  const profile = path.join(scratch, "profile");
  const eml = path.join(scratch, "figures.eml");
  fs.writeFileSync(eml, [
    "From: Dana Reyes <dana@example.net>",
    "To: Me <me@example.org>",
    "Subject: Quarterly figures",
    "Date: Thu, 08 Oct 2026 09:15:00 +0000",
    "Message-ID: <figures-1@example.net>",
    "MIME-Version: 1.0",
    "Content-Type: text/plain; charset=utf-8",
    "",
    "The quarterly figures are attached below. Grüße, Dana",
    "",
  ].join("\r\n"));
  execFileSync(cli, ["import-eml", "--profile", profile, "--folder", "Inbox", eml],
               { stdio: ["ignore", "ignore", "inherit"] });
  return profile;
}

// The tool's JSON answer, or its error text; fails when isError does not match.
async function call(client, name, args, wantError) {
  const result = await client.callTool({ name, arguments: args });
  assert.equal(result.content.length, 1, `${name}: one content block`);
  assert.equal(result.content[0].type, "text", `${name}: a text block`);
  const text = result.content[0].text;
  assert.equal(result.isError === true, wantError,
               `${name} ${JSON.stringify(args)} gave ${result.isError ? "an error" : "a value"}: ${text}`);
  return wantError ? text : JSON.parse(text);
}

async function check(client) {
  assert.equal(client.getServerVersion().name, "quillmere");
  assert.ok(client.getServerCapabilities().tools, "tools capability");

  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((t) => t.name), kToolNames);
  const ajv = new sdk.AjvJsonSchemaValidator();
  const schemas = new Map();
  for (const tool of tools) {
    assert.equal(tool.inputSchema.type, "object", tool.name);
    assert.equal(typeof tool.description, "string", tool.name);
    assert.equal(typeof tool.annotations.readOnlyHint, "boolean", tool.name);
    schemas.set(tool.name, ajv.getValidator(tool.inputSchema));  // throws on a bad schema
  }
  // Running any command may send mail, write files or reach servers: it must say so.
  const runCommand = tools.find((t) => t.name === "run_command");
  assert.equal(runCommand.annotations.openWorldHint, true);
  assert.equal(runCommand.annotations.destructiveHint, true);

  const good = async (name, args) => {
    const verdict = schemas.get(name)(args);
    assert.ok(verdict.valid, `${name} schema refuses ${JSON.stringify(args)}: ${verdict.errorMessage}`);
    return call(client, name, args, false);
  };

  // Good arguments, each answer checked for what a caller relies on.
  const all = await good("list_folders", { all: true });
  assert.equal(all.count, all.folders.length);
  const inbox = all.folders.find((f) => f.path.toLowerCase().endsWith("inbox"));
  assert.ok(inbox, "an Inbox among the folders");
  const pane = await good("list_folders", {});
  assert.ok(Array.isArray(pane.rows));

  const page = await good("list_messages", { folder: "Inbox", limit: 2 });
  assert.equal(page.folder, inbox.id);
  assert.ok(page.rows.length <= 2 && page.rows.length >= 1);
  assert.ok(page.items >= 1 && page.total_rows >= page.items);
  const first = page.rows.find((r) => r.type === "item") ??
                (await good("list_messages", { limit: 1000 })).rows.find((r) => r.type === "item");
  assert.ok(first, "a message row");
  const byId = await good("list_messages", { folder: inbox.id, offset: page.total_rows });
  assert.deepEqual(byId.rows, []);
  assert.equal(byId.next_offset, null);

  const read = await good("read_message", { id: first.id, max_chars: 5 });
  assert.equal(read.id, first.id);
  assert.equal(typeof read.header, "object");
  assert.ok([...read.body].length <= 5);
  const whole = await good("read_message", { id: first.id });
  assert.equal(whole.truncated, false);

  const selection = await good("select", { folder: "inbox", item: first.id });
  assert.ok(JSON.stringify(selection).includes(String(first.id)), JSON.stringify(selection));

  const word = first.subject.split(/\s+/).find((w) => w.length > 2) ?? first.subject;
  const found = await good("search", { query: word, limit: 5 });
  assert.ok(found.items >= 1, `search for ${word}`);
  assert.ok(found.rows.length <= 5);
  const cleared = await good("search", { query: "  " });
  assert.ok(cleared.total_rows >= found.total_rows);

  const commands = await good("list_commands", { filter: "SELECTFOLDER" });
  assert.ok(commands.commands.some((c) => c.id === "nav.selectFolder"));
  assert.equal(commands.count, commands.commands.length);
  const enabled = await good("list_commands", { enabled_only: true });
  assert.ok(enabled.commands.every((c) => c.enabled === true));

  const ran = await good("run_command", { id: "nav.selectFolder", params: { folder: inbox.id } });
  assert.equal(ran.command, "nav.selectFolder");
  const status = await good("status", {});
  assert.equal(status.folder, inbox.id);
  const parity = await good("parity", {});
  assert.equal(typeof parity, "object");

  // Bad arguments: the tool's error text, and whether the schema already refuses them.
  const bad = [
    ["list_commands", { enabled_only: "yes" }, true, "`enabled_only` must be true or false"],
    ["run_command", {}, true, "`id` (string) is required"],
    ["run_command", { id: "mail.nothingLikeThis" }, false, /^mail\.nothingLikeThis: /],
    ["run_command", { id: "nav.selectFolder", params: [] }, true, "`params` must be an object"],
    ["list_folders", { all: 1 }, true, "`all` must be true or false"],
    ["list_messages", { offset: -1 }, true, "`offset` must be a non-negative integer"],
    ["list_messages", { limit: 2.5 }, true, "`limit` must be a non-negative integer"],
    ["list_messages", { folder: "No Such Folder" }, false, /^no folder named `No Such Folder`/],
    ["read_message", {}, true, "`id` (integer) is required"],
    ["read_message", { id: 987654321 }, false, "no message with id 987654321"],
    ["select", {}, false, "give `folder`, `item` or both"],
    ["select", { item: "1" }, true, "`item` must be a non-negative integer"],
    ["search", {}, true, "`query` (string) is required"],
    ["status", { extra: true }, true, null],
  ];
  for (const [name, args, schemaRefuses, want] of bad) {
    const verdict = schemas.get(name)(args);
    assert.equal(!verdict.valid, schemaRefuses, `${name} schema on ${JSON.stringify(args)}`);
    if (want === null) continue;  // the server ignores members it does not read
    const text = await call(client, name, args, true);
    if (want instanceof RegExp) assert.match(text, want);
    else assert.equal(text, want);
  }

  await assert.rejects(client.callTool({ name: "no_such_tool", arguments: {} }),
                       (error) => error instanceof sdk.McpError && error.code === -32602);
  // The server keeps serving after all of that.
  assert.equal((await good("status", {})).folder, inbox.id);
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "qm-mcp-sdk-"));
let failed = false;
try {
  const args = mode === "--profile" ? ["mcp", "--profile", makeProfile(scratch)] : ["mcp", "--sample"];
  const transport = new sdk.StdioClientTransport({ command: cli, args, stderr: "pipe", cwd: scratch });
  let announced = "";
  transport.stderr?.on("data", (chunk) => { announced += chunk; });
  const client = new sdk.Client({ name: "quillmere-tests", version: "1.0.0" });
  await client.connect(transport);
  try {
    await check(client);
  } finally {
    await client.close();
  }
  // Lines of the diagnostics log (a machine without a keyring gets a warning) may come first.
  assert.match(announced, /^(\[[^\n]*\n)*quillmere-cli mcp: serving headless: (sample mailbox \(in memory\)|profile .*) on stdio\n/);
  console.log(`ok: ${mode}`);
} catch (error) {
  failed = true;
  console.error(error);
} finally {
  fs.rmSync(scratch, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
