// Fetching a handler's arguments: texts that become the handler's, numbers
// with their null flags.
#ifndef KV_SFARGS_H
#define KV_SFARGS_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "shdt.h"

namespace sf {

// An argument item that is missing or null.
inline bool is_null_item(const OT_DATA_NODE* item) { return !item || (item->flags & OT_FLAG_NULL); }

// The numeric type codes: integer, long, real, double, decimal and the unsigned ones.
inline bool is_numeric(uint16_t type) { return ot_type_is_numeric(type) != 0; }

// A text argument, "" for a missing text; its data is freed with the
// object when the handler owns it.
class TextArg {
 public:
  explicit TextArg(obThis* ctx) : ctx_(ctx), arg_(ot_next_value_arg(ctx)) {}
  ~TextArg() { ot_free_value_arg(ctx_, &arg_); }
  TextArg(const TextArg&) = delete;
  TextArg& operator=(const TextArg&) = delete;
  bool null() const { return arg_.null; }
  const char* text() const { return arg_.data ? static_cast<const char*>(arg_.data) : ""; }
  // The text's block when the handler owns it, no longer freed with the
  // object (a result can be made in it); null when the text is the caller's.
  char* take() {
    if (!arg_.owned || !arg_.data) return nullptr;
    arg_.owned = 0;
    return static_cast<char*>(arg_.data);
  }

 private:
  obThis* ctx_;
  OT_VALUE_ARG arg_;
};

// A date, time or datetime argument's record, null for a null argument;
// the record is freed with the object when the handler owns it.
class TimeArg {
 public:
  explicit TimeArg(obThis* ctx) : ctx_(ctx), arg_(ot_next_value_arg(ctx)) {}
  ~TimeArg() { ot_free_value_arg(ctx_, &arg_); }
  TimeArg(const TimeArg&) = delete;
  TimeArg& operator=(const TimeArg&) = delete;
  bool null() const { return arg_.null || !arg_.data; }
  const SH_TIME* time() const { return static_cast<const SH_TIME*>(arg_.data); }

 private:
  obThis* ctx_;
  OT_VALUE_ARG arg_;
};

// A long argument.
struct LongArg {
  int32_t value = 0;
  bool null = false;
  // An argument that was not passed: not null.
  explicit LongArg(int32_t absent) : value(absent) {}
  explicit LongArg(obThis* ctx) {
    int32_t n = 0;
    if (!ot_take_plain_longarg(ctx, &value, &n)) value = ot_get_longarg(ctx, &n);
    null = n != 0;
  }
};

}  // namespace sf

#endif
