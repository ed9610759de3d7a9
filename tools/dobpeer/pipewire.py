#!/usr/bin/env python3
"""Named pipes of this computer as the platform serves them over Unix stream
sockets, and the named-pipe transport's 24-byte message header.

The socket: one file per pipe name in the user's private directory
($XDG_RUNTIME_DIR/kvpipe, else /tmp/kvpipe-<uid>); the name after "\\PIPE\\"
with ASCII letters lower-cased and every byte other than a letter, digit,
'.', '_' or '-' as '%' and two hex digits. A client sends b"C" (open) and
reads one status byte (0 yours, 1 busy, 2 refused); after that every write
is a record: a u32 little-endian length and its bytes.

The transport's header: six u32 little-endian words {length, kind,
control, cookie, 0, 0}; kind 1 is data, length 0 a control header (control
1 disconnect request, 2 its acknowledgement, the cookie carried back).

As a program (see main):
  pipewire.py serve NAME              serve one client of the transport, print what came
  pipewire.py answer-and-break NAME   answer one request, break the pipe, answer
                                      the client that opens it again
  pipewire.py break-and-hold NAME     answer one request, break the pipe, keep the
                                      client's open waiting until another opens
                                      the pipe, then answer the client
  pipewire.py client NAME RECORD...   write records to a pipe, print what comes back
  pipewire.py open-raw PATH           open a socket by path, print the status
  pipewire.py session NAME REQUEST... send session requests (code:version:hex),
                                      print each reply
"serve" prints "ready" once it listens.
"""
import os
import socket
import struct
import sys

OPEN, WAIT = b"C", b"W"
DONE, BUSY, REFUSED = 0, 1, 2

HEADER = struct.Struct("<6I")
KIND_DATA = 1
CONTROL_DISCONNECT = 1
CONTROL_ACK = 2

SAFE = set(b"abcdefghijklmnopqrstuvwxyz0123456789._-")


def private_dir():
    run = os.environ.get("XDG_RUNTIME_DIR", "")
    return os.path.join(run, "kvpipe") if run.startswith("/") else "/tmp/kvpipe-%d" % os.getuid()


def escape(name):
    """The socket file name of a pipe name (the part after \\PIPE\\), bytes."""
    out = []
    for c in name:
        if 0x41 <= c <= 0x5A:
            c += 0x20
        out.append(chr(c) if c in SAFE else "%%%02x" % c)
    return "".join(out)


def socket_path(name):
    if isinstance(name, str):
        name = name.encode("cp932")
    return os.path.join(private_dir(), escape(name))


def header(length, kind=KIND_DATA, control=0, cookie=0):
    return HEADER.pack(length, kind, control, cookie, 0, 0)


def read_header(data):
    """{length, kind, control, cookie} of 24 bytes."""
    length, kind, control, cookie, _, _ = HEADER.unpack(data)
    return {"length": length, "kind": kind, "control": control, "cookie": cookie}


class Records:
    """The record stream of one open pipe socket."""

    def __init__(self, sock):
        self.sock = sock

    def write(self, data):
        self.sock.sendall(struct.pack("<I", len(data)) + data)

    def _exact(self, n):
        got = b""
        while len(got) < n:
            part = self.sock.recv(n - len(got))
            if not part:
                return None
            got += part
        return got

    def read(self):
        """The next record, or None at the end."""
        head = self._exact(4)
        if head is None:
            return None
        return self._exact(struct.unpack("<I", head)[0])

    def send_message(self, image):
        """One message: its data header, then its bytes."""
        self.write(header(len(image)))
        self.write(image)

    def receive_message(self):
        """The next message's bytes; None at the end of the stream or at a
        header of another kind (a disconnect request is acknowledged)."""
        h = self.read()
        if h is None or len(h) != HEADER.size:
            return None
        fields = read_header(h)
        if fields["kind"] != KIND_DATA:
            if fields["control"] == CONTROL_DISCONNECT:
                self.write(header(0, 0, CONTROL_ACK, fields["cookie"]))
            return None
        body = b""
        while len(body) < fields["length"]:
            part = self.read()
            if part is None:
                return None
            body += part
        return body


def open_path(path):
    """(status, socket) of opening the pipe socket at path."""
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    try:
        s.sendall(OPEN)
    except BrokenPipeError:
        pass  # a server that refuses the peer answers before it reads
    status = s.recv(1)
    return (status[0] if status else -1), s


class PipeServer:
    """One pipe name served by this process: accepts a client, answers its
    open request, and hands out its record stream."""

    def __init__(self, name):
        self.path = socket_path(name)
        d = os.path.dirname(self.path)
        os.makedirs(d, mode=0o700, exist_ok=True)
        if os.path.exists(self.path):
            os.unlink(self.path)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.bind(self.path)
        self.sock.listen(8)

    def accept(self):
        """The record stream of the next client that opens the pipe, or None
        when a client goes without asking for anything."""
        while True:
            c, _ = self.sock.accept()
            request = c.recv(1)
            if not request:
                c.close()
                return None
            if request == OPEN:
                c.sendall(bytes([DONE]))
                return Records(c)
            if request == WAIT:
                c.recv(4)
                c.sendall(bytes([DONE]))
            c.close()

    def close(self):
        self.sock.close()
        try:
            os.unlink(self.path)
        except OSError:
            pass


def open_name(name):
    """The record stream of the pipe name (the part after \\PIPE\\), or None."""
    status, s = open_path(socket_path(name))
    if status != DONE:
        s.close()
        return None
    return Records(s)


def serve_transport(records, out):
    """Reads the transport's messages from a client: each record's size, each
    message's body size and pieces, and a disconnect request, which it
    acknowledges; ends at the request or at the end of the stream."""
    while True:
        r = records.read()
        if r is None:
            out("eof")
            return
        out("record %d" % len(r))
        if len(r) != HEADER.size:
            continue
        h = read_header(r)
        if h["length"] == 0 and h["control"] == CONTROL_DISCONNECT:
            out("disconnect cookie=%s" % ("set" if h["cookie"] else "0"))
            records.write(header(0, 0, CONTROL_ACK, h["cookie"]))
            return
        got, pieces = 0, 0
        while got < h["length"]:
            part = records.read()
            if part is None:
                out("eof")
                return
            out("record %d" % len(part))
            got += len(part)
            pieces += 1
        out("body %d in %d pieces" % (got, pieces))


def answer_requests(records, count, out):
    """Answers up to count requests (None: until the end) with replies that
    carry their bodies back; a reply that comes is told; acknowledges a
    disconnect request and stops."""
    import smimsg
    served = 0
    while count is None or served < count:
        image = records.receive_message()
        if image is None:
            return
        m = smimsg.read_message(image)
        if m["reply"]:
            out("reply %d" % m["sequence"])
            continue
        records.send_message(smimsg.write_message(m["service_id"], m["sequence"], reply=True, body=m["body"]))
        served += 1
        out("answered %d" % m["sequence"])


def break_first(name, out):
    """A server of the name whose first client's first request is answered,
    then its socket closed without the disconnect handshake."""
    server = PipeServer(name)
    out("ready")
    first = server.accept()
    if first:
        answer_requests(first, 1, out)
        first.sock.close()
        out("broke")
    return server


def serve_again(server, out, request=None):
    """Serves the client that opens the pipe next (sent request first, when
    given) until it leaves, and ends the server."""
    again = server.accept()
    if again:
        out("opened again")
        if request is not None:
            again.send_message(request)
        answer_requests(again, None, out)
    out("eof")
    server.close()


def answer_and_break(name, out):
    """A server whose pipe breaks: the first client's first request is
    answered, then its socket closed without the disconnect handshake; the
    client that opens the pipe next is sent a request of service 0 (number
    777) and served until it leaves."""
    server = break_first(name, out)
    import smimsg
    serve_again(server, out, smimsg.write_message(0, 777))


def break_and_hold(name, out):
    """A server whose pipe breaks and whose instances are then all busy: the
    first client's first request is answered and its socket closed without
    the disconnect handshake; the client's next open is told busy and its
    wait for a free instance held ("holding") until some other opener comes
    (told busy too); then the wait ends, and the client that opens the pipe
    again is served until it leaves."""
    server = break_first(name, out)
    held = None
    while held is None:
        c, _ = server.sock.accept()
        request = c.recv(1)
        if request == WAIT:
            c.recv(4)
            held = c
        else:
            c.sendall(bytes([BUSY]))
            c.close()
    out("holding")
    c, _ = server.sock.accept()
    c.recv(1)
    c.sendall(bytes([BUSY]))
    c.close()
    held.sendall(bytes([DONE]))
    held.close()
    serve_again(server, out)


def read_message(records):
    """One message of the transport: its header record and its body records;
    None at the end of the stream."""
    h = records.read()
    if h is None or len(h) != HEADER.size:
        return None
    length = read_header(h)["length"]
    body = b""
    while len(body) < length:
        part = records.read()
        if part is None:
            return None
        body += part
    return body


def session_client(name, requests):
    """Sends session requests (code:version:body-hex, sequence numbers 1,
    2, ...) one after the other without waiting, then prints each reply:
    "session <sequence> <code> <body hex>", or for REPLY_ERROR
    "session-error <sequence> <text>"; "eof" when the stream ends first."""
    import session
    import smimsg
    records = open_name(name)
    if records is None:
        print("refused", flush=True)
        return 1
    for n, arg in enumerate(requests, 1):
        code, version, body = arg.split(":")
        image = session.request(int(code), bytes.fromhex(body), sequence=n, version=int(version))
        records.write(header(len(image)))
        records.write(image)
    for _ in requests:
        image = read_message(records)
        if image is None:
            print("eof", flush=True)
            return 0
        m = smimsg.read_message(image)
        code, _, r = session.read_header(m["body"])
        if code == session.REPLY_ERROR:
            print("session-error", m["sequence"], session.read_error_body(r)[0], flush=True)
        else:
            print("session", m["sequence"], "%02x" % code, r.data[r.pos:].hex(), flush=True)
    return 0


def main(argv):
    """serve NAME: one client of the transport, reported line by line.
    client NAME RECORD...: open the pipe, write each record (hex bytes, or
    header:L,K,C,X for a 24-byte header), then print every record that comes
    back and "eof" at the end of the stream."""
    if argv[1] == "open-raw":
        status, s = open_path(argv[2])
        print(status, flush=True)
        s.close()
        return 0
    if argv[1] == "serve":
        server = PipeServer(argv[2])
        print("ready", flush=True)
        records = server.accept()
        if records:
            serve_transport(records, lambda line: print(line, flush=True))
        server.close()
        return 0
    if argv[1] == "session":
        return session_client(argv[2], argv[3:])
    if argv[1] == "answer-and-break":
        answer_and_break(argv[2], lambda line: print(line, flush=True))
        return 0
    if argv[1] == "break-and-hold":
        break_and_hold(argv[2], lambda line: print(line, flush=True))
        return 0
    if argv[1] == "client":
        records = open_name(argv[2])
        if records is None:
            print("refused", flush=True)
            return 1
        for a in argv[3:]:
            if a.startswith("header:"):
                records.write(header(*[int(x, 0) for x in a[7:].split(",")]))
            else:
                records.write(bytes.fromhex(a))
        while True:
            r = records.read()
            if r is None:
                break
            print("record %d" % len(r), flush=True)
        print("eof", flush=True)
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
