// Appending to growable texts in a pool: the foundation's text builders
// over the engine's 32-bit fields.
#include "core/api/rztext.h"

namespace {

using Builder = int(KVAPI*)(KVSTG_POOL*, KVSTG_SUBPOOL*, char**, DWORD*, DWORD*, const char*);

// The builders take DWORD pointers, so capacity and length pass through local copies and are
// written back after success; the text pointer is handed over directly.
int append(Builder build, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** text, int32_t* capacity, int32_t* length,
           const char* string) {
  DWORD cap = static_cast<DWORD>(*capacity), len = static_cast<DWORD>(*length);
  // A null string still reaches the builder, as an empty text, so a first append makes a buffer
  // holding just the NUL. On failure the caller's capacity and length keep their values.
  if (!build(pool, sub, text, &cap, &len, string ? string : "")) return 0;
  *capacity = static_cast<int32_t>(cap);
  *length = static_cast<int32_t>(len);
  return 1;
}

}  // namespace

int rzTextAppend(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** text, int32_t* capacity, int32_t* length,
                 const char* string) {
  return append(kvstg_str_build, pool, sub, text, capacity, length, string);
}

int rzTextAppendAt(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** text, int32_t* capacity, int32_t* length,
                   const char* string) {
  return append(kvstg_str_build_huge, pool, sub, text, capacity, length, string);
}

int rzTextAppendChar(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** text, int32_t* capacity, int32_t* length,
                     char byte) {
  DWORD cap = static_cast<DWORD>(*capacity), len = static_cast<DWORD>(*length);
  // Cast first, so lead byte 0x83 goes in as 131, not as a negative number where char is signed.
  if (!kvstg_str_build_char(pool, sub, text, &cap, &len, static_cast<unsigned char>(byte))) return 0;
  *capacity = static_cast<int32_t>(cap);
  *length = static_cast<int32_t>(len);
  return 1;
}
