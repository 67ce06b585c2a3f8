// The drive store: paths that would leave the drive, DOS-like names, and a
// browser storage that fills up (an IndexedDB in memory that refuses large
// values, as a full storage does).
import "fake-indexeddb/auto";

import assert from "node:assert/strict";
import {test} from "node:test";

import {DriveStore, drivePath} from "../../frontends/web/drive_store.mjs";

const bytes = (text) => new TextEncoder().encode(text);
const kStorageLimit = 1000;

test("paths stay on the drive", () => {
  const cases = [
    {path: "system/ini/gfx.ini", drive: "system/ini/gfx.ini"},
    {path: "SYSTEM\\INI\\GFX.INI", drive: "SYSTEM/INI/GFX.INI"},
    {path: "/system//gfx/", drive: "system/gfx"},
    {path: "../outside.txt", error: true},
    {path: "system/../../outside.txt", error: true},
    {path: "system\\..\\..\\outside.txt", error: true},
    {path: "./gfx.ini", error: true},
  ];
  for (const {path, drive, error} of cases) {
    if (error) {
      assert.throws(() => drivePath(path), new RegExp(`"${path.replace(/[\\.]/g, "\\$&")}" is not a path on the drive`), path);
    } else {
      assert.equal(drivePath(path), drive, path);
    }
  }
  // An archive with such a name is refused as a whole, and the drive kept.
  const store = new DriveStore(null);
  store.replace([{path: "a.txt", bytes: bytes("a")}]);
  assert.throws(() => store.replace([{path: "b.txt", bytes: bytes("b")}, {path: "../evil.bat", bytes: bytes("x")}]),
                /not a path on the drive/);
  assert.throws(() => store.writeFile("../evil.bat", bytes("x")), /not a path on the drive/);
});

test("names match without regard to case; new files go into the folder as the drive spells it", async () => {
  const store = new DriveStore(null);
  store.replace([{path: "System/"}, {path: "System/Gfx.ini", bytes: bytes("ini")}]);
  assert.deepEqual(store.readFile("SYSTEM/GFX.INI"), bytes("ini"));
  await store.writeFile("system/new.txt", bytes("new"));
  assert.deepEqual(store.list("system"), ["Gfx.ini", "new.txt"]);
  assert.throws(() => store.writeFile("system", bytes("x")), /system is a folder/);
  assert.throws(() => store.writeFile("System/Gfx.ini/x.txt", bytes("x")), /System\/Gfx\.ini is a file/);
  assert.throws(() => store.readFile("nothing.txt"), /no file nothing\.txt on the drive/);
});

test("a full storage keeps what fits, names what did not, and later saves still work", async () => {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    if (value?.bytes?.length > kStorageLimit) throw new DOMException("the quota is used up", "QuotaExceededError");
    return put.call(this, value, key);
  };
  try {
    const store = new DriveStore("full");
    store.replace([{path: "system/"}, {path: "system/gfx.ini", bytes: bytes("ini")}]);
    await store.save();
    // Two files in one save, one too large: the small one is kept.
    store.set("big.bin", {bytes: new Uint8Array(kStorageLimit + 1)});
    store.set("small.txt", {bytes: bytes("small")});
    await assert.rejects(store.save(), (error) => {
      assert.deepEqual(error.notKept, ["big.bin"]);
      assert.match(error.message, /storage is full: big\.bin is on the drive until the page is left but not kept after a reload/);
      return true;
    });
    await assert.rejects(store.writeFile("huge.bin", new Uint8Array(2 * kStorageLimit)), /huge\.bin is on the drive/);
    // The file that did not fit holds up no later save.
    await store.writeFile("later.txt", bytes("later"));
    assert.deepEqual(store.readFile("big.bin").length, kStorageLimit + 1);

    const reloaded = new DriveStore("full");
    assert.equal(await reloaded.load(), true);
    assert.deepEqual(reloaded.list(""), ["system/", "later.txt", "small.txt"]);
    assert.deepEqual(reloaded.readFile("system/gfx.ini"), bytes("ini"));
  } finally {
    IDBObjectStore.prototype.put = put;
  }
});
