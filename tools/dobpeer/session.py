#!/usr/bin/env python3
"""The session layer of the distributed objects as a peer sees it: the
12-byte session header (00 0C "SESNSRVC", stream version, code) at the start
of a message body, the bodies of the session requests and replies, and the
typed value encoding of script values (one tag byte, then the payload).

Written from the protocol's description alone; numbers are big-endian.

Values are plain records (Simple, Enum, Array, Structure, ObjectRef,
NoObject, Reference). decode_value applies the same checks a careful reader
makes: known tags, counts the bytes left can hold, bounds that give the
count, texts with exactly one zero byte (their last), decimal scale 0-28,
date-times in range, nesting at most 32 deep, a by-reference argument only
at the top of an argument list; anything else raises FormatError.

As a program: `session.py values HEX` prints the values of a body (a
u16 count, then the values), one a line, in the form describe() gives.
"""
import struct
import sys

import smimsg

HEADER = b"\x00\x0cSESNSRVC"
MAX_NESTING = 32

REQUESTS = {
    0: "CONNECT_SESSION", 1: "CREATE_SESSION", 2: "DISCONNECT", 3: "CREATE_INSTANCE", 4: "DELETE_INSTANCE",
    5: "RELEASE_INSTANCE", 6: "INVOKE", 7: "INVOKE_ASYNC", 8: "GET_PROPERTY", 9: "SET_PROPERTY",
    10: "LOOKUP_FUNCTION", 11: "CHECK_DOWNCAST", 12: "GET_CONNECTION_INFO", 13: "GET_SESSION_INFO",
    14: "STOP_CONNECT", 15: "STOP_SERVER", 16: "WAS_FORCED_DISCONNECT", 127: "EXEC_WEB_KV",
}
REQUEST_CODES = {name: code for code, name in REQUESTS.items()}
REPLY_DONE, REPLY_ERROR, REPLY_SESSION, REPLY_INSTANCE, REPLY_RESULT, REPLY_CONNECTION_INFO = range(0x80, 0x86)
UNKNOWN = "####<UNKNOWN>####"

# Result codes a peer sees.
E_INTERNAL = 0x80042001
E_INCOMPLETE = 0x80042002
E_FORMAT = 0x8004200F
E_VERSION = 0x80042010
E_HEADER_LENGTH = 0x80042065
E_HEADER_TAG = 0x80042066

# Type codes of simple values.
(VOID, INTEGER, LONG, REAL, DOUBLE, DECIMAL, STRING, BOOLEAN, ANY, UINT, ULONG, BLOB, DATE, TIME, DATETIME,
 CURSOR, DBPROC, BASICTYPE, CHARACTER, OBJHANDLE) = range(20)
TAG_REFERENCE, TAG_ARRAY, TAG_ENUM, TAG_RESERVED, TAG_STRUCTURE, TAG_NO_OBJECT, TAG_OBJECT = range(0x78, 0x7F)
NO_DATE = -32767
NO_TIME = 255


class FormatError(Exception):
    def __init__(self, code, text):
        super().__init__(text)
        self.code = code


def request_name(code):
    return REQUESTS.get(code, UNKNOWN)


# --- primitives ---

def u8(v):
    return struct.pack(">B", v)


def u16(v):
    return struct.pack(">H", v & 0xFFFF)


def i16(v):
    return struct.pack(">h", v)


def u32(v):
    return struct.pack(">I", v & 0xFFFFFFFF)


def i32(v):
    return struct.pack(">i", v)


def string(text):
    """None is the null string; a str is sent in code page 932."""
    if text is None:
        return b"\xff\xff\xff\xff"
    raw = text.encode("cp932") if isinstance(text, str) else bytes(text)
    return u32(len(raw) + 1) + raw + b"\x00"


def datetime_bytes(t):
    """t: (microseconds, year field, month 0-11, day, hour, minute, second)."""
    us, year, month, day, hour, minute, second = t
    return u32(us) + i16(year) + bytes([month, day, hour, minute, second])


class Reader:
    def __init__(self, data, pos=0):
        self.data = bytes(data)
        self.pos = pos

    def left(self):
        return len(self.data) - self.pos

    def take(self, n):
        if n > self.left():
            raise FormatError(E_INCOMPLETE, "the body ends inside a value")
        part = self.data[self.pos:self.pos + n]
        self.pos += n
        return part

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack(">H", self.take(2))[0]

    def i16(self):
        return struct.unpack(">h", self.take(2))[0]

    def u32(self):
        return struct.unpack(">I", self.take(4))[0]

    def i32(self):
        return struct.unpack(">i", self.take(4))[0]

    def string(self):
        n = self.u32()
        if n == 0xFFFFFFFF:
            return None
        if n == 0:
            raise FormatError(E_FORMAT, "a string of length 0")
        raw = self.take(n)
        if raw[-1] != 0 or 0 in raw[:-1]:
            raise FormatError(E_FORMAT, "a string without exactly one zero byte, its last")
        return raw[:-1].decode("cp932", errors="replace")

    def datetime(self):
        us = self.u32()
        year = self.i16()
        month, day, hour, minute, second = self.take(5)
        if year != NO_DATE and (month > 11 or not 1 <= day <= 31):
            raise FormatError(E_FORMAT, "a date out of range")
        if hour != NO_TIME and (hour > 23 or minute > 59 or second > 59 or us > 999999):
            raise FormatError(E_FORMAT, "a time out of range")
        return (us, year, month, day, hour, minute, second)


# --- session header and bodies ---

def header(code, version=0):
    return HEADER + bytes([version, code])


def read_header(body):
    """(code, version, reader at the first body byte); FormatError with the
    system's code for a damaged header."""
    r = Reader(body)
    if r.u16() != 12:
        raise FormatError(E_HEADER_LENGTH, "session header length is not 12")
    if r.take(8) != b"SESNSRVC":
        raise FormatError(E_HEADER_TAG, "session header tag is not SESNSRVC")
    version = r.u8()
    code = r.u8()
    return code, version, r


def request(code, body=b"", sequence=1, version=0):
    """A whole message image of a request of the session service."""
    return smimsg.write_message(smimsg.SERVICE_SESSION, sequence, body=header(code, version) + body)


def reply(code, sequence, body=b""):
    """A reply image: the service flag is set on every reply but REPLY_ERROR."""
    return smimsg.write_message(smimsg.SERVICE_SESSION, sequence, reply=True, service_flag=code != REPLY_ERROR,
                                body=header(code) + body)


def connect_body(session, computer, user, user_id, password, connect_string, session_id):
    return b"".join(string(t) for t in (session, computer, user, user_id, password, connect_string)) + u32(session_id)


def read_connect_body(r):
    fields = [r.string() for _ in range(6)]
    return fields + [r.u32()]


def error_body(text, number, line, window, obj, event):
    return string(text) + i16(number) + u16(line) + string(window) + string(obj) + string(event)


def read_error_body(r):
    return (r.string(), r.i16(), r.u16(), r.string(), r.string(), r.string())


def connection_info_body(records, version=1):
    """records: (client id, location, user, busy, calls, connect time,
    last call time, connect user id, connect string)."""
    out = u8(version) + u32(len(records))
    for rec in records:
        out += string(rec[0]) + string(rec[1]) + string(rec[2]) + u8(1 if rec[3] else 0) + i32(rec[4])
        out += datetime_bytes(rec[5]) + datetime_bytes(rec[6])
        if version >= 1:
            out += string(rec[7]) + string(rec[8])
    return out


def read_connection_info(r):
    version = r.u8()
    if version > 1:
        raise FormatError(E_VERSION, "connection information version %d" % version)
    count = r.u32()
    records = []
    for _ in range(count):
        rec = [r.string(), r.string(), r.string(), r.u8() != 0, r.i32(), r.datetime(), r.datetime()]
        rec += [r.string(), r.string()] if version >= 1 else ["", ""]
        records.append(tuple(rec))
    return version, records


# --- values ---

class Simple:
    """A simple value: type code 0-19 and its Python value (int, float,
    str or None, bytes for a blob, a date-time tuple, a decimal as
    (negative, scale, magnitude))."""

    def __init__(self, type_code, value=None, null=False):
        self.type = type_code
        self.value = value
        self.null = null


class Enum:
    def __init__(self, name, value=0, null=False):
        self.name = name
        self.value = value
        self.null = null


class Array:
    """element_tag: a type code, TAG_ENUM, TAG_STRUCTURE or TAG_OBJECT.
    bounds: None for an unbounded array, else [(lower, upper), ...].
    Elements of TAG_STRUCTURE are Structure records (sent without tag and
    name); all others complete values."""

    def __init__(self, element_tag, elements, bounds=None, class_name=None, as_type="", flags=0, count=None):
        self.tag = element_tag
        self.elements = elements
        self.bounds = bounds
        self.class_name = class_name
        self.as_type = as_type
        self.flags = flags
        self.count = count  # a count to send in place of the real one


class Structure:
    def __init__(self, class_name, fields):
        self.class_name = class_name
        self.fields = fields


class ObjectRef:
    def __init__(self, session_id, object_id, class_name, as_class=""):
        self.session_id = session_id
        self.object_id = object_id
        self.class_name = class_name
        self.as_class = as_class


class NoObject:
    def __init__(self, null):
        self.null = null


class Reference:
    def __init__(self, as_class, flags, value):
        self.as_class = as_class
        self.flags = flags
        self.value = value


def decimal_bytes(value):
    negative, scale, magnitude = value
    words = [(magnitude >> (16 * i)) & 0xFFFF for i in range(5)]
    return u16(1 if negative else 0) + u16(scale) + b"".join(u16(w) for w in words)


def encode_value(v):
    if isinstance(v, Simple):
        if v.null:
            return u8(v.type | 0x80)
        t, x = v.type, v.value
        head = u8(t)
        if t in (VOID, ANY):
            return head
        if t == INTEGER:
            return head + i16(x)
        if t in (UINT,):
            return head + u16(x)
        if t == LONG:
            return head + i32(x)
        if t in (ULONG, OBJHANDLE):
            return head + u32(x)
        if t == REAL:
            return head + struct.pack(">f", x)
        if t == DOUBLE:
            return head + struct.pack(">d", x)
        if t == DECIMAL:
            return head + decimal_bytes(x)
        if t == STRING:
            return head + string(x)
        if t == BOOLEAN:
            return head + u8(1 if x else 0)
        if t == BLOB:
            return head + u32(len(x)) + bytes(x)
        if t in (DATE, TIME, DATETIME):
            return head + datetime_bytes(x)
        if t == CHARACTER:
            return head + u8(x)
        raise ValueError("type %d does not travel" % t)
    if isinstance(v, Enum):
        return u8(0xFA) if v.null else u8(TAG_ENUM) + string(v.name) + i16(v.value)
    if isinstance(v, NoObject):
        return u8(0xFD if v.null else TAG_NO_OBJECT)
    if isinstance(v, ObjectRef):
        return u8(TAG_OBJECT) + u8(0) + u32(v.session_id) + u32(v.object_id) + string(v.class_name) + string(v.as_class)
    if isinstance(v, Structure):
        return u8(TAG_STRUCTURE) + string(v.class_name) + structure_fields(v)
    if isinstance(v, Reference):
        return u8(TAG_REFERENCE) + string(v.as_class) + u16(v.flags) + encode_value(v.value)
    if isinstance(v, Array):
        out = u8(TAG_ARRAY) + u8(v.tag | (0x80 if v.bounds is not None else 0))
        if v.tag in (TAG_ENUM, TAG_STRUCTURE, TAG_OBJECT):
            out += string(v.class_name) + string(v.as_type)
        out += u16(v.flags)
        if v.bounds is not None:
            out += i16(len(v.bounds)) + b"".join(i32(lo) + i32(hi) for lo, hi in v.bounds)
        out += u32(len(v.elements) if v.count is None else v.count)
        for e in v.elements:
            out += structure_fields(e) if v.tag == TAG_STRUCTURE else encode_value(e)
        return out
    raise TypeError("not a value: %r" % (v,))


def structure_fields(s):
    return u32(len(s.fields)) + b"".join(encode_value(f) for f in s.fields)


def decode_value(r, top=False, depth=0):
    """One value at the reader; top: at the top of an argument list, where a
    by-reference argument may stand."""
    if depth >= MAX_NESTING:
        raise FormatError(E_FORMAT, "values nested deeper than %d" % MAX_NESTING)
    tag = r.u8()
    null = bool(tag & 0x80)
    kind = tag & 0x7F
    if kind == TAG_REFERENCE:
        if not top or null:
            raise FormatError(E_FORMAT, "a by-reference argument inside a value")
        as_class = r.string()
        flags = r.u16()
        return Reference(as_class, flags, decode_value(r, False, depth + 1))
    if kind == TAG_ARRAY:
        if null:
            raise FormatError(E_FORMAT, "tag 0xF9")
        return decode_array(r, depth)
    if kind == TAG_ENUM:
        return Enum(None, 0, True) if null else Enum(r.string(), r.i16())
    if kind == TAG_RESERVED:
        raise FormatError(E_INTERNAL, "tag 0x7B")
    if kind == TAG_STRUCTURE:
        if null:
            raise FormatError(E_FORMAT, "tag 0xFC")
        name = r.string()
        return decode_structure(r, name, depth)
    if kind == TAG_NO_OBJECT:
        return NoObject(null)
    if kind == TAG_OBJECT:
        if null:
            raise FormatError(E_FORMAT, "tag 0xFE")
        r.u8()
        return ObjectRef(r.u32(), r.u32(), r.string(), r.string())
    if kind > OBJHANDLE or CURSOR <= kind <= BASICTYPE:
        raise FormatError(E_INTERNAL, "tag 0x%02X" % tag)
    if null:
        return Simple(kind, None, True)
    return Simple(kind, decode_payload(r, kind))


def decode_payload(r, t):
    if t in (VOID, ANY):
        return None
    if t == INTEGER:
        return r.i16()
    if t == UINT:
        return r.u16()
    if t == LONG:
        return r.i32()
    if t in (ULONG, OBJHANDLE):
        return r.u32()
    if t == REAL:
        return struct.unpack(">f", r.take(4))[0]
    if t == DOUBLE:
        return struct.unpack(">d", r.take(8))[0]
    if t == DECIMAL:
        flags, scale = r.u16(), r.u16()
        words = [r.u16() for _ in range(5)]
        if flags & ~1 or scale > 28:
            raise FormatError(E_FORMAT, "a decimal out of range")
        return (bool(flags & 1), scale, sum(w << (16 * i) for i, w in enumerate(words)))
    if t == STRING:
        return r.string()
    if t == BOOLEAN:
        return 1 if r.u8() else 0
    if t == BLOB:
        n = r.u32()
        return r.take(n)
    if t in (DATE, TIME, DATETIME):
        return r.datetime()
    if t == CHARACTER:
        return r.u8()
    raise FormatError(E_INTERNAL, "type %d" % t)


def decode_structure(r, name, depth):
    count = r.u32()
    if count > r.left():
        raise FormatError(E_FORMAT, "more fields than bytes")
    return Structure(name, [decode_value(r, False, depth + 1) for _ in range(count)])


def decode_array(r, depth):
    element = r.u8()
    bounded = bool(element & 0x80)
    tag = element & 0x7F
    class_name = as_type = None
    if tag in (TAG_ENUM, TAG_STRUCTURE, TAG_OBJECT):
        class_name, as_type = r.string(), r.string()
    elif tag > OBJHANDLE or CURSOR <= tag <= BASICTYPE:
        raise FormatError(E_FORMAT, "element tag 0x%02X" % element)
    flags = r.u16()
    bounds = None
    extent = 1
    if bounded:
        dims = r.i16()
        if dims < 1 or dims > r.left() // 8:
            raise FormatError(E_FORMAT, "%d dimensions" % dims)
        bounds = []
        for _ in range(dims):
            lo, hi = r.i32(), r.i32()
            if lo > hi:
                raise FormatError(E_FORMAT, "lower bound above upper bound")
            bounds.append((lo, hi))
            extent *= hi - lo + 1
    count = r.u32()
    if count > r.left() // (4 if tag == TAG_STRUCTURE else 1):
        raise FormatError(E_FORMAT, "more elements than bytes")
    if bounded and extent != count:
        raise FormatError(E_FORMAT, "bounds that do not give the count")
    elements = []
    for _ in range(count):
        if tag == TAG_STRUCTURE:
            elements.append(decode_structure(r, class_name, depth + 1))
        else:
            e = decode_value(r, False, depth + 1)
            if tag == ANY:
                pass
            elif tag == TAG_ENUM:
                if not isinstance(e, Enum):
                    raise FormatError(E_FORMAT, "an element of another kind")
            elif tag == TAG_OBJECT:
                if not isinstance(e, (ObjectRef, NoObject, Structure)):
                    raise FormatError(E_FORMAT, "an element of another kind")
            elif not isinstance(e, Simple) or (e.type != tag and {e.type, tag} != {ULONG, OBJHANDLE}):
                raise FormatError(E_FORMAT, "an element of another kind")
            elements.append(e)
    return Array(tag, elements, bounds, class_name, as_type, flags)


def describe(v):
    """A one-line text of a value, as the system's tests print it."""
    if isinstance(v, Simple):
        if v.null:
            return "null(%d)" % v.type
        if v.type == BLOB:
            return "%d:%s" % (v.type, v.value.hex())
        if v.type == REAL:
            return "%d:%g" % (v.type, v.value)
        return "%d:%r" % (v.type, v.value)
    if isinstance(v, Enum):
        return "enum:null" if v.null else "enum:%s=%d" % (v.name, v.value)
    if isinstance(v, NoObject):
        return "object:null" if v.null else "object:undefined"
    if isinstance(v, ObjectRef):
        return "object:%s/%s#%d" % (v.class_name, v.as_class, v.object_id)
    if isinstance(v, Structure):
        return "struct:%s{%s}" % (v.class_name, ",".join(describe(f) for f in v.fields))
    if isinstance(v, Reference):
        return "ref:%s:%d:%s" % (v.as_class, v.flags, describe(v.value))
    if isinstance(v, Array):
        shape = "unbounded" if v.bounds is None else ",".join("%d..%d" % b for b in v.bounds)
        return "array:%d[%s]flags=%d(%s)" % (v.tag, shape, v.flags, ",".join(describe(e) for e in v.elements))
    return repr(v)


def decode_values(data):
    """A u16 count and that many values at the top of an argument list."""
    r = Reader(data)
    count = r.u16()
    values = [decode_value(r, True) for _ in range(count)]
    if r.left():
        raise FormatError(E_FORMAT, "%d bytes after the values" % r.left())
    return values


def main(argv):
    if len(argv) == 3 and argv[1] == "values":
        try:
            for v in decode_values(bytes.fromhex(argv[2])):
                print(describe(v))
        except FormatError as e:
            print("error 0x%08X %s" % (e.code, e))
            return 1
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
