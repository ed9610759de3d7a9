"""BITMAP, ICON and CURSOR resources from .bmp, .ico and .cur files.

A bitmap is its file without the 14-byte file header. An icon or cursor file
(a directory of 16-byte entries, then the images) becomes one resource per
image (RT_ICON 3 or RT_CURSOR 1, numbered by the compiler; a cursor image
starts with its hot spot as two WORDs) and a group (RT_GROUP_ICON 14 or
RT_GROUP_CURSOR 12): a directory of 14-byte entries naming the images."""

import struct

RT_CURSOR, RT_BITMAP, RT_ICON, RT_GROUP_CURSOR, RT_GROUP_ICON = 1, 2, 3, 12, 14


class ImageError(Exception):
    pass


def bitmap_data(data):
    if len(data) < 14 + 12 or data[:2] != b"BM":
        raise ImageError("not a bitmap file")
    return data[14:]


def image_planes_bits(image):
    """Planes and bits per pixel of an image: from its BITMAPINFOHEADER, or 1
    and 32 for a PNG image."""
    if image[:8] == b"\x89PNG\r\n\x1a\n":
        return 1, 32
    if len(image) < 16 or struct.unpack_from("<I", image)[0] < 16:
        raise ImageError("an image is neither a DIB nor a PNG")
    return struct.unpack_from("<HH", image, 12)


def group_data(data, cursor, next_id):
    """([(image id, image resource bytes)], group bytes) of an .ico or .cur file;
    next_id() numbers the images."""
    if len(data) < 6:
        raise ImageError("file too short")
    reserved, kind, count = struct.unpack_from("<HHH", data)
    if reserved != 0 or kind != (2 if cursor else 1) or count == 0:
        raise ImageError(f"not an {'cursor' if cursor else 'icon'} file")
    if len(data) < 6 + 16 * count:
        raise ImageError("directory beyond the end of the file")
    images = []
    group = bytearray(struct.pack("<HHH", 0, kind, count))
    for i in range(count):
        width, height, colors, _, field1, field2, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        if offset > len(data) or size > len(data) - offset or size == 0:
            raise ImageError(f"image {i + 1} beyond the end of the file")
        image = data[offset:offset + size]
        planes, bits = image_planes_bits(image)
        image_id = next_id()
        if cursor:
            # field1, field2: the hot spot; the group entry's height counts both masks.
            images.append((image_id, struct.pack("<HH", field1, field2) + image))
            group += struct.pack("<HHHHIH", width or 256, 2 * (height or 256), planes, bits, size + 4, image_id)
        else:
            images.append((image_id, image))
            group += struct.pack("<BBBBHHIH", width, height, colors, 0, planes or field1, bits or field2, size,
                                 image_id)
    return images, bytes(group)
