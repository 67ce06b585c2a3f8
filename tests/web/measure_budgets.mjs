// Measures the page's budgets (not a test): the download size raw and as
// the page's server sends it (gzip), the time from the page's load to the
// desktop, and the CPU an idle desktop tab costs.
// usage: node measure_budgets.mjs [idle seconds, default 20]
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

import {idleCpu, launchBrowser, makeSite, openPage, serve, site, waitForState} from "./support.mjs";

const idleSeconds = Number(process.argv[2] ?? 20);

// What the page loads before the desktop; serve.py compresses all of them.
const files = ["index.html", "page.css", "page.mjs", "tarn.mjs", "loader.mjs", "drive_lock.mjs", "drive_store.mjs", "drive_panel.mjs",
               "zip.mjs", "png.mjs", "cp437.mjs", "tarn-files.json", "tarn.js", "tarn.wasm", "tarn.data"];
let total = 0;
let packed = 0;
const kilobytes = (bytes) => bytes.toLocaleString("en").padStart(10);
for (const name of files) {
  const bytes = fs.readFileSync(path.join(site, name));
  const gzip = zlib.gzipSync(bytes, {level: 9}).length;
  total += bytes.length;
  packed += gzip;
  console.log(`${name.padEnd(16)} ${kilobytes(bytes.length)} bytes, ${kilobytes(gzip)} gzip`);
}
console.log(`${"together".padEnd(16)} ${kilobytes(total)} bytes, ${kilobytes(packed)} gzip ` +
            `(${(total / 1048576).toFixed(2)} MiB, ${(packed / 1048576).toFixed(2)} MiB)`);

const server = await serve(makeSite());
const browser = await launchBrowser();
try {
  const page = await openPage(browser, server.url + "?scale=1&persist=off");
  await waitForState(page, "desktop");
  // The page's own clock: from its navigation start to the desktop state.
  const loadToDesktop = await page.evaluate(() => performance.now());
  console.log(`page load to desktop: ${(loadToDesktop / 1000).toFixed(2)} s ` +
              "(the boot's own waits: 171 ticks, 9.39 s)");
  const share = await idleCpu(browser, idleSeconds);
  console.log(`idle desktop: ${(100 * share).toFixed(2)} % of a core (renderer CPU time over ${idleSeconds} s)`);
} finally {
  await browser.close();
  server.stop();
}
