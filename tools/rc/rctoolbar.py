"""The toolbars' pictures a toolbar picture table names
(tools/tablegen/toolbarpics.py reads the table): its patterns as they look,
and a placeholder (rcplaceholders.py) of every bitmap its map names, in
.bmp form for rcimages."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tablegen"))
import rcplaceholders  # noqa: E402
import toolbarpics  # noqa: E402

GREY = (192, 192, 192)


def pattern(look, rid):
    """Rows top first of (r, g, b): the halftone is black and white squares,
    the dither white and grey ones (grey becomes the button face when the
    library maps it), the sample a placeholder of its id."""
    if look == "sample":
        return rcplaceholders.pixels(rid, 16)
    other = rcplaceholders.BLACK if look == "halftone" else GREY
    return [[rcplaceholders.WHITE if (x + y) % 2 == 0 else other for x in range(8)] for y in range(8)]


def files(path):
    """[(id, .bmp bytes)]: the patterns, then each mapped bitmap once."""
    table = toolbarpics.load(path)
    out = [(rid, rcplaceholders.bmp_of(pattern(look, rid))) for rid, look in table.patterns]
    seen = {rid for rid, _ in out}
    for _, bitmap in table.pairs:
        if bitmap not in seen:
            seen.add(bitmap)
            out.append((bitmap, rcplaceholders.bmp_file(bitmap, False)))
    return out
