// String of a value, with its default display format or a format text:
// numbers, decimals, texts, booleans, blobs and date-time values. The
// format "address" takes a number as the address of a text.
#include <string.h>
#include <strings.h>

#include <functional>
#include <optional>
#include <string>

#include "kvstg.h"
#include "core/api/otvalue.h"
#include "sfaddress.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "shdec.h"

using namespace sf;

namespace {

// Room for a formatted number or date-time.
constexpr int32_t kFormattedSize = 512;

const char* or_default(const char* mask, const char* fallback) { return mask && *mask ? mask : fallback; }

// The text at the address that a number names: "" for a number that is no
// address, and in a protected session, where no external function can have
// returned one.
std::string address_text(obThis* ctx, double v) {
  if (ctx->protected_session) return "";
  if (!(v >= 1 && v <= 4294967295.0) || v != (double)(uint64_t)v) return "";
  const uint64_t address = (uint64_t)v;
  if (address > UINTPTR_MAX) return "";
  return readable_text_at((uintptr_t)address);
}

std::string formatted(const std::function<void(char*)>& format) {
  std::string out(kFormattedSize, '\0');
  format(&out[0]);
  return out.c_str();
}

// A text value with a non-empty format, in a buffer of the format's and the
// text's lengths and 9 bytes more, the size kept in 16 bits.
std::string formatted_text(obThis* ctx, const char* text, bool null, const char* mask) {
  if (!mask || !*mask) return text ? text : "";
  const uint16_t size = (uint16_t)(strlen(mask) + (text ? strlen(text) : 0) + 9);
  std::string out((size_t)size + 1, '\0');
  FN_FormatStringMask(ctx, &out[0], size, mask, text, null);
  return out.c_str();
}

std::string bytes_to_zero(const uint8_t* body) {
  uint32_t n = 0;
  memcpy(&n, body, sizeof n);
  const char* bytes = (const char*)body + sizeof n;
  const void* zero = memchr(bytes, 0, n);
  return std::string(bytes, zero ? (size_t)((const char*)zero - bytes) : n);
}

// The text of x; none for a null result. The item's data is freed.
std::optional<std::string> text_of(obThis* ctx, OT_DATA_NODE* x, bool null, const char* mask) {
  switch (x->type) {
    case OT_INTEGER:
    case OT_LONG:
    case OT_REAL:
    case OT_DOUBLE:
    case OT_UINT:
    case OT_ULONG: {
      double v = 0;
      if (null)
        ot_free_val_ptr(ctx, x);
      else
        v = ot_convert_to_double(ctx, x);
      if (mask && strcasecmp(mask, "address") == 0) return address_text(ctx, v);
      return formatted([&](char* out) {
        FN_FormatDoubleMask(ctx, out, kFormattedSize, or_default(mask, "[GENERAL]"), v, null);
      });
    }
    case OT_DECIMAL: {
      SH_DEC* d = null ? nullptr : ot_convert_to_dec(ctx, x);
      if (null) ot_free_val_ptr(ctx, x);
      SH_DEC zero;
      ConvLongToDecimal(&zero, 0);
      std::string out = formatted([&](char* o) {
        FN_FormatDecimalMask(ctx, o, kFormattedSize, or_default(mask, "[GENERAL]"), d ? d : &zero, null);
      });
      kvstg_fee(ctx->pool, d);
      return out;
    }
    case OT_STRING: {
      const char* text = null ? nullptr : (const char*)ot_get_valptr(ctx, x);
      std::string out = formatted_text(ctx, text, null, mask);
      ot_free_val_ptr(ctx, x);
      return out;
    }
    case OT_BOOLEAN: {
      const char* text = null ? nullptr : x->value ? "true" : "false";
      return formatted_text(ctx, text, null, mask);
    }
    case OT_BLOB: {
      const uint8_t* body = null ? nullptr : (const uint8_t*)ot_get_valptr(ctx, x);
      std::optional<std::string> out;
      if (body) out = bytes_to_zero(body);
      ot_free_val_ptr(ctx, x);
      return out;
    }
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME: {
      const char* fallback = x->type == OT_DATE ? "[SHORTDATE]" : x->type == OT_TIME ? "[TIME]" : "[SHORTDATE] [TIME]";
      const SH_TIME* t = null ? nullptr : (const SH_TIME*)ot_get_valptr(ctx, x);
      std::string out = formatted([&](char* o) {
        FN_FormatDateTimeMask(ctx, o, kFormattedSize, or_default(mask, fallback), t, null || !t);
      });
      ot_free_val_ptr(ctx, x);
      return out;
    }
    default:
      ot_free_val_ptr(ctx, x);
      return std::string();
  }
}

}  // namespace

// Without a format a null value gives null; with one, the format's
// section for null values. A null format gives null.
SF_HANDLER(fnString) {
  OT_DATA_NODE* x = ot_get_next_evaled_arg(ctx);
  std::optional<TextArg> format;
  if (argc >= 2) format.emplace(ctx);
  const bool null = is_null_item(x);
  if ((format && format->null()) || (null && !format) || !x) {
    if (x) ot_free_val_ptr(ctx, x);
    return_string(ctx, nullptr, 0, true);
    return 1;
  }
  const std::optional<std::string> text = text_of(ctx, x, null, format ? format->text() : nullptr);
  if (text)
    return_string(ctx, text->data(), (int)text->size());
  else
    return_string(ctx, nullptr, 0, true);
  return 1;
}
