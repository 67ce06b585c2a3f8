// The zip reader on archives made here: what the page writes, deflated
// entries, and archives that are cut, damaged or unpack to more than they say.
import assert from "node:assert/strict";
import {test} from "node:test";
import zlib from "node:zlib";

import {crc32, makeZip, readZip} from "../../frontends/web/zip.mjs";

// Browsers unpack raw deflate data with DecompressionStream, Node.js only from
// version 20.12 on (Debian 12 has 18): where it cannot, the cases that unpack
// are skipped, saying why.
const noRawInflate = (() => {
  try {
    new DecompressionStream("deflate-raw");
    return false;
  } catch {
    return `Node.js ${process.version} has no raw deflate in DecompressionStream`;
  }
})();

// One entry: a local header, the data, its directory record and the end of
// the directory, with the sizes as given (the declared size may lie).
function archive({name = "a.bin", method = 8, data, declared, crc = 0}) {
  const nameBytes = Buffer.from(name);
  const local = Buffer.alloc(30);
  local.writeUInt32LE(0x04034b50, 0);
  local.writeUInt16LE(20, 4);
  local.writeUInt16LE(method, 8);
  local.writeUInt32LE(crc, 14);
  local.writeUInt32LE(data.length, 18);
  local.writeUInt32LE(declared, 22);
  local.writeUInt16LE(nameBytes.length, 26);
  const central = Buffer.alloc(46);
  central.writeUInt32LE(0x02014b50, 0);
  central.writeUInt16LE(20, 4);
  central.writeUInt16LE(20, 6);
  central.writeUInt16LE(method, 10);
  central.writeUInt32LE(crc, 16);
  central.writeUInt32LE(data.length, 20);
  central.writeUInt32LE(declared, 24);
  central.writeUInt16LE(nameBytes.length, 28);
  central.writeUInt32LE(0, 42);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(1, 8);
  end.writeUInt16LE(1, 10);
  end.writeUInt32LE(46 + nameBytes.length, 12);
  end.writeUInt32LE(30 + nameBytes.length + data.length, 16);
  return new Uint8Array(Buffer.concat([local, nameBytes, data, central, nameBytes, end]));
}

const text = Buffer.from("theme\r\nbeos\r\n".repeat(40));

test("what makeZip writes reads back, folders and files", async () => {
  const entries = [{path: "system/"}, {path: "system/gfx.ini", bytes: new Uint8Array(text)}, {path: "empty.txt", bytes: new Uint8Array(0)}];
  const read = await readZip(makeZip(entries));
  assert.deepEqual(read, entries);
  assert.equal(crc32(new TextEncoder().encode("123456789")), 0xcbf43926);
});

test("a deflated entry unpacks to its bytes", {skip: noRawInflate}, async () => {
  const read = await readZip(archive({data: zlib.deflateRawSync(text), declared: text.length}));
  assert.deepEqual(read, [{path: "a.bin", bytes: new Uint8Array(text)}]);
});

test("a zip bomb is refused before it unpacks past its declared size", {skip: noRawInflate}, async () => {
  // 64 MB of zeros in some 64 KB, declared as 100 bytes.
  const bomb = archive({data: zlib.deflateRawSync(Buffer.alloc(64 << 20)), declared: 100});
  const used = process.memoryUsage().arrayBuffers;
  await assert.rejects(readZip(bomb), /a\.bin unpacks to more than its directory says \(a zip bomb\?\)/);
  assert.ok(process.memoryUsage().arrayBuffers - used < 16 << 20, "the bomb was unpacked into memory");
});

test("bad archives are refused with what is wrong", async (t) => {
  const good = makeZip([{path: "system/gfx.ini", bytes: new Uint8Array(text)}]);
  const deflated = zlib.deflateRawSync(text);
  const cases = [
    {name: "empty", bytes: new Uint8Array(0), error: /no end of its directory/},
    {name: "cut in its data", bytes: good.subarray(0, 100), error: /no end of its directory/},
    {name: "directory past the end", bytes: (() => {
      const bytes = good.slice();
      new DataView(bytes.buffer).setUint32(bytes.length - 6, 0x7fffffff, true);
      return bytes;
    })(), error: /a broken directory entry/},
    {name: "more entries than its directory holds", bytes: (() => {
      const bytes = good.slice();
      new DataView(bytes.buffer).setUint16(bytes.length - 12, 2, true);
      return bytes;
    })(), error: /a broken directory entry/},
    {name: "data past the end", bytes: (() => {
      const bytes = archive({method: 0, data: text, declared: text.length});
      // The directory's packed size grows past the file.
      new DataView(bytes.buffer).setUint32(30 + 5 + text.length + 20, 1 << 20, true);
      return bytes;
    })(), error: /the data of a\.bin is cut short/},
    {name: "damaged deflate data", bytes: archive({data: Buffer.from([0xff, 0xff, 0xff, 0xff]), declared: 4}),
     error: /the data of a\.bin is damaged/, unpacks: true},
    {name: "shorter than declared", bytes: archive({data: deflated, declared: text.length + 1}),
     error: /a\.bin is not the size its directory says/, unpacks: true},
    {name: "unknown method", bytes: archive({method: 12, data: deflated, declared: text.length}),
     error: /a\.bin is packed in a way the page does not know \(method 12\)/},
    {name: "over 256 MB declared", bytes: archive({data: deflated, declared: 0xffffffff}),
     error: /a\.bin takes the archive past 256 MB/},
  ];
  for (const {name, bytes, error, unpacks} of cases) {
    if (unpacks && noRawInflate) {
      t.diagnostic(`${name}: skipped: ${noRawInflate}`);
      continue;
    }
    await assert.rejects(readZip(bytes), (thrown) => {
      assert.match(thrown.message, /^not a zip file the page can read: /, name);
      assert.match(thrown.message, error, name);
      return true;
    });
  }
});
