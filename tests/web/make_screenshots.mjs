// Makes the README's pictures of the page (not a test): docs/web-page.png on a
// laptop-sized window, docs/web-phone.png on a phone, and docs/web-two-tabs.png,
// a second tab on a drive that another tab holds.
// usage: node make_screenshots.mjs
import path from "node:path";
import {fileURLToPath} from "node:url";

import {launchBrowser, makeSite, openPage, serve, waitForState} from "./support.mjs";

const docs = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../docs");
const server = await serve(makeSite());
const browser = await launchBrowser();
try {
  const laptop = await openPage(browser, server.url + "?persist=off", {width: 1366, height: 657});
  await waitForState(laptop, "desktop");
  await laptop.screenshot({path: path.join(docs, "web-page.png")});
  const phone = await openPage(browser, server.url + "?persist=off",
                               {width: 390, height: 844, deviceScaleFactor: 2, hasTouch: true, isMobile: true});
  await waitForState(phone, "desktop");
  await phone.screenshot({path: path.join(docs, "web-phone.png")});
  const holder = await openPage(browser, server.url + "?persist=pictures", {width: 1366, height: 657});
  await waitForState(holder, "booting");
  const second = await openPage(browser, server.url + "?persist=pictures", {width: 1366, height: 657});
  await second.waitForFunction(() => !document.getElementById("busy").hidden, {polling: 50});
  await second.screenshot({path: path.join(docs, "web-two-tabs.png")});
} finally {
  await browser.close();
  server.stop();
}
