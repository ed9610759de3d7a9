// Fetching a handler's arguments: texts that become the handler's, numbers
// with their null flags.
#ifndef KV_SFARGS_H
#define KV_SFARGS_H

#include <stdint.h>

#include "kvstg.h"
#include "obthis.h"
#include "otarglist.h"
#include "shdt.h"

namespace sf {

// An argument item that is missing or null.
inline bool is_null_item(const OT_DATA_NODE* item) { return !item || (item->flags & OT_FLAG_NULL); }

// The numeric type codes: integer, long, real, double, decimal and the unsigned ones.
inline bool is_numeric(uint16_t type) {
  switch (type) {
    case OT_INTEGER:
    case OT_LONG:
    case OT_REAL:
    case OT_DOUBLE:
    case OT_DECIMAL:
    case OT_UINT:
    case OT_ULONG:
      return true;
    default:
      return false;
  }
}

// A text argument: the handler's own copy (freed with the object), "" for
// a missing text.
class TextArg {
 public:
  explicit TextArg(obThis* ctx) : ctx_(ctx) {
    int32_t null = 0;
    data_ = static_cast<char*>(ot_get_valptr_arg(ctx, &null));
    null_ = null != 0;
  }
  ~TextArg() { kvstg_fee(static_cast<KVSTG_POOL*>(ctx_->pool), data_); }
  TextArg(const TextArg&) = delete;
  TextArg& operator=(const TextArg&) = delete;
  bool null() const { return null_; }
  const char* text() const { return data_ ? data_ : ""; }

 private:
  obThis* ctx_;
  char* data_ = nullptr;
  bool null_ = false;
};

// A date, time or datetime argument: the handler's own copy of its record
// (freed with the object), null for a null argument.
class TimeArg {
 public:
  explicit TimeArg(obThis* ctx) : ctx_(ctx) {
    int32_t null = 0;
    data_ = static_cast<SH_TIME*>(ot_get_valptr_arg(ctx, &null));
    null_ = null != 0 || !data_;
  }
  ~TimeArg() { kvstg_fee(static_cast<KVSTG_POOL*>(ctx_->pool), data_); }
  TimeArg(const TimeArg&) = delete;
  TimeArg& operator=(const TimeArg&) = delete;
  bool null() const { return null_; }
  const SH_TIME* time() const { return data_; }

 private:
  obThis* ctx_;
  SH_TIME* data_ = nullptr;
  bool null_ = false;
};

// A long argument.
struct LongArg {
  int32_t value = 0;
  bool null = false;
  // An argument that was not passed: not null.
  explicit LongArg(int32_t absent) : value(absent) {}
  explicit LongArg(obThis* ctx) {
    int32_t n = 0;
    value = ot_get_longarg(ctx, &n);
    null = n != 0;
  }
};

}  // namespace sf

#endif
