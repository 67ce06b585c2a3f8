// Measures the page's budgets (not a test): the download size, the time from
// the page's load to the desktop, and the CPU an idle desktop tab costs.
// usage: node measure_budgets.mjs [idle seconds, default 20]
import fs from "node:fs";
import path from "node:path";

import {launchBrowser, makeSite, openPage, serve, site, waitForState} from "./support.mjs";

const idleSeconds = Number(process.argv[2] ?? 20);

const files = ["index.html", "tarn_page.js", "tarn.js", "tarn.wasm", "tarn.data"];
let total = 0;
for (const name of files) {
  const bytes = fs.statSync(path.join(site, name)).size;
  total += bytes;
  console.log(`${name.padEnd(14)} ${bytes.toLocaleString("en").padStart(10)} bytes`);
}
console.log(`${"together".padEnd(14)} ${total.toLocaleString("en").padStart(10)} bytes (${(total / 1048576).toFixed(2)} MiB)`);

const server = await serve(makeSite());
const browser = await launchBrowser();
try {
  const page = await openPage(browser, server.url + "?scale=1");
  await waitForState(page, "desktop");
  // The page's own clock: from its navigation start to the desktop state.
  const loadToDesktop = await page.evaluate(() => performance.now());
  console.log(`page load to desktop: ${(loadToDesktop / 1000).toFixed(2)} s ` +
              "(the boot's own waits: 171 ticks, 9.39 s)");

  const system = await browser.target().createCDPSession();
  const rendererCpu = async () => {
    const {processInfo} = await system.send("SystemInfo.getProcessInfo");
    return processInfo.filter((p) => p.type === "renderer").reduce((sum, p) => sum + p.cpuTime, 0);
  };
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const before = await rendererCpu();
  const started = Date.now();
  await new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000));
  const used = await rendererCpu() - before;
  const elapsed = (Date.now() - started) / 1000;
  console.log(`idle desktop: ${(100 * used / elapsed).toFixed(1)} % of a core ` +
              `(renderer CPU ${used.toFixed(2)} s in ${elapsed.toFixed(1)} s)`);
} finally {
  await browser.close();
  server.stop();
}
