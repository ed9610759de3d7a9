"""The fixed interface identifiers of the distributed objects: each as a
GUID constant KVDOB_GUID_<name> and its text KVDOB_GUIDTEXT_<name>."""
import deftable
import oleguids


def load(path):
    return oleguids.read_rows(path)


def header(table, definition):
    out = [deftable.banner(definition), "#pragma once", "", '#include "guiddef.h"', "",
           '#ifdef __cplusplus', 'extern "C" {', '#endif']
    for name, guid in table:
        out.append(f"extern const GUID KVDOB_GUID_{name};")
        out.append(f'#define KVDOB_GUIDTEXT_{name} "{guid}"')
    out += ['#ifdef __cplusplus', '}', '#endif', ""]
    return "\n".join(out)


def rows_cpp(table, definition):
    out = [deftable.banner(definition), '#include "kvdobguids.h"', ""]
    out += [f"extern \"C\" const GUID KVDOB_GUID_{name} = {oleguids.initializer(guid)};" for name, guid in table]
    out.append("")
    return "\n".join(out)


OUTPUTS = {"kvdobguids.h": header, "kvdobguids_rows.cpp": rows_cpp}
