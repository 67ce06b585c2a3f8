// The clean screen in the page, in each browser: the cursor puts back what
// lies under it. Boot, move the pointer, drag the window by its title from
// (100, 60) to (200, 160), switch the theme with the pointer over the
// window's title, move the pointer away; then the menu bar equals that of a
// desktop on which the pointer never moved, the grab point shows the
// background, and the window equals a fresh drawing of it at its place (both
// from tarn --headless).
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import path from "node:path";
import {after, before, describe, test} from "node:test";

import {
  canvasBox, differingPixels, launchBrowser, makeSite, nativeShots, openPage, serve, temporaryFolder, waitForState,
} from "./support.mjs";

const kOnDesktop = "wait 200\n";
const kDrag = "move 100 60\nwait 2\npress left\nwait 1\nmove 200 160\nwait 1\nrelease left\nwait 2\n";
const kAway = "move 600 440\n";
// Where each check looks (width x height + left + top), and where the
// reference shows it.
const kChecks = [
  {what: "the menu bar", region: "640x19+0+0", reference: "still", at: "640x19+0+0"},
  {what: "the grab point", region: "16x16+100+60", reference: "still", at: "16x16+612+292"},
  {what: "the window", region: "352x152+150+150", reference: "fresh", at: "352x152+150+150"},
];

const pause = (ms = 300) => new Promise((resolve) => setTimeout(resolve, ms));

function cut(file, geometry, out) {
  execFileSync("convert", [file, "-crop", geometry, "+repage", `PNG24:${out}`]);
  return out;
}

for (const kind of ["chromium", "firefox"]) {
  describe(`the clean screen in ${kind}`, () => {
    let browser;
    let server;
    let references;
    const work = temporaryFolder(`clean-${kind}`);

    before(async () => {
      browser = await launchBrowser(kind);
      server = await serve(makeSite());
      references = {
        still: path.join(nativeShots({script: kAway + kOnDesktop + "shot still.png\n"}), "still.png"),
        fresh: path.join(nativeShots({script: kOnDesktop + kDrag + kAway + "wait 2\nkey F6\nwait 2\nshot fresh.png\n"}),
                         "fresh.png"),
      };
    });

    after(async () => {
      await browser?.close();
      server?.stop();
    });

    test("after a move, a drag by the title and a theme switch over the window", async () => {
      const page = await openPage(browser, server.url + "?scale=1");
      assert.equal((await waitForState(page, "desktop")).state, "desktop");
      const box = await canvasBox(page);
      assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, 640, 480]);
      // A pause after each step lets the program poll the pointer where it is.
      for (const step of [
        () => page.mouse.move(300, 300), () => page.mouse.move(100, 60), () => page.mouse.down(),
        () => page.mouse.move(200, 160), () => page.mouse.up(), () => page.mouse.move(250, 156),
        () => page.keyboard.press("F6"), () => page.mouse.move(600, 440),
      ]) {
        await step();
        await pause();
      }
      const screen = path.join(work, "screen.png");
      let differing;
      for (const until = Date.now() + 5000; ;) {
        await page.bringToFront();
        await page.screenshot({path: screen});
        differing = kChecks.map(({what, region, reference, at}) => [what, differingPixels(
          cut(screen, region, path.join(work, "part.png")), cut(references[reference], at, path.join(work, "expected.png")))]);
        if (differing.every(([, count]) => count === 0) || Date.now() > until) break;
        await pause(100);
      }
      assert.deepEqual(differing, kChecks.map(({what}) => [what, 0]));
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  });
}
