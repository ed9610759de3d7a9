#!/usr/bin/env python3
"""pipewire.py against the layouts: the socket file names of pipe names,
the transport's 24-byte header, and the record stream over a socket pair."""
import os
import socket
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pipewire  # noqa: E402


class Layout(unittest.TestCase):
    def test_pipe_names_become_escaped_lower_case_file_names(self):
        cases = [
            (b"Orders", "orders"),
            (b"a b\\c", "a%20b%5cc"),
            (b"x.y_z-1", "x.y_z-1"),
            (b"\x82\xa0", "%82%a0"),
        ]
        for name, file in cases:
            with self.subTest(name):
                self.assertEqual(pipewire.escape(name), file)

    def test_the_header_is_six_little_endian_words(self):
        self.assertEqual(pipewire.header(2000), b"\xd0\x07\x00\x00\x01" + b"\x00" * 19)
        request = pipewire.header(0, 0, pipewire.CONTROL_DISCONNECT, 0x12345678)
        self.assertEqual(request[8:16], b"\x01\x00\x00\x00\x78\x56\x34\x12")
        self.assertEqual(pipewire.read_header(request),
                         {"length": 0, "kind": 0, "control": 1, "cookie": 0x12345678})

    def test_records_keep_their_boundaries_and_end_with_the_stream(self):
        a, b = socket.socketpair()
        writer, reader = pipewire.Records(a), pipewire.Records(b)
        writer.write(b"one")
        writer.write(b"")
        writer.write(b"three")
        a.close()
        self.assertEqual([reader.read(), reader.read(), reader.read(), reader.read()], [b"one", b"", b"three", None])
        b.close()


if __name__ == "__main__":
    unittest.main()
