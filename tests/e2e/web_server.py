"""nginx serving a folder on a free 127.0.0.1 port, run as the current user with its own config."""

import http.client
import os
import socket
import subprocess

from polling import wait_for
from processes import end_process, start

_CONFIG = """\
daemon off;
master_process off;
pid {work}/nginx.pid;
error_log {work}/error.log;
events {{ worker_connections 64; }}
http {{
    access_log {work}/access.log;
    client_body_temp_path {work}/temp/body;
    proxy_temp_path {work}/temp/proxy;
    fastcgi_temp_path {work}/temp/fastcgi;
    uwsgi_temp_path {work}/temp/uwsgi;
    scgi_temp_path {work}/temp/scgi;
    types {{ text/plain txt; audio/mpeg mp3; text/html html; }}
    default_type application/octet-stream;
    sendfile on;
    server {{
        listen 127.0.0.1:{port};
        root {root};
        # Files below /slow/ trickle in, so that a test can act while one downloads.
        location /slow/ {{ limit_rate 40k; }}
    }}
}}
"""


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _answers(port):
    try:
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=1)
        connection.request("HEAD", "/")
        connection.getresponse()
        connection.close()
        return True
    except OSError:
        return False


class WebServer:
    """Serves root; the port is known before the first file is written, so lists can name it."""

    def __init__(self, root, work):
        self.root = root
        self.work = work
        os.makedirs(os.path.join(work, "temp"), exist_ok=True)
        for attempt in range(5):
            self.port = _free_port()
            config = os.path.join(work, "nginx.conf")
            with open(config, "w") as f:
                f.write(_CONFIG.format(work=work, root=root, port=self.port))
            self.process = start(
                ["nginx", "-e", os.path.join(work, "error.log"), "-p", work, "-c", config],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                wait_for(lambda: self.process.poll() is not None or _answers(self.port), 10,
                         "nginx to answer")
            except AssertionError:
                self.close()
                raise
            if self.process.poll() is None:
                return
        raise RuntimeError("nginx did not start: " + open(os.path.join(work, "error.log")).read())

    @property
    def base_address(self):
        return f"http://127.0.0.1:{self.port}/"

    def close(self):
        end_process(self.process)
