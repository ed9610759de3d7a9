// Display formats: a mask compiled for a value type, and the reader of
// format attributes.
#include <string.h>

#include "attrs_local.h"
#include "core/api/rzattrs.h"
#include "kvcrt.h"
#include "kvstg.h"
#include "shformat.h"

namespace {

// Masks that follow the regional settings: a statement giving one stays
// dynamic.
bool follows_regional_settings(const char* text) {
  return !_stricmp(text, "[currency]") || !_stricmp(text, "[shortdate]") || !_stricmp(text, "[longdate]");
}

// The value types whose masks are number masks, and date-time masks; the
// others' are text masks.
bool is_number_type(uint8_t t) { return t == 2 || (t >= 10 && t <= 13); }
bool is_date_type(uint8_t t) { return t >= 3 && t <= 5; }

}  // namespace

extern "C" char* rzFormatMaskCompile(RZ_INSTANCE* in, const char* mask, uint8_t value_type) {
  // UNFINISHED: a missing or unreadable mask gives a copy of the
  // instance's default format for the type (none for text) instead of
  // none, once the callers that test for none (the display-format reader)
  // are moved to that answer.
  if (!mask) return nullptr;
  SH_FORMAT format[SH_FORMAT_SIZE] = {};
  const int error = is_number_type(value_type) ? shformatCmplNumericMask(format, mask, SH_FORMAT_SIZE)
                    : is_date_type(value_type)   ? shformatCmplDateTimeMask(format, mask, SH_FORMAT_SIZE)
                                                 : shformatCmplStringMask(format, mask, SH_FORMAT_SIZE);
  if (error != SHFMT_OK) return nullptr;
  size_t size = strlen(reinterpret_cast<const char*>(format)) + 1;
  char* copy = static_cast<char*>(kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub));
  if (copy) memcpy(copy, format, size);
  return copy;
}

extern "C" char* rzEvalAttrFormatText(RZ_INSTANCE* in, RZ_STATEMENT* s) {
  if (!s || s->kind != RZX_STMT_FORMAT) return nullptr;
  return rz_attr_text_or_constant(in, s, reinterpret_cast<const RZ_STMT_FORMAT_T*>(s)->constant);
}

extern "C" char* rzEvalAttrFormat(RZ_INSTANCE* in, RZ_STATEMENT* s) {
  if (!s || s->kind != RZX_STMT_FORMAT) return nullptr;
  RZ_STMT_FORMAT_T* f = reinterpret_cast<RZ_STMT_FORMAT_T*>(s);
  // A constant text mask, once compiled, is the same for every row (number
  // and date masks are compiled each time: they take the regional settings
  // as they stand); a change of its value type marks it dynamic so that it
  // is compiled again.
  if (!s->tree && !f->dynamic && f->resolved && !is_number_type(f->value_type) &&
      !is_date_type(f->value_type)) return f->resolved;
  if (f->resolved) {
    kvstg_fee(in->pool, f->resolved);
    f->resolved = nullptr;
  }
  char* text = rz_attr_text_or_constant(in, s, f->constant);
  if (!s->tree) f->dynamic = 0;
  if (text) {
    f->resolved = rzFormatMaskCompile(in, text, f->value_type);
    if (follows_regional_settings(text)) f->dynamic = 1;
    kvstg_fee(in->pool, text);
  }
  return f->resolved;
}
