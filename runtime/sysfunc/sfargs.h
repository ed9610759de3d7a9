// Fetching a handler's arguments: texts that become the handler's, numbers
// with their null flags.
#ifndef KV_SFARGS_H
#define KV_SFARGS_H

#include <stdint.h>

#include "kvstg.h"
#include "obthis.h"
#include "otarglist.h"
#include "otvalue.h"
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

// The next argument's data address (as ot_get_valptr_arg gives it) and
// whether the handler owns it. Data shared with the caller (a variable's
// own block passed by value, or a read-only argument: passing bits 0xC0)
// stays the caller's; a character's new string is always the handler's.
struct ValueArg {
  void* data = nullptr;
  bool null = false;
  bool owned = false;
};
inline ValueArg value_arg(obThis* ctx) {
  const bool owned = ot_arg_data_owned(ot_peek_next_arg(ctx)) != 0;
  int32_t null = 0;
  void* data = ot_get_valptr_arg(ctx, &null);
  return ValueArg{data, null != 0, owned};
}
// Frees the argument's data when the handler owns it.
inline void free_owned(obThis* ctx, const ValueArg& arg) {
  if (arg.owned) kvstg_fee(static_cast<KVSTG_POOL*>(ctx->pool), arg.data);
}

// A text argument, "" for a missing text; its data is freed with the
// object when the handler owns it.
class TextArg {
 public:
  explicit TextArg(obThis* ctx) : ctx_(ctx), arg_(value_arg(ctx)) {}
  ~TextArg() { free_owned(ctx_, arg_); }
  TextArg(const TextArg&) = delete;
  TextArg& operator=(const TextArg&) = delete;
  bool null() const { return arg_.null; }
  const char* text() const { return arg_.data ? static_cast<const char*>(arg_.data) : ""; }

 private:
  obThis* ctx_;
  ValueArg arg_;
};

// A date, time or datetime argument's record, null for a null argument;
// the record is freed with the object when the handler owns it.
class TimeArg {
 public:
  explicit TimeArg(obThis* ctx) : ctx_(ctx), arg_(value_arg(ctx)) {}
  ~TimeArg() { free_owned(ctx_, arg_); }
  TimeArg(const TimeArg&) = delete;
  TimeArg& operator=(const TimeArg&) = delete;
  bool null() const { return arg_.null || !arg_.data; }
  const SH_TIME* time() const { return static_cast<const SH_TIME*>(arg_.data); }

 private:
  obThis* ctx_;
  ValueArg arg_;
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
