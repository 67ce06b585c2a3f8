#!/usr/bin/env python3
"""Serves the page's folder over HTTP on this machine only, with the MIME
types browsers need (.wasm compiled as it streams in, .mjs as modules), and
compressed with gzip for browsers that accept it.

usage: serve.py FOLDER [--port N]   (port 0 picks a free one)
The first line printed is the address served."""

import argparse
import functools
import gzip
import http.server
import os
import sys
import threading

# Kinds of file worth compressing; pictures and zips are compressed already.
COMPRESSED = {".wasm", ".data", ".js", ".mjs", ".html", ".css", ".json", ".txt"}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".data": "application/octet-stream",
    }
    # (path, modification time, size) -> the gzip of the file.
    packed = {}
    packed_lock = threading.Lock()

    def end_headers(self):
        # The page is rebuilt often; a stale tarn.js with a new tarn.wasm fails.
        self.send_header("Cache-Control", "no-store")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or os.path.splitext(path)[1] not in COMPRESSED or not os.path.isfile(path):
            return super().send_head()
        try:
            body = self.gzip_of(path)
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command == "GET":
            self.wfile.write(body)
        return None

    def gzip_of(self, path):
        status = os.stat(path)
        key = (path, status.st_mtime_ns, status.st_size)
        with self.packed_lock:
            if key not in self.packed:
                with open(path, "rb") as file:
                    self.packed[key] = gzip.compress(file.read(), compresslevel=9, mtime=0)
            return self.packed[key]

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description="Serves the tarn page.")
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8000)
    options = parser.parse_args()
    handler = functools.partial(PageHandler, directory=options.folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler) as server:
        print(f"serving {options.folder} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
