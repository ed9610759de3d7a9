"""The text metrics a font file gives at a LOGFONT height, read with
fontTools, for the font tests to hold the drawing layer's own answers
against. Usage: font_metrics.py <font file> <height>...

For each height one line of `key=value` fields:
  height ascent descent internal external ave max pitch charset em
  full (the advance of the ideographic space) and adv<code> for the
  printable ASCII characters, all in pixels.

The rules: a negative height is the em, a positive one the cell
(usWinAscent + usWinDescent); 0 is a cell of 16. Ascent and descent are
the OS/2 Windows ascent and descent scaled to the em (with a cell given,
the ascent takes its share of the cell and the descent the rest); the
external leading is hhea's line gap, the average width xAvgCharWidth, the
maximum width hhea's advanceWidthMax. Pitch 0 (fixed) when post says
isFixedPitch or the PANOSE proportion is 9 (monospaced), else 1. Character
set 128 when code page 932 is among the OS/2 code pages, else 0. Scaling
rounds half up. Advances are scaled from hmtx (the faces the tests hold
to them keep their linear advances when hinted)."""
import sys

from fontTools.ttLib import TTFont


def scale(units, em, upem):
    return (2 * units * em + upem) // (2 * upem)


def metrics(font, height):
    upem = font["head"].unitsPerEm
    os2, hhea, post = font["OS/2"], font["hhea"], font["post"]
    cell_units = os2.usWinAscent + os2.usWinDescent
    if height == 0:
        height = 16
    if height < 0:
        em = -height
        ascent = scale(os2.usWinAscent, em, upem)
        descent = scale(os2.usWinDescent, em, upem)
    else:
        em = max(1, scale(height, upem, cell_units))
        ascent = scale(os2.usWinAscent, height, cell_units)
        descent = height - ascent
    fixed = post.isFixedPitch != 0 or os2.panose.bProportion == 9
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]

    def advance(code):
        return scale(hmtx[cmap[code]][0], em, upem) if code in cmap else -1

    out = {
        "height": ascent + descent, "ascent": ascent, "descent": descent,
        "internal": ascent + descent - em, "external": scale(hhea.lineGap, em, upem),
        "ave": scale(os2.xAvgCharWidth, em, upem), "max": scale(hhea.advanceWidthMax, em, upem),
        "pitch": 0 if fixed else 1, "charset": 128 if os2.ulCodePageRange1 & (1 << 17) else 0,
        "em": em, "full": advance(0x3000),
    }
    for code in range(0x20, 0x7F):
        out[f"adv{code}"] = advance(code)
    return out


def main(argv):
    font = TTFont(argv[1])
    for height in argv[2:]:
        print(" ".join(f"{k}={v}" for k, v in metrics(font, int(height)).items()))


if __name__ == "__main__":
    main(sys.argv)
