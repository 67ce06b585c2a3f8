// What the page tests share: the page served from a folder of links to the
// web build's files, headless Chromium (over its DevTools protocol) and
// Firefox ESR (over WebDriver BiDi), the native tarn for reference
// screenshots and ImageMagick to compare pictures.
import {execFile, execFileSync, spawn} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {fileURLToPath} from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
export const site = process.env.TARN_WEB_SITE ?? path.join(root, "build-web/site");
export const nativeBuild = process.env.TARN_NATIVE_BUILD ?? path.join(root, "build");
export const sampleDrive = path.join(nativeBuild, "drive");
const tarn = path.join(nativeBuild, "frontends/tarn");
const chromium = process.env.CHROMIUM ?? "/usr/bin/chromium";
const firefox = process.env.FIREFOX ?? "/usr/bin/firefox-esr";

// The boot's own waits are about 9.4 s of real time.
export const kBootTimeoutMs = 60000;

// Every temporary folder goes when the tests end, unless TARN_KEEP_TEMP is
// set (to look at the screenshots of a failed run).
const temporaryFolders = [];
process.on("exit", () => {
  if (process.env.TARN_KEEP_TEMP) return;
  for (const folder of temporaryFolders) fs.rmSync(folder, {recursive: true, force: true});
});

export function temporaryFolder(name) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `tarn-web-${name}-`));
  temporaryFolders.push(folder);
  return folder;
}

// A folder to serve: links to the build's page files, and extra files
// written as given. withInternet: whether the internet test's document is
// there.
// without: names of the build's files to leave out. from: another site
// (a program's page) to take the files of.
export function makeSite(extraFiles = {}, {withInternet = true, without = [], from = site} = {}) {
  const folder = temporaryFolder("site");
  for (const name of fs.readdirSync(from)) {
    if ((name !== "dorn" || withInternet) && !without.includes(name)) {
      fs.symlinkSync(path.join(from, name), path.join(folder, name));
    }
  }
  for (const [name, text] of Object.entries(extraFiles)) fs.writeFileSync(path.join(folder, name), text);
  return folder;
}

// Serves a folder on a free port of 127.0.0.1; resolves to {url, stop,
// requests}: requests, with log, gets {method, path, status, bytes} (the
// body's bytes) of each request the server answers.
export function serve(folder, {log = false} = {}) {
  const server = spawn("python3", [path.join(root, "frontends/web/serve.py"), folder, "--port", "0", ...(log ? ["--log"] : [])],
                       {stdio: ["ignore", "pipe", "inherit"]});
  const requests = [];
  return new Promise((resolve, reject) => {
    let output = "";
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`the page server ended with status ${code}`)));
    server.stdout.on("data", (chunk) => {
      output += chunk;
      const lines = output.split("\n");
      output = lines.pop();
      for (const line of lines) {
        const found = line.match(/http:\/\/127\.0\.0\.1:\d+\//);
        if (found) resolve({url: found[0], folder, requests, stop: () => server.kill()});
        const request = line.match(/^(\S+) (\S+) (\d+) (\d+|-)$/);
        if (request) requests.push({method: request[1], path: request[2], status: Number(request[3]), bytes: Number(request[4])});
      }
    });
  });
}

function chromiumArguments() {
  // Pages the tests run side by side are all in the background but one:
  // their timers must run at full speed all the same.
  const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-background-timer-throttling",
                "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows"];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid() === 0) args.push("--no-sandbox");
  return args;
}

// kind: "chromium" or "firefox". pixelRatio: a Chromium whose screen has
// that many device pixels a CSS pixel, as a real screen does (its
// emulation of a ratio lays pages out in whole CSS pixels and scales the
// result), in a window of windowSize; its pages keep the window's viewport.
export async function launchBrowser(kind = "chromium", {pixelRatio, windowSize = [1280, 960]} = {}) {
  if (kind === "firefox") {
    return puppeteer.launch({browser: "firefox", executablePath: firefox, protocol: "webDriverBiDi", headless: true,
                             userDataDir: temporaryFolder("profile"),
                             extraPrefsFirefox: {
                               "dom.min_background_timeout_value": 4,
                               "dom.timeout.enable_budget_timer_throttling": false,
                               "dom.suspend_inactive.enabled": false,
                             }});
  }
  if (pixelRatio) {
    return puppeteer.launch({executablePath: chromium, headless: true, defaultViewport: null,
                             args: [...chromiumArguments(), `--force-device-scale-factor=${pixelRatio}`,
                                    `--window-size=${windowSize.join(",")}`],
                             userDataDir: temporaryFolder("profile")});
  }
  return puppeteer.launch({executablePath: chromium, headless: true, args: chromiumArguments(),
                           userDataDir: temporaryFolder("profile")});
}

// Chromium's own screenshot of a page under virtual time, which lets the
// boot's waits pass at once. Resolves to the file.
export function plainScreenshot(url, file, {width, height}) {
  return new Promise((resolve, reject) => {
    execFile(chromium, [...chromiumArguments(), "--headless", `--user-data-dir=${temporaryFolder("profile")}`,
                        "--hide-scrollbars", `--window-size=${width},${height}`,
                        "--virtual-time-budget=30000", `--screenshot=${file}`, url],
             {timeout: 60000}, (error) => (error ? reject(error) : resolve(file)));
  });
}

// viewport: width, height, deviceScaleFactor, hasTouch, isMobile; null
// keeps the browser's window.
// browser: a browser, or a function giving it.
export async function openPage(browser, url, viewport = {}) {
  const page = await (typeof browser === "function" ? browser() : browser).newPage();
  if (viewport) await page.setViewport({width: 800, height: 600, deviceScaleFactor: 1, ...viewport});
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.errors = errors;
  await keepDownloads(page);
  await page.goto(url);
  return page;
}

// Every file the page hands the browser as a download (a link to a blob
// with a download name) is kept, so tests in either browser can read it.
async function keepDownloads(page) {
  await page.evaluateOnNewDocument(() => {
    window.testDownloads = [];
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (this.download && this.href.startsWith("blob:")) {
        window.testDownloads.push(fetch(this.href).then((r) => r.blob()).then(async (blob) => ({
          name: this.download,
          bytes: [...new Uint8Array(await blob.arrayBuffer())],
        })));
      }
      return click.call(this);
    };
  });
}

// The bytes of the page's latest download of that name, written to a file
// of the folder; resolves to its path.
export async function pageDownload(page, name, folder, timeout = 10000) {
  const until = Date.now() + timeout;
  for (;;) {
    const bytes = await page.evaluate(async (wanted) => {
      const all = await Promise.all(window.testDownloads);
      return all.reverse().find((file) => file.name === wanted)?.bytes ?? null;
    }, name);
    if (bytes) {
      const file = path.join(folder, name);
      fs.writeFileSync(file, Buffer.from(bytes));
      return file;
    }
    if (Date.now() > until) throw new Error(`no download ${name} in ${timeout} ms`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

export async function pageState(page) {
  return page.$eval("#status", (status) => ({state: status.dataset.state, text: status.textContent}));
}

export async function waitForState(page, state, timeout = kBootTimeoutMs) {
  await page.waitForFunction((wanted) => {
    const current = document.getElementById("status").dataset.state;
    return current === wanted || current === "error";
  }, {timeout, polling: 20}, state);
  return pageState(page);
}

export async function bootLog(page) {
  return page.$eval("#log", (log) => log.textContent);
}

// What the browser shows of a rectangle of the page, as a PNG file (in
// device pixels).
export async function screenshot(page, clip, file) {
  await page.bringToFront();
  await page.screenshot({path: file, clip});
  return file;
}

// The picture enlarged by a whole number, each pixel a square (ImageMagick).
export function enlarged(file, factor, out) {
  execFileSync("convert", [file, "-sample", `${factor * 100}%`, out]);
  return out;
}

export async function canvasBox(page) {
  return page.$eval(".tarn-screen", (canvas) => {
    const box = canvas.getBoundingClientRect();
    return {x: box.x, y: box.y, width: box.width, height: box.height, pixels: [canvas.width, canvas.height]};
  });
}

// The number of pixels in which two pictures differ (ImageMagick).
export function differingPixels(first, second) {
  try {
    return Number(execFileSync("compare", ["-metric", "AE", first, second, "null:"],
                               {encoding: "utf8", stdio: ["ignore", "pipe", "pipe"]}));
  } catch (error) {
    // compare exits with 1 when the pictures differ and prints the count.
    const count = Number(String(error.stderr).trim());
    if (error.status === 1 && Number.isFinite(count)) return count;
    throw error;
  }
}

// Shots the canvas area until it shows the expected picture or the time is
// up (the page presents within a frame or two of a change); gives the last
// count of differing pixels.
export async function canvasDifference(page, expected, file, timeout = 5000) {
  const {x, y, width, height} = await canvasBox(page);
  // The canvas stands on whole device pixels; it is cut out of a shot of the
  // whole view, as a clip is resampled (Chromium) or rounded (Firefox).
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const cut = `${Math.round(width * ratio)}x${Math.round(height * ratio)}+${Math.round(x * ratio)}+${Math.round(y * ratio)}`;
  const until = Date.now() + timeout;
  for (;;) {
    await page.bringToFront();
    await page.screenshot({path: file, captureBeyondViewport: false});
    execFileSync("convert", [file, "-crop", cut, "+repage", file]);
    const difference = differingPixels(expected, file);
    if (difference === 0 || Date.now() > until) return difference;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// A fresh copy of the sample drive, with gfx.ini's theme changed when given.
export function copyDrive(theme) {
  const drive = path.join(temporaryFolder("drive"), "drive");
  fs.cpSync(sampleDrive, drive, {recursive: true});
  if (theme) {
    const ini = path.join(drive, "system/ini/gfx.ini");
    fs.writeFileSync(ini, fs.readFileSync(ini, "latin1").replace(/(theme\r\n)[^\r\n]*/, `$1${theme}`), "latin1");
  }
  return drive;
}

// Runs the native tarn headless on a fresh drive; the screenshots go to the
// returned folder (desktop.png without a script).
export function nativeShots({script, theme} = {}) {
  const shots = temporaryFolder("native");
  const args = ["--headless", "--drive", copyDrive(theme), "--shots", shots, "--log", "off",
                "--internet-host", "127.0.0.1:9"];
  if (script) {
    fs.writeFileSync(path.join(shots, "script.txt"), script);
    args.push("--script", path.join(shots, "script.txt"));
  }
  execFileSync(tarn, args, {stdio: "inherit"});
  return shots;
}

// Resolves to the path of a finished download of the given name.
export async function waitForDownload(folder, name, timeout = 10000) {
  const file = path.join(folder, name);
  const until = Date.now() + timeout;
  while (!fs.existsSync(file)) {
    if (Date.now() > until) throw new Error(`no download ${name} in ${timeout} ms`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return file;
}

// The share of a core the browser's renderers use over some seconds, after
// one second of rest (Chromium's DevTools protocol).
export async function idleCpu(browser, seconds) {
  const system = await browser.target().createCDPSession();
  const rendererCpu = async () => {
    const {processInfo} = await system.send("SystemInfo.getProcessInfo");
    return processInfo.filter((p) => p.type === "renderer").reduce((sum, p) => sum + p.cpuTime, 0);
  };
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const before = await rendererCpu();
  const started = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const used = await rendererCpu() - before;
  return used / ((Date.now() - started) / 1000);
}
