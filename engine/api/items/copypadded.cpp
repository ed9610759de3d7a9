// Texts handed out into a caller's buffer, and a buffer's row.
#include <string.h>

#include "items_local.h"

// A text of size bytes or more fills the buffer without a terminating zero; a shorter one has the
// rest zeroed.
void items_copy_padded(char* buffer, int32_t size, const char* text) {
  const size_t room = static_cast<size_t>(size);
  const size_t n = strnlen(text, room);
  memcpy(buffer, text, n);
  memset(buffer + n, 0, room - n);
}

int32_t items_buffer_row(RZ_ROW_STORE* store, int16_t buffer, int32_t row, RZ_ROW** out) {
  RZ_BUFFER_FIELDS f;
  if (!store || !rzBufferFields(store, static_cast<RZ_BUFFER>(buffer), &f)) return kNoInstance;
  // Host rows count from 1, so *f.count is the last.
  if (row < 1 || row > *f.count) return kBadRow;
  *out = (*f.rows)[row - 1];
  return 0;
}
