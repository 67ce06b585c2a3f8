// Loading the program once per page: tarn.wasm compiled and tarn.data read,
// with progress over their bytes and plain messages for what goes wrong.
// Every instance (two side by side, or one restarted) starts from them.

// The program's files beside this module, named in the forms bundlers
// follow (a literal new URL(…, import.meta.url) and a literal import()), so
// that Vite and webpack copy them into a build and serve them in development.
// tarn-files.json, written by the build, gives the files' sizes, which a
// compressed answer does not tell.
export const bundledFiles = {
  factory: () => import("./tarn.js"),
  wasm: new URL("./tarn.wasm", import.meta.url),
  data: new URL("./tarn.data", import.meta.url),
  sizes: new URL("./tarn-files.json", import.meta.url),
};

// The same files in a folder of the site's choosing (a URL ending in "/").
export function filesAt(base) {
  return {
    factory: () => import(/* webpackIgnore: true */ /* @vite-ignore */ new URL("tarn.js", base).href),
    wasm: new URL("tarn.wasm", base),
    data: new URL("tarn.data", base),
    sizes: new URL("tarn-files.json", base),
  };
}

// The URL of a path on the page's own host, for the downloader: relative to
// the site's folder (base) and always on its origin, whatever the path holds;
// a path that reads as an address of its own ("/https://elsewhere/x",
// "//elsewhere/x", "/\\elsewhere/x") stays a path under the folder.
export function siteAddress(path, base) {
  return new URL("./" + path.replace(/^[\/\\]+/, ""), base).href;
}

async function expectedSizes(files) {
  try {
    const response = await fetch(files.sizes);
    if (response.ok) return await response.json();
  } catch {
    // Without the sizes, each answer's own length is used where it has one.
  }
  return {};
}

function loadError(name, what) {
  const error = new Error(`Cannot load ${name}: ${what}.`);
  error.loading = true;
  return error;
}

async function fetchBytes(url, name, onBytes) {
  let response;
  try {
    response = await fetch(url);
  } catch {
    throw loadError(name, "the web server cannot be reached");
  }
  if (!response.ok) {
    throw loadError(name, `the web server answered ${response.status}${response.statusText ? " " + response.statusText : ""}`);
  }
  // Counted as it streams in, and gathered by the browser (a loop of reads
  // here stalls a headless browser's virtual time once the answer is one it
  // keeps in its cache).
  const counted = response.body.pipeThrough(new TransformStream({
    transform(chunk, controller) {
      onBytes(chunk.length);
      controller.enqueue(chunk);
    },
  }));
  try {
    return new Uint8Array(await new Response(counted).arrayBuffer());
  } catch {
    throw loadError(name, "the connection broke off");
  }
}

const programs = new Map();

// Resolves to {createProgram, wasm, data} for the files (bundledFiles or
// filesAt(base)). onProgress(done, total) in bytes; total is 0 while unknown.
export function loadProgram(files, onProgress = () => {}) {
  const key = String(files.wasm);
  if (!programs.has(key)) {
    const loading = (async () => {
      if (typeof WebAssembly !== "object") {
        throw loadError("the program", "this browser does not run WebAssembly; a current Firefox, Chromium or Safari does");
      }
      const sizes = await expectedSizes(files);
      const total = (sizes["tarn.wasm"] ?? 0) + (sizes["tarn.data"] ?? 0);
      let done = 0;
      const counted = (bytes) => {
        done += bytes;
        onProgress(done, Math.max(total, done));
      };
      onProgress(0, total);
      const [factory, wasmBytes, data] = await Promise.all([
        files.factory().catch(() => {
          throw loadError("tarn.js", "the file is missing or damaged");
        }),
        fetchBytes(files.wasm, "tarn.wasm", counted),
        fetchBytes(files.data, "tarn.data", counted),
      ]);
      let wasm;
      try {
        // At once where the browser allows it: a browser running on virtual
        // time (a headless screenshot) would otherwise let its time run out
        // while the compiler works.
        wasm = new WebAssembly.Module(wasmBytes);
      } catch (error) {
        if (!(error instanceof RangeError)) throw loadError("tarn.wasm", "the file is damaged");
        wasm = await WebAssembly.compile(wasmBytes).catch(() => {
          throw loadError("tarn.wasm", "the file is damaged");
        });
      }
      return {createProgram: factory.default, wasm, data: data.buffer};
    })();
    programs.set(key, loading);
    // A failed load is tried again by the next mount.
    loading.catch(() => programs.delete(key));
  }
  return programs.get(key);
}
