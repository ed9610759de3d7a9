// Retrieval arguments from script values: each argument a kind and a copy
// of its value (or of its array's elements) in the session's pool, packed
// in the block a pipeline's run reads.
#include "shell/api/fnretrieveargs.h"

#include <stddef.h>
#include <string.h>

#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "kvfunccall.h"
#include "kvscriptargs.h"
#include "kvstg.h"
#include "shdt.h"

namespace {

// The kind of a script type; a type without one keeps its code.
uint8_t kind_of(uint16_t type) {
  switch (type) {
    case OT_INTEGER: case OT_LONG: case OT_REAL: case OT_DOUBLE: case OT_DECIMAL:
    case OT_BOOLEAN: case OT_UINT: case OT_ULONG: return FN_RARG_NUMBER;
    case OT_STRING: return FN_RARG_STRING;
    case OT_DATE: return FN_RARG_DATE;
    case OT_TIME: return FN_RARG_TIME;
    case OT_DATETIME: return FN_RARG_DATETIME;
    default: return static_cast<uint8_t>(type);
  }
}

bool has_value_kind(uint8_t kind) { return kind >= FN_RARG_STRING && kind <= FN_RARG_TIME; }

// Every block lies in the session's main pool.
void* pool_block(obThis* C, size_t size) {
  void* b = kvstg_alc(C->pool, static_cast<DWORD>(size), nullptr);
  if (b) memset(b, 0, size);
  return b;
}

void pool_free(obThis* C, void* block) {
  if (block) kvstg_fee(C->pool, block);
}

void* number_copy(obThis* C, double number) {
  void* b = pool_block(C, sizeof number);
  if (b) memcpy(b, &number, sizeof number);
  return b;
}

// A copy of a text or of a date and time record.
void* data_copy(obThis* C, uint8_t kind, const void* data) {
  if (!data) return nullptr;
  const size_t n = kind == FN_RARG_STRING ? strlen(static_cast<const char*>(data)) + 1 : sizeof(SH_TIME);
  void* b = pool_block(C, n);
  if (b) memcpy(b, data, n);
  return b;
}

RZ_RETRIEVE_ARG* entry_at(RZ_RETRIEVE_ARGS* block, uint16_t index) {
  return reinterpret_cast<RZ_RETRIEVE_ARG*>(reinterpret_cast<uint8_t*>(block) + offsetof(RZ_RETRIEVE_ARGS, entry) +
                                            sizeof(RZ_RETRIEVE_ARG) * index);
}

void write_entry(RZ_RETRIEVE_ARG* entry, uint8_t kind, uint16_t count, void* value) {
  // The entry lies unaligned: written field by field.
  entry->kind = kind;
  memcpy(&entry->count, &count, sizeof count);
  memcpy(&entry->value, &value, sizeof value);
}

}  // namespace

RZ_RETRIEVE_ARGS* OBAPI FN_RetrieveArgsAlloc(obThis* C, uint16_t count) {
  auto* block = static_cast<RZ_RETRIEVE_ARGS*>(
      pool_block(C, offsetof(RZ_RETRIEVE_ARGS, entry) + sizeof(RZ_RETRIEVE_ARG) * (count ? count : 1)));
  if (block) memcpy(&block->count, &count, sizeof count);
  return block;
}

void OBAPI FN_RetrieveArgValue(obThis* C, RZ_RETRIEVE_ARGS* block, uint16_t index, OT_DATA_NODE* item) {
  const uint8_t kind = kind_of(item->type);
  void* value = nullptr;
  if (!(item->flags & OT_FLAG_NULL) && has_value_kind(kind)) {
    if (kind == FN_RARG_NUMBER) {
      value = number_copy(C, ot_convert_to_double(C, item));
    } else {
      OT_VALUE_ARG arg = ot_item_value_arg(C, item);
      value = data_copy(C, kind, arg.data);
      ot_free_value_arg(C, &arg);
    }
  }
  write_entry(entry_at(block, index), kind, FN_RARG_SINGLE, value);
}

void OBAPI FN_RetrieveArgArray(obThis* C, RZ_RETRIEVE_ARGS* block, uint16_t index, OT_DATA_NODE* item,
                               int32_t* mismatch) {
  OB_ARRAY_INFO* info = ob_get_array_info(C, item);
  int64_t count = info ? int64_t{info->dims[0].upper} - info->dims[0].lower + 1 : 0;
  // The 16-bit count holds one less than the mark of a single value.
  if (count < 0) count = 0;
  if (count >= FN_RARG_SINGLE) count = FN_RARG_SINGLE - 1;
  const bool null_array = (item->flags & OT_FLAG_NULL) != 0;
  uint8_t kind = kind_of(item->type);
  bool same = true;
  if (item->type == OT_ANY && count > 0) {
    // Every element of an any array must be of the first one's kind.
    auto element_kind = [&](int64_t i) {
      const OT_DATA_NODE* e = ob_array_item(C, info->array, static_cast<uint32_t>(i));
      return e ? kind_of(e->type) : static_cast<uint8_t>(OT_ANY);
    };
    kind = element_kind(1);
    for (int64_t i = 2; i <= count && same; ++i) same = element_kind(i) == kind;
  }
  if (!same) {
    *mismatch = 1;
  } else {
    void** list = count > 0 ? static_cast<void**>(pool_block(C, sizeof(void*) * static_cast<size_t>(count))) : nullptr;
    for (int64_t i = 1; list && !null_array && i <= count; ++i) {
      const OT_DATA_NODE* e = ob_array_item(C, info->array, static_cast<uint32_t>(i));
      if (!e || (e->flags & OT_FLAG_NULL) || !has_value_kind(kind)) continue;
      list[i - 1] = kind == FN_RARG_NUMBER ? number_copy(C, ot_get_double_value(C, e))
                                           : data_copy(C, kind, ot_get_valptr(C, e));
    }
    write_entry(entry_at(block, index), kind, list ? static_cast<uint16_t>(count) : 0, list);
  }
  // The script array is the call's when the argument's data is.
  if (item->value && ot_arg_data_owned(item)) ot_free_array(C, &item->value);
  ob_free_memory(C, info);
}

void OBAPI FN_RetrieveArgsFree(obThis* C, RZ_RETRIEVE_ARGS* block, uint16_t entries) {
  if (!block) return;
  for (uint16_t i = 0; i < entries; ++i) {
    RZ_RETRIEVE_ARG* e = entry_at(block, i);
    uint16_t count = 0;
    void* value = nullptr;
    memcpy(&count, &e->count, sizeof count);
    memcpy(&value, &e->value, sizeof value);
    if (count != FN_RARG_SINGLE && value) {
      void** list = static_cast<void**>(value);
      for (uint16_t k = 0; k < count; ++k) pool_free(C, list[k]);
    }
    pool_free(C, value);
  }
  pool_free(C, block);
}
