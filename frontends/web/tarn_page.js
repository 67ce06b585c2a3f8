"use strict";
// The page side of tarn in the browser: reads the query options (?scale=N,
// ?theme=NAME, ?script=URL), starts the program, shows its frames on the
// canvas at a whole-number scale, queues key and pointer events for the
// program to take at its next poll, shows the boot log and the program's
// state, and offers screenshots as PNG downloads.
(function () {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d");
  const bar = document.getElementById("bar");
  const status = document.getElementById("status");
  const log = document.getElementById("log");
  const query = new URLSearchParams(location.search);

  // The sixteen text colours of the boot log.
  const kTextColours = [
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
  ];
  // Event kinds, as the host reads them.
  const kKey = 1, kText = 2, kMove = 3, kPress = 4, kRelease = 5;
  // Bits of PointerEvent.buttons and the button numbers of PointerEvent.button.
  const kButtons = [[1, 0], [4, 1], [2, 2]];

  const events = [];
  let running = false;
  let fixedScale = 0;
  let image = null;
  let buttons = 0;
  let shotNumber = 0;
  // The names of the keys the program takes, as the host tells them; the
  // rest stay with the browser.
  let programKeys = new Set();

  const kStateText = {
    loading: () => "Loading…",
    booting: () => "Booting",
    desktop: () => "Desktop: F5, F6 and F7 change the theme, Escape ends the program",
    ended: (message, code) =>
      "The program has ended" + (code ? " with status " + code : "") + (message ? ": " + message : "."),
    error: (message) => "Error: " + message,
  };

  function setState(state, message, code) {
    running = state === "booting" || state === "desktop";
    document.body.classList.toggle("stopped", !running);
    status.dataset.state = state;
    status.textContent = kStateText[state](message, code);
  }

  function fit() {
    let scale = fixedScale;
    if (!scale) {
      const room = Math.min(document.documentElement.clientWidth / canvas.width,
                            (window.innerHeight - bar.offsetHeight) / canvas.height);
      scale = Math.max(1, Math.floor(room));
    }
    canvas.style.width = canvas.width * scale + "px";
    canvas.style.height = canvas.height * scale + "px";
  }

  function showFrame(pixels, width, height) {
    if (canvas.width !== width || canvas.height !== height || !image) {
      canvas.width = width;
      canvas.height = height;
      image = context.createImageData(width, height);
      fit();
    }
    image.data.set(pixels);
    context.putImageData(image, 0, 0);
  }

  function appendLog(text, colour, lineBreak) {
    const span = document.createElement("span");
    span.style.color = kTextColours[colour] === "#000000" ? kTextColours[7] : kTextColours[colour];
    span.textContent = text + (lineBreak ? "\n" : "");
    log.appendChild(span);
  }

  function download(name, blob) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // The program's idle wait, ended early by the next event.
  let wake = null;
  function waitForEvent(ms) {
    if (events.length) return Promise.resolve();
    return new Promise((resolve) => {
      const timer = setTimeout(() => { wake = null; resolve(); }, ms);
      wake = () => { clearTimeout(timer); wake = null; resolve(); };
    });
  }

  function queue(event) {
    if (!running) return;
    events.push(event);
    if (wake) wake();
  }

  function canvasPixel(event) {
    const box = canvas.getBoundingClientRect();
    return {
      x: Math.floor((event.clientX - box.left) * canvas.width / box.width),
      y: Math.floor((event.clientY - box.top) * canvas.height / box.height),
    };
  }

  // Moves first, then every button whose state changed, in the order the
  // page saw them.
  function onPointer(event) {
    const at = canvasPixel(event);
    queue({kind: kMove, x: at.x, y: at.y});
    for (const [bit, number] of kButtons) {
      if ((event.buttons & bit) !== (buttons & bit)) {
        queue({kind: (event.buttons & bit) ? kPress : kRelease, x: number});
      }
    }
    buttons = event.buttons;
  }

  canvas.addEventListener("pointermove", onPointer);
  canvas.addEventListener("pointerdown", (event) => {
    canvas.setPointerCapture(event.pointerId);
    canvas.focus();
    onPointer(event);
    event.preventDefault();
  });
  canvas.addEventListener("pointerup", onPointer);
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());

  document.addEventListener("keydown", (event) => {
    if (!running || event.ctrlKey || event.altKey || event.metaKey) return;
    // The host names the arrow keys without the page's "Arrow".
    const name = event.key.replace(/^Arrow/, "");
    if (event.key.length === 1) {
      queue({kind: kText, key: event.key});
    } else if (programKeys.has(name)) {
      queue({kind: kKey, key: name});
    } else {
      return;
    }
    event.preventDefault();
  });

  for (const button of bar.querySelectorAll("button[data-key]")) {
    button.addEventListener("click", () => {
      queue({kind: kKey, key: button.dataset.key});
      canvas.focus();
    });
  }
  document.getElementById("shot").addEventListener("click", () => {
    const name = "tarn-" + String(++shotNumber).padStart(4, "0") + ".png";
    canvas.toBlob((blob) => download(name, blob), "image/png");
  });
  window.addEventListener("resize", fit);

  async function start() {
    if (query.has("scale")) {
      const scale = Number(query.get("scale"));
      if (!Number.isInteger(scale) || scale < 1 || scale > 8) {
        throw new Error("?scale takes a whole number from 1 to 8, not \"" + query.get("scale") + "\"");
      }
      fixedScale = scale;
      document.body.classList.add("fixed");
    }
    fit();
    const args = [];
    if (query.has("theme")) args.push("--theme", query.get("theme"));
    let script = null;
    if (query.has("script")) {
      const url = query.get("script");
      const response = await fetch(url, {cache: "no-store"});
      if (!response.ok) throw new Error("cannot load the script " + url + " (HTTP " + response.status + ")");
      script = await response.text();
      args.push("--script", "/script.txt");
    }
    window.Module = {
      arguments: args,
      tarnPage: {
        takeEvent: () => events.shift() || null,
        setProgramKeys: (names) => { programKeys = new Set(names); },
        waitForEvent,
        showFrame,
        log: appendLog,
        setState,
        download: (name, bytes) => download(name, new Blob([bytes], {type: "image/png"})),
      },
      preRun: [() => { if (script !== null) window.Module.FS.writeFile("/script.txt", script); }],
      onAbort: (what) => setState("error", "the program stopped: " + what),
    };
    const loader = document.createElement("script");
    loader.src = "tarn.js";
    loader.onerror = () => setState("error", "cannot load tarn.js");
    document.body.appendChild(loader);
  }

  start().catch((error) => setState("error", error.message));
})();
