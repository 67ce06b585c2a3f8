// A drive of one's own: its folders and files in memory, kept in the
// browser's IndexedDB under a name so that it survives reloads, and mirrored
// into the file system of the running program. Files the program writes are
// taken back by scanning its file system (after the end, and now and then
// while it runs).

// Paths are in the drive's own spelling, "system/ini/gfx.ini"; the drive
// matches names without regard to case, as DOS does.
export function drivePath(path) {
  const parts = String(path).replace(/\\/g, "/").split("/").filter((part) => part !== "");
  if (parts.some((part) => part === "." || part === "..")) throw new Error(`"${path}" is not a path on the drive`);
  return parts.join("/");
}

function parentOf(path) {
  const slash = path.lastIndexOf("/");
  return slash < 0 ? "" : path.slice(0, slash);
}

function sameBytes(first, second) {
  if (first.length !== second.length) return false;
  for (let i = 0; i < first.length; ++i) if (first[i] !== second[i]) return false;
  return true;
}

function request(operation) {
  return new Promise((resolve, reject) => {
    operation.onsuccess = () => resolve(operation.result);
    operation.onerror = () => reject(operation.error);
  });
}

function storageError(error) {
  if (error?.storage) return error;
  const full = error && error.name === "QuotaExceededError";
  const reported = new Error(full ? "the browser's storage is full, so changes to the drive are not kept after a reload " +
                              "(download the drive to keep them)"
                        : "the browser does not keep the drive: " + (error ? error.message || error.name : "unknown error"));
  reported.storage = true;
  return reported;
}

function notKeptError(paths) {
  const one = paths.length === 1;
  const error = new Error(`the browser's storage is full: ${paths.join(", ")} ${one ? "is" : "are"} on the drive until ` +
                          `the page is left but not kept after a reload (download ${one ? "it" : "them"} to keep ` +
                          `${one ? "it" : "them"}); the rest of the drive is kept`);
  error.storage = true;
  error.notKept = paths;
  return error;
}

const isFull = (error) => error?.name === "QuotaExceededError";

export class DriveStore {
  // name: the stored drive's name, or null for a drive that lives only as
  // long as the page.
  constructor(name) {
    this.name = name;
    this.entries = new Map();  // path -> {folder: true} | {bytes}
    this.unsaved = new Set();  // paths changed since the last save
    this.cleared = false;      // the stored drive is to be emptied first
    this.fs = null;
    this.root = "";
    this.scannedAt = 0;
    this.opened = null;  // the database, once asked for
    this.saving = Promise.resolve();
    this.onError = () => {};
  }

  // Loads the stored drive; true when there was one.
  async load() {
    if (!this.name) return false;
    const database = await this.database();
    const transaction = database.transaction("entries", "readonly");
    const store = transaction.objectStore("entries");
    const [keys, values] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
    if (!keys.length) return false;
    keys.forEach((key, index) => this.entries.set(key, values[index]));
    this.entries.delete("");
    return true;
  }

  database() {
    if (!this.opened) {
      this.opened = new Promise((resolve, reject) => {
        const open = indexedDB.open("tarn-drive:" + this.name, 1);
        open.onupgradeneeded = () => open.result.createObjectStore("entries");
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(storageError(open.error));
      });
    }
    return this.opened;
  }

  // Replaces the whole drive: entries [{path, bytes}], folders ending in "/".
  replace(entries) {
    this.entries.clear();
    this.unsaved.clear();
    this.cleared = true;
    for (const {path, bytes} of entries) {
      const name = drivePath(path);
      if (!name) continue;
      if (bytes === undefined) {
        this.addFolder(name);
      } else {
        this.addFolder(parentOf(name));
        this.set(name, {bytes});
      }
    }
    if (this.fs) this.attach(this.fs, this.root, true);
  }

  set(path, entry) {
    this.entries.set(path, entry);
    this.unsaved.add(path);
  }

  delete(path) {
    this.entries.delete(path);
    this.unsaved.add(path);
  }

  addFolder(path) {
    for (let folder = path; folder && !this.entries.has(folder); folder = parentOf(folder)) {
      this.set(folder, {folder: true});
    }
  }

  // The entry's path as the drive spells it, or null.
  find(path) {
    const wanted = drivePath(path);
    if (wanted === "" || this.entries.has(wanted)) return wanted;
    const lower = wanted.toLowerCase();
    for (const key of this.entries.keys()) if (key.toLowerCase() === lower) return key;
    return null;
  }

  // The folder's names, folders with a "/" after them and first.
  list(folder = "") {
    const at = this.find(folder);
    if (at === null || (at && !this.entries.get(at).folder)) throw new Error(`no folder ${folder} on the drive`);
    const folders = [];
    const files = [];
    for (const [path, entry] of this.entries) {
      if (parentOf(path) !== at) continue;
      const name = path.slice(at ? at.length + 1 : 0);
      (entry.folder ? folders : files).push(entry.folder ? name + "/" : name);
    }
    const order = (a, b) => a.localeCompare(b, "en", {sensitivity: "base"});
    return [...folders.sort(order), ...files.sort(order)];
  }

  readFile(path) {
    const at = this.find(path);
    const entry = at === null ? null : this.entries.get(at);
    if (!entry || entry.folder) throw new Error(`no file ${path} on the drive`);
    return entry.bytes.slice();
  }

  writeFile(path, bytes) {
    let at = this.find(path) ?? drivePath(path);
    if (!at) throw new Error("a file needs a name");
    if (this.entries.get(at)?.folder) throw new Error(`${path} is a folder`);
    const parent = parentOf(at);
    const folder = this.find(parent);
    if (folder !== null && folder && !this.entries.get(folder).folder) throw new Error(`${parent} is a file`);
    // A new file goes into the folder as the drive spells it.
    if (folder !== null && folder !== parent) at = (folder ? folder + "/" : "") + at.slice(parent.length + 1);
    this.addFolder(parentOf(at));
    this.set(at, {bytes: new Uint8Array(bytes)});
    if (this.fs) {
      this.makeFolders(parentOf(at));
      this.fs.writeFile(this.hostPath(at), this.entries.get(at).bytes);
    }
    return this.save();
  }

  remove(path) {
    const at = this.find(path);
    if (!at) throw new Error(`no ${path} on the drive`);
    for (const key of [...this.entries.keys()]) {
      if (key === at || key.startsWith(at + "/")) this.delete(key);
    }
    if (this.fs) this.removeHost(this.hostPath(at));
    return this.save();
  }

  hostPath(path) {
    return path ? this.root + "/" + path : this.root;
  }

  makeFolders(path) {
    let host = this.root;
    for (const part of path ? path.split("/") : []) {
      host += "/" + part;
      if (!this.fs.analyzePath(host).exists) this.fs.mkdir(host);
    }
  }

  removeHost(host) {
    const {exists, object} = this.fs.analyzePath(host);
    if (!exists) return;
    if (this.fs.isDir(object.mode)) {
      for (const name of this.fs.readdir(host)) if (name !== "." && name !== "..") this.removeHost(host + "/" + name);
      this.fs.rmdir(host);
    } else {
      this.fs.unlink(host);
    }
  }

  // Mirrors the drive into a program's file system at root (which must not
  // hold anything the drive does not, unless replacing).
  attach(fs, root, replacing = false) {
    this.fs = fs;
    this.root = root;
    if (replacing) this.removeHost(root);
    if (!fs.analyzePath(root).exists) fs.mkdir(root);
    const paths = [...this.entries.keys()].sort((a, b) => a.length - b.length);
    for (const path of paths) {
      const entry = this.entries.get(path);
      if (entry.folder) {
        this.makeFolders(path);
      } else {
        this.makeFolders(parentOf(path));
        fs.writeFile(this.hostPath(path), entry.bytes);
      }
    }
    this.scannedAt = Date.now();
  }

  // Takes what the program wrote, renamed and deleted; gives whether anything
  // changed.
  scan() {
    if (!this.fs) return false;
    const since = this.scannedAt;
    this.scannedAt = Date.now();
    const seen = new Set();
    let changed = false;
    const walk = (host, prefix) => {
      for (const name of this.fs.readdir(host)) {
        if (name === "." || name === "..") continue;
        const path = prefix ? prefix + "/" + name : name;
        const stat = this.fs.stat(host + "/" + name);
        const entry = this.entries.get(path);
        seen.add(path);
        if (this.fs.isDir(stat.mode)) {
          if (!entry?.folder) {
            this.set(path, {folder: true});
            changed = true;
          }
          walk(host + "/" + name, path);
        } else if (!entry || entry.folder || entry.bytes.length !== stat.size || stat.mtime.getTime() >= since - 1) {
          const bytes = this.fs.readFile(host + "/" + name);
          if (!entry || entry.folder || !sameBytes(entry.bytes, bytes)) {
            this.set(path, {bytes});
            changed = true;
          }
        }
      }
    };
    walk(this.root, "");
    for (const path of [...this.entries.keys()]) {
      if (!seen.has(path)) {
        this.delete(path);
        changed = true;
      }
    }
    if (changed) this.save().catch(() => {});
    return changed;
  }

  // Writes the changes to the browser's storage, one save after the other;
  // a failure is reported and the changes stay waiting for the next save.
  save() {
    if (!this.name) return Promise.resolve();
    const done = this.saving.then(() => this.write());
    this.saving = done.catch((error) => this.onError(error));
    return done;
  }

  async write() {
    if (!this.unsaved.size && !this.cleared) return;
    const paths = [...this.unsaved];
    const clearing = this.cleared;
    this.unsaved.clear();
    this.cleared = false;
    const requeue = (unwritten, clear) => {
      for (const path of unwritten) this.unsaved.add(path);
      this.cleared ||= clear;
    };
    let database;
    try {
      database = await this.database();
      await this.transact(database, clearing, paths);
      return;
    } catch (error) {
      if (!database || !isFull(error)) {
        requeue(paths, clearing);
        throw storageError(error);
      }
    }
    // The storage is full: folders and deletions first, then each file on
    // its own, so that what fits is kept and a file that does not fit holds
    // up no later save.
    const files = paths.filter((path) => this.entries.get(path)?.bytes);
    try {
      await this.transact(database, clearing, paths.filter((path) => !this.entries.get(path)?.bytes));
    } catch (error) {
      requeue(paths, clearing);
      throw storageError(error);
    }
    const notKept = [];
    for (const [index, path] of files.entries()) {
      try {
        await this.transact(database, false, [path]);
      } catch (error) {
        if (!isFull(error)) {
          requeue(files.slice(index), false);
          throw storageError(error);
        }
        notKept.push(path);
      }
    }
    if (notKept.length) throw notKeptError(notKept);
  }

  // One transaction: empties the stored drive first when clearing, then puts
  // or deletes each path as the drive has it now.
  transact(database, clearing, paths) {
    return new Promise((resolve, reject) => {
      const transaction = database.transaction("entries", "readwrite");
      transaction.oncomplete = resolve;
      transaction.onabort = () => reject(transaction.error);
      transaction.onerror = (event) => event.preventDefault();
      try {
        const store = transaction.objectStore("entries");
        if (clearing) store.clear();
        store.put({folder: true}, "");
        for (const path of paths) {
          const entry = this.entries.get(path);
          if (entry) {
            store.put(entry, path);
          } else {
            store.delete(path);
          }
        }
      } catch (error) {
        // A request refused at once (a value too large) ends the whole
        // transaction, with that reason.
        transaction.onabort = () => reject(error);
        transaction.abort();
      }
    });
  }
}
