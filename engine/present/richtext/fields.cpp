// The input fields the library shows: the column and computed-field
// objects of the rich-text definition, walked through their next links,
// described for the current evaluation row.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzexpr.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rzstatement.h"
#include "core/api/rzunits.h"
#include "kvstg.h"
#include "richtext_local.h"
#include "present/api/rzpaint.h"
#include "rows/api/rzrowstore.h"

namespace {

// Answers field questions from two sources: an object list walked from the first object the caller
// passes, and the column table of the instance's row store. Callbacks that take a window resolve
// it to its instance first, and answer null or 0, or leave the output record untouched, when there
// is none. rzrte_column and rzrte_compute fill their records through the same helpers for flags,
// width and format. rzrte_expr_compute moves the instance's evaluation row and leaves it there, so
// the order of calls matters to whatever is evaluated next.
RZ_COLUMN_OBJ* as_column(RZ_OBJECT* o) {
  return o && o->kind == RZ_OBJ_COLUMN ? reinterpret_cast<RZ_COLUMN_OBJ*>(o) : nullptr;
}

// The tab sequence alone decides this, and the three callbacks that report input ability all ask
// here, so their answers agree.
bool takes_input(const RZ_COLUMN_OBJ* c) { return c->tab_sequence != RZ_TAB_NONE; }

// A width attribute in pixels: a rich-text field's width has no unit kind
// of its own and is in the object's units.
int16_t width_pixels(RZ_INSTANCE* in, RZ_STATEMENT* width) {
  if (!width) return 0;
  const int32_t value = rzEvalAttrLong(in, width);
  // Only a plain integer constant without a unit is converted. A constant that carries a unit, or
  // any other expression, is taken as pixels already.
  const bool unitless = width->kind == RZX_STMT_INT && reinterpret_cast<RZ_STMT_INT_T*>(width)->unit_kind == RZ_UNIT_NONE;
  return static_cast<int16_t>(unitless ? rzUnitsToPixelsX(in, value) : value);
}

// A pool copy of the object's compiled display format, or null.
char* format_copy(RZ_INSTANCE* in, RZ_STATEMENT* format) {
  const char* compiled = format ? rzEvalAttrFormat(in, format) : nullptr;
  if (!compiled) return nullptr;
  // The size is asked of the pool, not measured as a string, which relies on the compiled format
  // being a block of in->pool.
  const DWORD size = kvstg_sz(in->pool, compiled);
  char* copy = static_cast<char*>(kvstg_alc(in->pool, size, in->sub));
  if (copy) memcpy(copy, compiled, size);
  return copy;
}

// The flags both records share.
uint16_t common_flags(RZ_INSTANCE* in, RZ_OBJECT* o, RZ_STATEMENT* alignment, bool line_remove, bool multiline) {
  uint16_t flags = 0;
  // An object without a visible expression counts as visible; the expression is evaluated only
  // when there is one.
  if (!o->visible || rzEvalAttrBool(in, o->visible)) flags |= RZRTE_F_VISIBLE;
  if (alignment && rzEvalAttrLong(in, alignment) != 0) flags |= RZRTE_F_ALIGNED;
  if (line_remove) flags |= RZRTE_F_LINEREMOVE;
  if (multiline) flags |= RZRTE_F_MULTILINE;
  // The flag is the inverse of the object's own: a width is fixed unless autosize is set.
  if (!(o->flags & RZ_OBJF_WIDTH_AUTOSIZE)) flags |= RZRTE_F_FIXEDWIDTH;
  return flags;
}

RZ_COLUMN* table_column(RZ_INSTANCE* in, int32_t column) {
  RZ_ROW_STORE* s = in ? in->row_store : nullptr;
  // Columns count from 1 and cellCount is an exclusive bound: with cellCount 4, columns 1 to 3 are
  // found, while 0 and 4 give null.
  return s && column >= 1 && column < s->cellCount ? &s->column[column] : nullptr;
}

}  // namespace

namespace rzrte {

// The first match wins, even when a later object shows the same column.
RZ_OBJECT* field_for_column(RZ_OBJECT* first, int32_t column) {
  for (RZ_OBJECT* o = first; o; o = o->next) {
    const RZ_COLUMN_OBJ* c = as_column(o);
    if (c && c->column == column) return o;
  }
  return nullptr;
}

}  // namespace rzrte

extern "C" {

RZ_OBJECT* KVAPI rzrte_next_column(RZ_OBJECT* column_object) { return column_object ? column_object->next : nullptr; }

RZ_OBJECT* KVAPI rzrte_next_compute(RZ_OBJECT* compute) { return compute ? compute->next : nullptr; }

int32_t KVAPI rzrte_check_gobcol_update(RZ_OBJECT* column_object) {
  const RZ_COLUMN_OBJ* c = as_column(column_object);
  return c && takes_input(c) ? 1 : 0;
}

const char* KVAPI rzrte_column_name(RZ_OBJECT* first, int32_t column) {
  RZ_OBJECT* o = rzrte::field_for_column(first, column);
  return o ? o->name : nullptr;
}

int32_t KVAPI rzrte_column_updateable(RZ_OBJECT* first, int32_t column) {
  // The search goes on past a matching object that takes no input. If column 3 is shown first by
  // an object without a tab sequence and then by one with it, the answer is 1, though
  // field_for_column would return the first.
  for (RZ_OBJECT* o = first; o; o = o->next) {
    const RZ_COLUMN_OBJ* c = as_column(o);
    if (c && c->column == column && takes_input(c)) return 1;
  }
  return 0;
}

int32_t KVAPI rzrte_check_tblcol_compute(HWND window, int32_t column) {
  const RZ_COLUMN* c = table_column(rzrte::instance(window), column);
  return c && c->compute.text ? 1 : 0;
}

const char* KVAPI rzrte_get_initial_value(HWND window, int32_t column) {
  const RZ_COLUMN* c = table_column(rzrte::instance(window), column);
  return c ? c->initial : nullptr;
}

void KVAPI rzrte_column(HWND window, RZ_OBJECT* column_object, RZRTE_FIELD* out) {
  RZ_INSTANCE* in = rzrte::instance(window);
  RZ_COLUMN_OBJ* c = as_column(column_object);
  if (!in || !c || !out) return;
  out->name = c->header.name;
  out->flags = common_flags(in, &c->header, c->alignment, c->column_flags & RZ_COLF_LINEREMOVE,
                            c->column_flags & RZ_COLF_MULTILINE);
  if (takes_input(c)) out->flags |= RZRTE_F_INPUT;
  out->width = width_pixels(in, c->width);
  out->object = column_object;
  // The record's format is written only when a copy was made, so without one the caller's earlier
  // value stays. The copy is handed over and not freed here.
  if (char* format = format_copy(in, c->format)) out->format = format;
}

void KVAPI rzrte_compute(HWND window, RZ_OBJECT* compute, RZRTE_COMPUTE* out) {
  RZ_INSTANCE* in = rzrte::instance(window);
  if (!in || !compute || compute->kind != RZ_OBJ_COMPUTE || !out) return;
  auto* c = reinterpret_cast<RZ_COMPUTE_OBJ*>(compute);
  out->name = compute->name;
  // This is the expression's own source text, not a copy.
  out->expression = c->expression ? c->expression->source : nullptr;
  out->flags = common_flags(in, compute, c->alignment, c->line_remove != 0, c->multiline != 0);
  out->width = width_pixels(in, c->width);
  out->object = compute;
  if (char* format = format_copy(in, c->format)) out->format = format;
}

char* KVAPI rzrte_expr_compute(HWND window, RZ_OBJECT* compute, int32_t row) {
  RZ_INSTANCE* in = rzrte::instance(window);
  if (!in) return nullptr;
  // The library counts rows from 1 and the engine from 0, so row 1 is evaluated as row 0.
  in->eval_row = row - 1;
  int32_t length = 0;
  return rzComputeDisplayText(in, compute, &length);
}

char* KVAPI rzrte_format_column(HWND window, const char* format, int32_t column, int32_t row, int32_t* result) {
  RZ_INSTANCE* in = rzrte::instance(window);
  RZ_ROW_STORE* s = in ? in->row_store : nullptr;
  // The row bound is inclusive and the column bound exclusive: primaryCount 5 and cellCount 4
  // admit rows 1 to 5 and columns 1 to 3.
  if (!s || column < 1 || column >= s->cellCount || row < 1 || row > s->primaryCount) return nullptr;
  const int size = s->largestItem + 1;
  char* out = static_cast<char*>(kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub));
  if (!out) return nullptr;
  int formatted = 0;
  const long answer = rzItemFormat(in, reinterpret_cast<const SH_FORMAT*>(format), row - 1,
                                   static_cast<int16_t>(column), out, size, &formatted);
  // When nothing was formatted, the result is the caller's format pointer narrowed to 32 bits
  // instead of rzItemFormat's answer; the buffer is returned in both cases.
  if (result) *result = formatted ? static_cast<int32_t>(answer) : static_cast<int32_t>(reinterpret_cast<uintptr_t>(format));
  return out;
}

}  // extern "C"
