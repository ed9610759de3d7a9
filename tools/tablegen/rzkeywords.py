"""The keyword tables of the engine's source syntax: per table the ids of
its words as an enum, and the table itself as an array of RZ_KEYWORD
{text, id, listed} in the order that rzKeywordLookup's binary search
expects, with its entry count.

A table starts with the row `table <variable> <tag>`; its entries are rows
`<KEYWORD> <id>` with the flag listed=no for a word that is accepted but
not listed. The enum names are RZ_KW_<tag>_<keyword>, "." written "_"."""
import re

import deftable

TABLE = re.compile(r"rz[A-Z][A-Za-z]*Keywords$")
TAG = re.compile(r"[A-Z][A-Z0-9]*$")
# The words the tokenizer reads as one name, in capitals: the lookup maps
# only A to Z, so a word of another form could not be found in every case.
KEYWORD = re.compile(r"[A-Z0-9._]+$")
# 0xFFFF is the lookup's "not found".
MAX_ID = 0xFFFE
HEADER = "rzkeyword_tables.h"


def sort_key(keyword):
    """The lookup's comparison: bytes by value after A to Z become a to z;
    a word that ends first sorts first (as bytes compare in Python)."""
    return keyword.encode("ascii").lower()


def enum_name(tag, keyword):
    return f"RZ_KW_{tag}_{keyword.replace('.', '_')}"


def load(path):
    rows = deftable.read(path, ("listed",))
    tables = []
    for row in rows:
        if row.fields[0] == "table":
            if len(row.fields) != 3 or row.flags:
                row.fail("table <variable> <tag> expected")
            name, tag = row.fields[1:]
            if not TABLE.match(name):
                row.fail(f"table name {name!r}: rz<Name>Keywords expected")
            if not TAG.match(tag):
                row.fail(f"tag {tag!r}: capitals and digits expected")
            for other in tables:
                if other["name"] == name or other["tag"] == tag:
                    row.fail(f"table {name} {tag}: name or tag again (first on line {other['row'].line})")
            tables.append({"name": name, "tag": tag, "row": row, "entries": []})
            continue
        if not tables:
            row.fail("an entry before the first table row")
        if len(row.fields) != 2:
            row.fail("<KEYWORD> <id> expected")
        keyword, id_text = row.fields
        if not KEYWORD.match(keyword):
            row.fail(f"keyword {keyword!r}: capitals, digits, '.' and '_' expected")
        if not id_text.isdigit() or int(id_text) > MAX_ID:
            row.fail(f"id {id_text!r}: a decimal number from 0 to {MAX_ID} expected")
        listed = row.flag("listed")
        if listed not in (None, "no"):
            row.fail(f"listed={listed}: only listed=no is known")
        tables[-1]["entries"].append({"keyword": keyword, "id": int(id_text), "listed": listed is None, "row": row})
    for table in tables:
        entries = table["entries"]
        if not entries:
            table["row"].fail(f"table {table['name']} has no entries")
        rows_of = [e["row"] for e in entries]
        deftable.unique(rows_of, lambda r: sort_key(r.fields[0]), "keyword")
        deftable.unique(rows_of, lambda r: enum_name(table["tag"], r.fields[0]), "enum name")
        entries.sort(key=lambda e: sort_key(e["keyword"]))
    return tables


def c_comment(lines):
    if not lines:
        return []
    body = ["/* " + lines[0]] + [" * " + line for line in lines[1:]]
    body[-1] += " */"
    return body


def tables_h(tables, definition):
    out = [deftable.banner(definition, c_style=True), "#ifndef KV_RZKEYWORD_TABLES_H", "#define KV_RZKEYWORD_TABLES_H",
           "", "#include <stdint.h>", "", '#include "core/api/rzkeyword.h"', "",
           "#ifdef __cplusplus", 'extern "C" {', "#endif", ""]
    for table in tables:
        out += c_comment(table["row"].note)
        out.append(f"enum RZ_KW_{table['tag']}_ID {{")
        for e in sorted(table["entries"], key=lambda e: e["id"]):
            out.append(f"  {enum_name(table['tag'], e['keyword'])} = {e['id']},")
        out += ["};", f"extern const RZ_KEYWORD {table['name']}[{len(table['entries'])}];",
                f"extern const uint32_t {table['name']}Count;", ""]
    out += ["#ifdef __cplusplus", "}", "#endif", "",
            "/* Every table: X(variable, tag) for each, in the definition's order. */",
            "#define RZ_KEYWORD_TABLES(X) \\"]
    out += [f"  X({t['name']}, {t['tag']}) \\" for t in tables]
    out += ["", "#endif", ""]
    return "\n".join(out)


def tables_cpp(tables, definition):
    out = [deftable.banner(definition), f'#include "{HEADER}"', ""]
    for table in tables:
        name = table["name"]
        out.append(f"extern const RZ_KEYWORD {name}[{len(table['entries'])}] = {{")
        for e in table["entries"]:
            out.append(f'    {{"{e["keyword"]}", {enum_name(table["tag"], e["keyword"])}, {1 if e["listed"] else 0}}},')
        out += ["};", f"extern const uint32_t {name}Count = sizeof {name} / sizeof {name}[0];", ""]
    return "\n".join(out)


OUTPUTS = {HEADER: tables_h, "rzkeyword_tables.cpp": tables_cpp}
