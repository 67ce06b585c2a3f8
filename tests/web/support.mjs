// What the page tests share: the page served from a folder of links to the
// web build's files, a headless Chromium, the native tarn for reference
// screenshots and ImageMagick to compare pictures.
import {execFileSync, spawn} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {fileURLToPath} from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
export const site = process.env.TARN_WEB_SITE ?? path.join(root, "build-web/site");
const nativeBuild = process.env.TARN_NATIVE_BUILD ?? path.join(root, "build");
const tarn = path.join(nativeBuild, "frontends/tarn");
const sampleDrive = path.join(nativeBuild, "drive");
const chromium = process.env.CHROMIUM ?? "/usr/bin/chromium";

// The boot's own waits are about 9.4 s of real time.
export const kBootTimeoutMs = 40000;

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
export function makeSite(extraFiles = {}, {withInternet = true} = {}) {
  const folder = temporaryFolder("site");
  for (const name of fs.readdirSync(site)) {
    if (name !== "dorn" || withInternet) fs.symlinkSync(path.join(site, name), path.join(folder, name));
  }
  for (const [name, text] of Object.entries(extraFiles)) fs.writeFileSync(path.join(folder, name), text);
  return folder;
}

// Serves a folder on a free port of 127.0.0.1; resolves to {url, stop}.
export function serve(folder) {
  const server = spawn("python3", [path.join(root, "frontends/web/serve.py"), folder, "--port", "0"],
                       {stdio: ["ignore", "pipe", "inherit"]});
  return new Promise((resolve, reject) => {
    let output = "";
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`the page server ended with status ${code}`)));
    server.stdout.on("data", (chunk) => {
      output += chunk;
      const found = output.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) resolve({url: found[0], stop: () => server.kill()});
    });
  });
}

function chromiumArguments() {
  const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid() === 0) args.push("--no-sandbox");
  return args;
}

export async function launchBrowser() {
  return puppeteer.launch({executablePath: chromium, headless: true, args: chromiumArguments(),
                           userDataDir: temporaryFolder("profile")});
}

// Chromium's own screenshot of a page under virtual time, which lets the
// boot's waits pass at once.
export function plainScreenshot(url, file, {width, height}) {
  execFileSync(chromium, [...chromiumArguments(), "--headless", `--user-data-dir=${temporaryFolder("profile")}`,
                          "--hide-scrollbars", `--window-size=${width},${height}`,
                          "--virtual-time-budget=30000", `--screenshot=${file}`, url],
               {stdio: "ignore", timeout: 60000});
  return file;
}

export async function openPage(browser, url, {width = 800, height = 600} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width, height, deviceScaleFactor: 1});
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(url);
  return page;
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

// What the browser shows of a rectangle of the page, as a PNG file.
export async function screenshot(page, clip, file) {
  await page.screenshot({path: file, clip});
  return file;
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
export async function canvasDifference(page, expected, file, timeout = 3000) {
  const clip = await page.$eval("#screen", (canvas) => {
    const box = canvas.getBoundingClientRect();
    return {x: box.x, y: box.y, width: box.width, height: box.height};
  });
  const until = Date.now() + timeout;
  for (;;) {
    const difference = differingPixels(expected, await screenshot(page, clip, file));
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
