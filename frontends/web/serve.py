#!/usr/bin/env python3
"""Serves the page's folder over HTTP on this machine only, with the MIME
types browsers need (.wasm compiled as it streams in, .mjs as modules),
compressed with gzip for browsers that accept it, and cached as static
sites are: every answer carries an ETag and Last-Modified, the browser keeps
it and asks again each time ("no-cache"), and an unchanged file is answered
304 with no body.

usage: serve.py FOLDER [--port N] [--log]   (port 0 picks a free one)
The first line printed is the address served; with --log, each request
follows on a line of its own: method, path, status and the body's bytes."""

import argparse
import email.utils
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
    logging = False
    # The body's length of the answer being sent, for the log.
    body_bytes = "-"

    def end_headers(self):
        # The page is rebuilt often and its names carry no hash: the browser
        # keeps each file but checks it at every use, so that a new tarn.wasm
        # never meets a stale tarn.js.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            index = os.path.join(path, "index.html")
            # A folder's address without its slash is redirected first.
            if not self.path.split("?", 1)[0].endswith("/") or not os.path.isfile(index):
                return super().send_head()
            path = index
        if not os.path.isfile(path):
            return super().send_head()
        try:
            status = os.stat(path)
            packed = "gzip" in self.headers.get("Accept-Encoding", "") and os.path.splitext(path)[1] in COMPRESSED
            # The gzip answer is another representation, with a tag of its own.
            tag = f'"{status.st_mtime_ns:x}-{status.st_size:x}{"-gzip" if packed else ""}"'
            modified = email.utils.formatdate(status.st_mtime, usegmt=True)
            if self.unchanged(tag, status.st_mtime):
                self.body_bytes = 0
                self.send_response(304)
                self.send_header("ETag", tag)
                self.send_header("Last-Modified", modified)
                self.end_headers()
                return None
            body = self.gzip_of(path, status) if packed else self.read(path)
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.body_bytes = len(body) if self.command == "GET" else 0
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if packed:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", modified)
        self.end_headers()
        if self.command == "GET":
            self.wfile.write(body)
        return None

    def unchanged(self, tag, mtime):
        """Whether the browser's copy is current: If-None-Match decides when
        it is there, else If-Modified-Since (to the second)."""
        match = self.headers.get("If-None-Match")
        if match is not None:
            tags = [part.strip().removeprefix("W/") for part in match.split(",")]
            return "*" in tags or tag in tags
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError):
            return False

    @staticmethod
    def read(path):
        with open(path, "rb") as file:
            return file.read()

    def gzip_of(self, path, status):
        key = (path, status.st_mtime_ns, status.st_size)
        with self.packed_lock:
            if key not in self.packed:
                self.packed[key] = gzip.compress(self.read(path), compresslevel=9, mtime=0)
            return self.packed[key]

    def log_request(self, code="-", size="-"):
        if self.logging:
            print(f"{self.command} {self.path} {int(code)} {self.body_bytes}", flush=True)
        self.body_bytes = "-"

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description="Serves the tarn page.")
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--log", action="store_true", help="print each request")
    options = parser.parse_args()
    PageHandler.logging = options.log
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
