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

int32_t ost_write_argument_trailer(OstValueContext* m, const OT_DATA_NODE* args, uint16_t count, uint32_t* flags) {
  flags[0] = 0;
  for (uint16_t i = 0; i < count; i++) flags[i + 1] = args[i].flags & OT_FLAG_NULL;
  const uint32_t entries = count + 1u;
  m->stream->ops->write_ulong(m->stream, &entries);
  for (uint32_t i = 0; i < entries; i++) {
    const uint8_t bit = flags[i] ? 1 : 0;
    m->stream->ops->write_boolean(m->stream, &bit);
  }
  if (m->stream->status) {
    ost_null_list_free(&m->write_list);
    return OST_E_FAIL;
  }
  return ost_flush_write_list(m);
}

int32_t ost_read_argument_trailer(OstValueContext* m, OT_DATA_NODE* args, uint16_t count, uint32_t* flags) {
  uint32_t entries = 0;
  m->stream->ops->read_ulong(m->stream, &entries);
  // The trailer holds one entry per argument and the return value's; any
  // other count would read past the flags.
  int32_t result = m->stream->status || entries != count + 1u ? OST_E_FAIL : 0;
  for (uint32_t i = 0; !result && i < entries; i++) {
    uint8_t bit = 0;
    m->stream->ops->read_boolean(m->stream, &bit);
    if (m->stream->status) result = OST_E_FAIL;
    flags[i] = bit ? 1 : 0;
  }
  for (uint16_t i = 0; !result && i < count; i++) {
    // A by-reference argument's flag belongs to the value its packet
    // leads to (the record's item on the server).
    OT_DATA_NODE* a = &args[i];
    if ((a->flags & OT_FLAG_REFMASK) == OT_FLAG_BYREF) {
      a = ost_reference_target(m, reinterpret_cast<const OT_REFPAK*>(static_cast<uintptr_t>(a->value)));
      if (!a) continue;
    }
    a->flags = static_cast<uint16_t>(flags[i + 1] ? (a->flags | OT_FLAG_NULL) : (a->flags & ~OT_FLAG_NULL));
  }
  if (result) {
    ost_null_list_free(&m->read_list);
    return result;
  }
  ost_flush_read_list(m);
  return 0;
}
