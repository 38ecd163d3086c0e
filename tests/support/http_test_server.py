#!/usr/bin/env python3
"""HTTP peer for the tests: serves a folder and routes that misbehave on purpose.

Usage: http_test_server.py FOLDER [--log FILE] [--exit-with-stdin] [--tls CERT KEY]

Binds 127.0.0.1 on a free port and prints that port as the first line of stdout. With --tls it
speaks https with the certificate and key in those PEM files. Every request
is appended to the log file (when given) as "METHOD PATH" before it is answered. With
--exit-with-stdin the server ends when its standard input closes, so it never outlives a test
that crashed. HEAD works on
every route: the same status and headers as GET, without a body.

Routes (sizes in bytes; generated bodies are pattern_bytes):
  /status/CODE                 an answer with that status and a short body
  /redirect?to=URL             302 to URL (any scheme, e.g. file:///etc/hostname)
  /redirect-chain/N            N redirects in a row, then a body "end of chain"
  /large?size=N                N bytes with Content-Length
  /no-length?size=N            N bytes without Content-Length, ended by closing the connection
  /short?size=N&sent=M         announces N bytes, sends M, closes
  /stall?size=N&sent=M         announces N bytes, sends M, then sends nothing more
  /slow?size=N&chunk=C&delay=MS  N bytes in pieces of C bytes, MS milliseconds apart
  /pause?size=N&sent=M&pause=MS  announces N bytes, sends M, waits MS milliseconds, sends the rest
  /partial?size=N              a 206 answer with a Content-Range and N bytes
  /endless                     a body without length that never ends
  /reset?sent=M                announces more than it sends, sends M bytes, then resets
  /silent                      accepts the request and never answers
  /padded/N/PATH               the file PATH of FOLDER followed by N bytes of empty lines
                               (CR LF), with Content-Length; a PATH that is no file: 200, empty
  anything else                a file or folder listing of FOLDER, as http.server does
"""

import argparse
import functools
import http.server
import os
import socket
import ssl
import struct
import sys
import threading
import time
import urllib.parse

STALL_SECONDS = 600


PATTERN_PERIOD = 65521
PATTERN_BLOCK = bytes(((j * 7) + (j // 251)) % 256 for j in range(PATTERN_PERIOD))


def pattern_bytes(size, offset=0):
    """Deterministic content: byte i is PATTERN_BLOCK[i % PATTERN_PERIOD] (a prime period, so a
    body that lost or doubled a piece does not compare equal)."""
    start = offset % PATTERN_PERIOD
    repeats = (start + size) // PATTERN_PERIOD + 1
    return (PATTERN_BLOCK * repeats)[start:start + size]


class Handler(http.server.SimpleHTTPRequestHandler):
    log_file = None
    log_lock = threading.Lock()

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def record(self):
        if self.log_file is None:
            return
        with self.log_lock:
            with open(self.log_file, "a", encoding="utf-8") as log:
                log.write(f"{self.command} {self.path}\n")

    def do_GET(self):
        self.dispatch()

    def do_HEAD(self):
        self.dispatch()

    def dispatch(self):
        self.record()
        parsed = urllib.parse.urlsplit(self.path)
        query = {k: v[-1] for k, v in urllib.parse.parse_qs(parsed.query).items()}
        parts = parsed.path.strip("/").split("/")
        route = getattr(self, "route_" + parts[0].replace("-", "_"), None)
        try:
            if route is None:
                self.serve_folder()
            else:
                route(parts[1:], query)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def serve_folder(self):
        if self.command == "HEAD":
            super().do_HEAD()
        else:
            super().do_GET()

    def head(self, status, length=None, extra=()):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        if length is not None:
            self.send_header("Content-Length", str(length))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        return self.command != "HEAD"

    def route_status(self, parts, query):
        code = int(parts[0]) if parts and parts[0].isdigit() else 500
        body = f"status {code}\n".encode()
        if self.head(code, len(body)):
            self.wfile.write(body)

    def route_redirect(self, parts, query):
        target = query.get("to", "/")
        self.head(302, 0, [("Location", target)])

    def route_redirect_chain(self, parts, query):
        left = int(parts[0]) if parts and parts[0].isdigit() else 0
        if left > 0:
            self.head(302, 0, [("Location", f"/redirect-chain/{left - 1}")])
            return
        body = b"end of chain\n"
        if self.head(200, len(body)):
            self.wfile.write(body)

    def route_large(self, parts, query):
        size = int(query.get("size", 1 << 20))
        if self.head(200, size):
            self.send_pattern(size)

    def route_no_length(self, parts, query):
        size = int(query.get("size", 4096))
        self.close_connection = True
        if self.head(200, None, [("Connection", "close")]):
            self.send_pattern(size)

    def route_short(self, parts, query):
        size = int(query.get("size", 4096))
        sent = int(query.get("sent", size // 2))
        self.close_connection = True
        if self.head(200, size):
            self.send_pattern(sent)

    def route_stall(self, parts, query):
        size = int(query.get("size", 1 << 20))
        sent = int(query.get("sent", 1024))
        if self.head(200, size):
            self.send_pattern(sent)
            self.wfile.flush()
            time.sleep(STALL_SECONDS)
        self.close_connection = True

    def route_slow(self, parts, query):
        size = int(query.get("size", 64 * 1024))
        chunk = max(1, int(query.get("chunk", 4096)))
        delay = int(query.get("delay", 100)) / 1000.0
        if not self.head(200, size):
            return
        offset = 0
        while offset < size:
            piece = min(chunk, size - offset)
            self.wfile.write(pattern_bytes(piece, offset))
            self.wfile.flush()
            offset += piece
            if offset < size:
                time.sleep(delay)

    def route_pause(self, parts, query):
        size = int(query.get("size", 64 * 1024))
        sent = min(size, int(query.get("sent", size // 2)))
        pause = int(query.get("pause", 6000)) / 1000.0
        if not self.head(200, size):
            return
        self.wfile.write(pattern_bytes(sent))
        self.wfile.flush()
        time.sleep(pause)
        self.wfile.write(pattern_bytes(size - sent, sent))

    def route_partial(self, parts, query):
        size = int(query.get("size", 4096))
        extra = [("Content-Range", f"bytes 0-{size - 1}/{size * 2}")]
        if self.head(206, size, extra):
            self.send_pattern(size)

    def route_endless(self, parts, query):
        self.close_connection = True
        if not self.head(200, None, [("Connection", "close")]):
            return
        piece = pattern_bytes(16 * 1024)
        while True:
            self.wfile.write(piece)
            self.wfile.flush()
            time.sleep(0.01)

    def route_reset(self, parts, query):
        sent = int(query.get("sent", 8192))
        if self.head(200, sent * 4):
            self.send_pattern(sent)
            self.wfile.flush()
        # SO_LINGER with a zero time-out makes close() send RST instead of FIN.
        self.connection.setsockopt(
            socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.close_connection = True

    def route_silent(self, parts, query):
        time.sleep(STALL_SECONDS)
        self.close_connection = True

    def route_padded(self, parts, query):
        padding = int(parts[0]) if parts and parts[0].isdigit() else 0
        path = os.path.join(self.directory, *parts[1:])
        body = b""
        if len(parts) > 1 and os.path.isfile(path):
            with open(path, "rb") as f:
                body = f.read()
        if not self.head(200, len(body) + padding):
            return
        self.wfile.write(body)
        lines = b"\r\n" * (32 * 1024)
        while padding > 0:
            piece = lines[:min(len(lines), padding)]
            self.wfile.write(piece)
            padding -= len(piece)

    def send_pattern(self, size):
        step = 64 * 1024
        for offset in range(0, size, step):
            self.wfile.write(pattern_bytes(min(step, size - offset), offset))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def exit_when_stdin_closes():
    sys.stdin.buffer.read()
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--log")
    parser.add_argument("--exit-with-stdin", action="store_true")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    if args.exit_with_stdin:
        threading.Thread(target=exit_when_stdin_closes, daemon=True).start()
    Handler.log_file = args.log
    handler = functools.partial(Handler, directory=args.folder)
    server = Server(("127.0.0.1", 0), handler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*args.tls)
        # The handshake runs on the request's own thread, so a client that never sends one
        # holds up no other.
        server.socket = context.wrap_socket(
            server.socket, server_side=True, do_handshake_on_connect=False)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
