#!/usr/bin/env python3
"""session.py against the protocol's bytes: the session header, the string
forms, the value tags, and the hostile bodies a reader refuses."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import session as s  # noqa: E402


class Bytes(unittest.TestCase):
    def test_headers_and_strings(self):
        self.assertEqual(s.header(1), bytes.fromhex("000C") + b"SESNSRVC" + b"\x00\x01")
        self.assertEqual(s.header(s.REPLY_SESSION), bytes.fromhex("000C" "5345534E53525643" "0082"))
        self.assertEqual(s.string(None), b"\xff\xff\xff\xff")
        self.assertEqual(s.string(""), b"\x00\x00\x00\x01\x00")
        self.assertEqual(s.string("abc"), bytes.fromhex("0000000461626300"))
        self.assertEqual(s.request_name(10), "LOOKUP_FUNCTION")
        self.assertEqual(s.request_name(17), s.UNKNOWN)

    def test_value_tags(self):
        cases = [
            (s.Simple(s.STRING, None, True), "86"),
            (s.Simple(s.STRING, None), "06ffffffff"),
            (s.Simple(s.STRING, ""), "060000000100"),
            (s.Simple(s.BOOLEAN, 5), "0701"),
            (s.Simple(s.INTEGER, -2), "01fffe"),
            (s.Simple(s.LONG, 7), "0200000007"),
            (s.Simple(s.OBJHANDLE, 9), "1300000009"),
            (s.Simple(s.DATETIME, (5, 127, 11, 31, 23, 59, 58)), "0e00000005007f0b1f173b3a"),
            (s.NoObject(False), "7d"),
            (s.NoObject(True), "fd"),
            (s.Enum("alignment", 2), "7a" + s.string("alignment").hex() + "0002"),
        ]
        for value, expected in cases:
            self.assertEqual(s.encode_value(value).hex(), expected)

    def test_an_empty_unbounded_integer_array(self):
        self.assertEqual(s.encode_value(s.Array(s.INTEGER, [], flags=0x0500)).hex(), "79" "01" "0500" "00000000")

    def test_a_bounded_two_dimensional_array(self):
        a = s.Array(s.INTEGER, [s.Simple(s.INTEGER, i) for i in range(6)], bounds=[(1, 2), (1, 3)], flags=0x0500)
        data = s.encode_value(a)
        self.assertEqual(data[:26].hex(), "79" "81" "0500" "0002" "00000001" "00000002" "00000001" "00000003"
                                          "00000006")
        self.assertEqual(data[26:], b"".join(b"\x01\x00" + bytes([i]) for i in range(6)))
        back = s.decode_value(s.Reader(data))
        self.assertEqual(back.bounds, [(1, 2), (1, 3)])
        self.assertEqual([e.value for e in back.elements], list(range(6)))


class Hostile(unittest.TestCase):
    def refused(self, data, code=s.E_FORMAT, top=True):
        with self.assertRaises(s.FormatError) as e:
            s.decode_value(s.Reader(bytes.fromhex(data) if isinstance(data, str) else data), top)
        self.assertEqual(e.exception.code, code)

    def test_refusals(self):
        self.refused("7b", s.E_INTERNAL)
        self.refused("0f", s.E_INTERNAL)
        self.refused("14", s.E_INTERNAL)
        self.refused("0600000000")                       # length 0
        self.refused("06000000036100", s.E_INCOMPLETE)   # longer than the body
        self.refused("0600000003610062")                 # a zero byte inside
        self.refused("06000000026162")                   # no zero byte at the end
        self.refused("05" "0002" "001d" + "0000" * 5)    # scale 29 and a flag bit
        self.refused("0e00000000007f0c01000000")         # month 12
        self.refused("79" "01" "0000" "ffffffff")        # count 2^32-1
        self.refused("79" "81" "0000" "0001" "00000002" "00000001" "00000000")  # lower above upper
        self.refused("79" "81" "0000" "0001" "00000001" "00000002" "00000001" "0100")  # extent 2, count 1
        self.refused("79" "02" "0000" "00000001" "0600000001" "00")  # a string in a long array
        self.refused("78" + s.string("").hex() + "0000" + "0200000001", top=False)
        self.refused("79" * 40 + "08" + "00")            # nesting
        self.refused(s.encode_value(s.Reference("", 0, s.Reference("", 0, s.Simple(s.LONG, 1)))))

    def test_date_and_time_markers_pass(self):
        t = s.decode_value(s.Reader(s.encode_value(s.Simple(s.TIME, (0, s.NO_DATE, 0, 0, 1, 2, 3)))))
        self.assertEqual(t.value[1], s.NO_DATE)
        d = s.decode_value(s.Reader(s.encode_value(s.Simple(s.DATE, (0, 100, 0, 1, s.NO_TIME, 0, 0)))))
        self.assertEqual(d.value[4], s.NO_TIME)


class Bodies(unittest.TestCase):
    def test_connection_information_versions(self):
        t = (0, 127, 0, 1, 0, 0, 0)
        rec = ("Connection:7", "pc", "user", True, 3, t, t, "uid", "cs")
        version, records = s.read_connection_info(s.Reader(s.connection_info_body([rec])))
        self.assertEqual((version, records), (1, [rec]))
        version, records = s.read_connection_info(s.Reader(s.connection_info_body([rec], version=0)))
        self.assertEqual(records[0][7:], ("", ""))
        with self.assertRaises(s.FormatError) as e:
            s.read_connection_info(s.Reader(b"\x02\x00\x00\x00\x05"))
        self.assertEqual(e.exception.code, s.E_VERSION)

    def test_a_damaged_header(self):
        for body, code in ((b"\x00\x0dSESNSRVC\x00\x01", s.E_HEADER_LENGTH), (b"\x00\x0cSESNSRVX\x00\x01", s.E_HEADER_TAG)):
            with self.assertRaises(s.FormatError) as e:
                s.read_header(body)
            self.assertEqual(e.exception.code, code)


if __name__ == "__main__":
    unittest.main()
