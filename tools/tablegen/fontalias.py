"""The font face alias table: the face names the system asks for and the
installed families that draw them, with the character set, pitch and family
class a listing of fonts gives each face.

A row is `<face words> -> <family words>` with the flags
  charset=   0 (ANSI), 2 (SYMBOL) or 128 (SHIFTJIS)
  pitch=     fixed or variable
  class=     dontcare, roman, swiss or modern
  listed=no  a second spelling of a face, or the face of fonts that name
             none (written -): matched, but not listed.
  symbols=   of a symbol face: the characters its codes draw, as
             <code>:<code point> pairs in hexadecimal separated by commas;
             a code not given draws U+F000 plus the code.
Faces are written in UTF-8 and stored in code page 932, the system's own
encoding, so that a LOGFONT's name compares with them byte for byte."""
import deftable

FLAGS = ("charset", "pitch", "class", "listed", "symbols")
CHARSETS = {"0": "ANSI_CHARSET", "2": "SYMBOL_CHARSET", "128": "SHIFTJIS_CHARSET"}
PITCHES = {"fixed": "FIXED_PITCH", "variable": "VARIABLE_PITCH"}
CLASSES = {"dontcare": "FF_DONTCARE", "roman": "FF_ROMAN", "swiss": "FF_SWISS", "modern": "FF_MODERN"}


def choice(row, key, values):
    value = row.flag(key)
    if value not in values:
        row.fail(f"{key}={value}: one of {', '.join(values)} expected")
    return values[value]


def symbols(row, charset):
    text = row.flag("symbols")
    if text is None:
        return []
    if charset != "SYMBOL_CHARSET":
        row.fail("symbols= belongs to a face of charset=2")
    pairs = []
    for pair in text.split(","):
        try:
            code, point = (int(part, 16) for part in pair.split(":"))
        except ValueError:
            row.fail(f"symbols={text}: <code>:<code point> pairs expected")
        if not 0x20 <= code <= 0xFF or not 0 < point <= 0x10FFFF:
            row.fail(f"symbols={text}: a code from 20 to FF and a code point expected")
        pairs.append((code, point))
    if len({c for c, _ in pairs}) != len(pairs):
        row.fail(f"symbols={text}: a code given twice")
    return sorted(pairs)


def load(path):
    rows = deftable.read(path, FLAGS)
    table = []
    for row in rows:
        if row.fields.count("->") != 1 or row.fields[0] == "->" or row.fields[-1] == "->":
            row.fail("<face> -> <family> expected")
        arrow = row.fields.index("->")
        face = " ".join(row.fields[:arrow])
        family = " ".join(row.fields[arrow + 1:])
        listed = row.flag("listed")
        if listed not in (None, "no"):
            row.fail(f"listed={listed}: only listed=no is known")
        if face == "-":
            face = ""
            if listed is None:
                row.fail("the face of fonts that name none is not listed: listed=no expected")
        try:
            cp932 = face.encode("cp932")
        except UnicodeEncodeError:
            row.fail(f"face {face!r} has characters outside code page 932")
        if len(cp932) > 31:
            row.fail(f"face {face!r} is longer than a LOGFONT's 31 bytes")
        if not family.isascii():
            row.fail(f"family {family!r}: ASCII expected")
        charset = choice(row, "charset", CHARSETS)
        table.append({"face": face, "cp932": cp932, "family": family, "row": row,
                      "charset": charset, "symbols": symbols(row, charset),
                      "pitch": choice(row, "pitch", PITCHES) + " | " + choice(row, "class", CLASSES),
                      "listed": listed is None})
    deftable.unique(rows, lambda r: " ".join(r.fields[:r.fields.index("->")]).lower(), "face")
    return table


def literal(data):
    """A C string of the bytes, non-ASCII ones in octal (no escape runs into the next byte)."""
    out = []
    for b in data:
        ch = chr(b)
        out.append(f"\\{b:03o}" if b >= 0x80 or ch in '"\\' else ch)
    return '"' + "".join(out) + '"'


def rows_cpp(table, definition):
    out = [deftable.banner(definition), '#include "fontalias.h"', "", "namespace kvgdi {", ""]
    for i, a in enumerate(table):
        if a["symbols"]:
            pairs = ", ".join(f"{{0x{c:02X}, 0x{p:04X}}}" for c, p in a["symbols"])
            out.append(f"static const FontSymbol kSymbols{i}[] = {{{pairs}}};")
    out += ["", f"extern const FontAlias kFontAliases[] = {{"]
    for i, a in enumerate(table):
        listed = "true" if a["listed"] else "false"
        marks = f"kSymbols{i}, {len(a['symbols'])}" if a["symbols"] else "nullptr, 0"
        out.append(f'    {{{literal(a["cp932"])}, "{a["family"]}", {a["charset"]}, {a["pitch"]}, {listed}, {marks}}},'
                   f'  // {a["face"] or "(no name)"}')
    out += ["};", f"extern const int kFontAliasCount = {len(table)};", "", "}  // namespace kvgdi", ""]
    return "\n".join(out)


OUTPUTS = {"fontalias_rows.cpp": rows_cpp}
