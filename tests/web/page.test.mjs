// The web page in a real headless Chromium: what the canvas shows is compared
// pixel for pixel with screenshots of the native tarn on the same drive.
import assert from "node:assert/strict";
import path from "node:path";
import {after, before, describe, test} from "node:test";

import {
  bootLog, canvasDifference, differingPixels, kBootTimeoutMs, launchBrowser, makeSite, nativeShots, openPage,
  plainScreenshot, serve, temporaryFolder, waitForDownload, waitForState,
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

let browser;
let server;
let nativeDesktop;
const shots = temporaryFolder("shots");

before(async () => {
  browser = await launchBrowser();
  server = await serve(makeSite({"bad-script.txt": "wait 5\njump 10 20\n"}));
  nativeDesktop = path.join(nativeShots(), "desktop.png");
});

after(async () => {
  await browser?.close();
  server?.stop();
});

describe("the desktop at 1:1", () => {
  let page;
  let expected;

  before(async () => {
    expected = nativeShots({script: kDragScript});
    page = await openPage(browser, server.url + "?scale=1");
  });

  test("the boot's first text screen, in the BIOS font, matches tarn --headless", async () => {
    // The welcome line stands alone for the boot's first wait of 38 ticks.
    const welcome = path.join(nativeShots({script: "wait 10\nshot welcome.png\n"}), "welcome.png");
    await page.waitForFunction(() => document.getElementById("log").textContent.includes("Welcome"),
                               {polling: 20, timeout: 10000});
    assert.equal(await canvasDifference(page, welcome, path.join(shots, "welcome.png"), 1000), 0);
  });

  test("stands at the page's top-left corner and matches tarn --headless", async () => {
    const reached = await waitForState(page, "desktop");
    assert.equal(reached.state, "desktop", reached.text);
    const box = await page.$eval("#screen", (canvas) => canvas.getBoundingClientRect().toJSON());
    assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, 640, 480]);
    assert.equal(await canvasDifference(page, nativeDesktop, path.join(shots, "desktop.png")), 0);
  });

  test("the boot log is on the page, with the internet test passed by the page's server", async () => {
    const log = await bootLog(page);
    assert.match(log, /Welcome to Tarn 2\.0/);
    assert.match(log, /Testing internet configuration\n  ok/);
  });

  test("the window follows a drag of its title with real mouse events", async () => {
    // As the script does it: a pause after each step, the move in one jump
    // (where the cursor was drawn during the drag shows in what it leaves).
    const pause = () => new Promise((resolve) => setTimeout(resolve, 150));
    await page.mouse.move(120, 59);
    await pause();
    await page.mouse.down();
    await pause();
    await page.mouse.move(300, 200);
    await pause();
    await page.mouse.up();
    const dragged = path.join(expected, "dragged.png");
    assert.equal(await canvasDifference(page, dragged, path.join(shots, "dragged.png")), 0);
  });

  for (const [key, theme] of [["F6", "beos"], ["F7", "redmond"]]) {
    test(`${key} switches to the ${theme} theme`, async () => {
      await page.keyboard.press(key);
      const wanted = path.join(expected, `${theme}.png`);
      assert.equal(await canvasDifference(page, wanted, path.join(shots, `${theme}.png`)), 0);
    });
  }

  test("the F5 button switches back to macos, and the screenshot button downloads the canvas", async () => {
    await page.click("button[data-key=F5]");
    const macos = path.join(expected, "macos.png");
    assert.equal(await canvasDifference(page, macos, path.join(shots, "macos.png")), 0);
    const downloads = temporaryFolder("downloads");
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior", {behavior: "allow", downloadPath: downloads});
    await page.click("#shot");
    assert.equal(differingPixels(macos, await waitForDownload(downloads, "tarn-0001.png")), 0);
  });

  test("no script error on the page", () => {
    assert.deepEqual(page.errors, []);
  });
});

describe("a plain headless screenshot", () => {
  test("under virtual time shows the desktop, as tarn --headless does", () => {
    const file = plainScreenshot(server.url + "?scale=1", path.join(shots, "plain.png"), {width: 640, height: 480});
    assert.equal(differingPixels(nativeDesktop, file), 0);
  });
});

describe("the page at its own scale", () => {
  test("fits the desktop at a whole-number scale, and Escape ends the program and the page says so",
       async () => {
         const page = await openPage(browser, server.url, {width: 1400, height: 1100});
         assert.equal((await waitForState(page, "desktop")).state, "desktop");
         const size = await page.$eval("#screen", (canvas) => [canvas.width, canvas.height,
                                                             canvas.clientWidth, canvas.clientHeight]);
         assert.deepEqual(size, [640, 480, 1280, 960]);
         await page.keyboard.press("Escape");
         const ended = await waitForState(page, "ended", 5000);
         assert.equal(ended.state, "ended");
         assert.equal(ended.text, "The program has ended.");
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
      const page = await openPage(browser, bare.url + "?scale=1&theme=redmond&script=script.txt");
      const downloads = temporaryFolder("downloads");
      const session = await page.createCDPSession();
      await session.send("Browser.setDownloadBehavior", {behavior: "allow", downloadPath: downloads});
      const ended = await waitForState(page, "ended", kBootTimeoutMs);
      assert.equal(ended.text, "The program has ended.");
      assert.match(await bootLog(page), /Testing internet configuration\n  error/);
      const shot = await waitForDownload(downloads, "start.png");
      const native = path.join(nativeShots({script: kOnDesktop + "shot start.png\n", theme: "redmond"}), "start.png");
      assert.equal(differingPixels(native, shot), 0);
      await page.close();
    } finally {
      bare.stop();
    }
  });
});

describe("the README's drag, and a drag without waits", () => {
  // Pointer commands take effect at mouse polls, one a poll, in the page as
  // natively: both drags move the window to the same place.
  const cases = [
    {name: "readme", steps: "move 100 60\npress left\nmove 200 160\nrelease left\n"},
    {name: "steps", steps: "move 100 60\npress left\nmove 150 110\nmove 200 160\nrelease left\n"},
  ];
  for (const {name, steps} of cases) {
    test(`${name}: the page's shot is the native one`, async () => {
      const script = kOnDesktop + "key F6\n" + steps + `wait 2\nshot ${name}.png\n`;
      const site = await serve(makeSite({"drag.txt": script}, {withInternet: false}));
      try {
        const page = await openPage(browser, site.url + "?scale=1&script=drag.txt");
        const downloads = temporaryFolder("downloads");
        const session = await page.createCDPSession();
        await session.send("Browser.setDownloadBehavior", {behavior: "allow", downloadPath: downloads});
        await waitForState(page, "ended", kBootTimeoutMs);
        const shot = await waitForDownload(downloads, `${name}.png`);
        const native = path.join(nativeShots({script}), `${name}.png`);
        const still = path.join(nativeShots({script: kOnDesktop + "key F6\nwait 2\nshot still.png\n"}), "still.png");
        assert.equal(differingPixels(native, shot), 0);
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
    {query: "?scale=0", message: /\?scale takes a whole number from 1 to 8, not "0"/},
    {query: "?scale=2.5", message: /\?scale takes a whole number/},
    {query: "?theme=amiga", message: /unknown theme "amiga" \(macos, beos or redmond\)/},
    {query: "?script=missing.txt", message: /cannot load the script missing\.txt \(HTTP 404\)/},
    {query: "?script=bad-script.txt", message: /script line 2: unknown command "jump"/},
  ];
  for (const {query, message} of cases) {
    test(`${query} is refused with a clear error`, async () => {
      const page = await openPage(browser, server.url + query);
      const state = await waitForState(page, "error", 15000);
      assert.equal(state.state, "error");
      assert.match(state.text, message);
      await page.close();
    });
  }
});
