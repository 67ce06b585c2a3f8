// Zip archives of a drive: writing with stored (uncompressed) entries, which
// every unzip reads, and reading stored and deflated entries through the
// browser's own decompressor. Every field read is checked against the file.

const kLocalHeader = 0x04034b50;
const kCentralHeader = 0x02014b50;
const kEndOfCentral = 0x06054b50;
// The largest archive and entry the page takes: drives are small.
const kMaxBytes = 256 << 20;

const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

function dosDateTime(date) {
  const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const day = ((Math.max(date.getFullYear(), 1980) - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
  return {time, day};
}

// entries: [{path, bytes}] with "/" between folder names; a path ending in
// "/" is a folder. Gives the archive's bytes.
export function makeZip(entries, date = new Date()) {
  const encoder = new TextEncoder();
  const {time, day} = dosDateTime(date);
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const {path, bytes = new Uint8Array(0)} of entries) {
    const name = encoder.encode(path);
    const crc = crc32(bytes);
    // Flag bit 11: the name is UTF-8.
    const fields = (view, at) => {
      view.setUint16(at, 0x0800, true);
      view.setUint16(at + 2, 0, true);
      view.setUint16(at + 4, time, true);
      view.setUint16(at + 6, day, true);
      view.setUint32(at + 8, crc, true);
      view.setUint32(at + 12, bytes.length, true);
      view.setUint32(at + 16, bytes.length, true);
      view.setUint16(at + 20, name.length, true);
      view.setUint16(at + 22, 0, true);
    };
    const local = new Uint8Array(30 + name.length);
    const localView = new DataView(local.buffer);
    localView.setUint32(0, kLocalHeader, true);
    localView.setUint16(4, 20, true);
    fields(localView, 6);
    local.set(name, 30);
    locals.push(local, bytes);

    const central = new Uint8Array(46 + name.length);
    const centralView = new DataView(central.buffer);
    centralView.setUint32(0, kCentralHeader, true);
    centralView.setUint16(4, 20, true);
    centralView.setUint16(6, 20, true);
    fields(centralView, 8);
    centralView.setUint32(38, path.endsWith("/") ? 0x10 : 0, true);
    centralView.setUint32(42, offset, true);
    central.set(name, 46);
    centrals.push(central);
    offset += local.length + bytes.length;
  }
  const centralSize = centrals.reduce((sum, part) => sum + part.length, 0);
  const end = new Uint8Array(22);
  const endView = new DataView(end.buffer);
  endView.setUint32(0, kEndOfCentral, true);
  endView.setUint16(8, entries.length, true);
  endView.setUint16(10, entries.length, true);
  endView.setUint32(12, centralSize, true);
  endView.setUint32(16, offset, true);
  const parts = [...locals, ...centrals, end];
  const archive = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    archive.set(part, at);
    at += part.length;
  }
  return archive;
}

// Inflates at most limit bytes: the stream is cancelled as soon as the
// output passes it, so an archive that declares a small size and unpacks to a
// huge one costs no more memory than the limit. Gives null past the limit.
async function inflateRaw(bytes, limit) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate-raw")).getReader();
  const parts = [];
  let length = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    length += value.length;
    if (length > limit) {
      await reader.cancel().catch(() => {});
      return null;
    }
    parts.push(value);
  }
  return new Uint8Array(await new Blob(parts).arrayBuffer());
}

// Gives [{path, bytes}] of the archive's files and [{path}] ending in "/" for
// its folders; throws an Error naming what is wrong with a bad archive.
export async function readZip(bytes) {
  const fail = (what) => {
    throw new Error("not a zip file the page can read: " + what);
  };
  if (bytes.length > kMaxBytes) fail("larger than 256 MB");
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let endAt = -1;
  for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 65535); --at) {
    if (view.getUint32(at, true) === kEndOfCentral) {
      endAt = at;
      break;
    }
  }
  if (endAt < 0) fail("no end of its directory");
  const count = view.getUint16(endAt + 10, true);
  let at = view.getUint32(endAt + 16, true);
  const decoder = new TextDecoder();
  const entries = [];
  let unpacked = 0;
  for (let i = 0; i < count; ++i) {
    if (at + 46 > bytes.length || view.getUint32(at, true) !== kCentralHeader) fail("a broken directory entry");
    const method = view.getUint16(at + 10, true);
    const packed = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const localAt = view.getUint32(at + 42, true);
    if (at + 46 + nameLength > bytes.length) fail("a name past its end");
    const path = decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength)).replace(/\\/g, "/");
    at += 46 + nameLength + extraLength + commentLength;
    if (path.endsWith("/")) {
      entries.push({path});
      continue;
    }
    if (size > kMaxBytes - unpacked) fail(`${path} takes the archive past 256 MB`);
    unpacked += size;
    if (localAt + 30 > bytes.length || view.getUint32(localAt, true) !== kLocalHeader) fail(`no data of ${path}`);
    const dataAt = localAt + 30 + view.getUint16(localAt + 26, true) + view.getUint16(localAt + 28, true);
    if (dataAt + packed > bytes.length) fail(`the data of ${path} is cut short`);
    const data = bytes.subarray(dataAt, dataAt + packed);
    let content;
    if (method === 0) {
      content = data.slice();
    } else if (method === 8) {
      try {
        content = await inflateRaw(data, size);
      } catch {
        fail(`the data of ${path} is damaged`);
      }
      if (content === null) fail(`${path} unpacks to more than its directory says (a zip bomb?)`);
    } else {
      fail(`${path} is packed in a way the page does not know (method ${method})`);
    }
    if (content.length !== size) fail(`${path} is not the size its directory says`);
    entries.push({path, bytes: content});
  }
  return entries;
}
