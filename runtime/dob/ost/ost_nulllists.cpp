// The null-flag lists of nested values and the trailers they become.
#include <stdlib.h>

#include "ost_local.h"

bool ost_null_list_append(OstNullList* list, uint32_t entry) {
  if (list->count == list->capacity) {
    const uint32_t capacity = list->capacity ? list->capacity * 2 : 1;
    auto* data = static_cast<uint32_t*>(realloc(list->data, capacity * sizeof(uint32_t)));
    if (!data) return false;
    list->data = data;
    list->capacity = capacity;
  }
  list->data[list->count++] = entry;
  return true;
}

void ost_null_list_free(OstNullList* list) {
  free(list->data);
  *list = OstNullList{};
}

int32_t ost_flush_write_list(OstValueContext* m) {
  OstNullList* list = &m->write_list;
  int32_t result = 0;
  if (list->count) {
    const uint32_t count = list->count;
    m->stream->ops->write_ulong(m->stream, &count);
    for (uint32_t i = 0; i < count; i++) {
      const uint8_t bit = list->data[i] ? 1 : 0;
      m->stream->ops->write_boolean(m->stream, &bit);
    }
    if (m->stream->status) result = OST_E_FAIL;
  }
  ost_null_list_free(list);
  return result;
}

int32_t ost_flush_read_list(OstValueContext* m) {
  OstNullList* list = &m->read_list;
  int32_t result = OST_E_FAIL;
  if (list->count) {
    uint32_t count = 0;
    m->stream->ops->read_ulong(m->stream, &count);
    if (!m->stream->status && count && count == list->count) {
      result = 0;
      for (uint32_t i = 0; i < count && !result; i++) {
        uint8_t bit = 0;
        m->stream->ops->read_boolean(m->stream, &bit);
        if (m->stream->status) {
          result = OST_E_FAIL;
          break;
        }
        auto* item = reinterpret_cast<OT_DATA_NODE*>(static_cast<uintptr_t>(list->data[i]));
        item->flags = static_cast<uint16_t>(bit ? (item->flags | OT_FLAG_NULL) : (item->flags & ~OT_FLAG_NULL));
      }
    }
  }
  ost_null_list_free(list);
  return result;
}
