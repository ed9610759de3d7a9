// Identifier texts: whatever reads as an identifier is written out again
// and must read back to the same 16 bytes.
#include <string.h>

#include "../fuzz_target.h"
#include "dob/api/kvi.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText input(data, size);
  KVIString* text = nullptr;
  if (CreateKVIString(input.get(), &text) != 0) return 0;
  KVIID id;
  if (KVUtil_KVIIDForString(text, &id) == 0) {
    KVIString* again = nullptr;
    KVIID back;
    if (KVUtil_StringForKVIID(&id, &again) != 0 || strlen(kvi_string_text(again)) != 38 ||
        KVUtil_KVIIDForString(again, &back) != 0 || !KVUtil_IsEqualKVIID(&id, &back))
      abort();
    kvi_release(again);
  }
  kvi_release(text);
  return 0;
}
