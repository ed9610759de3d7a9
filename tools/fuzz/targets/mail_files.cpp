// Mail files: the input as a message file of an inbox, read into a message.
// Written again and read back, the message must keep its attachments.
#include <string>

#include "../fuzz_target.h"
#include "mapi_local.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const kvmapi::Message m = kvmapi::parse(text);
  const kvmapi::Message again = kvmapi::parse(kvmapi::compose(m));
  if (again.attachments.size() != m.attachments.size()) abort();
  for (size_t i = 0; i < m.attachments.size(); ++i)
    if (again.attachments[i].bytes != m.attachments[i].bytes) abort();
  return 0;
}
