#include "winsock_texts.h"

#include <stdio.h>

#include <windows.h>

#include "foundation/api/rtentry.h"

int32_t winsock_text(int32_t id, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 0;
  return LoadStringA(rt_lib_instance(), static_cast<UINT>(id + kWinsockTextBase), buffer, static_cast<int>(size)) > 0;
}

const char* winsock_error_name(int32_t error, char* buffer, uint32_t size) {
  if (winsock_text(error, buffer, size)) return buffer;
  char format[80];
  if (winsock_text(9997, format, sizeof format)) {
    snprintf(buffer, size, format, static_cast<long>(error));
  } else {
    snprintf(buffer, size, "%ld", static_cast<long>(error));
  }
  return buffer;
}
