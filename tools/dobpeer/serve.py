#!/usr/bin/env python3
"""A server of the session protocol that serves client scripts, written
from the protocol's description alone: it takes one client over loopback TCP
(the Winsock transport's frames) or a named pipe, answers CREATE_SESSION
with the privilege it is given, creates instances, answers object calls,
the information and administrative requests, and can fail, lose the link,
force the client off or call back into the client's objects during a call.

  serve.py tcp [OPTION ...]     listens on 127.0.0.1, prints "port N"
  serve.py pipe NAME [OPTION ...]   serves the pipe NAME, prints "ready"

Options (name=value):
  privilege=N     the privilege byte of REPLY_SESSION (default 1)
  instance=N      the instance id of REPLY_INSTANCE (default 7)
  result=N        the long every call and property read returns (default 5)
  fail=CODE:N     the first N requests of CODE get REPLY_ERROR (text
                  "remote failure", number 20599)
  lose=CODE       the link is closed when a request of CODE arrives
  end=CODE        over TCP, the link is ended with the control frame (no
                  session request before it) when a request of CODE
                  arrives; prints "ended" once the client answered
  closeafter=CODE the link is closed (no control frame) right after the
                  reply to the first request of CODE has gone out
  forced=1        WAS_FORCED_DISCONNECT follows the logon's reply
  intrude=1       before answering an INVOKE, the server sends the client
                  CREATE_INSTANCE of the class "u_drive", GET_CONNECTION_INFO
                  and DISCONNECT, and prints each reply as
                  "intrude NAME REPLYCODE"
  callback=NAME   before answering an INVOKE, the server calls NAME on the
                  object the call passed as its first argument and waits for
                  the answer (a call back during the client's wait); the
                  call back carries the client call's requester text, so it
                  continues the client's call chain

Every request is printed as a line "got NAME field ..." (texts as they
came), every reply as "sent NAME"; "closed" at the end of the link.
"""
import socket
import struct
import sys

import frames
import pipewire
import session
import smimsg

ERROR_NUMBER = 20599


def say(*words):
    print(*words, flush=True)


class TcpLink:
    def __init__(self, sock):
        self.sock = sock

    def send(self, image):
        self.sock.sendall(frames.data_frame(image))

    def receive(self):
        frame = frames.read_frame(self.sock)
        if frame is None or frames.is_control(frame[0]):
            return None
        return frame[1]

    def end(self):
        """The orderly end of the link: the control frame, the client's
        answer awaited."""
        self.sock.sendall(frames.control_frame())
        while True:
            frame = frames.read_frame(self.sock)
            if frame is None or frames.is_control(frame[0]):
                break
        self.close()

    def close(self):
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()


class PipeLink:
    def __init__(self, records):
        self.records = records

    def send(self, image):
        self.records.send_message(image)

    def receive(self):
        """The next message; None at the end or at the client's disconnect
        request, which is acknowledged."""
        return self.records.receive_message()

    def close(self):
        self.records.sock.close()


def text(t):
    if t is None:
        return "<null>"
    return t if isinstance(t, str) else t.decode("cp932", "replace")


class Server:
    def __init__(self, link, options):
        self.link = link
        self.privilege = int(options.get("privilege", "1"))
        self.instance = int(options.get("instance", "7"))
        self.result = int(options.get("result", "5"))
        self.fail = {}
        if "fail" in options:
            code, count = options["fail"].split(":")
            self.fail[int(code)] = int(count)
        self.lose = int(options["lose"]) if "lose" in options else None
        self.end = int(options["end"]) if "end" in options else None
        self.close_after = int(options["closeafter"]) if "closeafter" in options else None
        self.forced = options.get("forced") == "1"
        self.callback = options.get("callback")
        self.intrude = options.get("intrude") == "1"
        self.sequence = 1000

    def reply(self, code, sequence, body=b""):
        self.link.send(session.reply(code, sequence, body))
        say("sent", "%02x" % code)

    def error(self, sequence, message):
        self.reply(session.REPLY_ERROR, sequence, session.error_body(message.encode(), ERROR_NUMBER, 0, b"", b"", b""))

    def result_body(self, value, references):
        return session.encode_value(value) + session.u32(len(references)) + b"".join(
            session.encode_value(r) for r in references)

    def ask(self, code, body):
        """A request of the server to the client, waited for: the reply's
        header and reader, or None at the link's end; requests of the client
        that come meanwhile are not expected."""
        self.sequence += 1
        self.link.send(session.request(code, body, sequence=self.sequence))
        while True:
            image = self.link.receive()
            if image is None:
                return None
            m = smimsg.read_message(image)
            if not m["reply"]:
                say("unexpected request during a request to the client")
                continue
            reply_code, _, r = session.read_header(m["body"])
            return reply_code, r

    def call_back(self, target, requester):
        """An INVOKE of the callback routine on the client's object."""
        body = (session.string(requester) + session.u32(target.object_id) + session.string(self.callback.encode()) +
                session.string(b"") + session.u16(0))
        say("sent INVOKE", self.callback)
        answer = self.ask(session.REQUEST_CODES["INVOKE"], body)
        if answer is None:
            return False
        code, r = answer
        if code == session.REPLY_RESULT:
            say("callback-result", session.describe(session.decode_value(r)))
        elif code == session.REPLY_ERROR:
            fields = session.read_error_body(r)
            say("callback-error", text(fields[0]), fields[1])
        else:
            say("callback-reply", "%02x" % code)
        return True

    def intrude_into(self, requester):
        """Requests a client's server has no business sending it."""
        for name, body in (("CREATE_INSTANCE", session.string(requester) + session.string(b"u_drive")),
                           ("GET_CONNECTION_INFO", session.u8(1)),
                           ("DISCONNECT", session.string(requester))):
            answer = self.ask(session.REQUEST_CODES[name], body)
            if answer is None:
                return False
            say("intrude", name, "%02x" % answer[0])
        return True

    def serve(self):
        while True:
            image = self.link.receive()
            if image is None:
                say("closed")
                return
            m = smimsg.read_message(image)
            if m["reply"]:
                say("unexpected reply")
                continue
            code, version, r = session.read_header(m["body"])
            sequence = m["sequence"]
            name = session.request_name(code)
            if code == self.lose:
                say("got", name)
                self.link.close()
                say("lost")
                return
            if code == self.end:
                say("got", name)
                self.link.end()
                say("ended")
                return
            if self.fail.get(code, 0) > 0:
                self.fail[code] -= 1
                say("got", name)
                self.error(sequence, "remote failure")
                continue
            if not self.answer(code, name, sequence, r):
                return
            if code == self.close_after:
                self.link.close()
                say("closed")
                return

    def answer(self, code, name, sequence, r):
        if code == session.REQUEST_CODES["CREATE_SESSION"]:
            fields = session.read_connect_body(r)
            say("got", name, "user=" + text(fields[3]), "password=" + text(fields[4]),
                "connect=" + text(fields[5]))
            self.reply(session.REPLY_SESSION, sequence, session.u32(42) + session.u8(self.privilege))
            if self.forced:
                self.sequence += 1
                self.link.send(session.request(session.REQUEST_CODES["WAS_FORCED_DISCONNECT"], session.string(b"admin"),
                                               sequence=self.sequence))
                say("sent WAS_FORCED_DISCONNECT")
            return True
        if code == session.REQUEST_CODES["CREATE_INSTANCE"]:
            r.string()
            say("got", name, text(r.string()))
            self.reply(session.REPLY_INSTANCE, sequence, session.u32(self.instance))
            return True
        if code in (session.REQUEST_CODES["INVOKE"], session.REQUEST_CODES["INVOKE_ASYNC"]):
            requester = r.string()
            object_id = r.u32()
            routine, signature, count = r.string(), r.string(), r.u16()
            args = [session.decode_value(r, top=True) for _ in range(count)]
            say("got", name, object_id, text(routine), text(signature), *[session.describe(a) for a in args])
            if code == session.REQUEST_CODES["INVOKE_ASYNC"]:
                return True
            if self.intrude and not self.intrude_into(requester or b""):
                say("closed")
                return False
            if self.callback and args and isinstance(args[0], session.ObjectRef):
                if not self.call_back(args[0], requester or b""):
                    say("closed")
                    return False
            references = [a.value for a in args if isinstance(a, session.Reference)]
            self.reply(session.REPLY_RESULT, sequence, self.result_body(session.Simple(session.LONG, self.result),
                                                                        references))
            return True
        if code == session.REQUEST_CODES["GET_PROPERTY"]:
            r.string()
            object_id = r.u32()
            say("got", name, object_id, text(r.string()), text(r.string()))
            self.reply(session.REPLY_RESULT, sequence, self.result_body(session.Simple(session.LONG, self.result), []))
            return True
        if code == session.REQUEST_CODES["SET_PROPERTY"]:
            r.string()
            object_id = r.u32()
            field, type_name = r.string(), r.string()
            say("got", name, object_id, text(field), text(type_name), session.describe(session.decode_value(r)))
            self.reply(session.REPLY_DONE, sequence)
            return True
        if code in (session.REQUEST_CODES["DELETE_INSTANCE"], session.REQUEST_CODES["RELEASE_INSTANCE"]):
            r.string()
            say("got", name, r.u32())
            if code == session.REQUEST_CODES["DELETE_INSTANCE"]:
                self.reply(session.REPLY_DONE, sequence)
            return True
        if code == session.REQUEST_CODES["DISCONNECT"]:
            say("got", name)
            self.reply(session.REPLY_DONE, sequence)
            return True
        if code == session.REQUEST_CODES["GET_CONNECTION_INFO"]:
            say("got", name, r.u8())
            t = (0, 2027, 0, 1, 20, 0, 0)
            records = [(b"Connection:7", b"127.0.0.1", b"clerk", 1, 3, t, t, b"scott", b"db=shop")]
            self.reply(session.REPLY_CONNECTION_INFO, sequence, session.connection_info_body(records))
            return True
        if code == session.REQUEST_CODES["GET_SESSION_INFO"]:
            say("got", name, r.u8())
            self.error(sequence, "no session information")
            return True
        if code == session.REQUEST_CODES["STOP_CONNECT"]:
            r.string()
            say("got", name, text(r.string()), r.u8())
            self.reply(session.REPLY_DONE, sequence)
            return True
        if code == session.REQUEST_CODES["STOP_SERVER"]:
            r.string()
            say("got", name, r.u8())
            self.reply(session.REPLY_DONE, sequence)
            return True
        say("got", name)
        self.error(sequence, "not served")
        return True


def main(argv):
    kind = argv[1]
    rest = argv[2:]
    name = None
    if kind == "pipe":
        name, rest = rest[0], rest[1:]
    options = dict(a.split("=", 1) for a in rest)
    if kind == "tcp":
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        say("port", listener.getsockname()[1])
        sock, _ = listener.accept()
        listener.close()
        link = TcpLink(sock)
    else:
        server = pipewire.PipeServer(name)
        say("ready")
        records = server.accept()
        server.close()
        if records is None:
            say("closed")
            return 0
        link = PipeLink(records)
    Server(link, options).serve()
    say("done")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
