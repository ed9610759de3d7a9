// Values as text: STRING of numbers, dates, times and texts with or without
// a display format (compiled for each call and freed after it), and any
// expression in the instance's default display formats.
#include <string.h>

#include "core/api/rzattrs.h"
#include "eval_local.h"
#include "kvstg.h"
#include "shformat.h"

namespace {

// The STRING functions pass kFormattedRoom - 1 as the room and formatted() adds the closing byte
// back, so the allocation is 512 bytes for 511 of output.
constexpr int kFormattedRoom = 512;
constexpr int kDefaultRoom = 255;

// The values index the instance's default_formats, so their order must stay that of the array.
enum DefaultFormat { kNumberFormat = 0, kDateTimeFormat = 1, kDateFormat = 2, kTimeFormat = 3 };

// Tells the formatter whether to use the mask's null section or its value sections.
int null_kind(bool is_null) { return is_null ? SHFMT_NULL : SHFMT_VALUE; }

RZ_COUNTED_TEXT* text_of(const RZ_EVAL_CONTEXT* context, const char* chars) {
  return rzCountedTextNew(context->instance, chars, static_cast<uint32_t>(strlen(chars)));
}

// The format operand compiled for the value kind, or the mask when there is
// no operand; false when the operand's text is null or the mask does not
// compile.
bool compiled_format(const void* node, const RZ_EVAL_CONTEXT* context, uint8_t kind, const char* mask,
                     char** format) {
  RZ_INSTANCE* instance = context->instance;
  *format = nullptr;
  // A missing operand and a null one differ: the first falls back to the mask, the second leaves
  // *format null and gives false.
  if (!rzOperand(node, 1)) {
    *format = rzFormatMaskCompile(instance, mask, kind);
  } else if (RZ_COUNTED_TEXT* text = rzEvalString(rzOperand(node, 1), context)) {
    *format = rzFormatMaskCompile(instance, text->text, kind);
    rzCountedTextRelease(instance, text);
  }
  // On false there is no format for the caller to free.
  return *format != nullptr;
}

// Formats into a buffer of room + 1 bytes; the fresh text of what came out.
template <typename Formatter>
RZ_COUNTED_TEXT* formatted(const RZ_EVAL_CONTEXT* context, char* format, int room, Formatter format_into) {
  // Takes over the compiled format: it is freed here on both paths, also when the buffer can't be
  // allocated and the answer is null. Callers must not use or free it afterwards.
  RZ_INSTANCE* instance = context->instance;
  RZ_COUNTED_TEXT* out = nullptr;
  if (char* buffer = static_cast<char*>(kvstg_alc(instance->pool, static_cast<DWORD>(room + 1), instance->sub))) {
    // A formatter that writes nothing then yields the empty text.
    buffer[0] = 0;
    format_into(buffer, room, reinterpret_cast<const SH_FORMAT*>(format));
    out = text_of(context, buffer);
    kvstg_fee(instance->pool, buffer);
  }
  kvstg_fee(instance->pool, format);
  return out;
}

// Midnight counts as no time of day, just as a missing time does: 18:05:00 gives true, 00:00:00
// gives false.
bool has_time_of_day(const SH_TIME& t) {
  return t.hour != SH_NO_TIME && (t.hour || t.minute || t.second || t.microsecond);
}

const SH_FORMAT* default_format(const RZ_EVAL_CONTEXT* context, DefaultFormat which) {
  return reinterpret_cast<const SH_FORMAT*>(context->instance->default_formats[which]);
}

// A value in one of the instance's default formats (null without one).
template <typename Formatter>
RZ_COUNTED_TEXT* in_default_format(const RZ_EVAL_CONTEXT* context, DefaultFormat which, Formatter format_into) {
  // The default format belongs to the instance and is used for many calls, so unlike in
  // formatted() it is not freed here.
  const SH_FORMAT* format = default_format(context, which);
  if (!format) return nullptr;
  char buffer[kDefaultRoom + 1] = {};
  format_into(buffer, kDefaultRoom, format);
  return text_of(context, buffer);
}

}  // namespace

RZ_COUNTED_TEXT* rzEvalStringNumber(const void* node, const RZ_EVAL_CONTEXT* context) {
  const double value = rzEvalNumber(rzOperand(node, 0), context);
  const bool is_null = value == RZ_NULL_NUMBER;
  // A null number is null only without a format operand; with one it goes on to the formatter, so
  // that "0;-0;0;'none'" can show "none".
  if (is_null && !rzOperand(node, 1)) return nullptr;
  char* format;
  if (!compiled_format(node, context, 2, "[GENERAL]", &format)) return nullptr;
  return formatted(context, format, kFormattedRoom - 1, [&](char* out, int room, const SH_FORMAT* f) {
    shformatDouble(out, room, f, value, null_kind(is_null));
  });
}

RZ_COUNTED_TEXT* rzEvalStringDate(const void* node, const RZ_EVAL_CONTEXT* context) {
  SH_TIME value;
  rzEvalDateTime(&value, rzOperand(node, 0), context);
  char* format;
  // The mask depends on the value, so the value is evaluated first: 2003-04-01 18:05 shows as
  // "4/1/03 18:05:00", the same day at midnight as "4/1/03".
  const char* mask = has_time_of_day(value) ? "[shortdate] [time]" : "[GENERAL]";
  if (!compiled_format(node, context, 3, mask, &format)) return nullptr;
  // The format is already compiled and formatted() won't run to free it, so this exit frees it
  // itself.
  if (value.year == SH_NO_DATE) return kvstg_fee(context->instance->pool, format), nullptr;
  return formatted(context, format, kFormattedRoom - 1, [&](char* out, int room, const SH_FORMAT* f) {
    shformatDateTime(out, room, f, &value, SHFMT_VALUE);
  });
}

RZ_COUNTED_TEXT* rzEvalStringTime(const void* node, const RZ_EVAL_CONTEXT* context) {
  SH_TIME value;
  rzEvalDateTime(&value, rzOperand(node, 0), context);
  char* format;
  if (!compiled_format(node, context, 5, "[time]", &format)) return nullptr;
  // A time value is null by its hour, not its year; the compiled format is freed here for the same
  // reason as in rzEvalStringDate.
  if (value.hour == SH_NO_TIME) return kvstg_fee(context->instance->pool, format), nullptr;
  return formatted(context, format, kFormattedRoom - 1, [&](char* out, int room, const SH_FORMAT* f) {
    shformatDateTime(out, room, f, &value, SHFMT_VALUE);
  });
}

RZ_COUNTED_TEXT* rzEvalStringText(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_COUNTED_TEXT* text = rzEvalString(rzOperand(node, 0), context);
  // Without a format operand the evaluated text itself is the answer, null included, and its
  // release passes to the caller.
  if (!rzOperand(node, 1)) return text;
  RZ_COUNTED_TEXT* mask = rzEvalString(rzOperand(node, 1), context);
  char* format = mask ? rzFormatMaskCompile(context->instance, mask->text, 1) : nullptr;
  RZ_COUNTED_TEXT* out = nullptr;
  if (format) {
    // The room is the larger of twice the text's length and the mask's length, with 200 standing
    // in for a null text. "abc" through "@@-@@" gets max(6, 5) = 6, and "ab-c " uses 5 of it.
    const int text_room = text ? 2 * static_cast<int>(strlen(text->text)) : 200;
    const int mask_room = static_cast<int>(strlen(mask->text));
    const char* chars = text ? text->text : nullptr;
    out = formatted(context, format, text_room > mask_room ? text_room : mask_room,
                    [&](char* buffer, int room, const SH_FORMAT* f) {
                      shformatString(buffer, room, f, chars, null_kind(!chars));
                    });
  }
  // Released only now because chars points into text while the formatter runs.
  rzCountedTextRelease(context->instance, mask);
  rzCountedTextRelease(context->instance, text);
  return out;
}

RZ_COUNTED_TEXT* rzEvalAsText(const void* node, const RZ_EVAL_CONTEXT* context) {
  switch (rzEvalResultKind(node, context)) {
    case 0:
      return rzEvalString(node, context);
    case 1: {
      const double value = rzEvalNumber(node, context);
      if (value == RZ_NULL_NUMBER) return nullptr;
      return in_default_format(context, kNumberFormat, [&](char* out, int room, const SH_FORMAT* f) {
        shformatDouble(out, room, f, value, SHFMT_VALUE);
      });
    }
    case 3:
      // Only a result above zero reads "true"; zero and negative results both read "false".
      return text_of(context, rzEvalBool(node, context) > 0 ? "true" : "false");
    case 5: {
      SH_TIME value;
      rzEvalDateTime(&value, node, context);
      if (value.hour == SH_NO_TIME) return nullptr;
      return in_default_format(context, kTimeFormat, [&](char* out, int room, const SH_FORMAT* f) {
        shformatDateTime(out, room, f, &value, SHFMT_VALUE);
      });
    }
    case 6: {
      SH_TIME value;
      rzEvalDateTime(&value, node, context);
      if (value.year == SH_NO_DATE) return nullptr;
      // Here midnight does count as a time: hour 0 is not SH_NO_TIME, so it takes the date-time
      // format. This differs from has_time_of_day, which STRING uses.
      const DefaultFormat which = value.hour != SH_NO_TIME ? kDateTimeFormat : kDateFormat;
      return in_default_format(context, which, [&](char* out, int room, const SH_FORMAT* f) {
        shformatDateTime(out, room, f, &value, SHFMT_VALUE);
      });
    }
  }
  // Reached for result kinds without a case above.
  return nullptr;
}
