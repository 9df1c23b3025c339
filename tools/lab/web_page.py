# SPDX-License-Identifier: MIT
"""The web configuration page of a simulated box: a small HTTP server on
port 80 inside the box's network namespace, serving a plain page with the
box's name and address, as the utility's Configuration button and its
reachability check expect to find.

    process = start_web_page(lab, "box1", name="BOX-1", address="198.18.71.20")
    ...                                   # Lab stops it on teardown

or, for a namespace of one's own:

    popen = start_web_page_in(netns, workdir, name="BOX-1", address="198.18.71.20")
    stop_web_page(popen)

Every request is logged as one JSON line (time, client, method, path) to the
file given with --log, so a test can see which browser asked for what. The
server ends by itself after --exit-after seconds.

Run as a program it is the server itself:

    python3 web_page.py --name BOX-1 --address 198.18.71.20 [--port 80] [--log FILE]
"""

from __future__ import annotations

import argparse
import html
import http.server
import json
import os
import signal
import subprocess
import sys
import threading
import time

from lumiscan_lab.lab_state import end_child

PORT = 80
DEFAULT_LIFETIME = 1800


def page_html(name: str, address: str) -> bytes:
    title = html.escape(f"{name} - Configuration")
    return (
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
        f"<title>{title}</title></head>\n<body style=\"font-family: sans-serif\">\n"
        f"<h1>{html.escape(name)}</h1>\n"
        f"<p>Network storage configuration</p>\n"
        f"<table><tr><td>Name</td><td id=\"name\">{html.escape(name)}</td></tr>\n"
        f"<tr><td>IP address</td><td id=\"address\">{html.escape(address)}</td></tr></table>\n"
        "</body></html>\n"
    ).encode("utf-8")


def web_page_argv(name: str, address: str, port: int = PORT, log: str | None = None,
                  lifetime: int = DEFAULT_LIFETIME) -> list[str]:
    argv = [sys.executable, os.path.abspath(__file__), "--name", name, "--address", address,
            "--port", str(port), "--exit-after", str(lifetime)]
    if log:
        argv += ["--log", log]
    return argv


def listening(netns: str, port: int = PORT) -> bool:
    done = subprocess.run(["ip", "netns", "exec", netns, "ss", "-Hltn", f"sport = :{port}"],
                          capture_output=True, text=True, check=False, timeout=10)
    return bool(done.stdout.strip())


def wait_for_web_page(netns: str, process: subprocess.Popen | None = None, port: int = PORT,
                      timeout: float = 10.0) -> None:
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process is not None and process.poll() is not None:
            raise RuntimeError(f"the web page server ended with exit code {process.returncode} before it listened")
        if listening(netns, port):
            return
        time.sleep(0.05)
    raise RuntimeError(f"the web page server did not listen on port {port} within {timeout} s")


def start_web_page(lab, node: str, name: str, address: str, port: int = PORT, log: str | None = None):
    """Starts the page server in a lab node's namespace through Lab.start (so
    the lab stops it on teardown) and waits until it listens."""
    process = lab.start(node, web_page_argv(name, address, port, log), label=f"web-{node}")
    try:
        wait_for_web_page(lab.namespace(node).name, process.popen, port)
    except BaseException:
        lab.stop(process)
        raise
    return process


def start_web_page_in(netns: str, workdir: str, name: str, address: str, port: int = PORT,
                      log: str | None = None) -> subprocess.Popen:
    """Starts the page server in a namespace the caller made; its output goes
    to workdir/web-page.out."""
    with open(os.path.join(workdir, "web-page.out"), "wb") as out:
        process = subprocess.Popen(  # pylint: disable=consider-using-with
            ["ip", "netns", "exec", netns, *web_page_argv(name, address, port, log)],
            stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        wait_for_web_page(netns, process, port)
    except BaseException:
        stop_web_page(process)
        raise
    return process


def stop_web_page(process: subprocess.Popen) -> None:
    end_child(process)


def read_log(path: str) -> list[dict]:
    try:
        with open(path, encoding="utf-8") as handle:
            return [json.loads(line) for line in handle if line.strip()]
    except FileNotFoundError:
        return []


class _Handler(http.server.BaseHTTPRequestHandler):
    server_version = "lumiscan-lab-box/1"
    timeout = 30  # a client that never finishes its request does not hold a thread forever
    page = b""
    log_path: str | None = None
    log_lock = threading.Lock()

    def _record(self) -> None:
        if not self.log_path:
            return
        entry = {"time": time.time(), "client": self.client_address[0], "method": self.command, "path": self.path}
        with self.log_lock, open(self.log_path, "a", encoding="utf-8") as handle:
            handle.write(json.dumps(entry) + "\n")

    def _answer(self, with_body: bool) -> None:
        self._record()
        if self.path.split("?", 1)[0] in ("/", "/index.html"):
            body, status, kind = self.page, 200, "text/html; charset=utf-8"
        else:
            body, status, kind = b"not found\n", 404, "text/plain"
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def do_GET(self):  # noqa: N802  (the name http.server calls)
        self._answer(True)

    def do_HEAD(self):  # noqa: N802
        self._answer(False)

    def log_message(self, format, *args):  # pylint: disable=redefined-builtin
        sys.stderr.write("web page: " + (format % args) + "\n")


class _Server(http.server.ThreadingHTTPServer):
    allow_reuse_address = True
    # Reachability checks open and drop connections in quick succession; with
    # the default backlog of 5 the kernel drops SYNs and the next connection
    # waits a second for its retry.
    request_queue_size = 64


def main() -> int:
    parser = argparse.ArgumentParser(description="Serve a simulated box's configuration page.")
    parser.add_argument("--name", required=True, help="the box's name, shown on the page")
    parser.add_argument("--address", required=True, help="the box's IPv4 address; the server binds to it")
    parser.add_argument("--port", type=int, default=PORT)
    parser.add_argument("--log", help="append one JSON line per request to this file")
    parser.add_argument("--exit-after", type=int, default=DEFAULT_LIFETIME, help="seconds until the server ends")
    args = parser.parse_args()

    _Handler.page = page_html(args.name, args.address)
    _Handler.log_path = args.log
    try:
        server = _Server((args.address, args.port), _Handler)
    except OSError as error:
        print(f"web page: cannot listen on {args.address}:{args.port}: {error.strerror}", file=sys.stderr)
        return 1
    server.daemon_threads = True
    timer = threading.Timer(args.exit_after, server.shutdown)
    timer.daemon = True
    timer.start()
    print(f"web page: serving {args.name} on http://{args.address}:{args.port}/", file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


def _stop_on_sigterm(_signum, _frame):
    raise KeyboardInterrupt


if __name__ == "__main__":
    # The lab stops its processes with SIGTERM; end as on Ctrl-C.
    signal.signal(signal.SIGTERM, _stop_on_sigterm)
    sys.exit(main())
