"""The record layouts of the compiled object image: per record type its size
rule and its fields (references, swapped numbers, words stored as 0 and
words reset on load), flattened into the field tables that the image's
writer, validator, swapper and resolver walk. The definition's head
describes the rows."""
import re

import deftable

HEADER = "imglayout_rows.h"
OPCODES = 272
KINDS = 15
FORMS = {"E": ("KRZ_F_EXPR", 4), "T": ("KRZ_F_TEXT", 4), "R": ("KRZ_F_REC", 4), "i16": ("KRZ_F_I16", 2),
         "u16": ("KRZ_F_I16", 2), "i32": ("KRZ_F_I32", 4), "f64": ("KRZ_F_F64", 8), "z32": ("KRZ_F_ZERO", 4),
         "w32": ("KRZ_F_KEEP32", 4), "w16": ("KRZ_F_KEEP16", 2)}
FIELD = re.compile(r"(E|T|R\.[a-z0-9]+|i16|u16|i32|f64|z32|w32|w16)@(\d+)(?:\.\.(\d+))?(\*n(?:/(\d+))?)?(:n)?(?:=(-?\d+))?$")
BLOCK_USE = re.compile(r"(\d+)@([a-z0-9]+)$")
COUNTED = re.compile(r"(\d+)\+(\d+)n$")
SPECIAL_TARGETS = ("editstyle",)


def parse_fields(row, tokens, base, blocks):
    """The fields of the tokens, at base + offset: a list of dicts."""
    out, count = [], None
    cond = None
    for t in tokens:
        if t.startswith("when=") or t.startswith("whenbyte="):
            key, value = t.split("=", 1)
            try:
                off, values = value.split(":")
                vals = [int(v) for v in values.split(",")]
            except ValueError:
                row.fail(f"{t}: <offset>:<value>[,<value>] expected")
            if key == "when" and len(vals) != 1 or len(vals) > 2:
                row.fail(f"{t}: too many values")
            cond = ("KRZ_C_U16" if key == "when" else "KRZ_C_BYTE", int(off), vals + vals[-1:] * (2 - len(vals)))
            continue
        m = BLOCK_USE.match(t)
        if m:
            name = m.group(2)
            if name not in blocks:
                row.fail(f"no block {name!r} defined above")
            for f in blocks[name]["fields"]:
                out.append(dict(f, offset=f["offset"] + base + int(m.group(1))))
            continue
        m = FIELD.match(t)
        if not m:
            row.fail(f"{t!r} is no field")
        form, first, last, rep, stride, is_count, reset = m.groups()
        target = None
        if form.startswith("R."):
            form, target = "R", form[2:]
        code, width = FORMS[form]
        first = int(first)
        last = first if last is None else int(last)
        if last < first or (last - first) % width:
            row.fail(f"{t}: the range does not step by {width}")
        if rep and last != first:
            row.fail(f"{t}: a range cannot repeat per element")
        for off in range(first, last + 1, width):
            f = {"offset": base + off, "form": code, "width": width, "target": target,
                 "stride": (int(stride) if stride else width) if rep else 0,
                 "reset": None if reset is None else int(reset), "cond": None, "row": row}
            if is_count:
                if form not in ("i16", "u16") or count is not None:
                    row.fail(f"{t}: one 16-bit count per record")
                count = base + off
            out.append(f)
    if cond:
        for f in out:
            f["cond"] = cond
    return out, count


def load(path):
    rows = deftable.read(path, ("other", "when", "whenbyte"), flags=False)
    records, blocks, ops = {}, {}, {}
    current = None
    kind_base = 0
    for row in rows:
        head = row.fields[0]
        if head == "record":
            if len(row.fields) not in (3, 4):
                row.fail("record <name> <size> expected")
            name, size = row.fields[1], row.fields[2]
            if name in records:
                row.fail(f"record {name!r} again")
            rec = {"name": name, "fields": [], "count": None, "kinds": {}, "row": row}
            m = COUNTED.match(size)
            if size.isdigit():
                rec["rule"], rec["base"], rec["stride"] = "KRZ_SIZE_FIXED", int(size), 0
            elif m:
                rec["rule"], rec["base"], rec["stride"] = "KRZ_SIZE_COUNTED", int(m.group(1)), int(m.group(2))
            elif size in ("text", "literal"):
                rec["rule"], rec["base"], rec["stride"] = f"KRZ_SIZE_{size.upper()}", 1 if size == "text" else 5, 0
            elif size == "walked":
                rec["rule"], rec["base"], rec["stride"] = "KRZ_SIZE_WALKED", 0, 0
            elif size == "kind@32":
                other = row.fields[3] if len(row.fields) == 4 else ""
                if not other.startswith("other="):
                    row.fail("an object record names the size of an unknown kind: other=<n>")
                rec["rule"], rec["base"], rec["stride"] = "KRZ_SIZE_KIND", int(other[6:]), 0
            else:
                row.fail(f"size {size!r}: a number, text, literal, <base>+<k>n, kind@32 or walked expected")
            records[name] = rec
            current, kind_base = rec, 0
        elif head == "block":
            if len(row.fields) != 3 or not row.fields[2].isdigit():
                row.fail("block <name> <size> expected")
            current = {"name": row.fields[1], "fields": [], "count": None, "size": int(row.fields[2]), "row": row}
            blocks[row.fields[1]] = current
            kind_base = 0
        elif head == "kind":
            if not current or current.get("rule") != "KRZ_SIZE_KIND" or len(row.fields) != 3:
                row.fail("kind <k> <size> belongs below an object record")
            k, size = int(row.fields[1]), int(row.fields[2])
            if k != len(current["kinds"]) or k >= KINDS:
                row.fail(f"kind {k} out of order")
            current["kinds"][k] = {"size": size, "fields": []}
            kind_base = 36
        elif head == "op":
            if len(row.fields) < 3:
                row.fail("op <opcodes> <fields> expected")
            fields, count = parse_fields(row, row.fields[2:], 0, blocks)
            for part in row.fields[1].split(","):
                lo, _, hi = part.partition("-")
                for code in range(int(lo), int(hi or lo) + 1):
                    if not 0 <= code < OPCODES or code in ops:
                        row.fail(f"opcode {code} outside 0 to {OPCODES - 1} or given twice")
                    ops[code] = {"fields": fields, "count": count, "row": row}
            current = None
        else:
            if current is None:
                row.fail("fields belong below a record, block or kind row")
            fields, count = parse_fields(row, row.fields, kind_base, blocks)
            target = current["kinds"][max(current["kinds"])] if current.get("kinds") else current
            target["fields"] += fields
            if count is not None:
                if current.get("count") is not None:
                    row.fail("one count per record")
                current["count"] = count
    names = set(records) | set(SPECIAL_TARGETS)
    for holder in list(records.values()) + list(blocks.values()) + list(ops.values()):
        parts = [holder["fields"]] + [k["fields"] for k in holder.get("kinds", {}).values()]
        for fields in parts:
            for f in fields:
                if f["target"] and f["target"] not in names:
                    f["row"].fail(f"R.{f['target']}: no such record")
    for rec in records.values():
        if rec["rule"] == "KRZ_SIZE_COUNTED" and rec["count"] is None:
            rec["row"].fail("a counted size needs a field marked :n")
        check_extent(rec)
    if "instance" not in records:
        raise deftable.DefError(f"{path}: no instance record")
    return {"records": records, "ops": ops}


def check_extent(rec):
    """Every field lies within the record's fixed part (repeated fields start there)."""
    sets = [(rec["base"], rec["fields"])] if rec["rule"] != "KRZ_SIZE_KIND" else \
        [(k["size"], rec["fields"] + k["fields"]) for k in rec["kinds"].values()]
    for size, fields in sets:
        spans = []
        for f in fields:
            end = f["offset"] + f["width"]
            if f["stride"] == 0 and end > size and rec["rule"] not in ("KRZ_SIZE_TEXT",):
                f["row"].fail(f"field at +{f['offset']} leaves the record's {size} bytes")
            if f["stride"] == 0:
                spans.append((f["offset"], end, f["row"]))
        spans.sort(key=lambda s: s[0])
        for a, b in zip(spans, spans[1:]):
            if b[0] < a[1]:
                b[2].fail(f"field at +{b[0]} overlaps the one at +{a[0]}")


def enum_name(name):
    return "KRZ_REC_" + name.upper()


def ordered(table):
    return list(table["records"]) + list(SPECIAL_TARGETS) + ["expr"]


def table_h(table, definition):
    out = [deftable.banner(definition, c_style=True), "#ifndef KV_IMGLAYOUT_ROWS_H", "#define KV_IMGLAYOUT_ROWS_H", "",
           "#include <stdint.h>", "", "/* The record types of an image; an edit style is chosen by the column's",
           " * flags, an expression's layout by its opcode. */", "enum KRZ_RECORD_TYPE {"]
    out += [f"  {enum_name(n)} = {i}," for i, n in enumerate(ordered(table))]
    out += [f"  KRZ_REC_COUNT = {len(ordered(table))}", "};", "",
            "enum KRZ_FIELD_FORM { " + ", ".join(dict.fromkeys(f[0] for f in FORMS.values())) + " };",
            "enum KRZ_SIZE_RULE { KRZ_SIZE_FIXED, KRZ_SIZE_TEXT, KRZ_SIZE_LITERAL, KRZ_SIZE_COUNTED, KRZ_SIZE_KIND,"
            " KRZ_SIZE_OPCODE, KRZ_SIZE_WALKED };",
            "enum KRZ_FIELD_COND { KRZ_C_NONE, KRZ_C_U16, KRZ_C_BYTE };", "",
            "/* A field: its offset, form and target record type (KRZ_F_REC); a",
            " * stride repeats it once per counted element; a reset value the reader",
            " * stores; a condition on a u16 or byte of the record. */",
            "typedef struct KRZ_FIELD {", "  uint16_t offset;", "  uint8_t form;", "  uint8_t target;",
            "  uint16_t stride;", "  uint8_t has_reset;", "  uint8_t cond;", "  int32_t reset;",
            "  uint16_t cond_offset;", "  uint16_t cond_values[2];", "} KRZ_FIELD;", "",
            "/* A record type: its size rule (base + stride * the count at count_offset,",
            " * when the rule is counted) and its fields. */",
            "typedef struct KRZ_LAYOUT {", "  const char* name;", "  uint8_t rule;", "  uint8_t has_count;",
            "  uint16_t count_offset;", "  uint32_t base;", "  uint32_t stride;", "  const KRZ_FIELD* fields;",
            "  uint32_t field_count;", "} KRZ_LAYOUT;", "",
            f"enum {{ KRZ_OBJECT_KINDS = {KINDS}, KRZ_EXPR_OPCODES = {OPCODES} }};", "",
            "/* The sizes of the fixed records and of the object kinds, the base of",
            " * the counted ones: for the engine's records to be checked against. */",
            "enum KRZ_RECORD_SIZE {"]
    for name, rec in table["records"].items():
        if rec["rule"] in ("KRZ_SIZE_FIXED", "KRZ_SIZE_COUNTED"):
            out.append(f"  KRZ_BYTES_{name.upper()} = {rec['base']},")
        for k, kind in rec.get("kinds", {}).items():
            out.append(f"  KRZ_BYTES_OBJECT_KIND_{k} = {kind['size']},")
    out += ["};", "",
            "#ifdef __cplusplus", 'extern "C" {', "#endif",
            "/* By record type (the edit-style and expression entries are empty). */",
            "extern const KRZ_LAYOUT krzLayouts[KRZ_REC_COUNT];",
            "/* The object record by kind: header and part; krzObjectOther an unknown kind. */",
            "extern const KRZ_LAYOUT krzObjectLayouts[KRZ_OBJECT_KINDS];", "extern const KRZ_LAYOUT krzObjectOther;",
            "/* The expression node by opcode (the size is the engine's node size). */",
            "extern const KRZ_LAYOUT krzExprLayouts[KRZ_EXPR_OPCODES];", "#ifdef __cplusplus", "}", "#endif", "",
            "#endif", ""]
    return "\n".join(out)


def fields_c(var, fields):
    lines = [f"static const KRZ_FIELD {var}[] = {{"]
    for f in sorted(fields, key=lambda f: (f["stride"] != 0, f["offset"])):
        target = enum_name(f["target"]) if f["target"] else "0"
        cond = f["cond"] or ("KRZ_C_NONE", 0, [0, 0])
        reset = f["reset"] if f["reset"] is not None else 0
        lines.append(f"    {{{f['offset']}, {f['form']}, {target}, {f['stride']}, {int(f['reset'] is not None)}, "
                     f"{cond[0]}, {reset}, {cond[1]}, {{{cond[2][0]}, {cond[2][1]}}}}},")
    if not fields:
        lines.append("    {0, 0, 0, 0, 0, 0, 0, 0, {0, 0}},")
    lines.append("};")
    return lines


def layout_c(name, rule, count, base, stride, var, n):
    has = int(count is not None)
    return f'    {{"{name}", {rule}, {has}, {count or 0}, {base}, {stride}, {var}, {n}}},'


def table_cpp(table, definition):
    out = [deftable.banner(definition), f'#include "{HEADER}"', ""]
    recs = table["records"]
    for name, rec in recs.items():
        out += fields_c(f"k_{name}", rec["fields"])
        for k, kind in rec.get("kinds", {}).items():
            out += fields_c(f"k_{name}_{k}", rec["fields"] + kind["fields"])
    groups = {}
    for code, op in sorted(table["ops"].items()):
        groups.setdefault(id(op["fields"]), (code, op))
    for first, op in groups.values():
        out += fields_c(f"k_op_{first}", op["fields"])
    out += fields_c("k_op_none", [])
    out += ["", 'extern "C" const KRZ_LAYOUT krzLayouts[KRZ_REC_COUNT] = {']
    for name in ordered(table):
        rec = recs.get(name)
        if rec is None:
            out.append(f'    {{"{name}", KRZ_SIZE_OPCODE, 0, 0, 0, 0, k_op_none, 0}},')
        else:
            out.append(layout_c(name, rec["rule"], rec["count"], rec["base"], rec["stride"], f"k_{name}",
                                len(rec["fields"])))
    out.append("};")
    obj = next((r for r in recs.values() if r["rule"] == "KRZ_SIZE_KIND"), None)
    out.append('extern "C" const KRZ_LAYOUT krzObjectLayouts[KRZ_OBJECT_KINDS] = {')
    for k in range(KINDS):
        kind = obj["kinds"].get(k) if obj else None
        if kind is None:
            raise deftable.DefError(f"{definition}: object kind {k} has no row")
        out.append(layout_c(f"object {k}", "KRZ_SIZE_FIXED", None, kind["size"], 0, f"k_{obj['name']}_{k}",
                            len(obj["fields"]) + len(kind["fields"])))
    out.append("};")
    out.append('extern "C" const KRZ_LAYOUT krzObjectOther = ' +
               layout_c("object", "KRZ_SIZE_FIXED", None, obj["base"], 0, f"k_{obj['name']}",
                        len(obj["fields"]))[4:-1] + ";")
    out.append('extern "C" const KRZ_LAYOUT krzExprLayouts[KRZ_EXPR_OPCODES] = {')
    for code in range(OPCODES):
        op = table["ops"].get(code)
        if op is None:
            out.append(f'    {{"opcode {code}", KRZ_SIZE_OPCODE, 0, 0, 0, 0, k_op_none, 0}},')
        else:
            first = next(c for c, o in groups.values() if o["fields"] is op["fields"])
            out.append(layout_c(f"opcode {code}", "KRZ_SIZE_OPCODE", op["count"], 0, 0, f"k_op_{first}",
                                len(op["fields"])))
    out += ["};", ""]
    return "\n".join(out)


OUTPUTS = {HEADER: table_h, "imglayout_rows.cpp": table_cpp}
