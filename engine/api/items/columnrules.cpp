// A column's display format and validation rule from outside: their source
// texts, and replacing them with a text compiled anew; a text that does not
// compile leaves the old one in place.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzexpr.h"
#include "core/api/rzobjects.h"
#include "core/api/rzparser.h"
#include "core/api/rzstatement.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "kvrzrte.h"

namespace {

constexpr int16_t kDoesNotCompile = -7;

// The table column of the number, or null.
RZ_COLUMN* table_column(RZ_INSTANCE* in, int16_t column) {
  RZ_ROW_STORE* s = in->row_store;
  return s && column >= 1 && column < s->cellCount ? &s->column[column] : nullptr;
}

// The column object showing the column, or null.
RZ_COLUMN_OBJ* display_object(RZ_INSTANCE* in, int16_t column) {
  RZ_COLUMN* c = table_column(in, column);
  return c && c->displayObject && c->displayObject->kind == RZ_OBJ_COLUMN
             ? reinterpret_cast<RZ_COLUMN_OBJ*>(c->displayObject)
             : nullptr;
}

const char* source_of(const RZ_STATEMENT* s) { return s && s->source ? s->source : ""; }

// Freed unless another object shares it (a default format).
void release(RZ_INSTANCE* in, RZ_STATEMENT* s) {
  if (!s) return;
  if (s->kind == RZX_STMT_FORMAT && reinterpret_cast<RZ_STMT_FORMAT_T*>(s)->shared) return;
  rzExprFree(in, s);
}

// The source text the rule's reader gives for the column: -2 when there
// is none to read, -5 when refused.
using RuleSource = int32_t (*)(RZ_INSTANCE* in, int16_t column, const char** text);

int32_t format_source(RZ_INSTANCE* in, int16_t column, const char** text) {
  const RZ_COLUMN_OBJ* o = display_object(in, column);
  if (!o) return kBadColumn;
  *text = source_of(o->format);
  return 0;
}

int32_t validation_source(RZ_INSTANCE* in, int16_t column, const char** text) {
  const RZ_COLUMN* c = table_column(in, column);
  if (!c) return kBadColumn;
  *text = source_of(c->validation.statement);
  return 0;
}

int32_t rule_text(HWND window, int16_t column, RuleSource read, const char** text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  return read(in, column, text);
}

int16_t rule_copy(HWND window, int16_t column, char* buffer, int16_t size, RuleSource read) {
  if (!buffer || size <= 0) return kNoInstance;
  const char* text = nullptr;
  const int32_t answer = rule_text(window, column, read, &text);
  if (answer == 0) items_copy_padded(buffer, size, text);
  return static_cast<int16_t>(answer);
}

int32_t rule_length(HWND window, int16_t column, RuleSource read) {
  const char* text = nullptr;
  const int32_t answer = rule_text(window, column, read, &text);
  return answer == 0 ? static_cast<int32_t>(strlen(text)) : answer;
}

}  // namespace

extern "C" int16_t KVAPI rzGetColumnFormat(HWND window, int16_t column, char* buffer, int16_t size) {
  return rule_copy(window, column, buffer, size, format_source);
}

extern "C" int32_t KVAPI rzGetColumnFormatLength(HWND window, int16_t column) {
  return rule_length(window, column, format_source);
}

extern "C" int16_t KVAPI rzGetColumnValidation(HWND window, int16_t column, char* buffer, int16_t size) {
  return rule_copy(window, column, buffer, size, validation_source);
}

extern "C" int32_t KVAPI rzGetColumnValidationLength(HWND window, int16_t column) {
  return rule_length(window, column, validation_source);
}

// The object's registrations are made again for the new format's
// references. The rich-text control shows its fields itself: it is asked
// to show them again instead of the repaint.
extern "C" int16_t KVAPI rzSetColumnFormat(HWND window, int16_t column, const char* text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !text) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  RZ_COLUMN_OBJ* o = display_object(in, column);
  if (!o) return kBadColumn;
  RZ_STATEMENT* format = rzParseExpr(in, text, RZX_STMT_FORMAT);
  if (!format) return kDoesNotCompile;
  reinterpret_cast<RZ_STMT_FORMAT_T*>(format)->value_type = in->row_store->column[column].type;
  release(in, o->format);
  o->format = format;
  rzObjectUnregisterExprs(in, &o->header);
  rzObjectRegisterExprs(in, &o->header);
  if (in->presentation_style == RZ_STYLE_RICHTEXT) {
    SendMessageA(window, RZRTE_MSG_REDISPLAY, 0, 0);
  } else if (in->window && !(in->state1 & RZ_SF1_REDRAW_OFF)) {
    rzInvalidateObject(in, &o->header, -1, 1);
    UpdateWindow(in->window);
  }
  return 0;
}

// An empty text removes the rule.
extern "C" int16_t KVAPI rzSetColumnValidation(HWND window, int16_t column, const char* text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !text || (in->state2 & RZ_SF2_NESTED)) return kNoInstance;
  RZ_COLUMN* c = table_column(in, column);
  if (in->presentation_style == RZ_STYLE_CROSSTAB || !c) return kBadColumn;
  RZ_STATEMENT* rule = nullptr;
  if (*text && !(rule = rzParseExpr(in, text, RZX_STMT_BOOL))) return kDoesNotCompile;
  release(in, c->validation.statement);
  c->validation.statement = rule;
  return 0;
}
