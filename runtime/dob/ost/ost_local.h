// What the application-server stream marshalling's files share: the parts
// of a marshaller that the value writers and readers use, the null-flag
// lists and the writers and readers themselves.
#ifndef KV_DOB_OST_LOCAL_H
#define KV_DOB_OST_LOCAL_H

#include <stdint.h>

#include "core/api/otvalue.h"
#include "dob/api/ostclient.h"
#include "dob/api/ostmarshal.h"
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

// The words of value items: pointers in 32-bit value words, and what the
// type and flags words say of an item.
template <typename T>
inline T* ost_pointer(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}
inline uint32_t ost_word(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }
inline bool ost_is_class_type(uint16_t type) { return (type & 0xC000u) != 0; }
inline bool ost_is_object_storage(uint16_t flags) { return (flags & OT_STYLE_MASK) == 0x0C00u; }
inline bool ost_is_by_reference(uint16_t flags) { return (flags & OT_FLAG_REFMASK) == OT_FLAG_BYREF; }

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

// A by-reference argument on its way: the argument's own item (packet,
// flags, type) on the client, the value read into on the server; the group
// its class resolves in, its packet and the as-class name of its value.
#pragma pack(push, 1)
struct OST_REF_RECORD {
  OT_DATA_NODE item;
  uint16_t group;
  OT_REFPAK* packet;
  char* as_class;  // general heap
};
#pragma pack(pop)
static_assert(sizeof(OST_REF_RECORD) == 18, "reference record is 18 bytes");

// The marshaller as the value marshalling sees it: the stream, the runtime
// context, the trace, the null-flag lists and what by-reference arguments,
// structures and object references need of the call.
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
  // The records of the by-reference arguments written or read, in order.
  OST_REF_RECORD** records = nullptr;
  uint32_t record_count = 0;
  uint32_t record_capacity = 0;
  // Whose call it is: null in the value marshalling's own tests (object
  // references then travel as nil references and arrive as null objects).
  OST_MARSHAL_OWNER* owner = nullptr;
  OST_SESSION_SIDE* side = nullptr;
  // The object whose classes a received value without a group id store is
  // resolved in: the class context of the request, else the context object.
  OB_OBJECT* class_context = nullptr;
  OB_OBJECT* context_object = nullptr;
  // The last class resolved for a received value: group id, type word and
  // the class they named.
  uint16_t resolved_group = OB_NO_GROUP;
  uint16_t resolved_type = 0;
  OB_CLASS_HNDL resolved = OB_HNDL(OB_NO_GROUP, OB_NO_CLASS);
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

// By-reference arguments: the record list, the writer and reader, and the
// store of a reply's value through an argument's packet.
OST_REF_RECORD* ost_add_record(OstValueContext* m);
// Frees the record's as-class name; drop_packet also lets the packet go.
void ost_free_record(OstValueContext* m, OST_REF_RECORD* record);
void ost_drop_record_packet(OstValueContext* m, OST_REF_RECORD* record);
int32_t ost_write_reference(OstValueContext* m, const OT_DATA_NODE* item, const char* as_class, int out_only);
int32_t ost_read_reference(OstValueContext* m, OT_DATA_NODE* argument, const uint16_t* group_store);
// The item the packet leads to, or null.
OT_DATA_NODE* ost_reference_target(OstValueContext* m, const OT_REFPAK* packet);
int32_t ost_assign_back(OstValueContext* m, OT_REFPAK* packet, OT_DATA_NODE* value);

// Object-kind values: structures, object references, result sets.
int32_t ost_write_object_value(OstValueContext* m, const OT_DATA_NODE* item, const char* declared_class);
int32_t ost_read_object_value(OstValueContext* m, OT_DATA_NODE* target, int register_ref, const uint16_t* group_store);
int32_t ost_write_structure(OstValueContext* m, OB_OBJECT* instance);
int32_t ost_read_structure(OstValueContext* m, OT_DATA_NODE* target, int register_ref, const uint16_t* group_store);
// What an object-kind value is, by its class's system class: resultset or
// adoresultset, resultsets, or any other class (an object reference).
enum class OstObjectKind { reference, result_set, result_sets };
OstObjectKind ost_object_kind(obThis* ctx, OB_CLASS_HNDL cls);
// The object reference an object is sent as: a remote proxy's own, or the
// one of the server object an instance stands for; null when it has none.
OstObjectRef* ost_object_reference(OB_OBJECT* object);
// The class of a received class-typed item: its type word in the group the
// store names, else in the group of the class context.
OB_CLASS_HNDL ost_received_class(OstValueContext* m, uint16_t type, const uint16_t* group_store);

// Trace helpers: nothing is formatted unless the option is on.
bool ost_tracing(OstValueContext* m);
// A line under the DumpArgs option; without a trace nothing is called.
void ost_trace_line(OstValueContext* m, const char* format, ...) __attribute__((format(printf, 2, 3)));
#define ost_trace(m, ...) ((m)->trace ? ost_trace_line((m), __VA_ARGS__) : (void)0)
void ost_indent(OstValueContext* m);
void ost_outdent(OstValueContext* m);

// The table of the process in the mode, made from the library of that
// name: the seam through which the binding's tests load a library of
// their own (ost_get_client_table passes the ORB client's).
int32_t ost_bind_client_table_from(OST_CLIENT_TABLE* table, const char* library);
int32_t ost_get_client_table_from(OST_CLIENT_TABLE** out, int32_t mode, const char* library);
// Puts the table in as the process's (null: none yet) and answers the one
// before: the seam through which a test starts from a process without a
// table and gives back the one it found.
OST_CLIENT_TABLE* ost_exchange_client_table(OST_CLIENT_TABLE* table);
// Lets a table made by ost_get_client_table_from go, with its library.
void ost_free_client_table(OST_CLIENT_TABLE* table);

#endif
