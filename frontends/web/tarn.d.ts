// Types of tarn.mjs, the module that puts a program's screen into a page
// (docs/embedding.md).

export type TarnState = "loading" | "booting" | "desktop" | "ended" | "error" | "destroyed";

export interface TarnOptions {
  /** "fit" (default): the largest whole number of device pixels per pixel that fits; or 1–8 CSS pixels per pixel. */
  scale?: "fit" | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8;
  /** The window theme, written into the drive's gfx.ini at each boot. */
  theme?: "macos" | "beos" | "redmond";
  /** The URL of an input script, played to its end. */
  script?: string | URL;
  /** The URL of a zip to boot from instead of the sample drive. */
  drive?: string | URL;
  /** The name the drive is kept under in the browser (default the page's path); false keeps nothing. */
  persist?: string | false;
  /** The pace of the machine's time: "real" (the default), "max" (fast forward while the program waits on the clock) or a factor. */
  speed?: "real" | "max" | number;
  /** The folder the program's files (tarn.js, tarn.wasm, tarn.data, tarn-files.json, dorn/) are served from. */
  assetBase?: string | URL;
}

export interface TarnEnd {
  status: number;
  message: string;
}

export interface TarnEvents {
  state: (state: TarnState, message: string) => void;
  mode: (size: {width: number; height: number}) => void;
  end: (end: TarnEnd) => void;
  progress: (done: number, total: number) => void;
  log: (text: string, colour: number, lineBreak: boolean) => void;
  leave: () => void;
  drive: (message: string) => void;
  /** The stored drive is open in another tab: answer with takeOverDrive() or useDriveCopy(). */
  busy: (message: string) => void;
}

export interface TarnDrive {
  /** The names in a folder, folders first with a "/" after them. */
  list(folder?: string): Promise<string[]>;
  readFile(path: string): Promise<Uint8Array>;
  /** Bytes, or a string written as UTF-8. */
  writeFile(path: string, bytes: Uint8Array | ArrayBuffer | string): Promise<void>;
  /** A file, or a folder with all it holds. */
  remove(path: string): Promise<void>;
  /** The sample drive (or the drive option's zip) again. */
  reset(): Promise<void>;
}

/** A key name of the input scripts ("Escape", "Enter", "F6", "Left", "Space", …) or one character. */
export type TarnKey = string;

export interface Tarn {
  readonly state: TarnState;
  /** The last error's message, once the state has been "error". */
  readonly error: string | null;
  /** The program's end, once it has ended. */
  readonly end: TarnEnd | null;
  readonly running: boolean;
  readonly drive: TarnDrive;
  /** Gives a function that removes the handler. */
  on<Kind extends keyof TarnEvents>(kind: Kind, handler: TarnEvents[Kind]): () => void;
  until(state: TarnState): Promise<void>;
  /** Resolves to whether the program took the key. */
  key(name: TarnKey): Promise<boolean>;
  /** The pointer to screen pixel (x, y) with the buttons held (1 left, 2 right, 4 middle). */
  pointer(x: number, y: number, buttons?: number): Promise<boolean>;
  /** A PNG of the visible page at 1:1. */
  screenshot(): Promise<Blob>;
  /** The pace of the machine's time, as the speed option gives it ("real" when none was given). */
  readonly speed: "real" | "max" | number;
  /** Changes the pace from now on and for every restart; throws RangeError for another value. */
  setSpeed(speed: "real" | "max" | number): void;
  startRecording(): void;
  /** The input script of what the user did, or null when nothing was started. */
  stopRecording(): Promise<Blob | null>;
  startCapture(): void;
  /** An animated GIF of the screen's changes, or null when nothing was started. */
  stopCapture(): Promise<Blob | null>;
  /** After "busy": the other tab saves, lets go of the drive and stops keeping its changes. */
  takeOverDrive(): void;
  /** After "busy": runs on a copy of the stored drive that is not kept. */
  useDriveCopy(): void;
  /** Ends the program if it runs and boots again from the drive as it is now. */
  restart(): Promise<void>;
  /** Ends the program and takes the canvas away; resolves once the drive is written. */
  destroy(): Promise<void>;
  /** Fits the picture to the element again (after the page changed its size). */
  fit(): void;
}

/** Mounts the program's screen into the element and starts loading. */
export function mountTarn(element: Element, options?: TarnOptions): Promise<Tarn>;

/** Offers bytes to the user as a downloaded file. */
export function saveFile(name: string, blob: Blob): void;

/** The CSS size of a width × height picture in a box, a whole number of device pixels per pixel where it fits. */
export function fitPicture(width: number, height: number, boxWidth: number, boxHeight: number, pixelRatio: number,
                           deviceBox?: {width: number; height: number} | null): {width: number; height: number};
