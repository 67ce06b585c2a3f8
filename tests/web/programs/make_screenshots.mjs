// Makes docs/library.md's pictures of the first program (not a test): its
// page in Chromium (docs/web-first-program.png), the page's own shot of the
// message box (docs/web-first-program-shot.png) and the native program's
// shot of the same script (docs/first_program-native.png). Needs
// ./scripts/web --test to have built the consumers.
// usage: node programs/make_screenshots.mjs   (in tests/web)
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {fileURLToPath} from "node:url";

import {
  copyDrive, launchBrowser, makeSite, nativeBuild, openPage, pageDownload, serve, temporaryFolder, waitForState,
} from "../support.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
const docs = path.join(root, "docs");
const site = path.join(root, "build-web/consumers/installed/first_program-page");
const script = "wait 2\nshot box.png\nkey Enter\n";

const native = temporaryFolder("native");
fs.writeFileSync(path.join(native, "box.txt"), script);
execFileSync(path.join(nativeBuild, "examples/first_program"), [copyDrive(), path.join(native, "box.txt")],
             {cwd: native, stdio: "ignore"});
fs.copyFileSync(path.join(native, "box.png"), path.join(docs, "first_program-native.png"));

const server = await serve(makeSite({"box.txt": script}, {from: site}));
const browser = await launchBrowser();
try {
  const shown = await openPage(browser, server.url + "?persist=off", {width: 1366, height: 657});
  await waitForState(shown, "desktop");
  await shown.screenshot({path: path.join(docs, "web-first-program.png")});
  const played = await openPage(browser, server.url + "?persist=off&script=box.txt");
  await waitForState(played, "ended");
  // Stored as ImageMagick compresses it: the same pixels in fewer bytes.
  execFileSync("convert", [await pageDownload(played, "box.png", temporaryFolder("page")),
                           "-define", "png:compression-level=9", path.join(docs, "web-first-program-shot.png")]);
} finally {
  await browser.close();
  server.stop();
}
