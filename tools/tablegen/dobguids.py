"""The fixed interface identifiers of the distributed objects: each as a
GUID constant KVDOB_GUID_<name>, its text KVDOB_GUIDTEXT_<name> and its
initializer KVDOB_GUIDINIT_<name> (for identifier records of the same
layout, such as the interface objects' own)."""
import oleguids


def load(path):
    return oleguids.read_rows(path)


def header(table, definition):
    text = oleguids.guid_header(table, definition, "KVDOB")
    inits = [f"#define KVDOB_GUIDINIT_{name} {oleguids.initializer(guid)}" for name, guid in table]
    return text.replace('#ifdef __cplusplus\nextern "C" {', "\n".join(inits) + '\n\n#ifdef __cplusplus\nextern "C" {', 1)


def rows_cpp(table, definition):
    return oleguids.guid_rows(table, definition, "KVDOB", "kvdobguids.h")


OUTPUTS = {"kvdobguids.h": header, "kvdobguids_rows.cpp": rows_cpp}
