// The downloader's addresses on the page's own host: every path stays on the
// page's origin, also one that reads as an address of another host.
import assert from "node:assert/strict";
import {test} from "node:test";

import {siteAddress} from "../../frontends/web/loader.mjs";

test("a path on the page's host stays on the page's origin", () => {
  const base = "http://127.0.0.1:8000/tarn/";
  const cases = [
    ["/dorn/inet.txt", "http://127.0.0.1:8000/tarn/dorn/inet.txt"],
    ["dorn/inet.txt", "http://127.0.0.1:8000/tarn/dorn/inet.txt"],
    ["/https://elsewhere.example/x", "http://127.0.0.1:8000/tarn/https://elsewhere.example/x"],
    ["//elsewhere.example/x", "http://127.0.0.1:8000/tarn/elsewhere.example/x"],
    ["/\\\\elsewhere.example/x", "http://127.0.0.1:8000/tarn/elsewhere.example/x"],
    ["/\t//elsewhere.example/x", "http://127.0.0.1:8000/tarn///elsewhere.example/x"],
    ["/../../etc/passwd", "http://127.0.0.1:8000/etc/passwd"],
  ];
  for (const [path, expected] of cases) {
    const address = siteAddress(path, base);
    assert.equal(new URL(address).origin, "http://127.0.0.1:8000", path);
    assert.equal(address, expected, path);
  }
});
