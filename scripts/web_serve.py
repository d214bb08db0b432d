#!/usr/bin/env python3
"""Serves the web page's folder (build/web/page) for scripts/web.sh, the
browser tests and the load benchmark.

- A file with a precompressed copy beside it (NAME.br, NAME.gz, written by
  web/finish_page.py) goes out as that copy when the browser takes its
  encoding (Content-Encoding), brotli first; the copies themselves are not
  served by their own names.
- Every file is revalidated at each visit (Cache-Control: no-cache, an
  unchanged one answers 304): the script and the wasm of one build must
  never meet those of another, and the service worker keeps the copies
  that make a start quick.
- Only files inside the folder are served: a path that leaves it (.., a
  link out) is 404.
- --bind ADDRESS: 127.0.0.1 by default; web.sh --lan gives 0.0.0.0.
- --cert FILE --key FILE: HTTPS with that certificate (a tablet keeps a page
  for offline play only from a secure origin: https, or the machine itself).

usage: web_serve.py --page DIR [--port N] [--bind ADDRESS] [--cert FILE --key FILE]
"""
import argparse
import email.utils
import http.server
import mimetypes
import os
import posixpath
import ssl
import sys
import urllib.parse

TYPES = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.json': 'application/json',
         '.webmanifest': 'application/manifest+json', '.html': 'text/html; charset=utf-8',
         '.bin': 'application/octet-stream', '.ico': 'image/x-icon', '.png': 'image/png'}
ENCODINGS = [('br', '.br'), ('gzip', '.gz')]


def accepted(header):
    """The encodings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in (header or '').split(','):
        bits = [b.strip() for b in part.split(';')]
        if not bits[0]:
            continue
        q = 1.0
        for b in bits[1:]:
            if b.startswith('q='):
                try:
                    q = float(b[2:])
                except ValueError:
                    q = 0.0
        if q > 0:
            taken.add(bits[0].lower())
    return taken


def make_handler(root, quiet, asked=None, fail=None):
    root = os.path.realpath(root)

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = 'HTTP/1.1'

        def log_message(self, *args):
            if not quiet:
                super().log_message(*args)

        def local_path(self):
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            path = posixpath.normpath(path)
            if path in ('/', '.'):
                path = '/index.html'
            full = os.path.realpath(os.path.join(root, path.lstrip('/')))
            if full != root and not full.startswith(root + os.sep):
                return None
            return full

        def do_HEAD(self):
            self.answer(head=True)

        def do_GET(self):
            self.answer(head=False)

        def answer(self, head):
            name = urllib.parse.urlsplit(self.path).path
            if asked is not None:
                asked.append(name)
            if fail is not None:
                status = fail(name)
                if status:
                    self.send_response(status)
                    self.send_header('Content-Length', '0')
                    self.end_headers()
                    return
            full = self.local_path()
            if (full is None or not os.path.isfile(full) or
                    any(full.endswith(s) for _, s in ENCODINGS)):
                self.send_response(404)
                self.send_header('Content-Length', '0')
                self.end_headers()
                return
            ext = os.path.splitext(full)[1]
            kind = TYPES.get(ext) or mimetypes.guess_type(full)[0] or 'application/octet-stream'
            sent, encoding = full, None
            taken = accepted(self.headers.get('Accept-Encoding'))
            for enc, suffix in ENCODINGS:
                if enc in taken and os.path.isfile(full + suffix):
                    sent, encoding = full + suffix, enc
                    break
            stat = os.stat(full)
            modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
            if self.headers.get('If-Modified-Since') == modified:
                self.send_response(304)
                self.send_header('Content-Length', '0')
                self.end_headers()
                return
            size = os.path.getsize(sent)
            self.send_response(200)
            self.send_header('Content-Type', kind)
            self.send_header('Content-Length', str(size))
            self.send_header('Last-Modified', modified)
            self.send_header('Vary', 'Accept-Encoding')
            self.send_header('Cache-Control', 'no-cache')
            if encoding:
                self.send_header('Content-Encoding', encoding)
            self.end_headers()
            if head:
                return
            with open(sent, 'rb') as f:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    try:
                        self.wfile.write(chunk)
                    except (BrokenPipeError, ConnectionResetError):
                        return

    return Handler


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that leaves mid-file (a reload, a closed tab) is no fault.
        if isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError)):
            return
        super().handle_error(request, client_address)


def serve(page, bind='127.0.0.1', port=0, quiet=True, asked=None, fail=None, cert=None,
          key=None):
    """A threading server on (bind, port), not yet serving; `asked` gets
    every path, `fail(path)` may give a status to answer with instead."""
    server = Server((bind, port), make_handler(page, quiet, asked, fail))
    if cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        # The handshake waits for each connection's own thread: a client that
        # connects and says nothing holds up no one else.
        server.socket = context.wrap_socket(server.socket, server_side=True,
                                            do_handshake_on_connect=False)
    return server


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--port', type=int, default=8000)
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--cert')
    parser.add_argument('--key')
    args = parser.parse_args()
    if bool(args.cert) != bool(args.key):
        print('web_serve: --cert and --key go together', file=sys.stderr)
        return 2
    server = serve(args.page, args.bind, args.port, quiet=False, cert=args.cert, key=args.key)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
