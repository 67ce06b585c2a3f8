// Compresses a PNG whose picture data is stored uncompressed (the program
// writes it so, having no zlib in the browser): each row gets the filter
// that suits it best (none, left or up neighbour, by the usual smallest sum
// of differences), the rows are deflated with the browser's
// CompressionStream, and a palette ends at the highest index the picture
// uses. Indices, colours and every other chunk stay as they were.

import {crc32} from "./zip.mjs";

const kSignature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
// Colour type -> samples a pixel.
const kSamples = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4};

async function through(bytes, stream) {
  return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());
}

function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

// Rows of filter type 0 refiltered in place, each with the filter whose
// output is smallest as signed bytes.
function refilter(rows, height, stride, step) {
  const candidates = [new Uint8Array(stride), new Uint8Array(stride), new Uint8Array(stride)];
  const cost = (bytes) => bytes.reduce((sum, byte) => sum + (byte < 128 ? byte : 256 - byte), 0);
  const out = new Uint8Array(rows.length);
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const row = rows.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      candidates[0][x] = row[x];
      candidates[1][x] = row[x] - (x >= step ? row[x - step] : 0);
      candidates[2][x] = row[x] - previous[x];
    }
    const costs = candidates.map(cost);
    const best = costs.indexOf(Math.min(...costs));
    out[y * (stride + 1)] = best;
    out.set(candidates[best], y * (stride + 1) + 1);
    previous = row;
  }
  return out;
}

// Gives the PNG compressed, or as it is where the browser has no
// CompressionStream or the file is not one this knows.
export async function compressPng(png) {
  if (typeof CompressionStream !== "function" || !kSignature.every((byte, i) => png[i] === byte)) return png;
  const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
  const chunks = [];
  const data = [];
  for (let at = 8; at + 12 <= png.length;) {
    const length = view.getUint32(at);
    const type = String.fromCharCode(...png.subarray(at + 4, at + 8));
    const end = at + 12 + length;
    if (end > png.length) return png;
    if (type === "IDAT") {
      if (!data.length) chunks.push({type});
      data.push(png.subarray(at + 8, at + 8 + length));
    } else {
      chunks.push({type, data: png.subarray(at + 8, at + 8 + length)});
    }
    at = end;
  }
  const header = chunks[0];
  if (header?.type !== "IHDR" || header.data.length !== 13 || !data.length) return png;
  const width = view.getUint32(16);
  const height = view.getUint32(20);
  const [depth, colourType, , , interlace] = header.data.subarray(8);
  const samples = kSamples[colourType];
  if (!samples || interlace) return png;
  const stride = Math.ceil(width * samples * depth / 8);
  let rows = await through(new Blob(data), new DecompressionStream("deflate"));
  if (rows.length !== height * (stride + 1)) return png;
  let unfiltered = true;
  let highest = 0;
  for (let y = 0; y < height; ++y) {
    const start = y * (stride + 1);
    if (rows[start] !== 0) unfiltered = false;
    if (colourType === 3 && depth === 8) for (let x = 1; x <= stride; ++x) highest = Math.max(highest, rows[start + x]);
  }
  if (unfiltered) rows = refilter(rows, height, stride, Math.max(1, samples * depth / 8));
  const palette = chunks.find((part) => part.type === "PLTE");
  if (palette && highest && !chunks.some((part) => part.type === "tRNS")) {
    palette.data = palette.data.subarray(0, Math.min(palette.data.length, 3 * (highest + 1)));
  }
  const packed = await through(rows, new CompressionStream("deflate"));
  const parts = chunks.map((part) => chunk(part.type, part.type === "IDAT" ? packed : part.data));
  return new Uint8Array(await new Blob([png.subarray(0, 8), ...parts]).arrayBuffer());
}
