// A screen test in the page: plays the test's script in a program's site
// (rarido_add_web_page) in headless Chromium and compares every shot with its
// golden picture, as the native run does (RARIDO_SCREEN_TEST_* in the
// environment: SCRIPT, EXPECT, SHOTS, STRICT, UPDATE, MAX_DIFF_PIXELS), with
// the script's masks. The JUnit file and the HTML report are the native run's.
// Needs puppeteer-core (found from the working folder or NODE_PATH), the
// browser at CHROMIUM and ImageMagick's compare.
//   node RaridoPageScreenTest.mjs SITE
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import {createRequire} from "node:module";
import os from "node:os";
import path from "node:path";

const kTimeoutMs = 120000;
const kTypes = {".html": "text/html", ".mjs": "text/javascript", ".js": "text/javascript", ".wasm": "application/wasm",
                ".json": "application/json", ".css": "text/css"};

function fail(message) {
  console.error(message);
  process.exit(1);
}

const site = process.argv[2];
const env = process.env;
const script = env.RARIDO_SCREEN_TEST_SCRIPT;
const expect = env.RARIDO_SCREEN_TEST_EXPECT;
const shots = env.RARIDO_SCREEN_TEST_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), "rarido-page-shots-"));
const strict = env.RARIDO_SCREEN_TEST_STRICT === "1";
const update = env.RARIDO_SCREEN_TEST_UPDATE === "1" || env.RARIDO_UPDATE_GOLDENS === "1";
const maxDiff = Number(env.RARIDO_SCREEN_TEST_MAX_DIFF_PIXELS || 0);
if (!site || !fs.existsSync(path.join(site, "tarn.mjs"))) fail(`no program's site in ${site}`);
if (!script || !expect) fail("RARIDO_SCREEN_TEST_SCRIPT and RARIDO_SCREEN_TEST_EXPECT name the script and the goldens");
if (!fs.existsSync(expect)) fail(`the golden folder ${expect} does not exist`);
if (env.RARIDO_SCREEN_TEST_JUNIT || env.RARIDO_SCREEN_TEST_REPORT) {
  console.log("JUNIT and REPORT are written by the native run; the page's run writes neither");
}
const scriptText = fs.readFileSync(script, "utf8");
// Each shot with the masks in force for it (mask X1 Y1 X2 Y2, corners
// inclusive; unmask drops them), as the native run reads them.
const shotMasks = new Map();
let masks = [];
for (const line of scriptText.split(/\r?\n/)) {
  const [command, ...words] = line.trim().split(/\s+/);
  if (/^mask$/i.test(command) && words.length === 4) masks = [...masks, words.map(Number)];
  if (/^unmask$/i.test(command)) masks = [];
  if (/^shot$/i.test(command) && words.length === 1) shotMasks.set(words[0], masks);
}
const shotNames = [...shotMasks.keys()];
fs.mkdirSync(shots, {recursive: true});

let puppeteer;
try {
  const require = createRequire(path.join(process.cwd(), "package.json"));
  puppeteer = (await import(require.resolve("puppeteer-core"))).default;
} catch {
  fail("the page's screen test needs puppeteer-core: npm install puppeteer-core, or NODE_PATH naming its node_modules");
}

// The site's files, and the script beside them.
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
  const file = path.resolve(site, name);
  if (name === "rarido-screen-test.txt") {
    response.writeHead(200, {"Content-Type": "text/plain"}).end(scriptText);
  } else if (file.startsWith(path.resolve(site) + path.sep) && fs.existsSync(file) && fs.statSync(file).isFile()) {
    response.writeHead(200, {"Content-Type": kTypes[path.extname(file)] ?? "application/octet-stream"});
    fs.createReadStream(file).pipe(response);
  } else {
    response.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const url = `http://127.0.0.1:${server.address().port}/?persist=off&scale=1&script=rarido-screen-test.txt`;

const args = ["--disable-gpu", "--no-first-run", "--disable-background-timer-throttling"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "rarido-page-profile-"));
const browser = await puppeteer.launch({executablePath: env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
                                        userDataDir: profile});
let status = 0;
try {
  const page = await browser.newPage();
  // The page offers each shot as a download: a link to a blob.
  await page.evaluateOnNewDocument(() => {
    window.screenTestShots = {};
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (this.download && this.href.startsWith("blob:")) {
        const name = this.download;
        fetch(this.href).then((r) => r.arrayBuffer()).then((bytes) => {
          window.screenTestShots[name] = [...new Uint8Array(bytes)];
        });
      }
      return click.call(this);
    };
  });
  await page.goto(url);
  await page.waitForFunction((names) => {
    const state = document.getElementById("status")?.dataset.state;
    return state === "error" || (state === "ended" && names.every((name) => name in window.screenTestShots));
  }, {timeout: kTimeoutMs, polling: 50}, shotNames);
  const {state, text} = await page.$eval("#status", (line) => ({state: line.dataset.state, text: line.textContent}));
  if (state === "error") throw new Error(`the page: ${text}`);
  if (/status \d/.test(text)) {
    console.error(`the page: ${text}`);
    status = 1;
  }

  let same = 0, differ = 0, added = 0;
  for (const name of shotNames) {
    const bytes = await page.evaluate((wanted) => window.screenTestShots[wanted], name);
    const base = name.replace(/\.png$/i, "");
    const actual = path.join(shots, name);
    fs.writeFileSync(actual, Buffer.from(bytes));
    const golden = path.join(expect, name);
    if (!fs.existsSync(golden)) {
      ++added;
      fs.copyFileSync(actual, update ? golden : path.join(shots, base + ".new.png"));
      const where = update ? "written to " + golden : "the shot is " + base + ".new.png";
      console.log(`${name}: no golden picture; ${where}`);
      if (strict && !update) status = 1;
      continue;
    }
    const diffFile = path.join(shots, base + ".diff.png");
    // Masked regions are painted alike in both pictures, so they never differ.
    const draws = shotMasks.get(name).flatMap(([x1, y1, x2, y2]) => ["-draw", `rectangle ${x1},${y1} ${x2},${y2}`]);
    const painted = [];
    const [compared, against] = [["golden", golden], ["actual", actual]].map(([kind, file]) => {
      if (draws.length === 0) return file;
      const copy = path.join(shots, `${base}.masked-${kind}.png`);
      execFileSync("convert", [file, "-fill", "#FF00FF", ...draws, copy]);
      painted.push(copy);
      return copy;
    });
    let pixels;
    try {
      pixels = Number(execFileSync("compare", ["-metric", "AE", compared, against, diffFile],
                                   {encoding: "utf8", stdio: ["ignore", "pipe", "pipe"]}));
    } catch (error) {
      pixels = Number(String(error.stderr).trim().split(/\s/)[0]);
      if (error.status !== 1 || !Number.isFinite(pixels)) throw new Error(`${name}: cannot compare: ${error.stderr}`);
    } finally {
      for (const copy of painted) fs.rmSync(copy, {force: true});
    }
    if (pixels <= maxDiff) {
      ++same;
      fs.rmSync(diffFile, {force: true});
      continue;
    }
    ++differ;
    console.log(`${name}: ${pixels} pixels differ (${base}.diff.png in ${shots})`);
    if (update) {
      fs.copyFileSync(actual, golden);
    } else {
      fs.copyFileSync(actual, path.join(shots, base + ".actual.png"));
      status = 1;
    }
  }
  console.log(`screens: ${same} same, ${differ} differ, ${added} new`);
} catch (error) {
  console.error(error.message);
  status = 1;
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
process.exit(status);
