// Typed results of system function handlers.
#include <string.h>

#include "kvstg.h"
#include "core/api/otarglist.h"
#include "sfframe.h"
#include "shdec.h"
#include "shdt.h"

namespace sf {
namespace {

uint16_t with_null(uint16_t flags, bool null) { return (uint16_t)(null ? flags | OT_FLAG_NULL : flags); }

void set(obThis* ctx, uint32_t value, uint16_t flags, uint16_t type, bool null) {
  OT_DATA_NODE item{value, with_null(flags, null), type};
  ot_set_return_val(ctx, &item);
}

uint32_t word(const void* p) { return (uint32_t)(uintptr_t)p; }

KVSTG_POOL* pool_of(obThis* ctx) { return ctx->pool; }
KVSTG_SUBPOOL* values_of(obThis* ctx) { return ctx->lvalue_subpool; }

}  // namespace

void return_int(obThis* ctx, int16_t v, bool null) { set(ctx, (uint16_t)v, kFlags16, OT_INTEGER, null); }
void return_uint(obThis* ctx, uint16_t v, bool null) { set(ctx, v, kFlags16, OT_UINT, null); }
void return_long(obThis* ctx, int32_t v, bool null) { set(ctx, (uint32_t)v, kFlags32, OT_LONG, null); }
void return_ulong(obThis* ctx, uint32_t v, bool null) { set(ctx, v, kFlags32, OT_ULONG, null); }
void return_bool(obThis* ctx, bool v, bool null) { set(ctx, v ? 1u : 0u, kFlags16, OT_BOOLEAN, null); }
void return_char(obThis* ctx, uint8_t v, bool null) { set(ctx, v, kFlags16, OT_CHARACTER, null); }

void return_real(obThis* ctx, float v, bool null) {
  uint32_t bits;
  memcpy(&bits, &v, sizeof bits);
  set(ctx, bits, kFlagsReal, OT_REAL, null);
}

void return_double(obThis* ctx, double v, bool null) { ot_set_return_double(ctx, &v, null ? 1 : 0); }

void return_dec(obThis* ctx, SH_DEC* v, bool null) { ot_set_return_dec(ctx, v, (null || !v) ? 1 : 0); }

// Null heap results carry no data: nothing to own, nothing to free.
void return_string(obThis* ctx, const char* text, int n, bool null) {
  if (null || !text) return set(ctx, 0, kFlagsHeap, OT_STRING, true);
  const size_t len = n < 0 ? strlen(text) : (size_t)n;
  memcpy(return_new_string(ctx, len), text, len);
}

char* return_new_string(obThis* ctx, size_t length) {
  char* block = (char*)kvstg_alc(pool_of(ctx), (DWORD)(length + 1), values_of(ctx));
  block[length] = '\0';
  set(ctx, word(block), kFlagsHeap, OT_STRING, false);
  return block;
}

void return_own_string(obThis* ctx, char* text) { set(ctx, word(text), kFlagsHeap, OT_STRING, false); }

void return_blob(obThis* ctx, const void* bytes, uint32_t length, bool null) {
  if (null || (!bytes && length)) return set(ctx, 0, kFlagsHeap, OT_BLOB, true);
  // The body {u32 length; bytes} and one byte more.
  uint8_t* body = (uint8_t*)kvstg_alc(pool_of(ctx), length + 5, values_of(ctx));
  memcpy(body, &length, sizeof length);
  if (length) memcpy(body + 4, bytes, length);
  body[4 + length] = 0;
  set(ctx, word(body), kFlagsHeap, OT_BLOB, null);
}

void return_time(obThis* ctx, uint16_t type, const SH_TIME* t, bool null) {
  if (null || !t) return set(ctx, 0, kFlagsHeap, type, true);
  SH_TIME* copy = (SH_TIME*)kvstg_alc(pool_of(ctx), sizeof(SH_TIME), nullptr);
  *copy = *t;
  set(ctx, word(copy), kFlagsHeap, type, false);
}

void return_enum(obThis* ctx, uint16_t class_id, uint32_t value, bool null) {
  ot_set_return_enum(ctx, class_id, value, null);
}

void return_object(obThis* ctx, uint16_t class_handle, uint32_t instance, bool null) {
  set(ctx, instance, kFlagsHeap, class_handle, null);
}

void return_null(obThis* ctx, uint16_t type) {
  switch (type) {
    case OT_INTEGER: return return_int(ctx, 0, true);
    case OT_UINT: return return_uint(ctx, 0, true);
    case OT_LONG: return return_long(ctx, 0, true);
    case OT_ULONG: return return_ulong(ctx, 0, true);
    case OT_BOOLEAN: return return_bool(ctx, false, true);
    case OT_CHARACTER: return return_char(ctx, 0, true);
    case OT_REAL: return return_real(ctx, 0, true);
    case OT_DOUBLE: return return_double(ctx, 0, true);
    case OT_DECIMAL: return return_dec(ctx, nullptr, true);
    default: return set(ctx, 0, kFlagsHeap, type, true);
  }
}

}  // namespace sf
