#!/usr/bin/env python3
"""Service-manager messages as they travel between peers: the serialization
buffer's ten-byte header (00 0A "MIBLOB" and two flag bytes), the 18-byte
routing header (u16 length 18, "SMIMSG", flags, service id, sequence
number, time stamp; numbers big-endian) and the body after it.

As a program it prints each message file it is given, one field a line.
"""
import struct
import sys

BLOB_MAGIC = b"\x00\x0aMIBLOB"
HEADER_LENGTH = 18
TAG = b"SMIMSG"
BODY_OFFSET = 10 + HEADER_LENGTH

FLAG_REPLY = 0x01
FLAG_SERVICE = 0x02
FLAG_MORE = 0x04

# Results of reading a header, as the system answers them.
E_BAD_LENGTH = 0x8004212D
E_BAD_TAG = 0x8004212E
E_NO_HEADER = 0x8004212F
E_END_OF_DATA = 0x80042801

SERVICE_SESSION = 0
SERVICE_ERROR_REPLY = 0xFF


class MessageError(Exception):
    def __init__(self, code, text):
        super().__init__(text)
        self.code = code


def write_message(service_id, sequence, time_stamp=0, reply=False, service_flag=False, more=False,
                  body=b"", blob_flags=b"\x00\x00"):
    """The wire image of a message."""
    if not 0 <= service_id <= 0xFF or not 0 <= sequence <= 0xFFFFFFFF or len(blob_flags) != 2:
        raise ValueError("service id, sequence number or blob flags out of range")
    flags = (FLAG_REPLY if reply else 0) | (FLAG_SERVICE if service_flag else 0) | (FLAG_MORE if more else 0)
    header = struct.pack(">H6sBBII", HEADER_LENGTH, TAG, flags, service_id, sequence, time_stamp & 0xFFFFFFFF)
    return BLOB_MAGIC + blob_flags + header + body


def read_message(data):
    """The fields of a message image; MessageError with the system's code when
    the buffer or its routing header is damaged."""
    if len(data) < 10 or data[:8] != BLOB_MAGIC:
        raise MessageError(E_NO_HEADER, "no serialization buffer header")
    if len(data) < 12:
        raise MessageError(E_END_OF_DATA, "the buffer ends before the routing header")
    (length,) = struct.unpack_from(">H", data, 10)
    if length != HEADER_LENGTH:
        raise MessageError(E_BAD_LENGTH, "routing header length %d, not 18" % length)
    if len(data) < 18:
        raise MessageError(E_END_OF_DATA, "the buffer ends inside the routing header")
    if data[12:18] != TAG:
        raise MessageError(E_BAD_TAG, "routing header tag %r, not SMIMSG" % data[12:18])
    if len(data) < BODY_OFFSET:
        raise MessageError(E_END_OF_DATA, "the buffer ends inside the routing header")
    flags, service_id, sequence, time_stamp = struct.unpack_from(">BBII", data, 18)
    return {
        "blob_flags": data[8:10],
        "reply": bool(flags & FLAG_REPLY),
        "service_flag": bool(flags & FLAG_SERVICE),
        "more": bool(flags & FLAG_MORE),
        "other_flag_bits": flags & ~(FLAG_REPLY | FLAG_SERVICE | FLAG_MORE) & 0xFF,
        "service_id": service_id,
        "sequence": sequence,
        "time_stamp": time_stamp,
        "body": data[BODY_OFFSET:],
    }


def main(paths):
    status = 0
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        try:
            m = read_message(data)
        except MessageError as e:
            print("%s: 0x%08X %s" % (path, e.code, e))
            status = 1
            continue
        print(path)
        for key in ("reply", "service_flag", "more", "service_id", "sequence", "time_stamp"):
            print("  %s %s" % (key, int(m[key])))
        print("  body %d bytes %s" % (len(m["body"]), m["body"][:32].hex()))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
