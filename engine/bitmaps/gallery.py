#!/usr/bin/env python3
"""Writes gallery1880.ico to gallery1896.ico, the pictures of the graph
settings' type gallery in its item order (area, bar, column, line, pie,
scatter, 3D area, 3D bar, 3D column, 3D line, 3D pie, stacked bar, stacked
column, solid bar, solid column, stacked solid bar, stacked solid column):
32 x 32 in 4 bits a pixel with the 16 standard colours and a mask that
leaves everything outside the drawing transparent.

Run it from this folder: python3 gallery.py"""

import math
import struct

SIZE = 32
CLEAR = None
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)

# The 16 standard colours, in palette order, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# The darker face of each series colour (the side and top of solid and 3D
# bars).
SHADE = {RED: MAROON, BLUE: NAVY, LIME: GREEN, YELLOW: OLIVE, AQUA: TEAL}


class Canvas:
    def __init__(self):
        self.px = [[CLEAR] * SIZE for _ in range(SIZE)]

    def put(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polygon(self, points, c):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(points, x + 0.5, y + 0.5):
                    self.put(x, y, c)

    def frame(self):
        """The white plot with its two black axes."""
        self.rect(2, 2, 29, 29, WHITE)
        self.line(3, 3, 3, 28, BLACK)
        self.line(3, 28, 28, 28, BLACK)


def inside(points, x, y):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def wall(cv):
    """The back wall and floor of a 3D picture: grey planes behind the plot."""
    cv.polygon([(3, 28), (8, 23), (8, 3), (3, 8)], SILVER)
    cv.polygon([(3, 28), (8, 23), (29, 23), (24, 28)], SILVER)
    cv.line(8, 3, 8, 23, GREY)
    cv.line(8, 23, 29, 23, GREY)


def column(cv, x, bottom, height, width, colour, depth):
    cv.rect(x, bottom - height + 1, x + width - 1, bottom, colour)
    if depth:
        shade = SHADE[colour]
        top = bottom - height + 1
        cv.polygon([(x, top), (x + depth, top - depth), (x + width + depth, top - depth), (x + width, top)], shade)
        cv.polygon([(x + width, top), (x + width + depth, top - depth), (x + width + depth, bottom + 1 - depth),
                    (x + width, bottom + 1)], shade)


def bar(cv, y, left, length, height, colour, depth):
    cv.rect(left, y, left + length - 1, y + height - 1, colour)
    if depth:
        shade = SHADE[colour]
        right = left + length
        cv.polygon([(left, y), (left + depth, y - depth), (right + depth, y - depth), (right, y)], shade)
        cv.polygon([(right, y), (right + depth, y - depth), (right + depth, y + height - depth), (right, y + height)],
                   shade)


def columns(cv, three_d=False, solid=False, stacked=False):
    depth = 3 if (solid or three_d) else 0
    heights = [(10, 6), (16, 5), (12, 8), (20, 4)]
    x = 6 if not three_d else 10
    for low, high in heights:
        if stacked:
            column(cv, x, 27, low, 4, RED, 0)
            column(cv, x, 27 - low, high, 4, BLUE, depth)
            if depth:  # the lower part's side face below the upper one
                cv.polygon([(x + 4, 28 - low), (x + 4 + depth, 28 - low - depth), (x + 4 + depth, 28 - depth),
                            (x + 4, 28)], SHADE[RED])
        else:
            column(cv, x, 27 if not three_d else 25, low if not three_d else low - 2, 4, RED if x % 2 else BLUE,
                   depth)
        x += 6 if not three_d else 5


def bars(cv, three_d=False, solid=False, stacked=False):
    depth = 3 if (solid or three_d) else 0
    lengths = [(8, 6), (14, 5), (10, 8), (18, 4)]
    y = 7
    for low, high in lengths:
        left = 4 if not three_d else 8
        if stacked:
            bar(cv, y, left, low, 4, RED, 0)
            bar(cv, y, left + low, high, 4, BLUE, depth)
            if depth:  # the lower part's top face beside the upper one
                cv.polygon([(left, y), (left + depth, y - depth), (left + low + depth, y - depth), (left + low, y)],
                           SHADE[RED])
        else:
            bar(cv, y, left, low + high - (4 if three_d else 0), 4, RED if y % 2 else BLUE, depth)
        y += 5


def area(cv, three_d=False):
    base = 27 if not three_d else 25
    left = 4 if not three_d else 9
    points = [(left, base), (left, 18), (left + 6, 12), (left + 12, 16), (left + 18, 8), (28, 14), (28, base)]
    if three_d:
        back = [(x + 3, y - 3) for x, y in points]
        cv.polygon(back, BLUE)
        cv.polygon([(left, 18), (left + 3, 15), (left + 9, 9), (left + 6, 12)], NAVY)
    cv.polygon(points, RED)


def line_graph(cv, three_d=False):
    ys = [20, 12, 16, 6, 10]
    xs = [5, 11, 17, 23, 28]
    if three_d:
        xs = [x + 4 for x in xs[:-1]] + [29]
        for i in range(len(xs) - 1):
            cv.polygon([(xs[i], ys[i] + 2), (xs[i] + 3, ys[i] - 1), (xs[i + 1] + 3, ys[i + 1] - 1),
                        (xs[i + 1], ys[i + 1] + 2)], NAVY)
            cv.polygon([(xs[i], ys[i] + 2), (xs[i + 1], ys[i + 1] + 2), (xs[i + 1], ys[i + 1] + 4),
                        (xs[i], ys[i] + 4)], BLUE)
        return
    low = [24, 22, 25, 18, 21]
    for i in range(len(xs) - 1):
        cv.line(xs[i], ys[i], xs[i + 1], ys[i + 1], RED)
        cv.line(xs[i], ys[i] + 1, xs[i + 1], ys[i + 1] + 1, RED)
        cv.line(xs[i], low[i], xs[i + 1], low[i + 1], BLUE)


def pie(cv, three_d=False):
    cx, cy = 15.5, 14.5 if three_d else 15.5
    rx, ry = 13.5, (8.5 if three_d else 13.5)
    wedges = [(0, 130, RED), (130, 230, BLUE), (230, 300, YELLOW), (300, 360, LIME)]
    if three_d:
        for y in range(SIZE):
            for x in range(SIZE):
                for dy in range(1, 6):
                    u, v = (x + 0.5 - cx) / rx, (y + 0.5 - dy - cy) / ry
                    if u * u + v * v <= 1 and y + 0.5 > cy:
                        angle = math.degrees(math.atan2(-(v), u)) % 360
                        for a0, a1, c in wedges:
                            if a0 <= angle < a1:
                                cv.put(x, y, SHADE[c])
                        break
    for y in range(SIZE):
        for x in range(SIZE):
            u, v = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
            if u * u + v * v <= 1:
                angle = math.degrees(math.atan2(-v, u)) % 360
                for a0, a1, c in wedges:
                    if a0 <= angle < a1:
                        cv.put(x, y, c)
    # The wedges' edges.
    for a in (0, 130, 230, 300):
        r = math.radians(a)
        cv.line(int(cx), int(cy), int(cx + rx * math.cos(r)), int(cy - ry * math.sin(r)), BLACK)


def scatter(cv):
    for x, y, c in [(7, 22, RED), (10, 17, RED), (14, 19, RED), (17, 12, RED), (21, 14, RED), (25, 7, RED),
                    (9, 25, BLUE), (13, 23, BLUE), (18, 21, BLUE), (23, 18, BLUE), (26, 15, BLUE)]:
        cv.rect(x - 1, y - 1, x + 1, y + 1, c)


def picture(item):
    cv = Canvas()
    if item in (4, 10):  # the pies have no axes
        pie(cv, three_d=item == 10)
        return cv
    cv.frame()
    three_d = item in (6, 7, 8, 9)
    if three_d:
        wall(cv)
    draw = {
        0: lambda: area(cv),
        1: lambda: bars(cv),
        2: lambda: columns(cv),
        3: lambda: line_graph(cv),
        5: lambda: scatter(cv),
        6: lambda: area(cv, three_d=True),
        7: lambda: bars(cv, three_d=True),
        8: lambda: columns(cv, three_d=True),
        9: lambda: line_graph(cv, three_d=True),
        11: lambda: bars(cv, stacked=True),
        12: lambda: columns(cv, stacked=True),
        13: lambda: bars(cv, solid=True),
        14: lambda: columns(cv, solid=True),
        15: lambda: bars(cv, solid=True, stacked=True),
        16: lambda: columns(cv, solid=True, stacked=True),
    }
    draw[item]()
    return cv


def icon(cv):
    """The .ico file of one 32 x 32 picture: colour bits and the mask (1:
    transparent), both bottom row first."""
    colour = b""
    mask = b""
    for row in reversed(cv.px):
        indexes = [c if c is not None else BLACK for c in row]
        colour += bytes((indexes[i] << 4) | indexes[i + 1] for i in range(0, SIZE, 2))
        bits = 0
        for x, c in enumerate(row):
            if c is None:
                bits |= 1 << (SIZE - 1 - x)
        mask += struct.pack(">I", bits)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(colour) + len(mask), 0, 0, 16, 0)
    image = header + palette + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 22)
    return directory + image


def main():
    for item in range(17):
        with open("gallery%d.ico" % (1880 + item), "wb") as f:
            f.write(icon(picture(item)))


if __name__ == "__main__":
    main()
