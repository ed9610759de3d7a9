// Runtime errors across the application server: the text of the user
// exception a component's script error becomes, that text taken apart on
// the client, and the names under which the ORB's statuses are reported.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/api/obthis.h"
#include "core/api/rterror.h"
#include "kvstg.h"
#include "ost_userexc.h"

namespace {

const char* field_or_blank(const char* text) { return text && *text ? text : " "; }

// The decimal number at the start of the text: digits up to the first
// character that is not one, after an optional sign.
long leading_number(const char* text) {
  long value = 0;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  for (; *text >= '0' && *text <= '9'; text++) {
    value = value * 10 + (*text - '0');
    if (value > 0x7FFFFFFFL / 10) break;
  }
  return negative ? -value : value;
}

}  // namespace

const char* ost_status_name(int32_t status) {
  switch (status) {
    case 0:
      return "DUMMY_ENTRY";
    case 1:
      return "CORBA_USER_EXCEPTION";
#define OST_SYSEXC(number, name) \
  case number:                   \
    return "CORBA_" #name;
#include "ostsysexc.def"
#undef OST_SYSEXC
    default:
      return "CORBA_UNKNOWN";
  }
}

char* ost_user_exception_text(const RT_ERROR_STRUCT* record) {
  std::string text;
  char number[16];
  text += field_or_blank(record->text);
  text += ';';
  snprintf(number, sizeof number, "%d", static_cast<int16_t>(record->id));
  text += number;
  text += ';';
  snprintf(number, sizeof number, "%u", static_cast<unsigned>(record->line));
  text += number;
  text += ';';
  text += field_or_blank(record->group);
  text += ';';
  text += field_or_blank(record->class_name);
  text += ';';
  text += field_or_blank(record->routine);
  text += ';';
  return strdup(text.c_str());
}

void ost_split_user_exception_text(const char* text, OstUserExceptionFields* out) {
  *out = OstUserExceptionFields{};
  if (!text) return;
  // Runs of separators count as one, and the text may end with or lack
  // the last one; fields missing at the end stay empty.
  const char* p = text;
  for (int field = 0; field < OST_USER_EXCEPTION_FIELDS; field++) {
    while (*p == ';') p++;
    if (!*p) break;
    const char* end = strchr(p, ';');
    const size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
    out->field[field].assign(p, length);
    p += length;
  }
  out->number = static_cast<int16_t>(leading_number(out->field[1].c_str()));
  out->line = static_cast<uint16_t>(leading_number(out->field[2].c_str()));
}

RT_ERROR_STRUCT* ost_error_from_user_exception(obThis* ctx, const char* text) {
  OstUserExceptionFields fields;
  ost_split_user_exception_text(text, &fields);
  KVSTG_POOL* pool = ctx->pool;
  auto* record = static_cast<RT_ERROR_STRUCT*>(kvstg_alc(pool, sizeof(RT_ERROR_STRUCT), nullptr));
  if (!record) return nullptr;
  record->context = ctx;
  record->id = static_cast<uint16_t>(fields.number);
  record->line = fields.line;
  record->text = kvstg_strdup(pool, fields.field[0].c_str(), nullptr);
  record->group = kvstg_strdup(pool, fields.field[3].c_str(), nullptr);
  record->class_name = kvstg_strdup(pool, fields.field[4].c_str(), nullptr);
  record->routine = kvstg_strdup(pool, fields.field[5].c_str(), nullptr);
  return record;
}

bool ost_is_runtime_error_exception(const char* identifier) {
  if (!identifier) return false;
  // Compared without case; double-byte characters are left as they are.
  std::string lower;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(identifier); *p; p++) {
    if (*p >= 0x81 && p[1] && ((*p <= 0x9F) || (*p >= 0xE0 && *p <= 0xFC))) {
      lower += static_cast<char>(*p++);
      lower += static_cast<char>(*p);
      continue;
    }
    lower += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
  }
  return lower.find("kvuserexception") != std::string::npos;
}

RT_ERROR_STRUCT* ost_error_from_reply(obThis* ctx, OstStream* stream, const OST_CLIENT_TABLE* table) {
  const int32_t status = stream->status;
  if (!status) return nullptr;
  // The body stands at the exception's identifier.
  stream->status = 0;
  char* identifier = nullptr;
  uint32_t length = 0;
  stream->ops->read_string(stream, &identifier, &length);
  RT_ERROR_STRUCT* record = nullptr;
  if (status == 1 && !stream->status && ost_is_runtime_error_exception(identifier)) {
    char* text = nullptr;
    stream->ops->read_string(stream, &text, &length);
    record = ost_error_from_user_exception(ctx, stream->status ? "" : text);
    if (text) table->OstMemory__free(text, 1);
  } else if (status == 1) {
    record = _rt_build_error_struct(ctx, OST_ERROR_USER_EXCEPTION, identifier && !stream->status ? identifier : "");
  } else {
    record = _rt_build_error_struct(ctx, OST_ERROR_SYSTEM_EXCEPTION, ost_status_name(status));
  }
  if (identifier) table->OstMemory__free(identifier, 1);
  return record;
}
