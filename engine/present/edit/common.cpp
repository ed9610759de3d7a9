// The edit styles' option bits read by kind, the current column and its
// record, and the texts written into and read from the children.
#include <string.h>

#include "edit_local.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzinput.h"

namespace rzedit {

// An explicit style wins. Without one, a column with a code table counts as a drop-down list that
// allows typing, and any other column as a plain edit. No column gives 0.
uint32_t style_of(RZ_INSTANCE* in, const RZ_COLUMN_OBJ* column) {
  if (!column) return 0;
  if (column->edit_style) return column->edit_style;
  return rzColumnCodeTable(in, static_cast<int16_t>(column->column)) ? (RZ_DDLB_ALLOWEDIT | RZ_STYLE_DDLB)
                                                                      : RZ_STYLE_EDIT;
}

// The option bit is tested only under its own kind, so the same bit in another style is not
// mistaken for this option. The two functions below follow the same rule.
bool show_list(uint32_t style) {
  if (kind_of(style) == RZ_STYLE_DDLB) return (style & RZ_DDLB_SHOWLIST) != 0;
  if (kind_of(style) == RZ_STYLE_DDRZ) return (style & RZ_DDRZ_SHOWLIST) != 0;
  return false;
}

bool use_as_border(uint32_t style) {
  if (kind_of(style) == RZ_STYLE_DDLB) return (style & RZ_DDLB_USEASBORDER) != 0;
  if (kind_of(style) == RZ_STYLE_DDRZ) return (style & RZ_DDRZ_USEASBORDER) != 0;
  return false;
}

bool allow_edit(uint32_t style) {
  if (kind_of(style) == RZ_STYLE_DDLB) return (style & RZ_DDLB_ALLOWEDIT) != 0;
  if (kind_of(style) == RZ_STYLE_DDRZ) return (style & RZ_DDRZ_ALLOWEDIT) != 0;
  return false;
}

RZ_COLUMN_OBJ* column_obj(RZ_OBJECT* o) {
  return o && o->kind == RZ_OBJ_COLUMN ? reinterpret_cast<RZ_COLUMN_OBJ*>(o) : nullptr;
}

// A tab index counts from 0. One outside the order gives null, and so does an entry that is not a
// column, so callers need only the null test.
RZ_COLUMN_OBJ* tab_column(const RZ_INSTANCE* in, int32_t index) {
  const RZ_ROW_STORE* s = in->row_store;
  if (!s || !s->tabOrder || index < 0 || index >= s->tabOrderCount) return nullptr;
  return column_obj(s->tabOrder[index]);
}

RZ_COLUMN_OBJ* current_column(const RZ_INSTANCE* in) {
  return in->row_store ? tab_column(in, in->row_store->currentColumn) : nullptr;
}

int32_t current_row(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->currentRow : -1; }

int32_t row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

RZ_EDITCTL* current_record(RZ_INSTANCE* in) { return rzEditRecord(in, in->edit_current); }

// With several rows side by side in one detail, the column's own offset is added: row 6 and an
// offset of 2 give row 8.
int32_t absolute_row(const RZ_COLUMN_OBJ* column, int32_t row) {
  return column ? row + column->row_in_detail : row;
}

bool on_sort_row(const RZ_INSTANCE* in, int32_t row) {
  return (in->state1 & RZ_SF1_QUERY_MODE) && (in->state2 & RZ_SF2_QUERY_SORT) && row == 0;
}

// On the sort row every column is a query cell; on other rows only those whose criteria override
// the edit style are.
bool query_cell(RZ_INSTANCE* in, const RZ_COLUMN_OBJ* column, int32_t row) {
  if (!column || !(in->state1 & RZ_SF1_QUERY_MODE)) return false;
  return on_sort_row(in, row) || (column->column_flags & RZ_COLF_CRITERIA_OVERRIDE_EDIT);
}

void set_window_text(RZ_INSTANCE* in, HWND window, const char* text) {
  if (!window) return;
  // An edit control can notify its parent from inside SetWindowTextA, and the bit marks such a
  // change as the engine's own. The former state is put back afterwards, so a nested call does not
  // clear it for the outer one.
  const uint32_t had = in->state1 & RZ_SF1_EDIT_SETTING;
  in->state1 |= RZ_SF1_EDIT_SETTING;
  SetWindowTextA(window, text ? text : "");
  in->state1 = (in->state1 & ~RZ_SF1_EDIT_SETTING) | had;
}

void window_text(HWND window, char* buffer, int size) {
  buffer[0] = 0;
  if (!window || size < 2) return;
  GetWindowTextA(window, buffer, size);
  // A text cut at the buffer's end may stop after a lead byte.
  int n = 0;
  // The walk must start at the front, as a trail byte cannot be told from a single byte when read
  // alone. If the buffer holds a, b and a lead byte before the end, n is 2 there and the text
  // becomes "ab".
  while (buffer[n]) {
    if (IsDBCSLeadByte(static_cast<BYTE>(buffer[n]))) {
      if (!buffer[n + 1]) {
        buffer[n] = 0;
        break;
      }
      n += 2;
    } else {
      ++n;
    }
  }
}

// Only forgets the current edit: no window is destroyed and no record is freed here.
void clear_current(RZ_INSTANCE* in) {
  in->edit_current = -1;
  in->edit_window = nullptr;
  in->state1 |= RZ_SF1_EDIT_PLACEMENT;
  forget_rect(in);
}

}  // namespace rzedit

#include "core/api/rzwindow.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"

namespace rzedit {

void* script_object(RZ_INSTANCE* in, RZ_OBJECT* object) {
  return rzCreateObjectInstance(in, object, rzObjectColumn(object));
}

HWND query_window(RZ_INSTANCE* in, const RZ_COLUMN_OBJ* column, int32_t row) {
  if (!query_cell(in, column, row)) return nullptr;
  return on_sort_row(in, row) ? in->query_static : in->query_edit;
}

HWND current_dropdown(RZ_INSTANCE* in) {
  // The sort row's list is kept in the instance and not in an edit record, so it is tested first.
  // The null test keeps two missing windows from matching.
  if (in->edit_window && in->edit_window == in->query_static) return in->query_list;
  RZ_EDITCTL* r = current_record(in);
  return r && dropdown_kind(r->edit_style) ? r->dropdown : nullptr;
}

}  // namespace rzedit

extern "C" HWND rzEditCurrentDropdown(RZ_INSTANCE* in) { return rzedit::current_dropdown(in); }

extern "C" int32_t rzEditLineHeight(RZ_INSTANCE* in) {
  RZ_COLUMN_OBJ* column = rzedit::current_column(in);
  return column ? rzedit::column_font(in, column).line_height : 0;
}

#include "core/api/rzdrawing.h"

namespace rzedit {

FontInfo column_font(RZ_INSTANCE* in, RZ_COLUMN_OBJ* c) {
  // The fallback when the column has no font or none can be selected: a null font, with the
  // instance's character height, or 16 if that is not set.
  FontInfo info{nullptr, in->char_height > 0 ? in->char_height : 16};
  if (!c || !c->font) return info;
  HDC dc = GetDC(in->window);
  RZ_DRAW_CONTEXT context{};
  context.dc = context.screen_dc = dc;
  context.band = c->header.band;
  HFONT old = rzFontSelect(in, c->font, &context, 0);
  if (context.font) {
    info.font = context.font->screen;
    if (context.font->line_height > 0) info.line_height = context.font->line_height;
  }
  // The former font goes back before the DC is released, so the DC is not returned with the
  // column's font still selected.
  if (old) SelectObject(dc, old);
  ReleaseDC(in->window, dc);
  return info;
}

}  // namespace rzedit
