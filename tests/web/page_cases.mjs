// The page's tests, run in each browser: what the canvas shows is compared
// pixel for pixel with screenshots of the native tarn on the same drive.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {after, before, describe, test} from "node:test";

import {
  bootLog, canvasBox, canvasDifference, differingPixels, enlarged, idleCpu, kBootTimeoutMs, launchBrowser, makeSite,
  nativeShots, openPage, pageDownload, pageState, plainScreenshot, sampleDrive, serve, site, temporaryFolder, waitForState,
} from "./support.mjs";

// The native run reaches the desktop after about 9.4 s of virtual time, so
// waiting 200 ticks (11 s) starts every script step on the desktop. The
// title strip of the window starts at (50, 50).
const kOnDesktop = "wait 200\n";
const kDragScript = kOnDesktop + `move 120 59
press left
wait 2
move 300 200
wait 2
release left
wait 2
shot dragged.png
key F6
wait 5
shot beos.png
key F7
wait 5
shot redmond.png
key F5
wait 5
shot macos.png
`;

const pause = (ms = 150) => new Promise((resolve) => setTimeout(resolve, ms));

// An embedding page with two instances side by side, each with a drive of
// its own.
const kEmbedPage = `<!doctype html>
<html><head><meta charset="utf-8"><title>two</title></head>
<body style="margin: 0; display: flex">
<div id="left"></div><div id="right"></div>
<script type="module">
import {mountTarn} from "./tarn.mjs";
window.left = await mountTarn(document.getElementById("left"), {scale: 1, persist: "left"});
window.right = await mountTarn(document.getElementById("right"), {scale: 1, persist: "right", theme: "redmond"});
</script>
</body></html>
`;

// A page with one instance, for the API's refusals.
const kApiPage = `<!doctype html>
<html><head><meta charset="utf-8"><title>api</title></head>
<body style="margin: 0"><div id="pc"></div>
<script type="module">
import {mountTarn} from "./tarn.mjs";
window.mountTarn = mountTarn;
window.tarn = await mountTarn(document.getElementById("pc"), {scale: 1, persist: "api"});
</script>
</body></html>
`;

// What an API call gives: its value, or the name and message of its error.
async function outcome(page, code) {
  return page.evaluate(async (source) => {
    try {
      // eslint-disable-next-line no-eval
      return {value: (await eval(source)) ?? null};
    } catch (error) {
      return {name: error.name, message: error.message};
    }
  }, code);
}

async function blobFile(page, expression, file) {
  const bytes = await page.evaluate(async (code) => {
    // eslint-disable-next-line no-eval
    const blob = await eval(code);
    return [...new Uint8Array(await blob.arrayBuffer())];
  }, expression);
  fs.writeFileSync(file, Buffer.from(bytes));
  return file;
}

async function waitForStatus(page, pattern, timeout) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById("status").textContent),
                             {timeout, polling: 50}, pattern.source);
  return pageState(page);
}

// The drive panel, opened at a folder ("" the top).
async function openFolder(page, folder) {
  await page.evaluate(() => {
    document.getElementById("drive-panel").open = true;
  });
  await page.waitForSelector("#drive ul");
  while (await page.$eval("#drive .where", (where) => where.textContent) !== "C:\\") {
    await page.click("#drive li button[aria-label='Up one folder']");
  }
  for (const name of folder ? folder.split("/") : []) {
    const selector = `#drive li button[aria-label='Open folder ${name}/']`;
    await page.waitForSelector(selector);
    await page.click(selector);
  }
  await page.waitForFunction((wanted) => document.querySelector("#drive .where").textContent === wanted,
                             {polling: 50, timeout: 10000}, "C:\\" + folder.replace(/\//g, "\\"));
}

async function panelNames(page) {
  return page.$$eval("#drive li", (rows) => rows.map((row) => row.querySelector(".name")?.textContent ??
                                                             row.querySelector("button").textContent));
}

async function storedFile(page, database, key) {
  return page.evaluate((name, wanted) => new Promise((resolve, reject) => {
    const open = indexedDB.open(name);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction("entries").objectStore("entries").get(wanted);
      get.onsuccess = () => {
        resolve(get.result?.bytes ? [...get.result.bytes] : null);
        open.result.close();
      };
    };
  }), database, key);
}

export function pageTests(kind) {
  const chromium = kind === "chromium";
  // Each lane runs its tests one after the other in a browser of its own
  // (a browser shows one page in front); the lanes run side by side.

  const lane = (title, body) => describe(title, {concurrency: false}, () => {
    let own;
    before(async () => {
      own = await launchBrowser(kind);
    });
    after(async () => {
      await own?.close();
    });
    body(() => own);
  });
  let server;
  let native;
  const shots = temporaryFolder(`shots-${kind}`);
  const downloads = temporaryFolder(`downloads-${kind}`);
  const shotPath = (name) => path.join(shots, name);

  before(async () => {
    server = await serve(makeSite({"bad-script.txt": "wait 5\njump 10 20\n", "embed.html": kEmbedPage, "api.html": kApiPage}));
    native = {
      desktop: path.join(nativeShots(), "desktop.png"),
      beosDesktop: path.join(nativeShots({theme: "beos"}), "desktop.png"),
      drag: nativeShots({script: kDragScript}),
      redmondDrag: nativeShots({script: kDragScript, theme: "redmond"}),
      beosByKey: path.join(nativeShots({script: kOnDesktop + "key F6\nwait 5\nshot beos.png\n"}), "beos.png"),
    };
  });

  after(() => {
    server?.stop();
  });

  describe(`the page in ${kind}`, {concurrency: true}, () => {
    lane("the picture, the end and the scale", (browser) => {
    describe("the desktop at 1:1", () => {
      let page;
      let statuses;

      before(async () => {
        page = await openPage(browser, server.url + "?scale=1");
        statuses = [];
        await page.exposeFunction("reportStatus", (text) => statuses.push(text));
        await page.evaluate(() => {
          const status = document.getElementById("status");
          new MutationObserver(() => window.reportStatus(status.textContent)).observe(status, {childList: true, characterData: true, subtree: true});
        });
      });

      // The page holds the stored drive that the next tests open.
      after(async () => {
        await page.close();
      });

      test("the boot's first text screen, in the BIOS font, matches tarn --headless", async () => {
        // The welcome line stands alone for the boot's first wait of 38 ticks.
        const welcome = path.join(nativeShots({script: "wait 10\nshot welcome.png\n"}), "welcome.png");
        await page.waitForFunction(() => document.getElementById("log").textContent.includes("Welcome"),
                                   {polling: 20, timeout: 10000});
        assert.equal(await canvasDifference(page, welcome, shotPath("welcome.png"), 1000), 0);
      });

      test("stands at the page's top-left corner and matches tarn --headless", async () => {
        const reached = await waitForState(page, "desktop");
        assert.equal(reached.state, "desktop", reached.text);
        const box = await canvasBox(page);
        assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, 640, 480]);
        assert.equal(await canvasDifference(page, native.desktop, shotPath("desktop.png")), 0);
        assert.equal(await page.title(), "Tarn — desktop");
      });

      test("the boot log is on the page, with the internet test passed by the page's server", async () => {
        const log = await bootLog(page);
        // The status showed the boot's steps as the log wrote them.
        assert.ok(statuses.includes("Booting: Testing internet configuration"), statuses.join(" | "));
        assert.match(log, /Welcome to Tarn 2\.0/);
        assert.match(log, /Testing internet configuration\n  ok/);
      });

      test("the window follows a drag of its title with real mouse events", async () => {
        // As the script does it: a pause after each step, the move in one jump
        // (where the cursor was drawn during the drag shows in what it leaves).
        await page.mouse.move(120, 59);
        await pause();
        await page.mouse.down();
        await pause();
        await page.mouse.move(300, 200);
        await pause();
        await page.mouse.up();
        assert.equal(await canvasDifference(page, path.join(native.drag, "dragged.png"), shotPath("dragged.png")), 0);
      });

      for (const [key, theme] of [["F6", "beos"], ["F7", "redmond"]]) {
        test(`${key} switches to the ${theme} theme`, async () => {
          await page.keyboard.press(key);
          assert.equal(await canvasDifference(page, path.join(native.drag, `${theme}.png`), shotPath(`${theme}.png`)), 0);
        });
      }

      test("the F5 button switches back to macos, and the screenshot button downloads the picture", async (context) => {
        await page.click("button[data-key=F5]");
        const macos = path.join(native.drag, "macos.png");
        assert.equal(await canvasDifference(page, macos, shotPath("macos.png")), 0);
        await page.click("#shot");
        const shot = await pageDownload(page, "tarn-0001.png", downloads);
        assert.equal(differingPixels(macos, shot), 0);
        // Compressed: its 640 × 480 one-byte pixels alone are 307,200 bytes
        // stored; the desktop's few colours deflate to well under a sixteenth.
        const size = fs.statSync(shot).size;
        context.diagnostic(`the screenshot has ${size} bytes`);
        assert.ok(size < (640 * 480) / 16, `the screenshot has ${size} bytes`);
        // The same paletted picture as the native screenshot: 8-bit colour map.
        assert.match(execFileSync("identify", ["-format", "%r %z", shot], {encoding: "utf8"}), /PseudoClass.* 8/);
      });

      test("no script error on the page", () => {
        assert.deepEqual(page.errors, []);
      });
    });

    describe("the end and a way back", () => {
      test("Escape ends the program; the page says so, disables what cannot act, and Restart boots again",
           async () => {
             const page = await openPage(browser, server.url, {width: 1024, height: 768});
             assert.equal((await waitForState(page, "desktop")).state, "desktop");
             await page.keyboard.press("Escape");
             const ended = await waitForState(page, "ended", 15000);
             assert.equal(ended.text, "The program has ended. Restart (or Enter) boots it again from your drive.");
             assert.equal(await page.title(), "Tarn — ended");
             const disabled = await page.$$eval("#dock button", (buttons) =>
               Object.fromEntries(buttons.map((button) => [button.id || button.dataset.key || button.textContent, button.disabled])));
             assert.equal(disabled.restart, false);
             assert.equal(disabled.F6, true);
             assert.equal(disabled.shot, false);
             await page.click("#restart");
             assert.equal((await waitForState(page, "booting", 15000)).state, "booting");
             assert.equal((await waitForState(page, "desktop")).state, "desktop");
             assert.equal(await canvasDifference(page, native.desktop, shotPath("restarted.png")), 0);
             // Enter after the end boots again as well.
             await page.keyboard.press("Escape");
             await waitForState(page, "ended", 15000);
             await page.keyboard.press("Enter");
             assert.equal((await waitForState(page, "booting", 15000)).state, "booting");
             assert.deepEqual(page.errors, []);
             await page.close();
           });
    });

    describe("the scale", () => {
      test("the largest whole scale in device pixels, the controls costing no scale step", async () => {
        const page = await openPage(browser, server.url, {width: 1920, height: 960});
        await page.waitForFunction(() => document.querySelector(".tarn-screen")?.style.width, {polling: 50});
        await waitForState(page, "booting", 30000);
        // The text boot, 640 × 400, at scale 2 like the desktop after it.
        let box = await canvasBox(page);
        assert.deepEqual([box.pixels, box.width, box.height], [[640, 400], 1280, 800]);
        await waitForState(page, "desktop");
        box = await canvasBox(page);
        assert.deepEqual([box.pixels, box.width, box.height], [[640, 480], 1280, 960]);
        // The controls go beside the picture.
        const dock = await page.$eval("#dock", (dock) => dock.getBoundingClientRect().toJSON());
        assert.ok(dock.left >= box.x + box.width && dock.width >= 300, JSON.stringify(dock));

        await page.setViewport({width: 1366, height: 657, deviceScaleFactor: 1});
        await page.waitForFunction(() => document.querySelector(".tarn-screen").style.width === "640px", {polling: 50});
        assert.equal(await canvasDifference(page, native.desktop, shotPath("scale-1366.png")), 0);

        await page.close();
      });

      // Fractional ratios: the largest whole number of device pixels a pixel
      // is a fractional number of CSS pixels (853.33 for 640 pixels at 2 each
      // and ratio 1.5), which the canvas must cover exactly.
      // Each size leaves the picture clear of the controls (Chromium's window
      // has some 85 CSS pixels less of height inside).
      for (const [ratio, chromiumWindow] of [[1.25, [1280, 960]], [1.5, [1280, 960]], [1.75, [1280, 800]]]) {
        test(`at ${ratio} device pixels a CSS pixel, each pixel a whole number of device pixels`, async () => {
          const own = chromium ? await launchBrowser(kind, {pixelRatio: ratio, windowSize: chromiumWindow}) : null;
          try {
            const page = await openPage(own ?? browser, server.url + "?persist=off",
                                        chromium ? null : {width: 1280, height: 800, deviceScaleFactor: ratio});
            await waitForState(page, "desktop");
            assert.equal(await page.evaluate(() => window.devicePixelRatio), ratio);
            const box = await canvasBox(page);
            const factor = Math.round(box.width * ratio / 640);
            assert.ok(factor >= 2 && Math.abs(box.width * ratio - 640 * factor) < 0.05 &&
                      Math.abs(box.height * ratio - 480 * factor) < 0.05, JSON.stringify(box));
            const enlargedDesktop = enlarged(native.desktop, factor, shotPath(`desktop-x${factor}.png`));
            const shot = shotPath(`scale-dpr${ratio}.png`);
            assert.equal(await canvasDifference(page, enlargedDesktop, shot), 0);
            assert.equal(execFileSync("identify", ["-format", "%wx%h", shot], {encoding: "utf8"}), `${640 * factor}x${480 * factor}`);
            await page.close();
          } finally {
            await own?.close();
          }
        });
      }
    });
    });
    lane("loading, the drive and the keyboard", (browser) => {
    describe("loading", () => {
      test("from a file the page says it must be served", async () => {
        const page = await openPage(browser, "file://" + path.join(server.folder, "index.html"));
        const state = await waitForStatus(page, /must be served by a web server: \.\/scripts\/web --serve/, 5000);
        assert.equal(state.state, "error");
        await page.close();
      });

      test("a missing tarn.data is named, with the server's answer", async () => {
        const bare = await serve(makeSite({}, {without: ["tarn.data"]}));
        try {
          const page = await openPage(browser, bare.url);
          const state = await waitForStatus(page, /Cannot load tarn\.data: the web server answered 404/, 5000);
          assert.equal(state.state, "error");
          assert.equal(await page.title(), "Tarn — error");
          await page.close();
        } finally {
          bare.stop();
        }
      });

      test("a revisit downloads no body of the program's files: the server answers 304", async (context) => {
        // A server of its own: nothing of it is in the browser's cache yet.
        const fresh = await serve(makeSite(), {log: true});
        try {
          const page = await openPage(browser, fresh.url + "?persist=off");
          await waitForState(page, "booting", 30000);
          const programFile = /^\/tarn\.(wasm|data|js)$/;
          const sent = () => {
            const program = fresh.requests.filter((request) => programFile.test(request.path));
            fresh.requests.length = 0;
            return Object.fromEntries(program.map((request) => [request.path.slice(1), [request.status, request.bytes]]));
          };
          // The server's lines reach the test a little after its answers, and
          // later still on a busy machine: wait for the lines of as many of the
          // program's files as the visit must have asked for, then a moment
          // for any that follow.
          const asked = async (files) => {
            const start = Date.now();
            const count = () => new Set(fresh.requests.map((request) => request.path).filter((path) => programFile.test(path))).size;
            while (count() < files && Date.now() - start < 20000) await pause(100);
            await pause(1000);
          };
          await asked(3);
          const first = sent();
          await page.goto(fresh.url + "?persist=off&again");
          await waitForState(page, "booting", 30000);
          await asked(1);
          const again = sent();
          context.diagnostic(`[status, body bytes] first visit ${JSON.stringify(first)}, revisit ${JSON.stringify(again)}`);
          assert.deepEqual(first["tarn.wasm"]?.[0], 200, JSON.stringify(first));
          // Asked again (or taken from the browser's memory at once): no body.
          assert.ok(Object.keys(again).length > 0, "nothing asked on the revisit");
          for (const [name, [status, bytes]] of Object.entries(again)) assert.deepEqual([name, status, bytes], [name, 304, 0]);
          await page.close();
        } finally {
          fresh.stop();
        }
      });

      test("from a subfolder of its site: every request answered, the internet test passed", async () => {
        const top = temporaryFolder("top");
        fs.symlinkSync(makeSite(), path.join(top, "tarn"));
        const nested = await serve(top);
        try {
          const page = await (typeof browser === "function" ? browser() : browser).newPage();
          const failed = [];
          page.on("requestfailed", (request) => failed.push(request.url()));
          page.on("response", (response) => {
            if (response.status() >= 400) failed.push(`${response.status()} ${response.url()}`);
          });
          await page.setViewport({width: 1366, height: 657});
          await page.goto(nested.url + "tarn/?persist=off");
          assert.equal((await waitForState(page, "desktop")).state, "desktop");
          assert.match(await bootLog(page), /Testing internet configuration\n  ok/);
          assert.deepEqual(failed, []);
          await page.close();
        } finally {
          nested.stop();
        }
      });

      test("assetBase: the module in one folder, the program's files in another", async () => {
        const top = temporaryFolder("assets");
        fs.symlinkSync(makeSite(), path.join(top, "files"));
        fs.mkdirSync(path.join(top, "app"));
        for (const name of fs.readdirSync(site).filter((name) => name.endsWith(".mjs"))) {
          fs.symlinkSync(path.join(site, name), path.join(top, "app", name));
        }
        fs.writeFileSync(path.join(top, "app/index.html"), `<!doctype html><meta charset="utf-8"><link rel="icon" href="data:,">
<div id="pc"></div>
<script type="module">
import {mountTarn} from "./tarn.mjs";
window.tarn = await mountTarn(document.getElementById("pc"), {scale: 1, persist: false, assetBase: "../files"});
</script>`);
        const split = await serve(top, {log: true});
        try {
          const page = await openPage(browser, split.url + "app/");
          await page.waitForFunction(() => window.tarn, {polling: 50, timeout: 30000});
          await page.evaluate(() => window.tarn.until("desktop"));
          const asked = split.requests.map((request) => `${request.status} ${request.path}`);
          for (const file of ["tarn.js", "tarn.wasm", "tarn.data", "dorn/inet.txt"]) assert.ok(asked.includes(`200 /files/${file}`), asked.join(", "));
          assert.deepEqual(split.requests.filter((request) => request.status >= 400), []);
          assert.deepEqual(page.errors, []);
          await page.close();
        } finally {
          split.stop();
        }
      });

      test("a progress bar over the program's bytes", async () => {
        const page = await openPage(browser, server.url + "?persist=off");
        await waitForState(page, "booting", 30000);
        const progress = await page.$eval("#progress", (bar) => [bar.value, bar.hidden]);
        assert.deepEqual(progress, [1, true]);
        await page.close();
      });
    });

    describe("a drive of one's own", () => {
      test("keeps what the program writes and what the user brings; Reset restores the sample", async () => {
        const page = await openPage(browser, server.url, {width: 1366, height: 657});
        await waitForState(page, "desktop");
        // The boot writes the program index, which the sample drive lacks.
        let index = null;
        for (let tries = 0; tries < 50 && !index; ++tries, await pause(100)) {
          index = await storedFile(page, "tarn-drive:/", "system/idexe.dat");
        }
        assert.ok(index && index.length > 0, "system/idexe.dat is not kept in the browser's storage");

        const ini = path.join(temporaryFolder("ini"), "gfx.ini");
        fs.writeFileSync(ini, fs.readFileSync(path.join(sampleDrive, "system/ini/gfx.ini"), "latin1")
                                .replace(/(theme\r\n)[^\r\n]*/, "$1beos"), "latin1");
        // Several files chosen at once are all copied.
        const readme = path.join(path.dirname(ini), "readme.txt");
        fs.writeFileSync(readme, "mine\r\n");
        await openFolder(page, "system/ini");
        const picker = await page.$("#drive input[type=file]");
        await picker.uploadFile(ini, readme);
        await page.waitForFunction(() => /gfx\.ini, readme\.txt copied/.test(document.querySelector("#drive .message").textContent),
                                   {polling: 50, timeout: 10000});
        assert.deepEqual(await panelNames(page), ["..", "gfx.ini", "readme.txt"]);

        // Dropped files go into the open folder too.
        await page.evaluate(() => {
          const data = new DataTransfer();
          data.items.add(new File(["dropped\r\n"], "notes.txt"));
          document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: data, bubbles: true, cancelable: true}));
        });
        await page.waitForFunction(() => /notes\.txt copied/.test(document.querySelector("#drive .message").textContent),
                                   {polling: 50, timeout: 10000});
        assert.ok((await panelNames(page)).includes("notes.txt"));

        await page.reload();
        assert.equal((await waitForState(page, "desktop")).state, "desktop");
        assert.equal(await canvasDifference(page, native.beosDesktop, shotPath("own-ini.png")), 0);
        await openFolder(page, "system");
        assert.ok((await panelNames(page)).includes("idexe.dat"));

        // The whole drive as a zip: the sample's files and the user's.
        await page.click("#drive button:not([aria-label])::-p-text(Download drive)");
        const zip = await pageDownload(page, "tarn-drive.zip", downloads);
        const unpacked = temporaryFolder("unzip");
        execFileSync("unzip", ["-q", zip, "-d", unpacked]);
        assert.equal(fs.readFileSync(path.join(unpacked, "system/ini/notes.txt"), "latin1"), "dropped\r\n");
        assert.deepEqual(fs.readFileSync(path.join(unpacked, "system/sserif.fon")),
                         fs.readFileSync(path.join(sampleDrive, "system/sserif.fon")));

        // Reset asks first, and Cancel keeps the drive.
        const confirmShown = () => page.$eval("#drive .confirm", (row) => row.offsetParent !== null);
        assert.equal(await confirmShown(), false);
        await page.click("#drive button::-p-text(Reset drive)");
        assert.equal(await confirmShown(), true);
        await page.click("#drive .confirm button::-p-text(Cancel)");
        assert.equal(await confirmShown(), false);
        await openFolder(page, "system/ini");
        assert.deepEqual(await panelNames(page), ["..", "gfx.ini", "notes.txt", "readme.txt"]);
        await page.click("#drive button::-p-text(Reset drive)");
        await page.click("#drive .confirm button::-p-text(Reset)");
        await page.waitForFunction(() => /sample drive again/.test(document.querySelector("#drive .message").textContent),
                                   {polling: 50, timeout: 10000});
        await openFolder(page, "system/ini");
        assert.deepEqual(await panelNames(page), ["..", "gfx.ini"]);
        await page.click("#drive button[aria-label='Download gfx.ini']");
        assert.deepEqual(fs.readFileSync(await pageDownload(page, "gfx.ini", downloads)),
                         fs.readFileSync(path.join(sampleDrive, "system/ini/gfx.ini")));
        assert.deepEqual(page.errors, []);
        await page.close();
      });

      test("a full storage names the file it could not keep; later saves are kept", async () => {
        const page = await (typeof browser === "function" ? browser() : browser).newPage();
        // The browser refuses to store anything over a megabyte, as a full
        // storage does.
        await page.evaluateOnNewDocument(() => {
          const put = IDBObjectStore.prototype.put;
          IDBObjectStore.prototype.put = function (value, key) {
            if (value?.bytes?.length > 1 << 20) throw new DOMException("the quota is used up", "QuotaExceededError");
            return put.call(this, value, key);
          };
        });
        await page.goto(server.url + "?persist=full");
        await waitForState(page, "booting", 30000);
        const big = path.join(temporaryFolder("big"), "big.bin");
        fs.writeFileSync(big, Buffer.alloc(2 << 20, 7));
        await openFolder(page, "");
        await (await page.$("#drive input[type=file]")).uploadFile(big);
        const message = () => page.$eval("#drive .message", (shown) => shown.textContent);
        await page.waitForFunction(() => /storage is full/.test(document.querySelector("#drive .message").textContent),
                                   {polling: 50, timeout: 10000});
        assert.match(await message(), /^big\.bin copied to C:\\; .*storage is full: big\.bin is on the drive until the page is left but not kept/);
        assert.ok((await panelNames(page)).includes("big.bin"));
        // Later saves are kept all the same, and a reload finds them.
        const small = path.join(path.dirname(big), "small.txt");
        fs.writeFileSync(small, "small");
        await (await page.$("#drive input[type=file]")).uploadFile(small);
        await page.waitForFunction(() => /^small\.txt copied/.test(document.querySelector("#drive .message").textContent),
                                   {polling: 50, timeout: 10000});
        assert.equal(await page.$eval("#drive .message", (shown) => shown.classList.contains("error")), false);
        await page.reload();
        await waitForState(page, "booting", 30000);
        await openFolder(page, "");
        const names = await panelNames(page);
        assert.ok(names.includes("small.txt") && !names.includes("big.bin"), names.join(" "));
        await page.close();
      });

      test("two tabs on one drive: the second runs on a copy or takes the drive over, and nothing is lost", async (context) => {
        const url = server.url + "?persist=two-tabs";
        const files = temporaryFolder("tabs");
        const upload = async (page, name) => {
          fs.writeFileSync(path.join(files, name), name);
          await openFolder(page, "");
          await (await page.$("#drive input[type=file]")).uploadFile(path.join(files, name));
          await page.waitForFunction((wanted) => document.querySelector("#drive .message").textContent.startsWith(wanted + " copied"),
                                     {polling: 50, timeout: 10000}, name);
        };
        const stored = async (page, name) => (await storedFile(page, "tarn-drive:two-tabs", name)) !== null;
        const askedTab = async () => {
          const page = await openPage(browser, url, {width: 1366, height: 657});
          const asked = await waitForStatus(page, /^This drive is open in another tab\./, 30000);
          assert.equal(asked.state, "loading");
          assert.ok(await page.$eval("#busy", (row) => row.offsetParent !== null));
          return page;
        };

        const first = await openPage(browser, url, {width: 1366, height: 657});
        await waitForState(first, "booting", 30000);
        await upload(first, "first.txt");

        const copy = await askedTab();
        await copy.click("#use-copy");
        await waitForState(copy, "booting", 30000);
        await openFolder(copy, "");
        assert.ok((await panelNames(copy)).includes("first.txt"));
        await upload(copy, "copy.txt");
        assert.equal(await stored(copy, "copy.txt"), false);
        // The first tab still keeps what it writes.
        await upload(first, "second.txt");
        assert.equal(await stored(first, "second.txt"), true);

        const taker = await askedTab();
        await taker.click("#take-over");
        await waitForState(taker, "booting", 30000);
        await first.waitForFunction(() => /^Another tab took this drive over/.test(document.querySelector("#drive .message").textContent),
                                    {polling: 50, timeout: 10000});
        await openFolder(taker, "");
        const names = await panelNames(taker);
        context.diagnostic(`the tab that took the drive over lists: ${names.join(" ")}`);
        assert.ok(names.includes("first.txt") && names.includes("second.txt") && !names.includes("copy.txt"), names.join(" "));
        // The first tab no longer writes; the one that took it over does.
        await upload(first, "late.txt");
        await upload(taker, "taker.txt");
        assert.deepEqual([await stored(taker, "late.txt"), await stored(taker, "taker.txt")], [false, true]);
        for (const page of [first, copy, taker]) {
          assert.deepEqual(page.errors, []);
          await page.close();
        }
      });

      test("the editor saves a text file in the PC's character set with its DOS line ends", async () => {
        const page = await openPage(browser, server.url + "?persist=editor", {width: 1366, height: 657});
        await waitForState(page, "booting", 30000);
        await openFolder(page, "system/ini");
        await page.click("#drive button[aria-label='Edit gfx.ini']");
        await page.$eval("#drive textarea", (area) => {
          area.value = area.value.replace(/macos/, "redmond") + "grüße\n";
        });
        await page.click("#drive button::-p-text(Save)");
        await page.waitForFunction(() => /gfx\.ini saved/.test(document.querySelector("#drive .message").textContent),
                                   {polling: 50, timeout: 10000});
        await page.click("#drive button[aria-label='Download gfx.ini']");
        const saved = fs.readFileSync(await pageDownload(page, "gfx.ini", downloads));
        const expected = fs.readFileSync(path.join(sampleDrive, "system/ini/gfx.ini"), "latin1").replace("macos", "redmond");
        assert.deepEqual(saved, Buffer.concat([Buffer.from(expected, "latin1"), Buffer.from([0x67, 0x72, 0x81, 0xe1, 0x65, 13, 10])]));
        // A character the PC does not have is refused, and nothing is saved.
        await page.click("#drive button[aria-label='Edit gfx.ini']");
        await page.$eval("#drive textarea", (area) => {
          area.value += "€";
        });
        await page.click("#drive button::-p-text(Save)");
        await page.waitForFunction(() => /"€" is not in the PC's character set/.test(document.querySelector("#drive .message").textContent),
                                   {polling: 50, timeout: 10000});
        await page.close();
      });
    });

    describe("keyboard and assistive use", () => {
      test("Tab goes to the program, Ctrl+Alt gives the keyboard back, and Tab then walks the controls", async () => {
        const page = await openPage(browser, server.url + "?persist=off", {width: 1366, height: 657});
        await waitForState(page, "booting", 30000);
        const focused = () => page.evaluate(() => {
          const element = document.activeElement;
          return {tag: element.tagName, id: element.id, text: element.textContent,
                  outline: getComputedStyle(element).outlineStyle, label: element.getAttribute("aria-label")};
        });
        assert.equal((await focused()).tag, "CANVAS");
        assert.match((await focused()).label, /Ctrl\+Alt/);
        await page.keyboard.press("Tab");
        assert.equal((await focused()).tag, "CANVAS");
        await page.keyboard.down("Control");
        await page.keyboard.down("Alt");
        await page.keyboard.up("Alt");
        await page.keyboard.up("Control");
        const first = await focused();
        assert.equal(first.tag, "BUTTON");
        await page.keyboard.press("Tab");
        const second = await focused();
        assert.equal(second.tag, "BUTTON");
        assert.notEqual(second.text, first.text);
        assert.notEqual(second.outline, "none");
        assert.equal(await page.$eval("#status", (status) => status.getAttribute("aria-live")), "polite");
        assert.match(await page.$eval("#help", (help) => help.textContent), /Drag the window.*F5, F6 and F7.*Escape/s);
        await page.close();
      });
    });

    });
    lane("embedding and query options", (browser) => {
    describe("embedding", () => {
      test("two instances through tarn.mjs, each with its own keys, screen and drive", async () => {
        const page = await openPage(browser, server.url + "embed.html", {width: 1300, height: 500});
        await page.waitForFunction(() => window.left && window.right, {polling: 50, timeout: 30000});
        await page.evaluate(() => Promise.all([window.left.until("desktop"), window.right.until("desktop")]));
        assert.equal(await page.evaluate(() => window.left.state), "desktop");

        assert.equal(await page.evaluate(() => window.left.key("F6")), true);
        await pause(500);
        const left = await blobFile(page, "window.left.screenshot()", shotPath("embed-left.png"));
        assert.equal(differingPixels(native.beosByKey, left), 0);

        // A drag with pauses, as the script does it.
        for (const [x, y, buttons] of [[120, 59, 0], [120, 59, 1], [300, 200, 1], [300, 200, 0]]) {
          await page.evaluate((...values) => window.right.pointer(...values), x, y, buttons);
          await pause();
        }
        const right = await blobFile(page, "window.right.screenshot()", shotPath("embed-right.png"));
        assert.equal(differingPixels(path.join(native.redmondDrag, "dragged.png"), right), 0);

        await page.evaluate(() => window.left.drive.writeFile("notes.txt", new TextEncoder().encode("left")));
        assert.ok(await page.evaluate(async () => (await window.left.drive.list("")).includes("notes.txt")));
        assert.ok(!await page.evaluate(async () => (await window.right.drive.list("")).includes("notes.txt")));
        assert.deepEqual(await page.evaluate(async () => [...await window.left.drive.readFile("NOTES.TXT")]),
                         [...Buffer.from("left")]);
        await assert.rejects(page.evaluate(() => window.left.key("Hyper")), /no key "Hyper"/);

        const ended = page.evaluate(() => new Promise((resolve) => window.left.on("end", resolve)));
        await page.evaluate(() => window.left.key("Escape"));
        assert.deepEqual(await ended, {status: 0, message: ""});
        assert.deepEqual(await page.evaluate(() => [window.left.state, window.right.state]), ["ended", "desktop"]);
        await page.evaluate(() => window.left.restart());
        await page.evaluate(() => window.left.until("desktop"));
        const again = await blobFile(page, "window.left.screenshot()", shotPath("embed-restarted.png"));
        assert.equal(differingPixels(native.desktop, again), 0);
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    });

    describe("the API", () => {
      test("refuses wrong calls, naming the argument", async () => {
        const page = await openPage(browser, server.url + "api.html");
        await page.waitForFunction(() => window.tarn, {polling: 50, timeout: 30000});
        await page.evaluate(() => window.tarn.until("desktop"));
        const pc = "document.getElementById('pc')";
        const cases = [
          {call: "tarn.drive.writeFile('w.bin', 42)", name: "TypeError", message: /^bytes must be a Uint8Array, an ArrayBuffer or a string, not 42$/},
          {call: "tarn.setSpeed('fast')", name: "RangeError", message: /^speed is "real", "max" or a factor from 0\.1 to 1000, not "fast"$/},
          {call: "tarn.drive.writeFile('w.bin', {a: 1})", name: "TypeError", message: /^bytes must be .*, not an object \(Object\)$/},
          {call: "tarn.drive.writeFile('w.bin', undefined)", name: "TypeError", message: /^bytes must be .*, not undefined$/},
          {call: "tarn.drive.writeFile('w.bin', null)", name: "TypeError", message: /^bytes must be .*, not null$/},
          {call: "tarn.drive.writeFile(7, 'x')", name: "TypeError", message: /^path must be a string, not 7$/},
          {call: "tarn.drive.readFile('../x')", name: "Error", message: /"\.\.\/x" is not a path on the drive/},
          {call: "tarn.pointer(NaN, 10)", name: "TypeError", message: /^x must be a finite number, not NaN$/},
          {call: "tarn.pointer(10, 'x')", name: "TypeError", message: /^y must be a finite number, not "x"$/},
          {call: "tarn.pointer(10, 10, 9)", name: "RangeError", message: /^buttons is a whole number from 0 to 7/},
          {call: "tarn.key(5)", name: "TypeError", message: /^the key name must be a string, not 5$/},
          {call: "tarn.key('Hyper')", name: "RangeError", message: /^no key "Hyper" \(.*F5.*, or a character\)$/},
          {call: "tarn.until('done')", name: "RangeError", message: /^no state "done" \(loading, booting, desktop, ended, error, destroyed\)$/},
          {call: "tarn.on('click', () => {})", name: "TypeError", message: /^the event kind "click" is unknown \(state, mode, end, progress, log, leave, drive, busy\)$/},
          {call: "tarn.on('state', 5)", name: "TypeError", message: /^the handler must be a function, not 5$/},
          {call: `mountTarn(${pc}, {persists: false})`, name: "TypeError", message: /^the option "persists" is unknown \(scale, theme, script, drive, persist/},
          {call: `mountTarn(${pc}, {scale: 2.5})`, name: "RangeError", message: /^scale is "fit" or a whole number from 1 to 8, not 2\.5$/},
          {call: `mountTarn(${pc}, {speed: "fast"})`, name: "RangeError", message: /^speed is "real", "max" or a factor from 0\.1 to 1000, not "fast"$/},
          {call: `mountTarn(${pc}, {persist: ""})`, name: "TypeError", message: /^persist must be a name or false, not ""$/},
          {call: `mountTarn(${pc}, "fit")`, name: "TypeError", message: /^options must be an object, not "fit"$/},
          {call: "mountTarn('#pc')", name: "TypeError", message: /^mountTarn needs an element to put the screen in, not "#pc"$/},
        ];
        for (const {call, name, message} of cases) {
          const result = await outcome(page, call);
          assert.equal(result.name, name, `${call}: ${JSON.stringify(result)}`);
          assert.match(result.message, message, call);
        }
        // Right calls still work.
        assert.deepEqual(await outcome(page, "tarn.drive.writeFile('w.bin', new Uint8Array([1, 2]).buffer)"), {value: null});
        assert.deepEqual(await outcome(page, "tarn.drive.readFile('W.BIN').then((bytes) => [...bytes])"), {value: [1, 2]});
        assert.deepEqual(await outcome(page, "tarn.pointer(10.7, 20.2)"), {value: true});
        assert.deepEqual(page.errors, []);
        await page.close();
      });

      test("destroy() settles what is pending, refuses what comes after, and resolves once the drive is written", async () => {
        const page = await openPage(browser, server.url + "api.html");
        await page.waitForFunction(() => window.tarn, {polling: 50, timeout: 30000});
        await page.evaluate(() => window.tarn.until("desktop"));
        const settled = await page.evaluate(async () => {
          const tarn = window.tarn;
          const states = [];
          tarn.on("state", (state) => states.push(state));
          const pending = tarn.until("ended").then(() => "resolved", (error) => error.message);
          // A file the program wrote just now is taken along.
          tarn.module.FS.writeFile("/drive/late.txt", "late");
          await tarn.destroy();
          return {pending: await pending, states, state: tarn.state, canvas: document.querySelectorAll("canvas").length};
        });
        assert.deepEqual(settled, {pending: "this tarn is destroyed", states: ["destroyed"], state: "destroyed", canvas: 0});
        for (const call of ["tarn.key('F6')", "tarn.pointer(1, 1)", "tarn.screenshot()", "tarn.drive.list()",
                            "tarn.drive.writeFile('x', 'x')", "tarn.setSpeed('max')", "tarn.restart()", "tarn.until('desktop')", "tarn.stopCapture()"]) {
          assert.deepEqual(await outcome(page, call), {name: "Error", message: "this tarn is destroyed"}, call);
        }
        assert.deepEqual(await outcome(page, "tarn.until('destroyed')"), {value: null});
        assert.deepEqual(await storedFile(page, "tarn-drive:api", "late.txt"), [...Buffer.from("late")]);
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    });

    describe("fast forward", () => {
      test("the button hurries the boot's timed waits to the same desktop, and gives the real pace back", async () => {
        const page = await openPage(browser, server.url + "?scale=1&persist=off");
        await waitForState(page, "booting");
        const booting = Date.now();
        await page.click("#fast");
        assert.equal(await page.$eval("#fast", (button) => button.getAttribute("aria-pressed")), "true");
        // At the real pace the boot's waits alone take 9.4 s from here.
        await waitForState(page, "desktop", 30000);
        const bootMs = Date.now() - booting;
        assert.ok(bootMs < 9000, `the desktop came ${bootMs} ms after booting, no sooner than the real pace allows`);
        assert.equal(await canvasDifference(page, native.desktop, shotPath("fast.png")), 0);
        await page.click("#fast");
        assert.equal(await page.$eval("#fast", (button) => button.getAttribute("aria-pressed")), "false");
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    });

    describe("a script URL", () => {
      test("plays to its end: its screenshot is downloaded, on the theme the query chose", async () => {
        // A site without the internet test's document: the test fails, the boot
        // goes on.
        const bare = await serve(makeSite({"script.txt": kOnDesktop + "shot start.png\n"}, {withInternet: false}));
        try {
          const page = await openPage(browser, bare.url + "?scale=1&theme=redmond&script=script.txt&persist=off");
          const ended = await waitForState(page, "ended", kBootTimeoutMs);
          assert.match(ended.text, /^The program has ended\./);
          assert.match(await bootLog(page), /Testing internet configuration\n  error/);
          const shot = await pageDownload(page, "start.png", downloads);
          const expected = path.join(nativeShots({script: kOnDesktop + "shot start.png\n", theme: "redmond"}), "start.png");
          assert.equal(differingPixels(expected, shot), 0);
          await page.close();
        } finally {
          bare.stop();
        }
      });
    });

    describe("every tarn script of the tree", () => {
      // Each script, played in the page as by tarn --headless, gives every one
      // of its shots pixel for pixel as tarn does; at full speed, since the
      // pace of virtual time changes no screen.
      const root = path.resolve(site, "../..");
      const scripts = ["docs/screenshots.script", ...fs.readdirSync(path.join(root, "fuzz/corpus/script"))
        .filter((name) => name.endsWith(".script")).map((name) => `fuzz/corpus/script/${name}`)];
      for (const script of scripts) {
        test(`${script} gives tarn's shots`, async () => {
          const text = fs.readFileSync(path.join(root, script), "utf8");
          const names = [...text.matchAll(/\bshot (\S+\.png)/g)].map((match) => match[1]);
          assert.ok(names.length > 0, `${script} takes no shot`);
          // Without the internet test's document, as the native run has none.
          const bare = await serve(makeSite({"script.txt": text}, {withInternet: false}));
          try {
            const page = await openPage(browser, bare.url + "?scale=1&speed=max&script=script.txt&persist=off");
            await waitForState(page, "ended", kBootTimeoutMs);
            const expected = nativeShots({script: text});
            for (const name of names) {
              assert.equal(differingPixels(path.join(expected, name), await pageDownload(page, name, downloads)), 0,
                           `${script}: ${name}`);
            }
            await page.close();
          } finally {
            bare.stop();
          }
        });
      }
    });

    describe("recording and capture", () => {
      test("Record gives a script that replays natively to the page's screen; Capture GIF an animated GIF of it",
           async () => {
             const page = await openPage(browser, server.url + "?scale=1&persist=off");
             await waitForState(page, "desktop");
             await page.click("#record");
             await page.click("#capture");
             await page.keyboard.press("F6");
             await pause(300);
             await page.mouse.move(120, 59);
             await pause();
             await page.mouse.down();
             await pause();
             await page.mouse.move(250, 150);
             await pause();
             await page.mouse.up();
             await pause();
             await page.click("#capture");
             await page.click("#record");
             await page.click("#shot");
             const shot = await pageDownload(page, "tarn-0001.png", downloads);
             const recorded = fs.readFileSync(await pageDownload(page, "tarn-session.script", downloads), "utf8");
             assert.match(recorded, /key F6/);
             assert.match(recorded, /press left/);
             // The recorded script, played from the boot, ends on the same screen.
             const replayed = nativeShots({script: recorded + "wait 2\nshot replayed.png\n"});
             assert.equal(differingPixels(path.join(replayed, "replayed.png"), shot), 0);

             const gif = await pageDownload(page, "tarn-capture.gif", downloads);
             assert.equal(fs.readFileSync(gif).subarray(0, 6).toString("latin1"), "GIF89a");
             const frames = execFileSync("identify", [gif], {encoding: "utf8"}).trim().split("\n").length;
             assert.ok(frames > 1, `${frames} frames`);
             const last = path.join(temporaryFolder("gif"), "last.png");
             execFileSync("convert", [gif, "-coalesce", "-delete", "0--2", "+repage", last]);
             assert.equal(differingPixels(last, shot), 0);
             await page.close();
           });
    });

    describe("the README's drag, and a drag without waits", () => {
      // Pointer commands take effect at mouse polls, one a poll, in the page
      // as natively: both drags move the window to the same place.
      const cases = [
        {name: "readme", steps: "move 100 60\npress left\nmove 200 160\nrelease left\n"},
        {name: "steps", steps: "move 100 60\npress left\nmove 150 110\nmove 200 160\nrelease left\n"},
      ];
      for (const {name, steps} of cases) {
        test(`${name}: the page's shot is the native one`, async () => {
          const script = kOnDesktop + "key F6\n" + steps + `wait 2\nshot ${name}.png\n`;
          const site = await serve(makeSite({"drag.txt": script}, {withInternet: false}));
          try {
            const page = await openPage(browser, site.url + "?scale=1&script=drag.txt&persist=off");
            await waitForState(page, "ended", kBootTimeoutMs);
            const shot = await pageDownload(page, `${name}.png`, downloads);
            const expected = path.join(nativeShots({script}), `${name}.png`);
            const still = path.join(nativeShots({script: kOnDesktop + "key F6\nwait 2\nshot still.png\n"}), "still.png");
            assert.equal(differingPixels(expected, shot), 0);
            assert.ok(differingPixels(still, shot) > 10000, "the window moved");
            await page.close();
          } finally {
            site.stop();
          }
        });
      }
    });

    describe("bad query options", () => {
      const cases = [
        {query: "?scale=0", message: /^\?scale takes a whole number from 1 to 8, not "0"\.$/},
        {query: "?scale=2.5", message: /^\?scale takes a whole number/},
        {query: "?speed=fast", message: /^\?speed takes real, max or a factor from 0\.1 to 1000, not "fast"\.$/},
        {query: "?theme=amiga", message: /^There is no theme "amiga": macos, beos or redmond\.$/},
        {query: "?script=missing.txt", message: /^Cannot load the script missing\.txt: the web server answered 404\.$/},
        {query: "?script=bad-script.txt", message: /script line 2: unknown command "jump"/},
        {query: "?drive=bad-script.txt", message: /^The drive bad-script\.txt is not a zip file the page can read/},
      ];
      for (const {query, message} of cases) {
        test(`${query} is refused with a clear error`, async () => {
          const page = await openPage(browser, server.url + query + "&persist=off");
          const state = await waitForState(page, "error", 30000);
          assert.equal(state.state, "error");
          assert.match(state.text, message);
          await page.close();
        });
      }
    });

    });
    if (!chromium) return;
    lane("a phone, virtual time, the idle desktop and a full storage", (browser) => {
    describe("a phone", () => {
      test("fits the width, drags the window by touch and has the keys on screen", async () => {
        const page = await openPage(browser, server.url + "?persist=off",
                                    {width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
        await waitForState(page, "desktop");
        const widths = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
        assert.deepEqual(widths, [390, 390]);
        const box = await canvasBox(page);
        assert.equal(Math.round(box.width), 390);
        // Touch places are whole CSS pixels here: the drag goes between two of
        // them, and the native run drags between the screen pixels they fall on.
        const pixel = (x, y) => [Math.floor((x - box.x) * 640 / box.width), Math.floor((y - box.y) * 480 / box.height)];
        const [from, to] = [[73, Math.ceil(box.y) + 36], [183, Math.ceil(box.y) + 122]];
        await page.touchscreen.touchStart(...from);
        await pause();
        await page.touchscreen.touchMove(...to);
        await pause();
        await page.touchscreen.touchEnd();
        await pause();
        const script = kOnDesktop + `move ${pixel(...from).join(" ")}\npress left\nwait 2\nmove ${pixel(...to).join(" ")}\n` +
                       "wait 2\nrelease left\nwait 2\nshot dragged.png\nkey F6\nwait 5\nshot beos.png\n";
        const expected = nativeShots({script});
        await page.tap("#shot");
        assert.equal(differingPixels(path.join(expected, "dragged.png"), await pageDownload(page, "tarn-0001.png", downloads)), 0);
        assert.ok(await page.$eval("button[data-key=Escape]", (button) => button.offsetParent !== null));
        await page.tap("button[data-key=F6]");
        await pause(500);
        await page.tap("#shot");
        assert.equal(differingPixels(path.join(expected, "beos.png"), await pageDownload(page, "tarn-0002.png", downloads)), 0);
        await page.close();
      });
    });

    describe("a plain headless screenshot", () => {
      test("under virtual time shows the desktop, as tarn --headless does", async () => {
        const file = await plainScreenshot(server.url + "?scale=1&persist=off", shotPath("plain.png"), {width: 640, height: 480});
        assert.equal(differingPixels(native.desktop, file), 0);
      });
    });

    describe("an idle desktop", () => {
      test("costs under 5 % of a core (the renderer's CPU time)", async () => {
        // A browser of its own, so that no other page's work is counted. An
        // idle desktop measures 0.8 to 1.2 % of a core, more on a busy
        // machine; a tab that ran the program without waiting for the next
        // event or tick would take the whole core.
        const own = await launchBrowser(kind);
        try {
          const page = await openPage(own, server.url + "?persist=off", {width: 1366, height: 657});
          await waitForState(page, "desktop");
          const share = await idleCpu(own, 6);
          assert.ok(share < 0.05, `an idle desktop costs ${(100 * share).toFixed(2)} % of a core`);
        } finally {
          await own.close();
        }
      });
    });

    });
  });
}

