// A growing text for URLs under construction.
#include "urltext.h"

#include <string.h>

#include "foundation/values/valuecreate.h"
#include "foundation/values/valueobject.h"

bool url_text_reserve(UrlText* t, size_t extra) {
  if (t->failed) return false;
  size_t need;
  if (!vo_add(t->length, extra, &need) || !vo_add(need, 1, &need)) {
    t->failed = true;
    return false;
  }
  if (need <= t->capacity) return true;
  size_t grown = t->capacity < 64 ? 64 : t->capacity;
  while (grown < need) {
    if (!vo_mul(grown, 2, &grown)) {
      grown = need;
      break;
    }
  }
  char* data = static_cast<char*>(vo_alloc(grown));
  if (!data) {
    t->failed = true;
    return false;
  }
  if (t->data) memcpy(data, t->data, t->length);
  data[t->length] = '\0';
  vo_free(t->data);
  t->data = data;
  t->capacity = grown;
  return true;
}

void url_text_append(UrlText* t, const char* bytes, size_t count) {
  if (!url_text_reserve(t, count)) return;
  memcpy(t->data + t->length, bytes, count);
  t->length += count;
  t->data[t->length] = '\0';
}

void url_text_append_char(UrlText* t, char ch) { url_text_append(t, &ch, 1); }

HRESULT url_text_finish(UrlText* t, IValueString** out) {
  *out = nullptr;
  if (!url_text_reserve(t, 0)) {
    url_text_free(t);
    return E_OUTOFMEMORY;
  }
  char* data = t->data;
  size_t size = t->length + 1;
  *t = UrlText{};
  return vo_string_adopt(data, size, out);
}

void url_text_free(UrlText* t) {
  vo_free(t->data);
  *t = UrlText{};
}
