#!/usr/bin/env python3
"""Reads a dump of the engine's flat description records and prints them.

The dump starts with b"DESCDUMP", then holds entries of two kinds:
  b"M" address:u32 length:u32 bytes   memory at that address (texts, blocks)
  b"R" n:u8 kind:n bytes address:u32 length:u32 bytes   one record
all little-endian. Texts and blocks a record points to are looked up in the
memory entries. The layouts below are the record tables: offset, width, name
and form of each field; nothing else is known of the records.
"""
import struct
import sys

# form: "text" a pointer to a NUL-terminated text, "ptr" a pointer to a
# block, "i"/"u" a signed/unsigned integer of the width, "bytes" raw.
REGION = [(0, 4, "first_object", "ptr"), (4, 4, "height", "i"), (8, 2, "kind", "u"),
          (10, 2, "number", "u"), (12, 2, "by_count", "u"), (14, 4, "by", "ptr"),
          (18, 4, "pointer", "text"), (22, 4, "color", "text"), (26, 4, "sort", "ptr"),
          (30, 4, "new_page", "i"), (34, 4, "reset_page_count", "i"), (38, 4, "height_autosize", "i")]
REGION_SIZE = 42
REGION_KINDS = {1: "header", 2: "detail", 3: "summary", 4: "footer", 5: "groupheader",
                6: "grouptrailer", 7: "background", 8: "foreground"}

TABLE_COLUMN = [(0, 4, "name", "text"), (4, 4, "dbname", "text"), (8, 4, "validation", "text"),
                (12, 4, "validationmsg", "text"), (16, 4, "values", "text"), (20, 4, "compute", "text"),
                (24, 4, "initial", "text"), (28, 4, "length", "i"), (32, 2, "number", "u"),
                (34, 2, "type", "u"), (36, 4, "key", "i"), (40, 4, "update", "i"),
                (44, 4, "criteria_dialog", "i"), (48, 4, "identity", "i"),
                (52, 4, "updatewhereclause", "i"), (56, 1, "precision", "u")]
TABLE_COLUMN_SIZE = 57
COLUMN_TYPES = {1: "char", 2: "number", 3: "datetime", 4: "date", 5: "time", 6: "timestamp",
                10: "decimal", 11: "real", 12: "long", 13: "ulong"}

FONT = ["height", "width", "weight", "italic", "underline", "strikethrough", "charset", "pitch",
        "family", "face", "orientation", "escapement"]
SEVEN_FLAGS = ["resizeable", "moveable", "height_autosize", "slide_left", "slide_up_all",
               "slide_up_directly", "hide_snaked"]


def texts_at(offset, names):
    return [(offset + 4 * i, 4, n, "text") for i, n in enumerate(names)]


def flags_at(offset, names):
    return [(offset + 4 * i, 4, n, "i") for i, n in enumerate(names)]


COLUMN = (texts_at(0, ["visible", "name", "format"]) + texts_at(12, ["font." + f for f in FONT]) +
          texts_at(60, ["background.mode", "background.color", "color", "width", "height", "x", "y",
                        "alignment", "border", "tag", "pointer", "link", "linktarget", "linkargs"]) +
          [(116, 4, "edit_style", "u")] +
          texts_at(120, ["edit_name", "dd_name", "dd_display_or_spin", "dd_data", "edit_format_or_mask",
                         "protect"]) +
          [(144, 4, "row_in_detail", "i"), (148, 2, "dd_percent", "u"), (150, 2, "limit", "u"),
           (152, 2, "column", "u"), (154, 2, "tab", "u"), (156, 2, "dd_lines", "u"),
           (158, 4, "picture_name", "i"), (162, 4, "focus_rectangle", "i"), (166, 1, "accelerator", "u")] +
          flags_at(167, SEVEN_FLAGS) + [(195, 1, "bits", "u"), (196, 2, "ime", "u")])
COLUMN_SIZE = 198

TABLE = [(0, 4, "sort", "ptr"), (4, 4, "arguments", "ptr"), (8, 4, "update_table", "text"),
         (12, 4, "filter", "text"), (16, 4, "retrieve", "text"), (20, 4, "language", "text"),
         (24, 4, "data", "text"), (28, 2, "columns", "u"), (30, 2, "kind", "u"),
         (32, 2, "update_where", "u"), (34, 4, "update_key_in_place", "i"), (38, 4, "updatable", "i"),
         (42, 4, "retrieve_as_needed", "i"), (46, 4, "memory_storage", "i"),
         (50, 4, "crosstab_data", "ptr"), (54, 4, "insert", "ptr"), (58, 4, "delete", "ptr"),
         (62, 4, "update", "ptr")]
TABLE_SIZE = 66
ARGUMENT_SIZE = 42
METHOD_ARGUMENT = [(0, 4, "name", "text"), (4, 4, "column", "text"), (8, 4, "expression", "text"),
                   (12, 2, "kind_word", "u"), (14, 2, "zero", "u"), (16, 2, "direction", "u"),
                   (18, 4, "original", "i")]
METHOD_ARGUMENT_SIZE = 22
DIRECTIONS = {1: "in", 2: "out", 3: "inout"}

ROWSCRIBER = [(0, 4, "timer_interval", "i"), (4, 4, "color", "i"), (8, 4, "rows_per_detail", "i"),
              (12, 4, "pointer", "text"), (16, 2, "units", "u"), (18, 2, "style", "u"),
              (20, 32, "document", "bytes"), (52, 4, "orientation", "i"), (56, 4, "margin_left", "i"),
              (60, 4, "margin_right", "i"), (64, 4, "margin_top", "i"), (68, 4, "margin_bottom", "i"),
              (72, 4, "columns_width", "i"), (76, 2, "print_columns", "u"), (78, 2, "paper_size", "u"),
              (80, 2, "paper_source", "u"), (82, 4, "prompt", "i"), (86, 4, "buttons", "i"),
              (90, 4, "preview_buttons", "i")]
ROWSCRIBER_SIZE = 316


class Dump:
    def __init__(self, data):
        if data[:8] != b"DESCDUMP":
            raise ValueError("not a description dump")
        self.memory = []
        self.records = []
        at = 8
        while at < len(data):
            tag = data[at:at + 1]
            at += 1
            if tag == b"M":
                address, length = struct.unpack_from("<II", data, at)
                at += 8
                self.memory.append((address, data[at:at + length]))
                at += length
            elif tag == b"R":
                n = data[at]
                kind = data[at + 1:at + 1 + n].decode("ascii")
                at += 1 + n
                address, length = struct.unpack_from("<II", data, at)
                at += 8
                self.records.append((kind, data[at:at + length]))
                at += length
            else:
                raise ValueError("bad entry at %d" % (at - 1))

    def bytes_at(self, address, length):
        for start, block in self.memory:
            if start <= address and address + length <= start + len(block):
                return block[address - start:address - start + length]
        raise KeyError("address %#x not in the dump" % address)

    def text_at(self, address):
        if not address:
            return None
        for start, block in self.memory:
            if start <= address < start + len(block):
                rest = block[address - start:]
                end = rest.find(b"\0")
                if end >= 0:
                    return rest[:end].decode("cp932")
        raise KeyError("text at %#x not in the dump" % address)

    def fields(self, layout, record, size):
        if len(record) != size:
            raise ValueError("record of %d bytes, the layout has %d" % (len(record), size))
        out = {}
        for offset, width, name, form in layout:
            raw = record[offset:offset + width]
            if form == "bytes":
                out[name] = raw
            elif form in ("text", "ptr", "u"):
                value = int.from_bytes(raw, "little")
                out[name] = self.text_at(value) if form == "text" else value
            else:
                out[name] = int.from_bytes(raw, "little", signed=True)
        return out

    def text_array(self, address, count):
        raw = self.bytes_at(address, 4 * count)
        return [self.text_at(v) for v in struct.unpack("<%dI" % count, raw)]


def show_region(dump, record):
    f = dump.fields(REGION, record, REGION_SIZE)
    line = "region %s %d height=%d" % (REGION_KINDS.get(f["kind"], "?%d" % f["kind"]), f["number"], f["height"])
    if f["by_count"]:
        line += " by=" + ",".join(dump.text_array(f["by"], f["by_count"]))
    if f["sort"]:
        count = struct.unpack("<H", dump.bytes_at(f["sort"], 2))[0]
        keys = dump.bytes_at(f["sort"] + 2, 5 * count)
        line += " sort=" + ",".join("%s:%s" % (dump.text_at(struct.unpack_from("<I", keys, 5 * i)[0]),
                                                chr(keys[5 * i + 4])) for i in range(count))
    return [line]


def show_column(dump, record):
    f = dump.fields(COLUMN, record, COLUMN_SIZE)
    return ["column %s column=%d tab=%d x=%s y=%s width=%s height=%s" %
            (f["name"], f["column"], f["tab"], f["x"], f["y"], f["width"], f["height"])]


def show_table_column(dump, record):
    f = dump.fields(TABLE_COLUMN, record, TABLE_COLUMN_SIZE)
    return ["tablecolumn %d %s %s length=%d key=%d" %
            (f["number"], f["name"], COLUMN_TYPES.get(f["type"], "?"), f["length"], f["key"])]


def show_method(dump, which, address):
    procedure, count = struct.unpack("<IH", dump.bytes_at(address, 6))
    args = []
    for i in range(count):
        raw = dump.bytes_at(address + 8 + METHOD_ARGUMENT_SIZE * i, METHOD_ARGUMENT_SIZE)
        a = dump.fields(METHOD_ARGUMENT, raw, METHOD_ARGUMENT_SIZE)
        args.append("%s:%s:%s:%s" % (a["name"], a["column"], DIRECTIONS.get(a["direction"], "?"),
                                     "orig" if a["original"] else "new"))
    tail = dump.bytes_at(address + 8 + METHOD_ARGUMENT_SIZE * count, METHOD_ARGUMENT_SIZE)
    if any(tail):
        raise ValueError("the method record does not end in 22 zero bytes")
    return "method %s %s %s" % (which, dump.text_at(procedure), " ".join(args))


def show_table(dump, record):
    f = dump.fields(TABLE, record, TABLE_SIZE)
    line = "table kind=%d columns=%d updatable=%d retrieve=%s" % (f["kind"], f["columns"], f["updatable"],
                                                                  f["retrieve"])
    if f["arguments"]:
        count, again = struct.unpack("<HH", dump.bytes_at(f["arguments"], 4))
        if count != again:
            raise ValueError("argument counts differ")
        entries = dump.bytes_at(f["arguments"] + 4, ARGUMENT_SIZE * count)
        names = []
        for i in range(count):
            entry = entries[ARGUMENT_SIZE * i:ARGUMENT_SIZE * (i + 1)]
            name = entry[:41].split(b"\0")[0].decode("cp932")
            names.append("%s:%d" % (name, entry[41]))
        line += " arguments=" + ",".join(names)
    if f["data"]:
        line += " data=" + f["data"]
    lines = [line]
    for which in ("insert", "delete", "update"):
        if f[which]:
            lines.append(show_method(dump, which, f[which]))
    return lines


def show_rowscriber(dump, record):
    f = dump.fields(ROWSCRIBER, record, ROWSCRIBER_SIZE)
    name = f["document"].split(b"\0")[0]
    if any(f["document"][len(name):]):
        raise ValueError("the document name is not NUL-filled")
    return ["rowscriber style=%d units=%d document=%s" % (f["style"], f["units"], name.decode("cp932"))]


SHOW = {"region": show_region, "column": show_column, "tablecolumn": show_table_column,
        "table": show_table, "rowscriber": show_rowscriber}


def main(argv):
    if len(argv) != 2:
        print("usage: descrec_reader.py DUMP", file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        dump = Dump(f.read())
    for kind, record in dump.records:
        show = SHOW.get(kind)
        if not show:
            print("unknown record kind " + kind, file=sys.stderr)
            return 1
        for line in show(dump, record):
            print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
