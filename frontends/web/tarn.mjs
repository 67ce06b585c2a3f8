// tarn in a page: mountTarn(element, options) puts the virtual PC's screen
// into the element and runs the site's program (the shell, or any program
// on the library, as program.mjs says) on a drive of its own. The page of
// this folder is built on it; docs/embedding.md describes it for other pages.

import {DriveLock} from "./drive_lock.mjs";
import {DriveStore} from "./drive_store.mjs";
import {bundledFiles, filesAt, loadProgram, siteAddress} from "./loader.mjs";
import {compressPng} from "./png.mjs";
import program from "./program.mjs";
import {readZip} from "./zip.mjs";

// Event kinds, as the host reads them.
const kKey = 1, kText = 2, kMove = 3, kPress = 4, kRelease = 5, kStop = 6;
// Bits of PointerEvent.buttons and the host's button numbers.
const kButtons = [[1, 0], [4, 1], [2, 2]];
const kStates = ["loading", "booting", "desktop", "ended", "error", "destroyed"];
const kOptions = ["scale", "theme", "script", "drive", "persist", "assetBase", "speed"];
const kEventKinds = ["state", "mode", "end", "progress", "log", "leave", "drive", "busy"];
const kDriveFolder = "/drive";
const kSampleFolder = "/sample";
// Where the program finds the input script it is asked to play.
const kScriptFolder = "/page";
const kScriptFile = kScriptFolder + "/script.txt";
// How often the drive takes back what the running program wrote.
const kDriveScanMs = 2000;

// The folder of this module, where the site's other files are unless the
// assetBase option says otherwise (not written new URL(".", import.meta.url),
// which bundlers take for a file of the package to copy).
const moduleUrl = import.meta.url;
const moduleBase = new URL(".", moduleUrl);

// How a wrong argument is named in an error.
function shown(value) {
  if (typeof value === "string") return JSON.stringify(value);
  if (value === null || value === undefined || typeof value !== "object") return String(value);
  return Array.isArray(value) ? "an array" : `an object (${value.constructor?.name ?? "Object"})`;
}

function oneOf(what, value, known) {
  if (!known.includes(value)) throw new TypeError(`${what} ${shown(value)} is unknown (${known.join(", ")})`);
}

function finite(name, value) {
  if (typeof value !== "number" || !Number.isFinite(value)) throw new TypeError(`${name} must be a finite number, not ${shown(value)}`);
  return value;
}

function text(name, value) {
  if (typeof value !== "string") throw new TypeError(`${name} must be a string, not ${shown(value)}`);
  return value;
}

// A file's content: bytes, or a string written as UTF-8.
function fileBytes(bytes) {
  if (typeof bytes === "string") return new TextEncoder().encode(bytes);
  if (bytes instanceof Uint8Array) return bytes;
  if (bytes instanceof ArrayBuffer) return new Uint8Array(bytes);
  throw new TypeError(`bytes must be a Uint8Array, an ArrayBuffer or a string, not ${shown(bytes)}`);
}

function destroyedError() {
  return new Error("this tarn is destroyed");
}

function checkOptions(options) {
  if (options === null || typeof options !== "object") throw new TypeError(`options must be an object, not ${shown(options)}`);
  for (const name of Object.keys(options)) oneOf("the option", name, kOptions);
  const {scale, persist} = options;
  if (scale !== undefined && scale !== "fit" && !(Number.isInteger(scale) && scale >= 1 && scale <= 8)) {
    throw new RangeError(`scale is "fit" or a whole number from 1 to 8, not ${shown(scale)}`);
  }
  for (const name of ["theme", "script", "drive"]) {
    const value = options[name];
    if (value !== undefined && typeof value !== "string" && !(value instanceof URL)) {
      throw new TypeError(`${name} must be a string${name === "theme" ? "" : " or a URL"}, not ${shown(value)}`);
    }
  }
  if (persist !== undefined && persist !== false && (typeof persist !== "string" || persist === "")) {
    throw new TypeError(`persist must be a name or false, not ${shown(persist)}`);
  }
  if (options.assetBase !== undefined) assetFolder(options.assetBase);
  if (options.speed !== undefined) checkSpeed(options.speed);
}

function checkSpeed(speed) {
  if (speed !== "real" && speed !== "max" && !(typeof speed === "number" && speed >= 0.1 && speed <= 1000)) {
    throw new RangeError(`speed is "real", "max" or a factor from 0.1 to 1000, not ${shown(speed)}`);
  }
}

// The assetBase option as a folder's URL, relative to the page.
function assetFolder(value) {
  if (typeof value !== "string" && !(value instanceof URL)) {
    throw new TypeError(`assetBase must be a string or a URL, not ${shown(value)}`);
  }
  const folder = new URL(value, document.baseURI);
  if (!folder.pathname.endsWith("/")) folder.pathname += "/";
  return folder;
}

// Offers bytes to the user as a downloaded file.
export function saveFile(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The size of a width × height picture in a box of CSS pixels: a whole
// number of device pixels per pixel when that gives at least one CSS pixel
// per pixel, else the largest size that fits (drawn nearest-neighbour). Gives
// CSS pixels, fractional where the ratio needs it (640 pixels at 2 device
// pixels each are 853.33 CSS pixels at ratio 1.5). deviceBox: the box's
// exact size in device pixels, where the browser tells it.
export function fitPicture(width, height, boxWidth, boxHeight, pixelRatio, deviceBox = null) {
  const deviceWidth = deviceBox?.width ?? boxWidth * pixelRatio;
  const deviceHeight = deviceBox?.height ?? boxHeight * pixelRatio;
  // A box that holds a size only to layout's 1/64 CSS pixel holds it all the same.
  const whole = Math.floor(Math.min(deviceWidth / width, deviceHeight / height) + 1e-3);
  if (whole / pixelRatio < 1) {
    const scale = Math.min(boxWidth / width, boxHeight / height);
    return {width: width * scale, height: height * scale};
  }
  // Layout keeps sizes in steps of 1/64 (or 1/60) CSS pixel, and a browser
  // draws the picture into the whole device pixels its box covers: rounded
  // up to the next step, the box covers every one of them.
  const css = (pixels) => Math.ceil(pixels * whole / pixelRatio * 64) / 64;
  return {width: css(width), height: css(height)};
}

function readFolder(fs, host, prefix = "", entries = []) {
  for (const name of fs.readdir(host)) {
    if (name === "." || name === "..") continue;
    const path = prefix ? prefix + "/" + name : name;
    if (fs.isDir(fs.stat(host + "/" + name).mode)) {
      entries.push({path: path + "/"});
      readFolder(fs, host + "/" + name, path, entries);
    } else {
      entries.push({path, bytes: fs.readFile(host + "/" + name)});
    }
  }
  return entries;
}

async function fetchText(url, what) {
  let response;
  try {
    response = await fetch(url);
  } catch {
    throw new Error(`Cannot load ${what} ${url}: the web server cannot be reached.`);
  }
  if (!response.ok) throw new Error(`Cannot load ${what} ${url}: the web server answered ${response.status}.`);
  return response;
}

class Tarn {
  constructor(element, options) {
    this.element = element;
    this.options = options;
    // Where the program's files, its script and the internet test's
    // document are.
    this.base = options.assetBase === undefined ? moduleBase : assetFolder(options.assetBase);
    this.files = options.assetBase === undefined ? bundledFiles : filesAt(this.base);
    this.fixedScale = options.scale === undefined || options.scale === "fit" ? 0 : options.scale;
    this.currentState = "loading";
    this.handlers = new Map();
    // The reject functions of every promise still pending, for destroy().
    this.pending = new Set();
    this.events = [];
    this.buttons = 0;
    this.programKeys = new Set();
    this.module = null;
    this.image = null;
    this.wake = null;
    this.error = null;
    this.end = null;

    this.canvas = document.createElement("canvas");
    this.canvas.className = "tarn-screen";
    this.canvas.width = 640;
    this.canvas.height = 400;
    this.canvas.tabIndex = 0;
    this.canvas.setAttribute("role", "application");
    this.canvas.setAttribute("aria-label", "Tarn, the screen of the virtual PC: keys go to the program; Ctrl+Alt leaves it");
    Object.assign(this.canvas.style, {display: "block", touchAction: "none", background: "#000", cursor: "none"});
    this.canvas.style.imageRendering = "crisp-edges";
    this.canvas.style.imageRendering = "pixelated";
    this.context = this.canvas.getContext("2d");
    if (!this.fixedScale) element.style.overflow = "hidden";
    element.appendChild(this.canvas);

    this.listen(this.canvas, "keydown", (event) => this.onKey(event));
    for (const kind of ["pointerdown", "pointermove", "pointerup", "pointercancel"]) {
      this.listen(this.canvas, kind, (event) => this.onPointer(event));
    }
    this.listen(this.canvas, "contextmenu", (event) => event.preventDefault());
    this.listen(window, "resize", () => this.fit());
    this.listen(window, "pagehide", () => this.keepDrive());
    // The element's size in device pixels, exact where the browser observes
    // it so; else its size in CSS pixels times the ratio.
    this.deviceBox = null;
    this.resizeObserver = new ResizeObserver((entries) => {
      const size = entries.at(-1).devicePixelContentBoxSize?.[0];
      this.deviceBox = size ? {width: size.inlineSize, height: size.blockSize} : null;
      this.fit();
    });
    try {
      this.resizeObserver.observe(element, {box: "device-pixel-content-box"});
    } catch {
      this.resizeObserver.observe(element);
    }
    this.watchPixelRatio();
    this.fit();
  }

  // A new device pixel ratio (zoom, another screen) needs a new fit.
  watchPixelRatio() {
    if (this.destroyed) return;
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener("change", () => {
      this.fit();
      this.watchPixelRatio();
    }, {once: true});
  }

  listen(target, kind, handler) {
    target.addEventListener(kind, handler);
    (this.listeners ??= []).push([target, kind, handler]);
  }

  get state() {
    return this.currentState;
  }

  // kind: "state" (state, message), "mode" ({width, height}), "end"
  // ({status, message}), and for the page "progress" (done, total bytes),
  // "log" (text, colour, lineBreak), "leave" (the keyboard left the
  // program), "drive" (an error keeping the drive). Gives a function that
  // removes the handler.
  on(kind, handler) {
    this.alive();
    oneOf("the event kind", kind, kEventKinds);
    if (typeof handler !== "function") throw new TypeError(`the handler must be a function, not ${shown(handler)}`);
    if (!this.handlers.has(kind)) this.handlers.set(kind, new Set());
    this.handlers.get(kind).add(handler);
    return () => this.handlers.get(kind).delete(handler);
  }

  // Throws once destroyed: every call after destroy() fails saying so.
  alive() {
    if (this.destroyed) throw destroyedError();
  }

  // A promise that destroy() rejects if it is still pending then.
  promise(executor) {
    let rejecter;
    const made = new Promise((resolve, reject) => {
      rejecter = reject;
      executor(resolve, reject);
    });
    this.pending.add(rejecter);
    const forget = () => this.pending.delete(rejecter);
    made.then(forget, forget);
    return made;
  }

  emit(kind, ...values) {
    for (const handler of this.handlers.get(kind) ?? []) handler(...values);
  }

  // Resolves when the state is reached (at once when it is the state now);
  // rejects when the page ends in "error" first.
  until(state) {
    if (!kStates.includes(state)) return Promise.reject(new RangeError(`no state ${shown(state)} (${kStates.join(", ")})`));
    if (this.destroyed) return state === "destroyed" ? Promise.resolve() : Promise.reject(destroyedError());
    return this.promise((resolve, reject) => {
      const check = (current) => {
        if (current === state) {
          remove();
          resolve();
        } else if (current === "error") {
          remove();
          reject(new Error(this.error));
        }
      };
      const remove = this.on("state", check);
      check(this.currentState);
    });
  }

  setState(state, message = "") {
    if (state === "error") this.error = message;
    this.currentState = state;
    this.canvas.style.cursor = state === "booting" || state === "desktop" ? "none" : "default";
    this.emit("state", state, message);
  }

  get running() {
    return this.currentState === "booting" || this.currentState === "desktop";
  }

  async start() {
    const options = this.options;
    // The caller's handlers, added after mountTarn, see every state.
    await null;
    if (this.destroyed) return;
    try {
      if (options.theme !== undefined && !["macos", "beos", "redmond"].includes(String(options.theme).toLowerCase())) {
        throw new Error(`There is no theme "${options.theme}": macos, beos or redmond.`);
      }
      const persist = options.persist === undefined ? location.pathname : options.persist;
      this.store = new DriveStore(persist === false ? null : String(persist));
      this.store.onError = (error) => this.emit("drive", error.message);
      const scriptUrl = options.script ?? (program.script === null ? undefined : new URL(program.script, this.base).href);
      const [loaded, script] = await Promise.all([
        loadProgram(this.files, (done, total) => this.emit("progress", done, total)),
        scriptUrl === undefined ? null : fetchText(scriptUrl, "the script").then((r) => r.text()),
        this.loadDrive(),
      ]);
      if (this.destroyed) return;
      this.program = loaded;
      this.script = script;
      await this.boot();
    } catch (error) {
      if (!this.destroyed) this.setState("error", error.message);
    }
  }

  async loadDrive() {
    if (this.store.name) await this.holdDrive();
    let stored = false;
    try {
      stored = await this.store.load();
    } catch (error) {
      this.emit("drive", error.message);
    }
    if (this.options.drive !== undefined) {
      const response = await fetchText(this.options.drive, "the drive");
      const bytes = new Uint8Array(await response.arrayBuffer());
      this.sample = await readZip(bytes).catch((error) => {
        throw new Error(`The drive ${this.options.drive} is ${error.message}.`);
      });
    }
    if (!stored && this.sample) this.store.replace(this.sample);
    this.driveFresh = !stored && !this.sample;
    if (this.onlyCopy) {
      this.store.name = null;
      this.emit("drive", "This page runs on a copy of the drive, which is not kept: the drive is open in another tab.");
    }
  }

  // The stored drive is this tab's alone while it runs; when another tab
  // has it, "busy" asks the page to take it over or to run on a copy.
  async holdDrive() {
    this.lock = new DriveLock(this.store.name);
    this.lock.onAsked = async () => {
      this.keepDrive();
      await this.store.saving;
      this.stopKeeping();
    };
    this.lock.onLost = () => this.stopKeeping();
    if (await this.lock.hold()) return;
    const choice = await this.promise((resolve) => {
      this.chooseDrive = resolve;
      this.emit("busy", "This drive is open in another tab.");
    });
    this.chooseDrive = null;
    if (choice === "take") {
      await this.lock.takeOver();
    } else {
      this.onlyCopy = true;
    }
  }

  stopKeeping() {
    if (!this.store.name) return;
    this.store.name = null;
    this.emit("drive", "Another tab took this drive over: changes here are no longer kept (download the drive to keep them).");
  }

  // The answers to "busy".
  takeOverDrive() {
    this.answerBusy("take");
  }

  useDriveCopy() {
    this.answerBusy("copy");
  }

  answerBusy(choice) {
    this.alive();
    if (!this.chooseDrive) throw new Error("the drive is not open in another tab");
    this.chooseDrive(choice);
  }

  async boot() {
    const args = [...program.arguments];
    if (this.options.theme !== undefined) args.push("--theme", String(this.options.theme).toLowerCase());
    this.events = [];
    this.buttons = 0;
    this.end = null;
    const page = {
      takeEvent: () => this.takeEvent(),
      setProgramKeys: (names) => {
        this.programKeys = new Set(names);
      },
      waitForEvent: (ms) => this.waitForEvent(ms),
      showFrame: (pixels, width, height) => this.showFrame(pixels, width, height),
      log: (text, colour, lineBreak) => this.emit("log", text, colour, lineBreak),
      setState: (state, message, status) => this.programState(module, state, message, status),
      download: (name, bytes) => compressPng(bytes).then((png) => saveFile(name, new Blob([png], {type: "image/png"}))),
      // Where a path on the page's own host is, for the downloader.
      address: (path) => siteAddress(path, this.base),
      // The pace of the machine's time: "real" (the default), "max" or a factor.
      speed: this.options.speed === undefined ? "" : String(this.options.speed),
    };
    const module = {
      arguments: args,
      tarnPage: page,
      print: () => {},
      printErr: (text) => console.warn(text),
      locateFile: (name) => new URL(name, this.base).href,
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(this.program.wasm, imports).then((instance) => receive(instance, this.program.wasm),
                                                                 (error) => this.fail(error));
        return {};
      },
      getPreloadedPackage: () => this.program.data.slice(0),
      onRuntimeInitialized: () => {
        this.sample ??= readFolder(module.FS, kSampleFolder);
        if (this.driveFresh) {
          this.store.replace(this.sample);
          this.store.save().catch(() => {});
          this.driveFresh = false;
        }
        this.store.attach(module.FS, kDriveFolder);
        if (this.script !== null) {
          module.FS.mkdir(kScriptFolder);
          module.FS.writeFile(kScriptFile, this.script);
        }
      },
      onAbort: (what) => this.fail(what),
    };
    this.module = module;
    this.scanTimer = setInterval(() => this.store.scan(), kDriveScanMs);
    await this.program.createProgram(module);
  }

  fail(what) {
    const reason = what instanceof Error ? what.message : String(what ?? "");
    this.stopScanning();
    if (this.destroyed) return;
    this.setState("error", "The program stopped because of an error" + (reason ? ": " + reason : "") + ".");
  }

  programState(module, state, message, status) {
    if (module !== this.module || this.destroyed) return;
    if (state === "ended") {
      this.stopScanning();
      this.keepDrive();
      this.end = {status, message};
      for (const event of this.events) event.taken?.(false);
      this.events = [];
      if (this.ending) {
        this.ending();
        return;
      }
      this.setState("ended", message);
      this.emit("end", {status, message});
    } else if (state === "error") {
      this.stopScanning();
      this.setState("error", message);
    } else {
      this.setState(state, message);
    }
  }

  stopScanning() {
    clearInterval(this.scanTimer);
  }

  keepDrive() {
    if (this.store?.fs) this.store.scan();
  }

  takeEvent() {
    if (this.destroyed) return {kind: kStop};
    const event = this.events.shift();
    if (!event) return null;
    event.taken?.(true);
    return event;
  }

  // The program's idle wait, ended early by the next event.
  waitForEvent(ms) {
    if (this.events.length || this.destroyed) return Promise.resolve();
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        this.wake = null;
        resolve();
      }, ms);
      this.wake = () => {
        clearTimeout(timer);
        this.wake = null;
        resolve();
      };
    });
  }

  // Queues an event for the program; resolves to whether the program took it.
  queue(event) {
    if (!this.running) return Promise.resolve(false);
    const taken = this.promise((resolve) => {
      event.taken = resolve;
    });
    this.events.push(event);
    this.wake?.();
    return taken;
  }

  showFrame(pixels, width, height) {
    if (this.destroyed) return;
    const resized = this.canvas.width !== width || this.canvas.height !== height;
    if (resized || !this.image) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.image = this.context.createImageData(width, height);
      this.fit();
    }
    this.image.data.set(pixels);
    this.context.putImageData(this.image, 0, 0);
    if (resized) this.emit("mode", {width, height});
  }

  fit() {
    if (this.destroyed) return;
    const {width, height} = this.canvas;
    const style = this.canvas.style;
    if (this.fixedScale) {
      style.width = width * this.fixedScale + "px";
      style.height = height * this.fixedScale + "px";
      return;
    }
    const ratio = window.devicePixelRatio || 1;
    // The content box in fractional CSS pixels (clientWidth rounds it to a
    // whole one, which at ratio 1.5 can cost the picture a scale step).
    const computed = getComputedStyle(this.element);
    const edges = (...names) => names.reduce((sum, name) => sum + (parseFloat(computed[name]) || 0), 0);
    const outer = this.element.getBoundingClientRect();
    const boxWidth = outer.width - edges("borderLeftWidth", "borderRightWidth", "paddingLeft", "paddingRight");
    const innerHeight = outer.height - edges("borderTopWidth", "borderBottomWidth", "paddingTop", "paddingBottom");
    const boxHeight = this.element.clientHeight ? innerHeight : Infinity;
    if (!(boxWidth > 0)) return;
    // The observed device size settles the rounding of a fractional CSS size;
    // one that disagrees with the ratio (an emulated ratio) is not used.
    const agrees = (device, css) => Math.abs(device - css * ratio) <= 1;
    const deviceBox = this.deviceBox && Number.isFinite(boxHeight) && agrees(this.deviceBox.width, boxWidth) &&
                      agrees(this.deviceBox.height, boxHeight) ? this.deviceBox : null;
    const size = fitPicture(width, height, boxWidth, boxHeight, ratio, deviceBox);
    style.width = size.width + "px";
    style.height = size.height + "px";
    // Centred, on a whole CSS pixel that is a whole device pixel too, so that
    // every pixel is the same width (layout places boxes in 1/64 CSS pixels,
    // which hold a third of one only roughly).
    const box = this.element.getBoundingClientRect();
    const snap = (origin, offset) => {
      const target = origin + offset;
      for (let step = 0; step < 16; ++step) {
        for (const at of [Math.floor(target) - step, Math.floor(target) + step + 1]) {
          if (at >= origin && Math.abs(at * ratio - Math.round(at * ratio)) < 1e-6) return at - origin;
        }
      }
      return offset;
    };
    const left = box.left + this.element.clientLeft;
    const top = box.top + this.element.clientTop;
    style.marginLeft = snap(left, Math.max(0, (boxWidth - size.width) / 2)) + "px";
    style.marginTop = snap(top, Number.isFinite(boxHeight) ? Math.max(0, (boxHeight - size.height) / 2) : 0) + "px";
  }

  // Ctrl+Alt gives the keyboard back to the page.
  static isLeaveKey(event) {
    return (event.key === "Alt" && event.ctrlKey) || (event.key === "Control" && event.altKey);
  }

  onKey(event) {
    if (Tarn.isLeaveKey(event)) {
      event.preventDefault();
      this.canvas.blur();
      this.emit("leave");
      return;
    }
    if (!this.running || event.ctrlKey || event.altKey || event.metaKey) return;
    // In full screen the browser takes Escape to leave it.
    if (event.key === "Escape" && document.fullscreenElement) return;
    const name = event.key.replace(/^Arrow/, "");
    if ([...event.key].length === 1) {
      this.queue({kind: kText, key: event.key});
    } else if (this.programKeys.has(name)) {
      this.queue({kind: kKey, key: name});
    } else {
      return;
    }
    event.preventDefault();
  }

  canvasPixel(event) {
    const box = this.canvas.getBoundingClientRect();
    const clamp = (value, limit) => Math.min(limit - 1, Math.max(0, value));
    return {
      x: clamp(Math.floor((event.clientX - box.left) * this.canvas.width / box.width), this.canvas.width),
      y: clamp(Math.floor((event.clientY - box.top) * this.canvas.height / box.height), this.canvas.height),
    };
  }

  // Moves first, then every button whose state changed, in the order the
  // page saw them. Touch is the left button.
  onPointer(event) {
    if (event.type === "pointerdown") {
      this.canvas.setPointerCapture(event.pointerId);
      this.canvas.focus({preventScroll: true});
      event.preventDefault();
    }
    if (!this.running) return;
    const at = this.canvasPixel(event);
    this.movePointer(at.x, at.y, event.type === "pointercancel" ? 0 : event.buttons);
  }

  movePointer(x, y, buttons) {
    const taken = [this.queue({kind: kMove, x, y})];
    for (const [bit, number] of kButtons) {
      if ((buttons & bit) !== (this.buttons & bit)) {
        taken.push(this.queue({kind: buttons & bit ? kPress : kRelease, x: number}));
      }
    }
    this.buttons = buttons;
    return Promise.all(taken).then((all) => all.every(Boolean));
  }

  // name: an input script's key name ("F6", "Escape", "Space", "a").
  async key(name) {
    this.alive();
    const typed = text("the key name", name) === "Space" ? " " : name;
    if ([...typed].length === 1 && typed >= " ") return this.queue({kind: kText, key: typed});
    if (this.programKeys.size && !this.programKeys.has(name)) {
      throw new RangeError(`no key "${name}" (${[...this.programKeys, "Space"].join(", ")}, or a character)`);
    }
    return this.queue({kind: kKey, key: name});
  }

  // x, y in the virtual PC's screen pixels; buttons as PointerEvent.buttons
  // (1 left, 2 right, 4 middle).
  async pointer(x, y, buttons = 0) {
    this.alive();
    finite("x", x);
    finite("y", y);
    if (!Number.isInteger(buttons) || buttons < 0 || buttons > 7) {
      throw new RangeError(`buttons is a whole number from 0 to 7 (1 left, 2 right, 4 middle), not ${shown(buttons)}`);
    }
    return this.movePointer(Math.trunc(x), Math.trunc(y), buttons);
  }

  // A PNG of the visible page at 1:1, as tarn --headless writes its shots.
  async screenshot() {
    this.alive();
    const fs = this.module?.FS;
    if (!fs || this.currentState === "loading") throw new Error("nothing on the screen yet");
    let file = "/ended.png";
    if (this.running && this.module._tarn_screenshot()) file = "/shot.png";
    return new Blob([await compressPng(fs.readFile(file))], {type: "image/png"});
  }

  // The pace of the machine's time: "real", "max" (as fast as the page can
  // while the program waits on the clock) or a factor. It holds from now on
  // and for every restart; screens are the same at every pace.
  get speed() {
    return this.options.speed ?? "real";
  }

  setSpeed(speed) {
    this.alive();
    checkSpeed(speed);
    this.options.speed = speed;
    const factor = speed === "real" ? 1 : speed === "max" ? Infinity : speed;
    if (this.running) this.module._tarn_set_speed(factor);
  }

  // A recording of what the user does, as an input script that
  // tarn --headless --script replays to the same screens; and an animated
  // GIF of the screen's changes. Each stop gives what was taken as a Blob
  // (also after the program's end), or null when nothing was started.
  startRecording() {
    this.alive();
    if (this.running) this.module._tarn_record_start();
  }

  async stopRecording() {
    this.alive();
    return this.taken("_tarn_record_stop", "text/plain");
  }

  startCapture() {
    this.alive();
    if (this.running) this.module._tarn_capture_start();
  }

  async stopCapture() {
    this.alive();
    return this.taken("_tarn_capture_stop", "image/gif");
  }

  taken(stop, type) {
    if (!this.module?.[stop]) return null;
    const length = this.module[stop]();
    if (!length) return null;
    const at = this.module._tarn_taken_bytes();
    return new Blob([this.module.HEAPU8.slice(at, at + length)], {type});
  }

  // Ends the running program (as after Escape) and waits for its end.
  stop() {
    if (this.destroyed) return Promise.reject(destroyedError());
    if (!this.running) return Promise.resolve();
    return this.promise((resolve) => {
      this.ending = () => {
        this.ending = null;
        resolve();
      };
      this.events = [{kind: kStop}];
      this.wake?.();
    });
  }

  // Boots again from the drive as it is now.
  async restart() {
    this.alive();
    await this.starting;
    await this.stop();
    this.keepDrive();
    this.image = null;
    try {
      await this.boot();
    } catch (error) {
      this.setState("error", error.message);
    }
  }

  // Ends the program, takes the canvas away and rejects every pending
  // promise; resolves when the drive is written to the browser's storage.
  destroy() {
    if (this.destroying) return this.destroying;
    this.keepDrive();
    this.destroyed = true;
    this.stopScanning();
    this.wake?.();
    this.resizeObserver.disconnect();
    for (const [target, kind, handler] of this.listeners) target.removeEventListener(kind, handler);
    this.canvas.remove();
    this.currentState = "destroyed";
    this.emit("state", "destroyed", "");
    this.handlers.clear();
    for (const reject of this.pending) reject(destroyedError());
    this.pending.clear();
    this.events = [];
    this.destroying = (this.store?.saving ?? Promise.resolve()).then(() => this.lock?.letGo());
    return this.destroying;
  }

  // The drive, in its own spelling of paths ("system/ini/gfx.ini").
  get drive() {
    const store = () => {
      this.alive();
      if (!this.store) throw new Error("the drive is not loaded yet");
      return this.store;
    };
    return {
      list: async (folder = "") => store().list(text("folder", folder)),
      readFile: async (path) => store().readFile(text("path", path)),
      writeFile: async (path, bytes) => store().writeFile(text("path", path), fileBytes(bytes)),
      remove: async (path) => store().remove(text("path", path)),
      reset: async () => {
        if (!this.sample) throw new Error("the sample drive is not loaded yet");
        store().replace(this.sample);
        return store().save();
      },
    };
  }
}

// Mounts tarn into the element and starts loading: the state is "loading"
// and moves on by itself.
export async function mountTarn(element, options = {}) {
  if (!(element instanceof Element)) throw new TypeError(`mountTarn needs an element to put the screen in, not ${shown(element)}`);
  checkOptions(options);
  // A copy: setSpeed changes it, never the caller's object.
  const tarn = new Tarn(element, {...options});
  tarn.starting = tarn.start();
  return tarn;
}
