// The page: tarn mounted through tarn.mjs, its controls placed where they
// cost the picture no scale step, the key row for touch, full screen, the
// boot log, the drive panel, the state in the status line and the title.
// Query options: ?scale=N (a fixed scale, the canvas at the top-left),
// ?theme=NAME, ?script=URL, ?drive=URL (a zip), ?persist=NAME|off,
// ?speed=real|max|N (the pace of the machine's time).

import {DrivePanel} from "./drive_panel.mjs";
import program from "./program.mjs";
import {fitPicture, mountTarn, saveFile} from "./tarn.mjs";

const query = new URLSearchParams(location.search);
const stage = document.getElementById("stage");
const dock = document.getElementById("dock");
const status = document.getElementById("status");
const progress = document.getElementById("progress");
const log = document.getElementById("log");
const restartButton = document.getElementById("restart");
const shotButton = document.getElementById("shot");
const recordButton = document.getElementById("record");
const fastButton = document.getElementById("fast");
const captureButton = document.getElementById("capture");
const fullscreenButton = document.getElementById("fullscreen");
const keysButton = document.getElementById("show-keys");
const dockToggle = document.getElementById("dock-toggle");
const busyRow = document.getElementById("busy");
const keyButtons = [...document.querySelectorAll("button[data-key]")];

// The sixteen text colours of the boot log (black shown as grey).
const kTextColours = [
  "#aaaaaa", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
  "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
];
// Room the controls need beside or below the picture.
const kDockWidth = 300;
const kDockHeight = 170;

const kStateText = {
  loading: () => "Loading…",
  booting: () => "Booting…",
  desktop: () => `${program.title} is running.`,
  ended: (message, end) =>
    "The program has ended" + (end?.status ? ` with status ${end.status}` : "") + (message ? ": " + message : "") +
    ". Restart (or Enter) boots it again from your drive.",
  error: (message) => message,
};

function option(name, check, what) {
  if (!query.has(name)) return undefined;
  const value = query.get(name);
  if (!check(value)) throw new Error(`?${name} takes ${what}, not "${value}".`);
  return value;
}

function readOptions() {
  const scale = option("scale", (value) => /^[1-8]$/.test(value), "a whole number from 1 to 8");
  const persist = option("persist", (value) => value !== "", "a name, or off");
  const speed = option("speed", (value) => /^(real|max)$/.test(value) || (Number(value) >= 0.1 && Number(value) <= 1000),
                       "real, max or a factor from 0.1 to 1000");
  return {
    scale: scale === undefined ? "fit" : Number(scale),
    theme: query.get("theme") ?? undefined,
    script: query.get("script") ?? undefined,
    drive: query.get("drive") ?? undefined,
    persist: persist === "off" ? false : persist,
    speed: speed === undefined || speed === "real" || speed === "max" ? speed : Number(speed),
  };
}

let tarn = null;
let shotNumber = 0;
let fixed = false;

function layout() {
  const width = document.documentElement.clientWidth;
  const height = window.innerHeight;
  if (fixed) {
    document.body.dataset.layout = "fixed";
    return;
  }
  const canvas = stage.querySelector("canvas");
  const picture = fitPicture(canvas?.width ?? 640, canvas?.height ?? 480, width, height, window.devicePixelRatio || 1);
  const right = width - picture.width;
  const below = height - picture.height;
  const mode = right >= kDockWidth ? "beside" : below >= kDockHeight ? "below" : "overlay";
  document.body.dataset.layout = mode;
  if (mode === "beside") {
    const dockWidth = Math.min(right, 480);
    Object.assign(stage.style, {width: width - dockWidth + "px", height: height + "px"});
    Object.assign(dock.style, {width: dockWidth + "px", height: height + "px"});
  } else if (mode === "below") {
    Object.assign(stage.style, {width: width + "px", height: Math.ceil(picture.height) + "px"});
    Object.assign(dock.style, {width: "", height: ""});
  } else {
    Object.assign(stage.style, {width: width + "px", height: height + "px"});
    Object.assign(dock.style, {width: "", height: ""});
  }
  tarn?.fit();
}

function openDock(open) {
  document.body.classList.toggle("dock-open", open);
  dockToggle.setAttribute("aria-expanded", String(open));
}

function showState(state, message) {
  const running = state === "booting" || state === "desktop";
  status.dataset.state = state;
  status.textContent = kStateText[state](message, tarn?.end);
  document.title = program.title + " — " + state;
  progress.hidden = state !== "loading";
  restartButton.disabled = !(state === "ended" || (state === "error" && Boolean(tarn?.module)));
  shotButton.disabled = state === "loading" || (state === "error" && !tarn?.module);
  for (const button of keyButtons) button.disabled = !running;
  fastButton.disabled = !running;
  // A recording or capture still going at the end is offered as it stands.
  for (const toggle of [recordButton, captureButton]) {
    if (!running && toggle.getAttribute("aria-pressed") === "true") toggle.click();
    toggle.disabled = !running;
  }
  // What needs the user's attention shows even when the controls are tucked away.
  if (state === "ended" || state === "error") openDock(true);
}

function showProgress(done, total) {
  // The question of a drive open in another tab stays until it is answered.
  if (!total || tarn.state !== "loading" || !busyRow.hidden) return;
  progress.value = done / total;
  status.textContent = `Loading… ${Math.floor(100 * done / total)} % of ${(total / 1048576).toFixed(1)} MB`;
}

// The boot log's line being written, which the status shows while booting.
let logLine = "";

function appendLog(text, colour, lineBreak) {
  const step = (logLine + text).trim();
  logLine = lineBreak ? "" : logLine + text;
  if (tarn?.state === "booting" && step) status.textContent = "Booting: " + step;
  const span = document.createElement("span");
  span.style.color = kTextColours[colour];
  span.textContent = text + (lineBreak ? "\n" : "");
  log.appendChild(span);
}

function focusScreen() {
  stage.querySelector("canvas")?.focus({preventScroll: true});
}

async function restart() {
  if (!tarn || restartButton.disabled) return;
  restartButton.disabled = true;
  log.textContent = "";
  logLine = "";
  await tarn.restart();
  focusScreen();
}

function wireControls(drivePanel) {
  for (const button of keyButtons) {
    button.addEventListener("click", () => {
      tarn.key(button.dataset.key);
      // A tap on a key keeps the keyboard with the program.
      focusScreen();
    });
  }
  restartButton.addEventListener("click", restart);
  shotButton.addEventListener("click", async () => {
    const name = "tarn-" + String(++shotNumber).padStart(4, "0") + ".png";
    saveFile(name, await tarn.screenshot());
  });
  // Record and Capture GIF start and stop; a stop downloads what was taken.
  const toggle = (button, start, stop, name, [label, stopLabel]) => {
    button.addEventListener("click", async () => {
      const on = button.getAttribute("aria-pressed") !== "true";
      button.setAttribute("aria-pressed", String(on));
      button.textContent = on ? stopLabel : label;
      if (on) {
        start();
      } else {
        const blob = await stop();
        if (blob) saveFile(name, blob);
      }
      if (tarn.running) focusScreen();
    });
  };
  toggle(recordButton, () => tarn.startRecording(), () => tarn.stopRecording(), "tarn-session.script", ["Record", "Stop recording"]);
  toggle(captureButton, () => tarn.startCapture(), () => tarn.stopCapture(), "tarn-capture.gif", ["Capture GIF", "Stop capture"]);
  // Fast forward: as fast as the browser can while the program waits on the
  // clock, and back to the pace the page began with; it holds over restarts.
  const startSpeed = tarn.speed === "max" ? "real" : tarn.speed;
  fastButton.setAttribute("aria-pressed", String(tarn.speed === "max"));
  fastButton.addEventListener("click", () => {
    const on = fastButton.getAttribute("aria-pressed") !== "true";
    tarn.setSpeed(on ? "max" : startSpeed);
    fastButton.setAttribute("aria-pressed", String(on));
    if (tarn.running) focusScreen();
  });
  fullscreenButton.addEventListener("click", () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen?.().then(focusScreen, () => {
        status.textContent = "This browser does not let the page go full screen.";
      });
    }
  });
  document.addEventListener("fullscreenchange", () => {
    fullscreenButton.textContent = document.fullscreenElement ? "Leave full screen" : "Full screen";
    layout();
  });
  keysButton.addEventListener("click", () => showKeys(!document.body.classList.contains("keys")));
  dockToggle.addEventListener("click", () => openDock(!document.body.classList.contains("dock-open")));
  // Enter after the end boots again, unless a control has the keyboard.
  document.addEventListener("keydown", (event) => {
    const onControl = event.target.closest?.("button, input, textarea, summary, a");
    if (event.key === "Enter" && tarn?.state === "ended" && !onControl) {
      event.preventDefault();
      restart();
    }
  });
  // Files dropped anywhere on the page go into the open folder of the drive.
  document.addEventListener("dragover", (event) => {
    if (!event.dataTransfer?.types.includes("Files")) return;
    event.preventDefault();
    document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", (event) => {
    if (!event.relatedTarget) document.body.classList.remove("dropping");
  });
  document.addEventListener("drop", (event) => {
    document.body.classList.remove("dropping");
    if (!event.dataTransfer?.files.length) return;
    event.preventDefault();
    document.getElementById("drive-panel").open = true;
    drivePanel.upload(event.dataTransfer.files);
  });
  window.addEventListener("resize", layout);
  const watchPixelRatio = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener("change", () => {
      layout();
      watchPixelRatio();
    }, {once: true});
  };
  watchPixelRatio();
}

function showKeys(shown) {
  document.body.classList.toggle("keys", shown);
  keysButton.setAttribute("aria-pressed", String(shown));
  keysButton.textContent = shown ? "Fewer keys" : "More keys";
  layout();
}

async function main() {
  // The page's first script has said why nothing works from a file.
  if (location.protocol === "file:") return;
  let options;
  try {
    options = readOptions();
  } catch (error) {
    showState("error", error.message);
    return;
  }
  fixed = options.scale !== "fit";
  layout();
  tarn = await mountTarn(stage, options);
  const drivePanel = new DrivePanel(document.getElementById("drive"), tarn);
  wireControls(drivePanel);
  showKeys(matchMedia("(any-pointer: coarse)").matches || navigator.maxTouchPoints > 0);
  tarn.on("state", (state, message) => {
    showState(state, message);
    if (state === "ended" || state === "desktop") drivePanel.refresh();
  });
  tarn.on("progress", showProgress);
  tarn.on("log", appendLog);
  tarn.on("mode", layout);
  tarn.on("leave", () => [...dock.querySelectorAll("button:not(:disabled)")].find((button) => button.offsetParent)?.focus());
  tarn.on("drive", (message) => drivePanel.report(message, true));
  tarn.on("busy", (message) => {
    status.textContent = message + " Take it over (that tab stops keeping its changes), or run on a copy that is not kept.";
    busyRow.hidden = false;
    openDock(true);
    busyRow.querySelector("button").focus();
  });
  for (const [id, answer] of [["take-over", () => tarn.takeOverDrive()], ["use-copy", () => tarn.useDriveCopy()]]) {
    document.getElementById(id).addEventListener("click", () => {
      busyRow.hidden = true;
      status.textContent = kStateText.loading();
      answer();
    });
  }
  showState(tarn.state, tarn.error ?? "");
  focusScreen();
}

main();
