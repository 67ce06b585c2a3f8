// The npm package of the web build (npm pack of the site) in a site of its
// own that installs it: a TypeScript consumer checked by tsc, a Vite build
// and the Vite development server, and a webpack 5 build, each reaching the
// desktop in Chromium.
import assert from "node:assert/strict";
import {execFileSync, spawn} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {fileURLToPath} from "node:url";
import {after, before, describe, test} from "node:test";

import {kBootTimeoutMs, launchBrowser, openPage, serve, site, temporaryFolder} from "./support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const consumerSource = path.join(here, "consumer");

function run(command, args, cwd) {
  return execFileSync(command, args, {cwd, encoding: "utf8", stdio: ["ignore", "pipe", "pipe"]});
}

async function reachesDesktop(browser, url) {
  const page = await openPage(browser, url);
  await page.waitForFunction(() => ["desktop", "error"].includes(document.body.dataset.state),
                             {timeout: kBootTimeoutMs, polling: 100});
  const reached = await page.evaluate(() => [document.body.dataset.state, document.body.dataset.message ?? ""]);
  assert.deepEqual(page.errors, []);
  await page.close();
  return reached;
}

describe("the npm package", {concurrency: false}, () => {
  let packed;
  let consumer;
  let browser;

  before(async () => {
    const destination = temporaryFolder("pack");
    [packed] = JSON.parse(run("npm", ["pack", site, "--json", "--pack-destination", destination], here));
    packed.tarball = path.join(destination, packed.filename);
    // The consumer's own copy, so that its installs and builds stay out of the tree.
    consumer = path.join(temporaryFolder("consumer"), "site");
    fs.cpSync(consumerSource, consumer, {recursive: true, filter: (file) => !/node_modules|dist/.test(path.basename(file))});
    run("npm", ["ci", "--no-audit", "--no-fund", "--loglevel=error"], consumer);
    run("npm", ["install", "--no-save", "--no-audit", "--no-fund", "--loglevel=error", packed.tarball], consumer);
    browser = await launchBrowser("chromium");
  });

  after(async () => {
    await browser?.close();
  });

  test("npm pack gives the module, its helpers, its types and the program's files", (context) => {
    const files = packed.files.map((file) => file.path).sort();
    context.diagnostic(`${packed.filename}: ${packed.size} bytes packed, ${packed.unpackedSize} unpacked; ${files.join(" ")}`);
    for (const name of ["package.json", "tarn.mjs", "tarn.d.ts", "loader.mjs", "drive_store.mjs", "zip.mjs", "png.mjs",
                        "program.mjs", "tarn.js", "tarn.wasm", "tarn.data", "tarn-files.json", "dorn/inet.txt"]) {
      assert.ok(files.includes(name), `${name} is not in the package: ${files.join(" ")}`);
    }
    const manifest = JSON.parse(fs.readFileSync(path.join(site, "package.json"), "utf8"));
    assert.deepEqual(manifest.exports["."], {types: "./tarn.d.ts", default: "./tarn.mjs"});
  });

  test("tsc --noEmit accepts the documented calls and refuses wrong ones", () => {
    // check.ts marks each wrong call with @ts-expect-error: a call the types
    // let through fails the check as surely as a right one they refuse.
    run("npx", ["tsc", "--noEmit", "-p", "."], consumer);
  });

  test("a Vite build reaches the desktop", async (context) => {
    context.diagnostic(run("npx", ["vite", "build"], consumer).split("\n").filter((line) => /dist\//.test(line)).join("\n"));
    const server = await serve(path.join(consumer, "dist"));
    try {
      assert.deepEqual(await reachesDesktop(browser, server.url), ["desktop", ""]);
    } finally {
      server.stop();
    }
  });

  test("the Vite development server reaches the desktop", async () => {
    // Vite itself, not through npx, so that the kill below ends it.
    const dev = spawn(path.join(consumer, "node_modules/.bin/vite"), ["--port", "0", "--strictPort", "--host", "127.0.0.1"],
                      {cwd: consumer, stdio: ["ignore", "pipe", "pipe"]});
    try {
      const url = await new Promise((resolve, reject) => {
        let output = "";
        dev.on("exit", (code) => reject(new Error(`vite ended with status ${code}: ${output}`)));
        dev.stdout.on("data", (chunk) => {
          output += chunk;
          // eslint-disable-next-line no-control-regex
          const found = output.replace(/\x1b\[[0-9;]*m/g, "").match(/http:\/\/127\.0\.0\.1:\d+\//);
          if (found) resolve(found[0]);
        });
      });
      assert.deepEqual(await reachesDesktop(browser, url), ["desktop", ""]);
    } finally {
      dev.kill();
    }
  });

  test("a webpack 5 build reaches the desktop", async (context) => {
    const report = run("npx", ["webpack", "--mode", "production"], consumer);
    context.diagnostic(report.split("\n").filter((line) => /compiled|asset /.test(line)).join("\n"));
    assert.match(report, /compiled successfully/);
    const server = await serve(path.join(consumer, "dist-webpack"));
    try {
      assert.deepEqual(await reachesDesktop(browser, server.url), ["desktop", ""]);
    } finally {
      server.stop();
    }
  });
});
