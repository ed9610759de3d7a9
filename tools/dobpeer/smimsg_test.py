#!/usr/bin/env python3
"""smimsg.py against the message layout: the exact bytes of a request and a
reply header, and each damaged header's code."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import smimsg  # noqa: E402


class Layout(unittest.TestCase):
    def test_a_request_header_is_the_28_bytes_of_the_layout(self):
        image = smimsg.write_message(0, 0x01020304, time_stamp=0x0A0B0C0D)
        self.assertEqual(image[:20], b"\x00\x0aMIBLOB\x00\x00\x00\x12SMIMSG\x00\x00")
        self.assertEqual(image[20:28], b"\x01\x02\x03\x04\x0a\x0b\x0c\x0d")
        self.assertEqual(len(image), 28)

    def test_a_reply_carries_its_flags_and_sequence_number(self):
        image = smimsg.write_message(0, 77, reply=True, service_flag=True, body=b"xyz")
        self.assertEqual(image[18], 0x03)
        m = smimsg.read_message(image)
        self.assertEqual((m["reply"], m["service_flag"], m["more"], m["sequence"], m["body"]), (True, True, False, 77, b"xyz"))
        more = smimsg.read_message(smimsg.write_message(0xFF, 1, more=True))
        self.assertEqual((more["more"], more["service_id"]), (True, 0xFF))

    def test_damaged_headers_answer_the_systems_codes(self):
        good = smimsg.write_message(0, 5)
        cases = [
            ("length not 18", good[:10] + b"\x00\x11" + good[12:], smimsg.E_BAD_LENGTH),
            ("last tag character", good[:17] + b"H" + good[18:], smimsg.E_BAD_TAG),
            ("cut inside the header", good[:24], smimsg.E_END_OF_DATA),
            ("no buffer header", b"\x00\x0bMIBLOB" + good[8:], smimsg.E_NO_HEADER),
        ]
        for what, image, code in cases:
            with self.subTest(what):
                with self.assertRaises(smimsg.MessageError) as raised:
                    smimsg.read_message(image)
                self.assertEqual(raised.exception.code, code)


if __name__ == "__main__":
    unittest.main()
