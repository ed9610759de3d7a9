// Web invocation: a web gateway's request EXEC_WEB_KV names a class, a
// method and two lists of named text arguments (the user's and the
// gateway's CGI variables). The server runs the call in a fresh session of
// the process manager, turns the texts into values of the method's
// parameter types, and answers with the method's string or blob result, or
// an error text; then the connection closes.
#ifndef KV_DOB_DKVWEB_H
#define KV_DOB_DKVWEB_H

#include <stdint.h>

#include "dob/api/dkvmsg.h"

class OB_LOCAL_SESSION;
struct OB_GROUP;

// The conversion of an argument text failed.
#define DKV_E_WEB_ARGUMENT ((int32_t)0x80040C45)
// Trace option of the web request's lines ("WebKv").
#define DKV_TRACE_WEBKV 0x80000u

// Kind bytes of the replies.
#define DKV_WEB_STRING 0xF0u
#define DKV_WEB_BLOB 0xF1u
#define DKV_WEB_ERROR 0xF2u

// One named argument: its name (null or empty for a positional one) and
// its values in arrival order. Texts and vectors are on the general heap.
struct DKV_WEB_ARG {
  char* name;
  char** values;
  int32_t count;
  int32_t capacity;
};

// The arguments of one of the two lists.
struct DKV_WEB_ARGS {
  int32_t has_unnamed;  // an argument came with a null or empty name
  DKV_WEB_ARG** data;
  int32_t count;
  int32_t capacity;
};

// A parameter of the method as the conversion reads it.
#define DKV_WEB_PARAM_ARRAY 0x1u
#define DKV_WEB_PASS_VALUE 0u
#define DKV_WEB_PASS_REF 1u
#define DKV_WEB_PASS_VARARGS 2u
#define DKV_WEB_PASS_READONLY 3u
struct DKV_WEB_PARAM {
  const char* name;
  uint16_t type;            // type code, or a class id
  uint16_t flags;           // bit 0 array, bits 1-2 the passing mode
  const uint16_t* arrayDef; // the array definition of an array parameter
};
inline uint32_t dkvweb_pass_mode(const DKV_WEB_PARAM* p) { return (p->flags >> 1) & 3u; }

// The entry of that name (case-insensitive, double-byte aware); a null
// name finds nothing.
DKV_WEB_ARG* dkvweb_args_find(DKV_WEB_ARGS* args, const char* name);
// Appends the entry (the list owns it from then on); SMI_E_NOMEMORY leaves
// it the caller's.
int32_t dkvweb_args_append(DKV_WEB_ARGS* args, DKV_WEB_ARG* entry);
// The entry at the index, null when the index is not below the count.
DKV_WEB_ARG* dkvweb_args_at(DKV_WEB_ARGS* args, int32_t index);
// Frees every name, value text and entry and the vectors; the list is
// empty afterwards. Values of arguments named like a password are wiped.
void dkvweb_args_free(DKV_WEB_ARGS* args);
// 1 when an argument of that name shows its value as "********".
int32_t dkvweb_is_secret_name(const char* name);

// Reads one name/value pair into the list and traces it.
int32_t DKVWebReadArgument(DKV_WEB_ARGS* args, DataIter* reader, SMI_TRACE* trace);

// The replies: each answers the request message on its connection without
// waiting, with its trace line; the result of the send.
int32_t DKVWebSendError(SMI_CONNECTION* connection, SMIMSG* request, const char* text);
int32_t DKVWebSendString(SMI_CONNECTION* connection, SMIMSG* request, const char* text);
// blob: a blob value's block (u32 length, then the bytes), or null.
int32_t DKVWebSendBlob(SMI_CONNECTION* connection, SMIMSG* request, const void* blob, int32_t more);

// The value conversions: 0 or DKV_E_WEB_ARGUMENT; the item never stays
// undefined (on failure it holds the NULL value of the type).
int32_t DKVWebTextToValue(struct obThis* ctx, OT_DATA_NODE* item, const char* text, uint16_t type, int32_t freeOld);
int32_t DKVWebTextsToArray(struct obThis* ctx, OT_DATA_NODE* item, const DKV_WEB_ARG* entry, OB_GROUP* group,
                           const DKV_WEB_PARAM* param);
int32_t DKVWebSetArgument(struct obThis* ctx, OT_DATA_NODE* item, const DKV_WEB_ARG* entry, OB_GROUP* group,
                          const DKV_WEB_PARAM* param);

// The application's connectionbegin event: 0 to go on, or 0x80004005
// after its error reply (refused, or the event failed).
int32_t DKVWebConnectionBegin(OB_LOCAL_SESSION* session, const char* className, const char* methodName,
                              SMIMSG* request, SMI_CONNECTION* connection);
// The application's connectionend event; 0.
int32_t DKVWebConnectionEnd(OB_LOCAL_SESSION* session);
// Runs the method on the instance and sends its result or an error.
int32_t DKVWebInvokeMethod(OB_LOCAL_SESSION* session, OB_OBJECT* instance, const char* className,
                           const char* methodName, DKV_WEB_ARGS* userArgs, DKV_WEB_ARGS* cgiArgs, SMIMSG* request,
                           SMI_CONNECTION* connection);
// The whole request, the reader standing behind the session header; the
// connection is closed at its end. 0 or a negative result code.
int32_t DKVWebExecuteRequest(SMIMSG* request, uint8_t version, DataIter* reader, SMI_CONNECTION* connection);

#endif
