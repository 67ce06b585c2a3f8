// Programs on the library in their own pages (rarido_add_web_page), in
// Chromium and Firefox ESR: the first program of docs/library.md as two
// projects outside the tree build it (on the package installed in an
// Emscripten prefix, and with the tree as a subfolder), and the forms demo
// of examples/, each against the native program on the same drive and input.
import assert from "node:assert/strict";
import {execFileSync, spawn} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {after, before, describe, test} from "node:test";

import {
  canvasBox, canvasDifference, copyDrive, differingPixels, launchBrowser, makeSite, nativeBuild, openPage,
  pageDownload, temporaryFolder, waitForState,
} from "./support.mjs";

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const webBuild = process.env.TARN_WEB_BUILD ?? path.join(root, "build-web");
const kPages = {
  installed: path.join(webBuild, "consumers/installed/first_program-page"),
  subproject: path.join(webBuild, "consumers/subproject/first_program-page"),
  formsDemo: path.join(webBuild, "examples/forms_demo-page"),
};

// The message box of the first program, then "JA": the program returns.
const kBoxScript = "wait 2\nshot box.png\nkey Enter\n";
// The forms demo's form, and its picture button (client (20, 70), screen
// (142, 173)) clicked.
const kFormScript = "wait 2\nshot form.png\nclick 160 190\nwait 2\nshot picture_box.png\n" +
                    "key Enter\nwait 2\nkey Escape\nwait 2\nkey Enter\nwait 5\n";
const kButton = {x: 160, y: 190};

// Runs a native example headless with the script in a fresh folder, which
// gets its shots.
function nativeRun(program, args) {
  const shots = temporaryFolder(`native-${program}`);
  execFileSync(path.join(nativeBuild, "examples", program), args(shots), {cwd: shots, stdio: "ignore"});
  return shots;
}

// Serves a folder as any static server does (Python's, with no settings of
// ours); resolves to {url, stop}.
function serveStatic(folder) {
  const server = spawn("python3", ["-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", folder, "0"],
                       {stdio: ["ignore", "pipe", "ignore"]});
  return new Promise((resolve, reject) => {
    let output = "";
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`the static server ended with status ${code}`)));
    server.stdout.on("data", (chunk) => {
      output += chunk;
      const found = output.match(/port (\d+)/);
      if (found) resolve({url: `http://127.0.0.1:${found[1]}/`, stop: () => server.kill()});
    });
  });
}

function writeScript(text) {
  const file = path.join(temporaryFolder("script"), "script.txt");
  fs.writeFileSync(file, text);
  return file;
}

describe("a program's site as an npm package", () => {
  // npm pack of each program's site: named after its title, the embedding
  // module as its entry, the program's own files in it (its script too, when
  // it has one), under the licence the project gives (none given: UNLICENSED).
  const cases = [
    {site: kPages.installed, name: "first-program", version: "0.0.0", license: "UNLICENSED", own: []},
    {site: kPages.subproject, name: "first-program", version: "0.0.0", license: "UNLICENSED", own: ["script.txt"]},
    {site: kPages.formsDemo, name: "rarido-forms-demo", version: "1.0.0", license: "MIT", own: []},
  ];
  for (const {site, name, version, license, own} of cases) {
    test(`${path.relative(webBuild, site)} packs as ${name}`, () => {
      const [packed] = JSON.parse(execFileSync("npm", ["pack", site, "--dry-run", "--json"],
                                               {cwd: temporaryFolder("pack"), encoding: "utf8"}));
      assert.equal(packed.name, name);
      assert.equal(packed.version, version);
      const files = packed.files.map((file) => file.path);
      for (const file of ["package.json", "tarn.mjs", "tarn.d.ts", "program.mjs", "tarn.js", "tarn.wasm", "tarn.data", ...own]) {
        assert.ok(files.includes(file), `${file} is not in the package: ${files.join(" ")}`);
      }
      const manifest = JSON.parse(fs.readFileSync(path.join(site, "package.json"), "utf8"));
      assert.deepEqual(manifest.exports["."], {types: "./tarn.d.ts", default: "./tarn.mjs"});
      assert.match(manifest.description, /as an ES module that puts its screen into a page$/);
      assert.equal(manifest.license, license);
    });
  }
});

function programTests(kind) {
  describe(`programs' pages in ${kind}`, {concurrency: false}, () => {
    let browser;
    const servers = [];
    let native;
    const downloads = temporaryFolder(`program-downloads-${kind}`);

    before(async () => {
      native = {
        box: path.join(nativeRun("first_program", () => [copyDrive(), writeScript(kBoxScript)]), "box.png"),
        form: nativeRun("forms_demo", (shots) => ["--drive", copyDrive(), "--script", writeScript(kFormScript),
                                                  "--shots", shots]),
      };
      browser = await launchBrowser(kind);
    });

    after(async () => {
      await browser?.close();
      for (const server of servers) server.stop();
    });

    const open = async (page, query) => {
      const server = await serveStatic(makeSite({"box.txt": kBoxScript}, {from: kPages[page]}));
      servers.push(server);
      return openPage(browser, server.url + query);
    };

    // The subproject's page plays the script it was built with, the other
    // the one its address names.
    for (const [consumer, query] of [["installed", "&script=box.txt"], ["subproject", ""]]) {
      test(`the first program built by the ${consumer} consumer shows the native message box and ends as natively`,
           async () => {
        const page = await open(consumer, "?scale=1&persist=off" + query);
        const state = await waitForState(page, "ended");
        assert.deepEqual(page.errors, []);
        assert.equal(state.state, "ended", state.text);
        assert.doesNotMatch(state.text, /status/, "the program ended with status 0");
        assert.equal(await page.title(), "First program — ended");
        const shot = await pageDownload(page, "box.png", temporaryFolder(`${consumer}-${kind}`));
        assert.equal(differingPixels(native.box, shot), 0);
        await page.close();
      });
    }

    test("the forms demo's page answers a click on its picture button as natively", async () => {
      const page = await open("formsDemo", "?scale=1&persist=off");
      assert.equal((await waitForState(page, "desktop")).state, "desktop");
      const form = path.join(native.form, "form.png");
      assert.equal(await canvasDifference(page, form, path.join(downloads, "form.png")), 0);
      const box = await canvasBox(page);
      await page.mouse.click(box.x + kButton.x, box.y + kButton.y);
      const pictureBox = path.join(native.form, "picture_box.png");
      assert.equal(await canvasDifference(page, pictureBox, path.join(downloads, "picture_box.png")), 0);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  });
}

// The installed package's runner of screen tests in a page
// (rarido_add_screen_test in a browser build), on the installed consumer's
// site with the examples' committed goldens.
describe("a screen test in the page", {concurrency: true}, () => {
  const runner = path.join(webBuild, "consumers/prefix/lib/cmake/Rarido/RaridoPageScreenTest.mjs");
  const goldens = path.join(root, "examples/goldens");
  const cases = [
    {title: "passes on its golden", golden: "first_program/box.png", status: 0,
     output: /screens: 1 same, 0 differ, 0 new/},
    {title: "fails on another picture and leaves the shot and the difference", golden: "forms_demo/form.png", status: 1,
     output: /box\.png: \d+ pixels differ/, files: ["box.actual.png", "box.diff.png"]},
    {title: "passes without a golden, writing the shot as new", golden: null, status: 0,
     output: /screens: 0 same, 0 differ, 1 new/, files: ["box.new.png"]},
    {title: "fails without a golden when strict", golden: null, strict: true, status: 1, output: /1 new/},
  ];
  for (const c of cases) {
    test(c.title, async () => {
      const expect = temporaryFolder("goldens");
      if (c.golden) fs.copyFileSync(path.join(goldens, c.golden), path.join(expect, "box.png"));
      const shots = temporaryFolder("page-shots");
      const env = {...process.env, RARIDO_SCREEN_TEST_SCRIPT: writeScript(kBoxScript),
                   RARIDO_SCREEN_TEST_EXPECT: expect, RARIDO_SCREEN_TEST_SHOTS: shots,
                   RARIDO_SCREEN_TEST_STRICT: c.strict ? "1" : "0"};
      const result = await new Promise((resolve) => {
        // Run here, where puppeteer-core is installed.
        const child = spawn("node", [runner, kPages.installed], {cwd: path.join(root, "tests/web"), env});
        let output = "";
        child.stdout.on("data", (chunk) => { output += chunk; });
        child.stderr.on("data", (chunk) => { output += chunk; });
        child.on("exit", (status) => resolve({status, output}));
      });
      assert.equal(result.status, c.status, result.output);
      assert.match(result.output, c.output);
      for (const file of c.files ?? []) assert.ok(fs.existsSync(path.join(shots, file)), file);
    });
  }
});

programTests("chromium");
programTests("firefox");
