"""The fixed interface identifiers of the distributed objects: each as a
GUID constant KVDOB_GUID_<name> and its text KVDOB_GUIDTEXT_<name>."""
import oleguids


def load(path):
    return oleguids.read_rows(path)


def header(table, definition):
    return oleguids.guid_header(table, definition, "KVDOB")


def rows_cpp(table, definition):
    return oleguids.guid_rows(table, definition, "KVDOB", "kvdobguids.h")


OUTPUTS = {"kvdobguids.h": header, "kvdobguids_rows.cpp": rows_cpp}
