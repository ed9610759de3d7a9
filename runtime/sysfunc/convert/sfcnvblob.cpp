// Blobs from texts and back, pieces of blobs, and writing a value's bytes
// into a blob variable in place.
#include <string.h>

#include <algorithm>

#include "kvstg.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"

using namespace sf;

namespace {


uint32_t length_of(const uint8_t* body) {
  uint32_t n = 0;
  if (body) memcpy(&n, body, sizeof n);
  return n;
}

// A blob argument's body, freed with the object when the handler owns it.
class BlobArg {
 public:
  explicit BlobArg(obThis* ctx) : ctx_(ctx), arg_(ot_next_value_arg(ctx)) {
    body_ = (uint8_t*)arg_.data;
    null_ = arg_.null;
  }
  ~BlobArg() { ot_free_value_arg(ctx_, &arg_); }
  BlobArg(const BlobArg&) = delete;
  BlobArg& operator=(const BlobArg&) = delete;
  bool null() const { return null_; }
  uint32_t length() const { return length_of(body_); }
  const uint8_t* bytes() const { return body_ ? body_ + sizeof(uint32_t) : nullptr; }

 private:
  obThis* ctx_;
  OT_VALUE_ARG arg_;
  uint8_t* body_ = nullptr;
  bool null_ = false;
};

// The text's bytes without the terminator; the system code page is the
// texts' own, so nothing is converted.
int32_t blob_of_text(obThis* ctx) {
  TextArg t(ctx);
  return_blob(ctx, t.text(), (uint32_t)strlen(t.text()), t.null());
  return 1;
}

// The bytes a value of BlobEdit writes: inline values from their word
// (a boolean widened with its sign), the others from their data.
struct Bytes {
  uint32_t word = 0;
  const void* data = nullptr;
  uint32_t count = 0;
  const void* start() const { return data ? data : &word; }
};
Bytes bytes_of(obThis* ctx, const OT_DATA_NODE* x) {
  Bytes b;
  if (x->flags & OT_FLAG_ARRAY) return b;
  b.word = x->value;
  switch (x->type) {
    case OT_INTEGER:
    case OT_UINT: b.count = 2; return b;
    case OT_LONG:
    case OT_ULONG:
    case OT_REAL: b.count = 4; return b;
    case OT_BOOLEAN:
      b.word = (uint32_t)(int32_t)(int16_t)(uint16_t)x->value;
      b.count = 4;
      return b;
    default: break;
  }
  const uint8_t* data = (const uint8_t*)ot_get_valptr(ctx, x);
  if (!data) return b;
  switch (x->type) {
    case OT_DOUBLE: b.count = 8; break;
    case OT_DECIMAL: b.count = 16; break;
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME: b.count = 12; break;
    case OT_STRING: b.count = (uint32_t)strlen((const char*)data) + 1; break;
    case OT_BLOB:
      b.count = length_of(data);
      data += sizeof(uint32_t);
      break;
    default: return b;
  }
  b.data = data;
  return b;
}

}  // namespace

SF_HANDLER(fnBlob) { return blob_of_text(ctx); }
SF_HANDLER(fnToAnsi) { return blob_of_text(ctx); }

// The bytes up to the first zero byte.
SF_HANDLER(fnFromAnsi) {
  BlobArg b(ctx);
  if (b.null()) {
    return_string(ctx, nullptr, 0, true);
    return 1;
  }
  const uint8_t* end = b.bytes() ? (const uint8_t*)memchr(b.bytes(), 0, b.length()) : nullptr;
  const uint32_t n = end ? (uint32_t)(end - b.bytes()) : b.length();
  return_string(ctx, b.bytes() ? (const char*)b.bytes() : "", (int)n);
  return 1;
}

// Start 0 counts as 1; without a length, to the end.
SF_HANDLER(fnBlobMid) {
  BlobArg b(ctx);
  int32_t snull = 0, lnull = 0;
  const uint32_t start = ot_get_ulongarg(ctx, &snull);
  const uint32_t length = argc >= 3 ? ot_get_ulongarg(ctx, &lnull) : b.length();
  if (b.null() || snull || lnull) {
    return_blob(ctx, nullptr, 0, true);
    return 1;
  }
  const uint32_t s = std::max<uint32_t>(start, 1);
  const uint32_t offset = std::min(s - 1, b.length());
  const uint32_t count = std::min(length, b.length() - offset);
  return_blob(ctx, b.bytes() ? b.bytes() + offset : nullptr, count);
  return 1;
}

// The value's bytes go into the variable's blob at the position, when they
// fit without growing it; the result is the position behind them.
SF_HANDLER(fnBlobEdit) {
  uint16_t* group = nullptr;
  OT_DATA_NODE* ref = ot_get_next_lvalue_arg(ctx, &group);
  int32_t pnull = 0;
  const uint32_t p = ot_get_ulongarg(ctx, &pnull);
  OT_DATA_NODE* x = ot_get_next_evaled_arg(ctx);
  uint32_t result = 0xFFFFFFFFu;
  const bool usable = !is_null_item(ref) && !pnull && !is_null_item(x);
  if (usable && p > 0 && ref->value) {
    OT_DATA_NODE* target = ot_refpak_target(ctx, (OT_REFPAK*)(uintptr_t)ref->value);
    uint8_t* body = target && !(target->flags & OT_FLAG_NULL) ? (uint8_t*)ot_get_valptr(ctx, target) : nullptr;
    const Bytes b = bytes_of(ctx, x);
    const uint64_t end = (uint64_t)(p - 1) + b.count;
    if (body && b.count && end <= length_of(body)) {
      memcpy(body + sizeof(uint32_t) + (p - 1), b.start(), b.count);
      result = (uint32_t)end + 1;
    }
  }
  if (x) ot_free_val_ptr(ctx, x);
  return_ulong(ctx, result, result == 0xFFFFFFFFu);
  return 1;
}
