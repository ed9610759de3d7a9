"""A loopback HTTP server for the internet tests.

Prints its port on the first line of standard output, then serves until its
standard input closes:
  /bytes/N         N bytes of a repeating pattern (Content-Length)
  /chunked/N       the same in chunks of 1,000 bytes
  /empty           an empty body
  /hang            the head, then nothing until the client goes
  /redirect/N      a redirect to /redirect/N-1, /bytes/10 at 0
  /echo            (GET or POST) the method, the path with its query, the
                   header lines the client sent and the body it sent
"""
import http.server
import socketserver
import sys
import threading


def pattern(n):
    return bytes((i * 7 + 3) % 251 for i in range(n))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, body, chunked=False):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for i in range(0, len(body), 1000):
                part = body[i:i + 1000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
            self.wfile.write(b"0\r\n\r\n")
        else:
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    def answer(self, sent):
        path = self.path
        if path.startswith("/bytes/"):
            self.send_body(pattern(int(path[7:])))
        elif path.startswith("/chunked/"):
            self.send_body(pattern(int(path[9:])), chunked=True)
        elif path == "/empty":
            self.send_body(b"")
        elif path == "/hang":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            self.rfile.read(1)  # until the client closes
        elif path.startswith("/redirect/"):
            n = int(path[10:])
            self.send_response(302)
            self.send_header("Location", "/redirect/%d" % (n - 1) if n > 0 else "/bytes/10")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path.startswith("/echo"):
            lines = [self.command, path] + ["%s: %s" % (k, v) for k, v in self.headers.items()]
            self.send_body(("\n".join(lines) + "\n\n").encode("latin-1") + sent)
        else:
            self.send_error(404)

    def do_GET(self):
        self.answer(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.answer(self.rfile.read(length))


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
