// What the session protocol's files share among themselves.
#ifndef KV_DOB_DKVMSG_LOCAL_H
#define KV_DOB_DKVMSG_LOCAL_H

#include <stdint.h>
#include <stdlib.h>

#include "kvobinst.h"
#include "shmi.h"
#include "dob/api/smi.h"

struct DKV_CONNECTION_INFO;
struct SH_TIME;

// Checks the string at the reader without moving it: null, or a length of
// at least 1 that the body holds with one zero byte, the last.
int32_t dkvsess_check_text(DataIter* reader);
// The count of connection-information records of the version, refused
// (DKV_E_FORMAT) when the bytes left cannot hold that many; and one record,
// whose texts the caller frees also when the read fails.
int32_t dkvsess_read_connection_count(DataIter* reader, uint8_t version, uint32_t* count);
int32_t dkvsess_read_connection_record(DataIter* reader, uint8_t version, DKV_CONNECTION_INFO* record);
// A date-time whose fields are in range, or carry the no-date and no-time
// markers.
int32_t dkvsess_read_time(DataIter* reader, SH_TIME* value);

// The start of a reply to the request: its sequence number and a new
// message of the connection. A number that cannot be read is reported as
// DKV_E_BAD_HEADER (with the site) and answered with the read's failure;
// SMI_E_NOMEMORY without a message.
int32_t dkvsess_new_reply_message(SMI_CONNECTION* connection, SMIMSG* request, uint32_t site, uint32_t* sequence,
                                  SMIMSG** reply);

// Value words as pointers and back (i386: a pointer is a 32-bit word).
template <typename T>
inline T* dkv_pointer(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}
inline uint32_t dkv_word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

inline bool dkv_class_typed(uint16_t type) { return (type & 0xC000u) != 0; }
inline bool dkv_heap_storage(uint16_t flags) { return OT_STYLE(flags) == OT_STYLE_HEAP; }
inline const char* dkv_or_empty(const char* text) { return text ? text : ""; }

// A general-heap text freed when the scope ends.
struct DkvHeapText {
  char* text = nullptr;
  ~DkvHeapText() { free(text); }
  const char* str() const { return text ? text : ""; }
  bool empty() const { return !text || !*text; }
};

#endif
