// The growable text the writer builds its page and style sheet in.
#include <stdlib.h>
#include <string.h>

#include "html/api/rzhtmlwriter.h"
#include "kvstg.h"

namespace {

bool grow(RZ_HTML_BUFFER* b, uint32_t capacity) {
  char* more = static_cast<char*>(b->pool ? kvstg_realc(b->pool, b->text, capacity, b->sub) : realloc(b->text, capacity));
  if (!more) return false;
  if (!b->text) more[0] = 0;
  b->text = more, b->capacity = capacity;
  return true;
}

}  // namespace

extern "C" int rzHtmlBufferReserve(RZ_HTML_BUFFER* b, uint32_t n) {
  // Growth by a quarter (at least 512 bytes) beyond what the append needs.
  if (!b->text || b->capacity - b->length <= n) {
    const uint32_t step = b->capacity / 4 > 512 ? b->capacity / 4 : 512;
    if (n > UINT32_MAX - step - b->capacity) return 0;
    if (!grow(b, b->capacity + step + n)) return 0;
  }
  return 1;
}

extern "C" int rzHtmlBufferAppend(RZ_HTML_BUFFER* b, const char* bytes, uint32_t n) {
  if (n == 0 && b->text) return 1;
  if (!rzHtmlBufferReserve(b, n)) return 0;
  memcpy(b->text + b->length, bytes, n);
  b->length += n;
  b->text[b->length] = 0;
  return 1;
}

extern "C" int rzHtmlBufferAppendText(RZ_HTML_BUFFER* b, const char* text) {
  return text ? rzHtmlBufferAppend(b, text, static_cast<uint32_t>(strlen(text))) : 1;
}

extern "C" int rzHtmlBufferAppendChar(RZ_HTML_BUFFER* b, char c) {
  if ((!b->text || b->capacity - b->length <= 1) && !grow(b, b->capacity + 501)) return 0;
  b->text[b->length++] = c;
  b->text[b->length] = 0;
  return 1;
}

extern "C" void rzHtmlBufferFree(RZ_HTML_BUFFER* b) {
  if (b->pool)
    kvstg_fee(b->pool, b->text);
  else
    free(b->text);
  b->text = nullptr, b->capacity = 0, b->length = 0;
}
