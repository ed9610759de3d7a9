// kvtestdoc.dll: what containers told the library's objects (the names
// they gave them, the notices to their active objects, the verbs they
// asked, the data they set and the cells they filled), for the tests that
// check a control hands these on to the object it holds.
#include <string.h>

#include "embedded.h"
#include "kvtestdoc.h"
#include "kvtestdoc_transfer.h"

namespace {

DWORD copy_out(const std::string& text, char* buffer, DWORD size) {
  if (buffer && size > 0) {
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = 0;
  }
  return (DWORD)text.size();
}

}  // namespace

KV_EXTERN_C __attribute__((visibility("default"))) DWORD WINAPI KvTestDoc_HostObjectName(char* buffer, DWORD size) {
  comkit::HostNames& names = comkit::host_names();
  std::lock_guard<std::mutex> hold(names.lock);
  return copy_out(comkit::narrow(names.object), buffer, size);
}

KV_EXTERN_C __attribute__((visibility("default"))) DWORD WINAPI KvTestDoc_HostAppName(char* buffer, DWORD size) {
  comkit::HostNames& names = comkit::host_names();
  std::lock_guard<std::mutex> hold(names.lock);
  return copy_out(comkit::narrow(names.app), buffer, size);
}

KV_EXTERN_C __attribute__((visibility("default"))) DWORD WINAPI KvTestDoc_ActiveNotices(char* buffer, DWORD size) {
  return copy_out(comkit::active_notices().take(), buffer, size);
}

KV_EXTERN_C __attribute__((visibility("default"))) DWORD WINAPI KvTestDoc_VerbsAsked(char* buffer, DWORD size) {
  return copy_out(comkit::verbs_asked().take(), buffer, size);
}

KV_EXTERN_C __attribute__((visibility("default"))) DWORD WINAPI KvTestDoc_DataSet(char* buffer, DWORD size) {
  return copy_out(kvtestdoc::data_set().take(), buffer, size);
}

KV_EXTERN_C __attribute__((visibility("default"))) DWORD WINAPI KvTestDoc_CellsPut(char* buffer, DWORD size) {
  return copy_out(kvtestdoc::cells_put().take(), buffer, size);
}
