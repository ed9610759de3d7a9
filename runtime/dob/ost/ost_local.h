// What the application-server stream marshalling's files share: the parts
// of a marshaller that the value writers and readers use, the null-flag
// lists and the writers and readers themselves.
#ifndef KV_DOB_OST_LOCAL_H
#define KV_DOB_OST_LOCAL_H

#include <stdint.h>

#include "dob/api/ostclient.h"
#include "kvobinst.h"

struct obThis;
struct SMI_TRACE;

// Result codes of the value marshalling.
#define OST_E_FAIL static_cast<int32_t>(0x80004005u)
#define OST_E_KIND static_cast<int32_t>(0x80042001u)
#define OST_E_OUTOFMEMORY static_cast<int32_t>(0x8007000Eu)
// The trace mask of the value lines (the DumpArgs option).
#define OST_TRACE_ARGS 0x100u
// Bytes of the packed decimal buffer; a longer octet sequence is no decimal.
#define OST_BCD_BUFFER 32u

// A growable vector of 32-bit entries: NULL bits written, or the addresses
// of the items read.
struct OstNullList {
  uint32_t* data = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
};
// Appends an entry; false when no memory is left (the entry is then lost).
bool ost_null_list_append(OstNullList* list, uint32_t entry);
void ost_null_list_free(OstNullList* list);

// The marshaller as the value marshalling sees it.
// UNFINISHED: the request marshaller object itself (its operations table,
// reference count and trace lines, factory, reply sink, queued reply,
// building and reading requests, writing replies, reply received, finish
// call and the component host's write-user-exception callback) and
// obOstResultsetNotify wait on the application-server client session and
// the component host (issue 87), which own and drive it; this record holds
// the parts of it that values are written and read with.
struct OstValueContext {
  OstStream* stream = nullptr;
  obThis* ctx = nullptr;
  SMI_TRACE* trace = nullptr;            // may be null: no trace
  const OST_CLIENT_TABLE* table = nullptr;
  int server_side = 0;
  int inside_structure = 0;
  int null_flag_mode = 0;
  uint16_t request_kind = 0;              // 3: a get-property reply
  OstNullList write_list;
  OstNullList read_list;
};

int32_t ost_write_value(OstValueContext* m, const OT_DATA_NODE* item, const char* as_class, int out_only);
int32_t ost_read_value(OstValueContext* m, OT_DATA_NODE* target, int null_read, const uint16_t* group_store);
int32_t ost_write_simple(OstValueContext* m, const OT_DATA_NODE* item);
int32_t ost_read_simple(OstValueContext* m, OT_DATA_NODE* target);
int32_t ost_write_array(OstValueContext* m, const OT_DATA_NODE* item, const char* as_class);
int32_t ost_read_array(OstValueContext* m, OT_DATA_NODE* target, const uint16_t* group_store);
// The trailer of the nested values: written when any were collected.
int32_t ost_flush_write_list(OstValueContext* m);
int32_t ost_flush_read_list(OstValueContext* m);
// The trailer of a request's arguments in null-flag mode: count + 1
// entries, 0 for the return value, then each argument's NULL bit, followed
// by the nested values' trailer. flags holds count + 1 entries.
int32_t ost_write_argument_trailer(OstValueContext* m, const OT_DATA_NODE* args, uint16_t count, uint32_t* flags);
// Reads it back into flags and the arguments' NULL bits, then the nested
// values' trailer; a count other than count + 1 fails (0x80004005).
int32_t ost_read_argument_trailer(OstValueContext* m, OT_DATA_NODE* args, uint16_t count, uint32_t* flags);

// Trace helpers: nothing is formatted unless the option is on.
bool ost_tracing(OstValueContext* m);
void ost_trace(OstValueContext* m, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ost_indent(OstValueContext* m);
void ost_outdent(OstValueContext* m);

// The table of the process in the mode, made from the library of that
// name: the seam through which the binding's tests load a library of
// their own (ost_get_client_table passes the ORB client's).
int32_t ost_bind_client_table_from(OST_CLIENT_TABLE* table, const char* library);
int32_t ost_get_client_table_from(OST_CLIENT_TABLE** out, int32_t mode, const char* library);

#endif
