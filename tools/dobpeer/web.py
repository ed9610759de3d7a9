#!/usr/bin/env python3
"""A web gateway as the session service sees it: the request EXEC_WEB_KV
(code 127) names a class, a method and two lists of named text arguments
(the user's and the gateway's CGI variables); the server answers with
replies of the session service that carry no session header, only a kind
byte and the result:

  0xF0 string result (service flag 1, more 0): a string
  0xF1 blob part (service flag 1, more 1 unless the part is empty): u32
       byte count, the bytes
  0xF2 error (service flag 0, more 0): a string, the error text

and then closes the connection. Written from the protocol's description
alone; numbers are big-endian.

As a program, on loopback only:

  web.py connect <port> <request>   over TCP (the Winsock transport's frames)
  web.py pipe <name> <request>      over the named-pipe transport
  web.py raw <port> <body-hex> [version]
                                    EXEC_WEB_KV with that body, byte for byte

<request> is JSON: {"class": C, "method": M, "user": [[name, value], ...],
"cgi": [[name, value], ...]}, null for a null text. Each reply is printed on
a line of its own: "string <json text>", "blob <hex> more <0|1>" or "error
<json text>", each with "sf=<service flag>" and "seq=ok" (or "seq=<n>" when
the reply names another request) before the result; then "closed" when the
server has ended the connection, then "done".
"""
import json
import socket
import struct
import sys

import frames
import pipewire
import session
import smimsg

EXEC_WEB_KV = 127
STRING, BLOB, ERROR = 0xF0, 0xF1, 0xF2
SEQUENCE = 5


def body(request):
    """The body of EXEC_WEB_KV behind the session header."""
    out = session.string(request.get("class")) + session.string(request.get("method"))
    for key in ("user", "cgi"):
        pairs = request.get(key, [])
        out += session.u32(len(pairs))
        for name, value in pairs:
            out += session.string(name) + session.string(value)
    return out


def read_reply(image):
    """(kind, fields, text or bytes, more) of a reply image."""
    m = smimsg.read_message(image)
    r = session.Reader(m["body"])
    kind = r.u8()
    if kind == BLOB:
        n = r.u32()
        value = r.take(n)
    elif kind in (STRING, ERROR):
        value = r.string()
    else:
        raise session.FormatError(session.E_FORMAT, "kind byte 0x%02X" % kind)
    if r.left():
        raise session.FormatError(session.E_FORMAT, "bytes after the result")
    return kind, m, value


def describe(image):
    """The reply as a line; whether more replies follow."""
    kind, m, value = read_reply(image)
    seq = "ok" if m["sequence"] == SEQUENCE else str(m["sequence"])
    head = "sf=%d seq=%s" % (int(m["service_flag"]), seq)
    if not m["reply"] or m["service_id"] != smimsg.SERVICE_SESSION:
        head += " not-a-reply"
    if kind == BLOB:
        return "blob %s %s more %d" % (head, value.hex(), int(m["more"])), bool(m["more"])
    name = "string" if kind == STRING else "error"
    return "%s %s %s" % (name, head, json.dumps(value, ensure_ascii=False)), False


def play(send, receive, image):
    """Sends the request and prints the replies until the connection ends."""
    send(image)
    while True:
        got = receive()
        if got is None:
            print("closed", flush=True)
            return
        try:
            line, _ = describe(got)
        except (session.FormatError, smimsg.MessageError) as e:
            line = "unreadable %s" % e
        print(line, flush=True)


def over_tcp(port, image):
    sock = socket.create_connection(("127.0.0.1", int(port)))
    sock.settimeout(30)

    def receive():
        frame = frames.read_frame(sock)
        if frame is None:
            return None
        if frames.is_control(frame[0]):
            # The server's disconnect: answer it, as the transport expects.
            try:
                sock.sendall(frames.control_frame())
            except OSError:
                pass
            return None
        return frame[1]

    try:
        play(lambda b: sock.sendall(frames.data_frame(b)), receive, image)
    finally:
        sock.close()


def over_pipe(name, image):
    records = pipewire.open_name(name)
    if records is None:
        print("refused", flush=True)
        return
    play(records.send_message, records.receive_message, image)


def main(argv):
    if len(argv) >= 3 and argv[0] in ("connect", "pipe"):
        request = json.loads(argv[2])
        image = session.request(EXEC_WEB_KV, body(request), sequence=SEQUENCE, version=request.get("version", 0))
        (over_tcp if argv[0] == "connect" else over_pipe)(argv[1], image)
    elif len(argv) >= 3 and argv[0] == "raw":
        version = int(argv[3]) if len(argv) > 3 else 0
        over_tcp(argv[1], session.request(EXEC_WEB_KV, bytes.fromhex(argv[2]), sequence=SEQUENCE, version=version))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    print("done", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
