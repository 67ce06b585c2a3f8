// The page's server answers as a static site's does for caching: a tag and
// a date on every file, 304 with no body while the file is unchanged, and
// the file again once it changes.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {after, before, test} from "node:test";

import {serve, temporaryFolder} from "./support.mjs";

let server;
let folder;

before(async () => {
  folder = temporaryFolder("serve");
  fs.writeFileSync(path.join(folder, "tarn.wasm"), Buffer.alloc(4096, 1));
  fs.writeFileSync(path.join(folder, "index.html"), "<!doctype html>\n");
  server = await serve(folder);
});

after(() => server?.stop());

const get = (name, headers = {}) => fetch(server.url + name, {headers});

test("an unchanged file is answered 304 with no body, for either validator", async () => {
  const first = await get("tarn.wasm", {"Accept-Encoding": "identity"});
  assert.equal(first.status, 200);
  assert.equal((await first.arrayBuffer()).byteLength, 4096);
  const tag = first.headers.get("ETag");
  const modified = first.headers.get("Last-Modified");
  assert.match(tag, /^"[0-9a-f]+-[0-9a-f]+"$/);
  assert.ok(modified && first.headers.get("Cache-Control") === "no-cache");
  const cases = [
    {headers: {"If-None-Match": tag}, status: 304},
    {headers: {"If-None-Match": `"other", ${tag}`}, status: 304},
    {headers: {"If-None-Match": "*"}, status: 304},
    {headers: {"If-None-Match": '"other"'}, status: 200},
    {headers: {"If-Modified-Since": modified}, status: 304},
    {headers: {"If-Modified-Since": "Thu, 01 Jan 1998 00:00:00 GMT"}, status: 200},
    // If-None-Match decides when both are there.
    {headers: {"If-None-Match": '"other"', "If-Modified-Since": modified}, status: 200},
    {headers: {"If-Modified-Since": "not a date"}, status: 200},
  ];
  for (const {headers, status} of cases) {
    const answer = await get("tarn.wasm", {"Accept-Encoding": "identity", ...headers});
    const body = await answer.arrayBuffer();
    assert.equal(answer.status, status, JSON.stringify(headers));
    assert.equal(body.byteLength, status === 304 ? 0 : 4096, JSON.stringify(headers));
  }
});

test("the gzip answer has a tag of its own; a folder's address gives its index.html", async () => {
  const plain = await get("tarn.wasm", {"Accept-Encoding": "identity"});
  const packed = await get("tarn.wasm", {"Accept-Encoding": "gzip"});
  assert.notEqual(plain.headers.get("ETag"), packed.headers.get("ETag"));
  assert.equal((await get("tarn.wasm", {"Accept-Encoding": "gzip", "If-None-Match": plain.headers.get("ETag")})).status, 200);
  const index = await get("", {"Accept-Encoding": "identity"});
  assert.equal(await index.text(), "<!doctype html>\n");
  assert.equal((await get("", {"If-None-Match": index.headers.get("ETag"), "Accept-Encoding": "identity"})).status, 304);
  assert.equal((await get("missing.wasm")).status, 404);
});

test("a changed file is sent again", async () => {
  const tag = (await get("tarn.wasm", {"Accept-Encoding": "identity"})).headers.get("ETag");
  fs.writeFileSync(path.join(folder, "tarn.wasm"), Buffer.alloc(4097, 2));
  const answer = await get("tarn.wasm", {"Accept-Encoding": "identity", "If-None-Match": tag});
  assert.equal(answer.status, 200);
  assert.equal((await answer.arrayBuffer()).byteLength, 4097);
});
