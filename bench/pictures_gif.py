#!/usr/bin/env python3
"""The GIF files of the picture benchmark and PIL's time to decode them:

    pictures_gif.py <directory> <repetitions>

Writes <directory>/still.gif (2000 x 2000) and <directory>/animated.gif (50
frames of 320 x 240), then decodes each <repetitions> times with PIL (every
frame of the animation) and prints a line "<name> <median seconds>" for each.
Only the decoding is timed, not the start of Python or the writing.
"""
import random
import statistics
import sys
import time

from PIL import Image


def picture(width, height, seed, shift=0):
    """Colour gradients with some noise, reduced to 256 colours."""
    rnd = random.Random(seed)
    im = Image.new("RGB", (width, height))
    im.putdata([(((x + shift) * 255) // width % 256, (y * 255) // height, ((x + y) // 4 + rnd.randrange(16)) % 256)
                for y in range(height) for x in range(width)])
    return im.quantize(256)


def timed(path, repetitions):
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        with Image.open(path) as im:
            for i in range(getattr(im, "n_frames", 1)):
                im.seek(i)
                im.load()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    d, repetitions = sys.argv[1], int(sys.argv[2])
    picture(2000, 2000, 1).save(d + "/still.gif")
    frames = [picture(320, 240, 2, 7 * i) for i in range(50)]
    frames[0].save(d + "/animated.gif", save_all=True, append_images=frames[1:], duration=40, loop=0)
    for name in ["still", "animated"]:
        print(name, timed("%s/%s.gif" % (d, name), repetitions))
    sys.stdout.flush()


if __name__ == "__main__":
    main()
