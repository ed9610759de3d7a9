// Display formatting of values: the compiled display formats of the three
// kinds, the four mask formatters and the default text of a value item.
#include <stdio.h>
#include <string.h>

#include "kvstg.h"
#include "core/api/obmgr.h"
#include "core/api/otvalue.h"
#include "sysfunc/frame/sfhandlers.h"
#include "sfmaskcache.h"
#include "shformat.h"

namespace {

int kind_of(int32_t null) { return null ? SHFMT_NULL : SHFMT_VALUE; }

// Formats through the compiled mask of the kind, writing at most length
// bytes with the terminator; a mask that does not compile leaves "".
template <typename Format>
int32_t with_mask(obThis* ctx, char* out, int32_t length, const char* mask, int32_t kind, Format format) {
  if (length <= 0) return 0;
  out[0] = '\0';
  SH_FORMAT spare[SH_FORMAT_SIZE];
  const SH_FORMAT* fmt = sf::cached_mask(ctx, mask, kind, spare);
  if (!fmt) return 0;
  format(fmt, (int)length - 1);
  return 1;
}

const char* default_mask(uint16_t type) {
  switch (type) {
    case OT_DATE: return "[SHORTDATE]";
    case OT_TIME: return "[TIME]";
    case OT_DATETIME: return "[SHORTDATE] [TIME]";
    default: return "[GENERAL]";
  }
}

}  // namespace

OBEXPORT SH_FORMAT* OBAPI FN_CompileMask(obThis* ctx, const char* mask, int32_t kind) {
  if (kind != kMaskNumeric && kind != kMaskDateTime && kind != kMaskString) return nullptr;
  SH_FORMAT* fmt = (SH_FORMAT*)kvstg_alc(ob_pool(ctx), SH_FORMAT_SIZE, nullptr);
  if (fmt && !sf::compile_mask(fmt, mask, kind)) {
    kvstg_fee(ob_pool(ctx), fmt);
    return nullptr;
  }
  return fmt;
}

int32_t OBAPI FN_FormatDoubleMask(obThis* ctx, char* out, int32_t length, const char* mask, double value,
                                  int32_t null) {
  return with_mask(ctx, out, length, mask, kMaskNumeric,
                   [&](const SH_FORMAT* f, int size) { shformatDouble(out, size, f, value, kind_of(null)); });
}

int32_t OBAPI FN_FormatDecimalMask(obThis* ctx, char* out, int32_t length, const char* mask, const SH_DEC* value,
                                   int32_t null) {
  return with_mask(ctx, out, length, mask, kMaskNumeric, [&](const SH_FORMAT* f, int size) {
    shformatDecimal(out, size, f, null ? nullptr : value, kind_of(null || !value));
  });
}

int32_t OBAPI FN_FormatStringMask(obThis* ctx, char* out, int32_t length, const char* mask, const char* text,
                                  int32_t null) {
  return with_mask(ctx, out, length, mask, kMaskString, [&](const SH_FORMAT* f, int size) {
    shformatString(out, size, f, null ? nullptr : text, kind_of(null || !text));
  });
}

// A time without a date is shown on 1900-01-01, and a time of day that is
// out of range (a date without a time carries the hour 255) as 00:00:00.
int32_t OBAPI FN_FormatDateTimeMask(obThis* ctx, char* out, int32_t length, const char* mask, const SH_TIME* value,
                                    int32_t null) {
  SH_TIME t{};
  const bool none = null || !value;
  if (!none) {
    t = *value;
    if (t.year == 0 && t.month == 0 && t.day == 0) t.day = 1;
    if (t.hour > 23 || t.minute >= 60 || t.second >= 60 || t.microsecond < 0 || t.microsecond > 999999)
      t.hour = t.minute = t.second = 0, t.microsecond = 0;
  }
  return with_mask(ctx, out, length, mask, kMaskDateTime, [&](const SH_FORMAT* f, int size) {
    shformatDateTime(out, size, f, none ? nullptr : &t, kind_of(none));
  });
}

OBEXPORT int32_t OBAPI FN_FormatData(obThis* ctx, const OT_DATA_NODE* v, char* out, int32_t length) {
  if (length <= 0) return 0;
  out[0] = '\0';
  const size_t size = (size_t)length;
  if (v->flags & OT_FLAG_NULL) {
    snprintf(out, size, "null");
    return 1;
  }
  switch (v->type) {
    case OT_INTEGER: snprintf(out, size, "%i", (int)(int16_t)v->value); return 1;
    case OT_LONG: snprintf(out, size, "%li", (long)(int32_t)v->value); return 1;
    case OT_UINT: snprintf(out, size, "%u", (unsigned)(uint16_t)v->value); return 1;
    case OT_ULONG: snprintf(out, size, "%lu", (unsigned long)v->value); return 1;
    case OT_CHARACTER: snprintf(out, size, "%c", (char)v->value); return 1;
    case OT_BOOLEAN: snprintf(out, size, "%s", v->value ? "true" : "false"); return 1;
    case OT_REAL:
    case OT_DOUBLE:
      FN_FormatDoubleMask(ctx, out, length, default_mask(v->type), ot_get_double_value(ctx, v), 0);
      return 1;
    case OT_DECIMAL:
      FN_FormatDecimalMask(ctx, out, length, default_mask(v->type), (const SH_DEC*)ot_get_valptr(ctx, v), 0);
      return 1;
    case OT_STRING: {
      const char* text = v->value ? (const char*)ot_get_valptr(ctx, v) : nullptr;
      snprintf(out, size, "%s", text ? text : "");
      return 1;
    }
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      FN_FormatDateTimeMask(ctx, out, length, default_mask(v->type), (const SH_TIME*)ot_get_valptr(ctx, v), 0);
      return 1;
    default:
      return 0;
  }
}
