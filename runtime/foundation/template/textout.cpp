/*
 * Appends characters and byte runs to a caller's text, enlarging its buffer through grow when the
 * free space cannot hold them and the NUL.
 */
#include "textout.h"

#include <string.h>

#include "heapkit.h"

namespace kvtpl {

namespace {

bool grow(SH_TEMPLATE_TEXT* out, unsigned long long capacity) {
  // Capacities are summed in 64 bits, so one beyond the DWORD field is refused here instead of
  // wrapping.
  if (capacity > 0xFFFFFFFFull) return false;
  void* text = out->text ? hk_realloc(out->text, (size_t)capacity) : hk_alloc(hk_default_pool(), (size_t)capacity, 0);
  // Text and capacity are stored after success alone.
  if (!text) return false;
  out->text = static_cast<char*>(text);
  out->capacity = (DWORD)capacity;
  return true;
}

}  // namespace

bool text_put_char(SH_TEMPLATE_TEXT* out, char c) {
  if (out->capacity - out->length < 2 && !grow(out, (unsigned long long)out->capacity + 501)) return false;
  out->text[out->length++] = c;
  out->text[out->length] = '\0';
  return true;
}

bool text_put(SH_TEMPLATE_TEXT* out, const char* s, size_t n) {
  if (n == 0) return true;
  // Equality grows too: 10 bytes with 10 free leave no room for the NUL.
  if (out->capacity - out->length <= n) {
    unsigned long long step = (unsigned long long)out->capacity * 25 / 100;
    if (step < 512) step = 512;
    if (!grow(out, out->capacity + step + n)) return false;
  }
  memcpy(out->text + out->length, s, n);
  out->length += (DWORD)n;
  out->text[out->length] = '\0';
  return true;
}

}  // namespace kvtpl
