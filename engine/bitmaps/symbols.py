#!/usr/bin/env python3
"""Writes the 13 symbol bitmaps of graph series (bgr*.bmp): black marks on
white, 9 x 9 in 1 bit a pixel, so that a graph draws them in the series'
colour through the device's text and background colours. Hollow marks
(bgrhol*) are outlines, solid ones (bgrsol*) are filled.

Run it from this folder: python3 symbols.py"""

import struct

SIZE = 9

SHAPES = {
    "bgrholbx": ["#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
                 "#.......#", "#########"],
    "bgrsolx": ["##.....##", "###...###", ".###.###.", "..#####..", "...###...", "..#####..", ".###.###.",
                "###...###", "##.....##"],
    "bgrsolst": ["....#....", "....#....", "#..###..#", ".#######.", "..#####..", ".#######.", "#..###..#",
                 "....#....", "....#...."],
    "bgrholup": ["....#....", "...#.#...", "...#.#...", "..#...#..", "..#...#..", ".#.....#.", ".#.....#.",
                 "#.......#", "#########"],
    "bgrholdn": ["#########", "#.......#", ".#.....#.", ".#.....#.", "..#...#..", "..#...#..", "...#.#...",
                 "...#.#...", "....#...."],
    "bgrholcr": ["...###...", ".##...##.", ".#.....#.", "#.......#", "#.......#", "#.......#", ".#.....#.",
                 ".##...##.", "...###..."],
    "bgrholdm": ["....#....", "...#.#...", "..#...#..", ".#.....#.", "#.......#", ".#.....#.", "..#...#..",
                 "...#.#...", "....#...."],
    "bgrsolbx": ["#########"] * 9,
    "bgrsoldn": ["#########", "#########", ".#######.", ".#######.", "..#####..", "..#####..", "...###...",
                 "...###...", "....#...."],
    "bgrsolup": ["....#....", "...###...", "...###...", "..#####..", "..#####..", ".#######.", ".#######.",
                 "#########", "#########"],
    "bgrsoldm": ["....#....", "...###...", "..#####..", ".#######.", "#########", ".#######.", "..#####..",
                 "...###...", "....#...."],
    "bgrsolcr": ["...###...", ".#######.", ".#######.", "#########", "#########", "#########", ".#######.",
                 ".#######.", "...###..."],
    "bgrsolpl": ["...###...", "...###...", "...###...", "#########", "#########", "#########", "...###...",
                 "...###...", "...###..."],
}


def write(name, shape):
    assert len(shape) == SIZE and all(len(r) == SIZE for r in shape), name
    stride = ((SIZE + 31) // 32) * 4
    bits = b""
    for text in reversed(shape):
        value = 0
        for i, c in enumerate(text):
            if c != "#":  # palette entry 1, white
                value |= 1 << (31 - i)
        bits += struct.pack(">I", value)[:stride]
    palette = struct.pack("<BBBB", 0, 0, 0, 0) + struct.pack("<BBBB", 255, 255, 255, 0)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 1, 0, len(bits), 0, 0, 2, 0)
    offset = 14 + len(header) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    with open(name + ".bmp", "wb") as f:
        f.write(head + header + palette + bits)


def main():
    for name, shape in SHAPES.items():
        write(name, shape)


if __name__ == "__main__":
    main()
