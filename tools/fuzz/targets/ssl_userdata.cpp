// The "userData" text of the secure-socket provider, as the callbacks read
// it to find their record: whatever the text, it finds the one live record
// or none, and never reads an address that is no record.
#include <stdlib.h>

#include "../fuzz_target.h"
#include "ost_ssl.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static DKV_SslCallbackImpl* const live = dkv_sslcb_new_record(nullptr, 1, "u_callback");
  if (!live) abort();
  const FuzzText input(data, size);
  DKV_SslCallbackImpl* found = dkv_sslcb_find_record(input.get());
  if (found && found != live) abort();
  return 0;
}
