// One tab at a time holds a stored drive: a Web Lock named after the drive,
// held while the page has it. A tab that finds it held may take it over: it
// asks the holder (over a BroadcastChannel) to let go, which saves what it
// has, stops writing and releases the lock; a holder that does not answer
// in time (a frozen tab) has the lock taken from it. Where the browser has
// no Web Locks, every tab holds its drive, as before there were any.

// How long a holder has to save and let go when asked.
const kLetGoMs = 3000;
const kLetGo = "let go";

export class DriveLock {
  constructor(name) {
    this.name = "tarn-drive:" + name;
    this.release = null;
    // Set by the owner: onAsked() saves and resolves when it may let go;
    // onLost() is told that the lock was taken without asking.
    this.onAsked = async () => {};
    this.onLost = () => {};
  }

  static get available() {
    return typeof navigator === "object" && Boolean(navigator.locks) && typeof BroadcastChannel === "function";
  }

  // Resolves to whether this tab holds the drive now (false: another does).
  hold() {
    if (!DriveLock.available) return Promise.resolve(true);
    return new Promise((resolve) => {
      this.request({ifAvailable: true}, (held) => resolve(held));
    });
  }

  // Takes the drive from the tab that holds it; resolves once this tab does.
  takeOver() {
    return new Promise((resolve) => {
      const asking = new AbortController();
      const timer = setTimeout(() => asking.abort(), kLetGoMs);
      const channel = new BroadcastChannel(this.name);
      channel.postMessage(kLetGo);
      channel.close();
      this.request({signal: asking.signal}, () => {
        clearTimeout(timer);
        resolve();
      }, () => this.request({steal: true}, resolve));
    });
  }

  // Lets go of the drive.
  letGo() {
    this.channel?.close();
    this.channel = null;
    this.release?.();
    this.release = null;
  }

  request(options, granted, refused = () => {}) {
    navigator.locks.request(this.name, options, (lock) => {
      if (!lock) {
        granted(false);
        return null;
      }
      granted(true);
      this.listen();
      return new Promise((resolve) => {
        this.release = resolve;
      });
    }).catch((error) => {
      // A request given up (signal) or a lock taken from this tab (steal).
      if (this.release) {
        this.release = null;
        this.channel?.close();
        this.channel = null;
        this.onLost();
      } else {
        refused(error);
      }
    });
  }

  listen() {
    this.channel = new BroadcastChannel(this.name);
    this.channel.onmessage = async (event) => {
      if (event.data !== kLetGo || !this.release) return;
      await this.onAsked();
      this.letGo();
    };
  }
}
