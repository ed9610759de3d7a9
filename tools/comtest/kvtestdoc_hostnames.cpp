// kvtestdoc.dll: the names a container gave the library's objects, for the
// tests that check a control hands its names on to the object it holds.
#include <string.h>

#include "embedded.h"
#include "kvtestdoc.h"

KV_EXTERN_C __attribute__((visibility("default"))) DWORD WINAPI KvTestDoc_HostObjectName(char* buffer, DWORD size) {
  comkit::HostNames& names = comkit::host_names();
  std::lock_guard<std::mutex> hold(names.lock);
  const std::string text = comkit::narrow(names.object);
  if (buffer && size > 0) {
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = 0;
  }
  return (DWORD)text.size();
}
