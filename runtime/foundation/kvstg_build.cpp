// Growable pool texts: a buffer, its capacity and the length of its text,
// kept by the caller.
#include <string.h>

#include "kvcrt.h"
#include "kvstg.h"

namespace {

// Texts longer than this are copied byte by byte.
constexpr DWORD kByteCopyAbove = 64000;

// Resizes through kvstg_realc, which allocates when *buffer is null, so a text may start with a
// null buffer and zero capacity. The caller's buffer and capacity change together, and not at all
// on failure. The block may move, so older pointers into the text must not be kept.
bool grow(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** buffer, DWORD* capacity, DWORD new_capacity) {
  char* b = static_cast<char*>(kvstg_realc(pool, *buffer, new_capacity, sub));
  if (!b) return false;
  *buffer = b;
  *capacity = new_capacity;
  return true;
}

int build(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** buffer, DWORD* capacity, DWORD* length, const char* text,
          bool bytewise) {
  DWORD n = static_cast<DWORD>(strlen(text));
  // Equality grows too, because *length leaves out the terminator: 4 bytes free cannot hold 4
  // characters and the zero.
  if (*capacity - *length <= n) {
    // The spare room is a quarter of the capacity but at least 512: capacity 1000 and n 20 give
    // 1532.
    DWORD more = *capacity / 4 < 512 ? 512 : *capacity / 4;
    if (!grow(pool, sub, buffer, capacity, *capacity + more + n)) return 0;
  }
  char* at = *buffer + *length;
  if (bytewise || *capacity > kByteCopyAbove) kvstg_huge_strcpy(at, text);
  else _mbscpy(reinterpret_cast<unsigned char*>(at), reinterpret_cast<const unsigned char*>(text));
  *length += n;
  return 1;
}

}  // namespace

int KVAPI kvstg_str_build(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** buffer, DWORD* capacity, DWORD* length,
                          const char* text) {
  return build(pool, sub, buffer, capacity, length, text, false);
}

int KVAPI kvstg_str_build_huge(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** buffer, DWORD* capacity,
                               DWORD* length, const char* text) {
  return build(pool, sub, buffer, capacity, length, text, true);
}

int KVAPI kvstg_str_build_char(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** buffer, DWORD* capacity,
                               DWORD* length, int ch) {
  // Needs room for the character and the terminator.
  if (*capacity - *length < 2 && !grow(pool, sub, buffer, capacity, *capacity + 501)) return 0;
  (*buffer)[(*length)++] = static_cast<char>(ch);
  (*buffer)[*length] = 0;
  return 1;
}
