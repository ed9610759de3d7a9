#!/usr/bin/env python3
"""A client of the session protocol that drives a server application: it
logs on, creates instances, calls their functions, reads and writes their
properties, sends the administrative requests and hostile bodies, and
prints one line per reply. Written from the protocol's description alone,
over session.py (bodies and values) and the transports' own framing
(frames.py for loopback TCP, pipewire.py for named pipes).

    drive.py tcp PORT STEP...
    drive.py pipe NAME STEP...

Steps run in order, each waiting for its reply unless it is sent with a
"+" before it ("+invoke:1:of_add:L3,L4" goes out at once, its reply is
read after the next waiting step's or at the end). Steps:

    logon:USER[:PASSWORD[:CONNECTSTRING]]   CREATE_SESSION
    create:CLASS                            CREATE_INSTANCE
    invoke:N:NAME[:ARGS]                    INVOKE on the N-th instance made
    async:N:NAME[:ARGS]                     INVOKE_ASYNC (no reply)
    get:N:FIELD:TYPE                        GET_PROPERTY
    set:N:FIELD:TYPE:ARG                    SET_PROPERTY
    release:N / delete:N                    RELEASE_INSTANCE / DELETE_INSTANCE
    info:ALL                                GET_CONNECTION_INFO (ALL 0 or 1)
    sessioninfo                             GET_SESSION_INFO
    stop:CLIENTID                           STOP_CONNECT ("@USER": the client id
                                            of USER's record in the last info)
    stopserver                              STOP_SERVER
    disconnect                              DISCONNECT
    raw:CODE:VERSION:HEX                    any request, body as given
    hostile:N:KIND                          INVOKE on instance N with a body
                                            that breaks a rule (KIND: nesting
                                            (1000 deep), deepnesting (10^5),
                                            count, refbits, unterminated,
                                            argcount, stringcount, blobcount,
                                            extents, namecount)
    wait                                    reads one more message

ARGS are comma-separated values: L<n> long, S<text> string, B<0|1>
boolean, D<n> double, R<arg> the argument by reference. Reply lines:

    session SESSIONID PRIVILEGE
    instance ID
    result VALUE [REFS...]
    done
    info CLIENTID|USER|CONNECTUSER|CALLS ...
    error NUMBER TEXT
    eof
"""
import os
import socket
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import frames  # noqa: E402
import pipewire  # noqa: E402
import session as s  # noqa: E402
import smimsg  # noqa: E402

REQUESTER = "{00000000-0000-0000-0000-000000000000}"


class Tcp:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", int(port)))

    def send(self, image):
        self.sock.sendall(frames.data_frame(image))

    def receive(self):
        frame = frames.read_frame(self.sock)
        if frame is None or frames.is_control(frame[0]):
            return None
        return frame[1]

    def close(self):
        try:
            self.sock.sendall(frames.control_frame())
            self.sock.shutdown(socket.SHUT_WR)
            frames.until_closed(self.sock)
        except OSError:
            pass
        self.sock.close()


class Pipe:
    def __init__(self, name):
        self.records = pipewire.open_name(name)
        if self.records is None:
            raise OSError("the pipe refused")

    def send(self, image):
        self.records.send_message(image)

    def receive(self):
        """The next message; None at the end of the stream or at the
        server's disconnect request, which is acknowledged."""
        return self.records.receive_message()

    def close(self):
        """Ends the link with the pipe's disconnect request, as the
        transport does, and waits for its acknowledgement or the end."""
        try:
            self.records.write(pipewire.header(0, 0, pipewire.CONTROL_DISCONNECT, 1))
            while True:
                h = self.records.read()
                if h is None or len(h) != pipewire.HEADER.size:
                    break
                fields = pipewire.read_header(h)
                if fields["kind"] != pipewire.KIND_DATA and fields["control"] == pipewire.CONTROL_ACK:
                    break
        except (OSError, AttributeError, ValueError):
            pass
        try:
            self.records.sock.close()
        except (OSError, AttributeError):
            pass


def value_of(text):
    """One argument of a step: L<n>, S<text>, B<0|1>, D<n>, R<arg>."""
    kind, rest = text[0], text[1:]
    if kind == "R":
        return s.Reference("", 0, value_of(rest))
    if kind == "L":
        return s.Simple(s.LONG, int(rest))
    if kind == "S":
        return s.Simple(s.STRING, rest)
    if kind == "B":
        return s.Simple(s.BOOLEAN, int(rest))
    if kind == "D":
        return s.Simple(s.DOUBLE, float(rest))
    raise ValueError("unknown argument " + text)


def arguments(text):
    values = [value_of(a) for a in text.split(",")] if text else []
    return s.u16(len(values)) + b"".join(s.encode_value(v) for v in values)


def nested_structures(depth):
    """One argument: structures nested depth deep, a long innermost."""
    return s.u16(1) + (bytes([s.TAG_STRUCTURE]) + s.string("s_point") + s.u32(1)) * depth + \
        s.encode_value(s.Simple(s.LONG, 1))


def hostile_body(kind):
    """The name, signature and argument bytes of an invoke of of_add that
    breaks one rule of the value encoding, or asks for what a peer never
    decides."""
    call = s.string("of_add") + s.string("")
    if kind == "nesting":
        return call + nested_structures(1000)
    if kind == "deepnesting":
        return call + nested_structures(100000)
    if kind == "count":
        # An unbounded array claiming 2^32-1 elements, none sent.
        return call + s.u16(1) + s.encode_value(s.Array(s.LONG, [], count=0xFFFFFFFF))
    if kind == "refbits":
        # By reference, with every bit of the flags word set but the null
        # bit: storage, reference and array bits are the reader's to set.
        ref = s.Reference("", 0xFFFF & ~0x0001, s.Simple(s.LONG, 3))
        return call + s.u16(2) + s.encode_value(ref) + s.encode_value(s.Simple(s.LONG, 4))
    if kind == "unterminated":
        return call + s.u16(1) + bytes([s.STRING]) + s.u32(3) + b"abc"
    if kind == "argcount":
        return call + s.u16(0xFFFF)
    if kind == "stringcount":
        # A string of 2^32-2 bytes (2^32-1 is the NULL string), none sent.
        return call + s.u16(1) + bytes([s.STRING]) + s.u32(0xFFFFFFFE)
    if kind == "blobcount":
        return call + s.u16(1) + bytes([s.BLOB]) + s.u32(0xFFFFFFFF)
    if kind == "extents":
        # Bounds [0..65535, 0..65535]: 2^32 elements, more than a count holds.
        bounds = s.i16(2) + (s.i32(0) + s.i32(0xFFFF)) * 2
        return call + s.u16(1) + bytes([s.TAG_ARRAY, 0x80 | s.LONG]) + s.u16(0) + bounds + s.u32(0xFFFFFFFF)
    if kind == "namecount":
        # The function's name claims 2^32-2 bytes.
        return s.u32(0xFFFFFFFE)
    raise ValueError("unknown hostile kind " + kind)


class Driver:
    def __init__(self, link):
        self.link = link
        self.sequence = 0
        self.instances = []
        self.pending = []  # sequence numbers of sent steps whose replies are unread
        self.records = []  # the records of the last connection information

    def send(self, code, body):
        self.sequence += 1
        self.link.send(s.request(code, body, sequence=self.sequence))
        return self.sequence

    def read_reply(self):
        image = self.link.receive()
        if image is None:
            print("eof", flush=True)
            return False
        m = smimsg.read_message(image)
        code, _, r = s.read_header(m["body"])
        if code == s.REPLY_ERROR:
            text, number = s.read_error_body(r)[:2]
            print("error", number, text, flush=True)
        elif code == s.REPLY_SESSION:
            print("session", r.u32(), r.u8(), flush=True)
        elif code == s.REPLY_INSTANCE:
            self.instances.append(r.u32())
            print("instance", self.instances[-1], flush=True)
        elif code == s.REPLY_RESULT:
            value = s.describe(s.decode_value(r))
            refs = [s.describe(s.decode_value(r)) for _ in range(r.u32())]
            print("result", value, *refs, flush=True)
        elif code == s.REPLY_DONE:
            print("done", flush=True)
        elif code == s.REPLY_CONNECTION_INFO:
            _, records = s.read_connection_info(r)
            self.records = records
            print("info", *("%s|%s|%s|%d" % (x[0], x[2], x[7], x[4]) for x in records), flush=True)
        elif code == s.REQUEST_CODES["WAS_FORCED_DISCONNECT"]:
            print("forced", flush=True)
        else:
            print("reply", "%02x" % code, flush=True)
        return True

    def instance(self, n):
        n = int(n)
        return self.instances[n - 1] if 0 < n <= len(self.instances) else n

    def body_of(self, step):
        """(code, body, expects a reply) of a step."""
        name, _, rest = step.partition(":")
        parts = rest.split(":") if rest else []
        who = s.string(REQUESTER)
        if name == "logon":
            user = parts[0] if parts else ""
            password = parts[1] if len(parts) > 1 else ""
            connect = parts[2] if len(parts) > 2 else ""
            body = s.connect_body(REQUESTER, "client", "tester", user, password, connect, 7)
            return s.REQUEST_CODES["CREATE_SESSION"], body, True
        if name == "create":
            return s.REQUEST_CODES["CREATE_INSTANCE"], who + s.string(parts[0]), True
        if name in ("invoke", "async"):
            body = who + s.u32(self.instance(parts[0])) + s.string(parts[1]) + s.string("")
            body += arguments(parts[2] if len(parts) > 2 else "")
            return s.REQUEST_CODES["INVOKE" if name == "invoke" else "INVOKE_ASYNC"], body, name == "invoke"
        if name == "get":
            body = who + s.u32(self.instance(parts[0])) + s.string(parts[1]) + s.string(parts[2])
            return s.REQUEST_CODES["GET_PROPERTY"], body, True
        if name == "set":
            body = who + s.u32(self.instance(parts[0])) + s.string(parts[1]) + s.string(parts[2])
            body += s.encode_value(value_of(parts[3]))
            return s.REQUEST_CODES["SET_PROPERTY"], body, True
        if name in ("release", "delete"):
            code = s.REQUEST_CODES["RELEASE_INSTANCE" if name == "release" else "DELETE_INSTANCE"]
            return code, who + s.u32(self.instance(parts[0])), name == "delete"
        if name == "info":
            return s.REQUEST_CODES["GET_CONNECTION_INFO"], s.u8(int(parts[0]) if parts else 1), True
        if name == "sessioninfo":
            return s.REQUEST_CODES["GET_SESSION_INFO"], s.u8(1), True
        if name == "stop":
            # "@USER": the client id of USER's record in the last info reply.
            if rest.startswith("@"):
                rest = next((x[0] for x in self.records if x[7] == rest[1:]), "")
            target = rest
            return s.REQUEST_CODES["STOP_CONNECT"], who + s.string(target) + s.u8(0), True
        if name == "stopserver":
            return s.REQUEST_CODES["STOP_SERVER"], who + s.u8(1), True
        if name == "disconnect":
            return s.REQUEST_CODES["DISCONNECT"], who, True
        if name == "hostile":
            return s.REQUEST_CODES["INVOKE"], who + s.u32(self.instance(parts[0])) + hostile_body(parts[1]), True
        if name == "raw":
            return int(parts[0]), bytes.fromhex(parts[2] if len(parts) > 2 else ""), True
        raise ValueError("unknown step " + step)

    def run(self, steps):
        for step in steps:
            if step == "wait":
                if not self.read_reply():
                    return
                continue
            later = step.startswith("+")
            step = step.lstrip("+")
            if step.startswith("raw:"):
                parts = step.split(":")
                self.sequence += 1
                self.link.send(s.request(int(parts[1]), bytes.fromhex(parts[3] if len(parts) > 3 else ""),
                                         sequence=self.sequence, version=int(parts[2])))
                expects = True
            else:
                code, body, expects = self.body_of(step)
                self.send(code, body)
            if not expects:
                continue
            if later:
                self.pending.append(self.sequence)
                continue
            for _ in range(len(self.pending) + 1):
                if not self.read_reply():
                    return
            self.pending = []
        for _ in self.pending:
            if not self.read_reply():
                return


def main(argv):
    if len(argv) < 2 or argv[0] not in ("tcp", "pipe"):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        link = Tcp(argv[1]) if argv[0] == "tcp" else Pipe(argv[1])
    except OSError as e:
        print("refused", e.__class__.__name__, flush=True)
        return 1
    try:
        Driver(link).run(argv[2:])
    except OSError as e:
        print("eof", e.__class__.__name__, flush=True)
    finally:
        link.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
