#!/usr/bin/env python3
"""The Winsock transport's frames over TCP: a 16-byte header of four
big-endian 32-bit words (protocol 0x6000, body length, code 0 for data or 255
for the disconnect control frame, reserved 0) before every message body. A
header is the control frame only when its code is 255 and its length 0.

As a program it is the peer of the transport's tests, on loopback only:

  frames.py listen <scenario> [arguments]   listens on 127.0.0.1 (a port the
      system picks, printed as "port N" on the first line), accepts one
      connection and plays the scenario against it;
  frames.py connect <port> <scenario> [arguments]   connects to 127.0.0.1:port.

Every scenario prints what it saw, one word group a line, then "done".
"""
import socket
import struct
import sys
import time

import smimsg

PROTOCOL = 0x6000
CONTROL = 255
HEADER = struct.Struct(">IIII")


def header(length, code=0, protocol=PROTOCOL, reserved=0):
    return HEADER.pack(protocol, length, code, reserved)


def data_frame(body):
    return header(len(body)) + body


def control_frame():
    return header(0, CONTROL)


def is_control(fields):
    return fields[1] == 0 and fields[2] == CONTROL


def receive_exactly(sock, n):
    """n bytes, or fewer when the peer closed first."""
    chunks = []
    while n > 0:
        chunk = sock.recv(n)
        if not chunk:
            break
        chunks.append(chunk)
        n -= len(chunk)
    return b"".join(chunks)


def read_frame(sock):
    """(header fields, body), or None when the stream ended before a header."""
    raw = receive_exactly(sock, HEADER.size)
    if len(raw) < HEADER.size:
        return None
    fields = HEADER.unpack(raw)
    if is_control(fields):
        return fields, b""
    return fields, receive_exactly(sock, fields[1])


def until_closed(sock):
    """Reads and drops until the peer closes; the number of bytes dropped."""
    n = 0
    while True:
        chunk = sock.recv(65536)
        if not chunk:
            return n
        n += len(chunk)


def say(*words):
    print(*words, flush=True)


# Scenarios: each takes the connected socket and its extra arguments.

def echo(sock, args):
    """Echoes every data frame; answers a control frame with its own and
    closes; "eof" when the peer closed without one."""
    while True:
        frame = read_frame(sock)
        if frame is None:
            say("eof")
            return
        fields, body = frame
        if is_control(fields):
            say("control")
            sock.sendall(control_frame())
            sock.shutdown(socket.SHUT_WR)
            until_closed(sock)
            return
        say("data", len(body))
        sock.sendall(data_frame(body))


def bad_protocol(sock, args):
    """A header whose protocol word is not 0x6000, followed by a valid
    frame that must never be read."""
    sock.sendall(header(4, protocol=0x5000) + b"abcd" + data_frame(b"late"))
    say("dropped", until_closed(sock))


def disconnect_first(sock, args):
    """Sends the control frame first and reports the answer."""
    sock.sendall(control_frame())
    frame = read_frame(sock)
    say("answer", "control" if frame and is_control(frame[0]) else "none")
    say("dropped", until_closed(sock))


def code_255_with_body(sock, args):
    """{0x6000, 5, 255, 0} and five bytes: a data frame; then disconnects."""
    sock.sendall(header(5, CONTROL) + b"12345")
    disconnect_first(sock, args)


def pieces(sock, args):
    """One body of args[0] bytes sent in args[1]-byte pieces."""
    size, piece = int(args[0]), int(args[1])
    body = bytes(i % 251 for i in range(size))
    image = data_frame(body)
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    for i in range(0, len(image), piece):
        sock.sendall(image[i:i + piece])
        time.sleep(0.001)
    disconnect_first(sock, args)


def oversized(sock, args):
    """A header announcing args[0] body bytes, and nothing after it."""
    sock.sendall(header(int(args[0])))
    say("dropped", until_closed(sock))


def stalled(sock, args):
    """Half a header, then silence until the peer gives up."""
    sock.sendall(header(100)[:8])
    say("dropped", until_closed(sock))


def close_at_once(sock, args):
    """Closes without a control frame."""
    sock.close()
    say("closed")


def ping(sock, args):
    """Sends a data frame with args[0] and reports the frame that comes
    back; then disconnects."""
    sock.sendall(data_frame(args[0].encode()))
    frame = read_frame(sock)
    say("echo", frame[1].decode() if frame and not is_control(frame[0]) else "none")
    disconnect_first(sock, args)


def long_echo(sock, args):
    """Sends one data frame of args[0] bytes and reports whether the frame
    that comes back holds the same bytes; then disconnects."""
    body = bytes(i % 251 for i in range(int(args[0])))
    sock.sendall(data_frame(body))
    frame = read_frame(sock)
    same = frame is not None and not is_control(frame[0]) and frame[1] == body
    say("echo", len(frame[1]) if frame else 0, "same" if same else "differs")
    disconnect_first(sock, args)


def request(sock, args):
    """Sends a request of the service manager (service id args[0], sequence
    number 7, body args[1]) and reports the reply: its service id and flags,
    and for an error reply (0xFF) the code and text; then disconnects."""
    service, body = int(args[0]), args[1].encode()
    sock.sendall(data_frame(smimsg.write_message(service, 7, body=body)))
    while True:
        frame = read_frame(sock)
        if frame is None:
            say("eof")
            return
        fields, image = frame
        if is_control(fields):
            say("control")
            return
        m = smimsg.read_message(image)
        say("reply" if m["reply"] else "request", m["service_id"], m["sequence"])
        if m["service_id"] == smimsg.SERVICE_ERROR_REPLY:
            code, length = struct.unpack_from(">iI", m["body"])
            text = b"" if length == 0xFFFFFFFF else m["body"][8:8 + length - 1]
            say("error 0x%08X" % (code & 0xFFFFFFFF), text.decode("cp932", "replace"))
        else:
            say("body", m["body"].hex())
        if not m["more"]:
            break
    disconnect_first(sock, args)


def session_requests(sock, args):
    """Sends requests of the session service, all in one write: each argument
    is code:version:body-hex, sequence numbers 1, 2, ... Reports each reply
    in the order it came: "session <code> <body hex>", or for REPLY_ERROR
    "session-error <text>"; then disconnects."""
    import session
    images = []
    for n, arg in enumerate(args, 1):
        code, version, body = arg.split(":")
        images.append(data_frame(session.request(int(code), bytes.fromhex(body), sequence=n, version=int(version))))
    sock.sendall(b"".join(images))
    for _ in args:
        frame = read_frame(sock)
        if frame is None or is_control(frame[0]):
            say("eof" if frame is None else "control")
            return
        m = smimsg.read_message(frame[1])
        code, _, r = session.read_header(m["body"])
        if code == session.REPLY_ERROR:
            say("session-error", m["sequence"], session.read_error_body(r)[0])
        else:
            say("session", m["sequence"], "%02x" % code, r.data[r.pos:].hex())
    disconnect_first(sock, [])


SCENARIOS = {
    "session": session_requests,
    "echo": echo,
    "bad-protocol": bad_protocol,
    "disconnect-first": disconnect_first,
    "code-255-with-body": code_255_with_body,
    "pieces": pieces,
    "oversized": oversized,
    "stalled": stalled,
    "close": close_at_once,
    "ping": ping,
    "long-echo": long_echo,
    "request": request,
}


def main(argv):
    if len(argv) >= 2 and argv[0] == "listen" and argv[1] in SCENARIOS:
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        say("port", server.getsockname()[1])
        sock, _ = server.accept()
        server.close()
        play, args = SCENARIOS[argv[1]], argv[2:]
    elif len(argv) >= 3 and argv[0] == "connect" and argv[2] in SCENARIOS:
        sock = socket.create_connection(("127.0.0.1", int(argv[1])))
        play, args = SCENARIOS[argv[2]], argv[3:]
    else:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        play(sock, args)
    except OSError as e:
        say("error", e.__class__.__name__)
    finally:
        sock.close()
    say("done")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
