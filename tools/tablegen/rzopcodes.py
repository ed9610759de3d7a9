"""The node format of the engine's expression language: the opcodes as
enum RZ_EXPR_OPCODE, and per opcode its name, family, node size, result
kind and operand walk, with the parser's operator and function name tables
as sorted RZ_NAME_TOKEN arrays.

Opcode rows are `<code> <name> <family> <size> <result> <operands>`,
numbered 0, 1, 2, ... without gaps; name tables are rows
`operator <text> <name>` and `function <text> <name>`. The definition's
header describes the fields."""
import re

import deftable

HEADER = "rzopcode_table.h"
NAME = re.compile(r"[A-Z][A-Z0-9_]*$")
FAMILIES = ("unassigned", "never", "compare", "predicate", "logic", "arith", "column", "constant", "statement",
            "aggregate", "aggref", "function", "leaf", "special", "list", "call", "crosstab", "cref", "argref",
            "valuelist", "case", "when")
# Families without a node: no size, no operands.
NO_NODE = ("unassigned", "never")
# The size every opcode without a size of its own counts.
NO_NODE_SIZE = 40
KINDS = (0, 1, 3, 5, 6, 7, 8)
# Result kinds taken from the node rather than the opcode.
DERIVED = {"first": ("RZ_RESULT_FIRST_ELEMENT", 9), "element": ("RZ_RESULT_ELEMENT_KIND", 10),
           "operand": ("RZ_RESULT_FIRST_OPERAND", 11)}
# Operand forms: the letter, the enum name and the field's width in bytes.
# Every field is listed; the walks act on the pointer forms, the dumper
# prints the data forms too.
FORMS = {
    "N": ("RZ_OPERAND_NODE", 4),
    "T": ("RZ_OPERAND_TEXT", 4),
    "U": ("RZ_OPERAND_TEXT_AT", 4),
    "C": ("RZ_OPERAND_COUNTED_TEXT", 4),
    "S": ("RZ_OPERAND_NAME", 4),
    "D": ("RZ_OPERAND_DISTINCT", 4),
    "P": ("RZ_OPERAND_POINTER", 4),
    "R": ("RZ_OPERAND_ROW_OFFSET", 2),
    "G": ("RZ_OPERAND_RANGE", 2),
    "F": ("RZ_OPERAND_SHARED_FLAG", 2),
    "W": ("RZ_OPERAND_U16", 2),
    "I": ("RZ_OPERAND_I32", 4),
    "B": ("RZ_OPERAND_U8", 1),
    "Q": ("RZ_OPERAND_F64", 8),
    "M": ("RZ_OPERAND_TIME", 12),
}
ARRAY_FORM = "RZ_OPERAND_NODES"
OPERAND = re.compile(r"([A-Z])(\d+)$")
ARRAY = re.compile(r"A(\d+)/(\d+)(?:x(\d+))?$")
VARIABLE_SIZE = re.compile(r"(\d+)\+(\d+)n$")


def sort_key(text):
    """The lookup's comparison: A to Z as a to z, bytes by value, a name
    that ends first sorts first."""
    return text.encode("ascii").lower()


def parse_operands(row, text, base, element):
    """The field list of a row, checked against its size: [(form, offset,
    count offset, stride, width)]."""
    if text == "-":
        operands = []
    else:
        operands = []
        for token in text.split(","):
            array = ARRAY.match(token)
            if array:
                offset, count, stride = int(array[1]), int(array[2]), int(array[3] or 1)
                operands.append((ARRAY_FORM, offset, count, stride, 0))
                continue
            match = OPERAND.match(token)
            if not match or match[1] not in FORMS:
                row.fail(f"operand {token!r}: <form><offset> or A<offset>/<count>[x<k>] expected")
            form, width = FORMS[match[1]]
            operands.append((form, int(match[2]), 0, 0, width))
    fixed = [o for o in operands if o[0] != ARRAY_FORM]
    arrays = [o for o in operands if o[0] == ARRAY_FORM]
    spans = sorted((o[1], o[1] + o[4]) for o in fixed)
    for start, end in spans:
        if start < 4:
            row.fail(f"operand at +{start}: operands start at +4")
        if end > base:
            row.fail(f"operand at +{start} ends at +{end}, beyond the node size {base}")
    for (s1, e1), (s2, _) in zip(spans, spans[1:]):
        if s2 < e1:
            row.fail(f"operands at +{s1} and +{s2} overlap")
    if element is None:
        if arrays:
            row.fail("an operand array needs a size of the form <base>+<k>n")
    else:
        if len(arrays) != 1:
            row.fail("a size of the form <base>+<k>n needs one operand array")
        _, offset, count, stride, _ = arrays[0]
        if offset != base:
            row.fail(f"the operand array starts at +{offset}, the size's base is {base}")
        if element != 4 * stride:
            row.fail(f"elements of {stride} pointer(s) take {4 * stride} bytes, the size says {element}")
        if not any(o[1] == count and o[4] == 2 for o in fixed):
            row.fail(f"the array's count at +{count} is no u16 field of the row")
    return operands


def load(path):
    rows = deftable.read(path, flags=False)
    opcodes = [r for r in rows if r.fields[0] not in ("operator", "function")]
    deftable.numbered(opcodes, "opcode")
    names = {}
    table = {"opcodes": [], "operator": [], "function": []}
    for row in opcodes:
        if len(row.fields) != 6:
            row.fail("<code> <name> <family> <size> <result> <operands> expected")
        _, name, family, size, result, operands = row.fields
        if family not in FAMILIES:
            row.fail(f"family {family!r}: one of {', '.join(FAMILIES)} expected")
        if (name == "-") != (family == "unassigned"):
            row.fail("an unassigned opcode, and only that, has the name '-'")
        if name != "-":
            if not NAME.match(name):
                row.fail(f"name {name!r}: capitals, digits and '_' expected")
            if name in names:
                row.fail(f"name {name!r} again (first on line {names[name].line})")
            names[name] = row
        if family in NO_NODE:
            if size != "-" or operands != "-":
                row.fail(f"a {family} opcode has size '-' and operands '-'")
            base, element = NO_NODE_SIZE, None
        else:
            variable = VARIABLE_SIZE.match(size)
            if variable:
                base, element = int(variable[1]), int(variable[2])
            elif size.isdigit():
                base, element = int(size), None
            else:
                row.fail(f"size {size!r}: a number or <base>+<k>n expected")
            if base < 4:
                row.fail(f"size {base}: every node has its opcode and flags words")
        if result in DERIVED:
            result_code = DERIVED[result][0]
        elif result.isdigit() and int(result) in KINDS:
            result_code = result
        else:
            row.fail(f"result {result!r}: one of {', '.join(map(str, KINDS))}, {', '.join(DERIVED)} expected")
        walk = parse_operands(row, operands, base, element)
        table["opcodes"].append({"code": int(row.fields[0]), "name": None if name == "-" else name, "family": family,
                                 "size": base, "element": element or 0, "result": result_code,
                                 "walk": walk, "row": row})
    for row in rows:
        kind = row.fields[0]
        if kind not in ("operator", "function"):
            continue
        if len(row.fields) != 3:
            row.fail(f"{kind} <text> <name> expected")
        _, text, name = row.fields
        if name not in names:
            row.fail(f"{name!r} names no opcode")
        table[kind].append({"text": text, "name": name, "row": row})
    for kind in ("operator", "function"):
        entries = table[kind]
        if not entries:
            raise deftable.DefError(f"{path}: no {kind} rows")
        deftable.unique([e["row"] for e in entries], lambda r: sort_key(r.fields[1]).decode(), f"{kind} text")
        entries.sort(key=lambda e: sort_key(e["text"]))
    table["max_operands"] = max(len(o["walk"]) for o in table["opcodes"])
    return table


def c_comment(lines, indent=""):
    if not lines:
        return []
    body = [indent + "/* " + lines[0]] + [indent + " * " + line for line in lines[1:]]
    body[-1] += " */"
    return body


def enum_lines(prefix, names):
    return [f"  {prefix}{n} = {i}," for i, n in enumerate(names)]


def table_h(table, definition):
    opcodes = table["opcodes"]
    out = [deftable.banner(definition, c_style=True), "#ifndef KV_RZOPCODE_TABLE_H", "#define KV_RZOPCODE_TABLE_H", "",
           "#include <stddef.h>", "#include <stdint.h>", "", '#include "core/api/rztext.h"', "",
           "#ifdef __cplusplus", 'extern "C" {', "#endif", "",
           "/* The opcodes of expression nodes and statements. */", "enum RZ_EXPR_OPCODE {"]
    for op in opcodes:
        if op["name"]:
            out += c_comment(op["row"].note, "  ")
            out.append(f"  RZX_{op['name']} = {op['code']},")
    out += ["};", f"enum {{ RZ_EXPR_OPCODE_COUNT = {len(opcodes)}, RZ_EXPR_NO_NODE_SIZE = {NO_NODE_SIZE} }};", "",
            "/* The node size of each opcode that makes a node (the base of a",
            " * variable form), for the records that lay nodes out. */", "enum RZ_EXPR_NODE_SIZE {"]
    out += [f"  RZ_NODE_SIZE_{op['name']} = {op['size']}," for op in opcodes
            if op["family"] not in NO_NODE]
    out += ["};", "",
            "/* What the tree operations do with a node of the opcode. */", "enum RZ_EXPR_FAMILY {"]
    out += enum_lines("RZ_EXPR_FAMILY_", [f.upper() for f in FAMILIES])
    out += ["};", "", "/* Result kinds taken from the node: that of the first list element, the",
            " * element kind stored in a value list, that of the operand at +4. */", "enum RZ_EXPR_DERIVED_RESULT {"]
    out += [f"  {name} = {value}," for name, value in DERIVED.values()]
    out += ["};", "", "/* The forms of a node's fields. */", "enum RZ_EXPR_OPERAND_FORM {"]
    forms = [f[0] for f in FORMS.values()] + [ARRAY_FORM]
    out += enum_lines("", forms)
    out += ["};", "",
            "/* A field of a node: its form and offset; for an array of node pointers",
            " * also the offset of its u16 count and the pointers per element. */",
            "typedef struct RZ_EXPR_OPERAND {", "  uint8_t form;", "  uint8_t offset;", "  uint8_t count_offset;",
            "  uint8_t stride;", "} RZ_EXPR_OPERAND;", "",
            f"enum {{ RZ_EXPR_MAX_OPERANDS = {table['max_operands']} }};", "",
            "/* An opcode: its name without RZX_ (null when unassigned), the node size",
            " * (the base of a variable form, whose elements take element_size bytes",
            " * each), the result kind (or an RZ_EXPR_DERIVED_RESULT), the family, and",
            " * the fields in walk order. */",
            "typedef struct RZ_OPCODE_INFO {", "  const char* name;", "  uint16_t size;", "  uint8_t element_size;",
            "  uint8_t result;", "  uint8_t family;", "  uint8_t operand_count;", "  uint8_t pad[2];",
            "  RZ_EXPR_OPERAND operands[RZ_EXPR_MAX_OPERANDS];", "} RZ_OPCODE_INFO;", "",
            "#ifdef __cplusplus", "#define RZ_OPCODE_ASSERT(c, m) static_assert(c, m)", "#else",
            "#define RZ_OPCODE_ASSERT(c, m) _Static_assert(c, m)", "#endif", "#if defined(__i386__)",
            'RZ_OPCODE_ASSERT(sizeof(RZ_EXPR_OPERAND) == 4, "operand: form, offset, count offset, stride");',
            "RZ_OPCODE_ASSERT(offsetof(RZ_OPCODE_INFO, operands) == 12 &&",
            "                     sizeof(RZ_OPCODE_INFO) == 12 + 4 * RZ_EXPR_MAX_OPERANDS,",
            '                 "opcode record");', "#endif", "#undef RZ_OPCODE_ASSERT", "",
            "/* Indexed by opcode, RZ_EXPR_OPCODE_COUNT entries. */",
            "extern const RZ_OPCODE_INFO rzOpcodeInfo[RZ_EXPR_OPCODE_COUNT];", "",
            "/* The parser's name tables, sorted for rzLookupWord: operators and",
            " * built-in functions, each entry naming its opcode. */",
            f"extern const RZ_NAME_TOKEN rzOperatorNames[{len(table['operator'])}];",
            "extern const int16_t rzOperatorNamesCount;",
            f"extern const RZ_NAME_TOKEN rzFunctionNames[{len(table['function'])}];",
            "extern const int16_t rzFunctionNamesCount;", "",
            "#ifdef __cplusplus", "}", "#endif", "", "#endif", ""]
    return "\n".join(out)


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def table_cpp(table, definition):
    out = [deftable.banner(definition), f'#include "{HEADER}"', "",
           "extern const RZ_OPCODE_INFO rzOpcodeInfo[RZ_EXPR_OPCODE_COUNT] = {"]
    for op in table["opcodes"]:
        name = c_string(op["name"]) if op["name"] else "nullptr"
        walk = ", ".join(f"{{{form}, {offset}, {count}, {stride}}}" for form, offset, count, stride, _ in op["walk"])
        out.append(f"    {{{name}, {op['size']}, {op['element']}, {op['result']}, RZ_EXPR_FAMILY_{op['family'].upper()}, "
                   f"{len(op['walk'])}, {{0, 0}}, {{{walk}}}}},")
    out += ["};", ""]
    for kind, var in (("operator", "rzOperatorNames"), ("function", "rzFunctionNames")):
        entries = table[kind]
        out.append(f"extern const RZ_NAME_TOKEN {var}[{len(entries)}] = {{")
        out += [f"    {{{c_string(e['text'])}, RZX_{e['name']}}}," for e in entries]
        out += ["};", f"extern const int16_t {var}Count = sizeof {var} / sizeof {var}[0];", ""]
    return "\n".join(out)


OUTPUTS = {HEADER: table_h, "rzopcode_table.cpp": table_cpp}
