// The column painter: one table column's item in the cell of a row, in
// the column's edit style, display format and colours, its border before
// the text.
#include <string.h>

#include <vector>

#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "core/api/rzservices.h"
#include "kvstg.h"
#include "painters_local.h"
#include "present/api/rzgrid.h"
#include "present/api/rzlookup.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "shdec.h"
#include "shformat.h"

namespace {

bool is_number(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG || type == RZ_TYPE_ULONG;
}

// The value of the cell in the column's display format into the buffer,
// a null value as the format's null text; the colour of the format's
// section chosen (0 for none). Blobs show nothing.
uint32_t format_value(RZ_INSTANCE* in, RZ_COLUMN_OBJ* col, int32_t row, char* out, int size) {
  out[0] = 0;
  const int16_t c = static_cast<int16_t>(col->column);
  if (c < 1 || c >= in->row_store->cellCount) return 0;
  const auto* format = reinterpret_cast<const SH_FORMAT*>(rzEvalAttrFormat(in, col->format));
  int formatted = 0;
  return static_cast<uint32_t>(rzItemFormat(in, format, row, c, out, size, &formatted));
}

// The display text of a cell through its code table into out (size
// bytes and the terminator).
void looked_up_text(RZ_INSTANCE* in, RZ_OBJECT* o, int32_t row, char* out, int size) {
  std::vector<char> shown(static_cast<size_t>(rzTextScratchSize(in)));
  rzCodeTableDisplayText(in, shown.data(), row, o);
  strncpy(out, shown.data(), size);
  out[size] = 0;
}

// A criteria cell's item is its text whatever the column's type. In the
// query-sort row a choice in parentheses shows as a blank.
// UNFINISHED: the code table's display text of a criteria value comes with
// the code tables' lookups by text.
void criteria_text(RZ_INSTANCE* in, RZ_COLUMN_OBJ* col, int32_t row, char* out, int size) {
  out[0] = 0;
  RZ_ROW_STORE* s = in->row_store;
  const int16_t c = static_cast<int16_t>(col->column);
  if (c < 1 || c >= s->cellCount || s->storageMode != RZ_STORAGE_MEMORY) return;
  const char* item = reinterpret_cast<const char*>(static_cast<uintptr_t>(s->primaryRows[row][c]));
  if (!item) return;
  if ((in->state2 & RZ_SF2_QUERY_SORT) && row == 0 && item[0] == '(') item = " ";
  strncpy(out, item, size);
  out[size] = 0;
}

}  // namespace

extern "C" long rzItemFormat(RZ_INSTANCE* in, const SH_FORMAT* format, int32_t row, int16_t c, char* out,
                             int size, int* formatted) {
  out[0] = 0;
  *formatted = 0;
  RZ_ROW_STORE* s = in->row_store;
  const uint8_t type = s->column[c].type;
  if (type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE) return 0;
  void* value = s->primaryRows[row][c]
                    ? rzItemLoad(s, in->pool, in->sub, c, s->storageMode, s->primaryRows[row][c])
                    : nullptr;
  const int kind = value ? SHFMT_VALUE : SHFMT_NULL;
  long result = 0;
  *formatted = 1;
  if (type == RZ_TYPE_CHAR || type == RZ_TYPE_TIMESTAMP) {
    result = shformatString(out, size, format, value ? static_cast<const char*>(value) : "", kind);
  } else if (is_number(type)) {
    result = shformatDouble(out, size, format, value ? rzItemToNumber(value, type) : 0.0, kind);
  } else if (type == RZ_TYPE_DECIMAL) {
    SH_DEC zero{};
    result = shformatDecimal(out, size, format, value ? static_cast<const SH_DEC*>(value) : &zero, kind);
  } else if (type == RZ_TYPE_DATE || type == RZ_TYPE_DATETIME || type == RZ_TYPE_TIME) {
    SH_TIME none{};
    result = shformatDateTime(out, size, format, value ? static_cast<const SH_TIME*>(value) : &none, kind);
  } else {
    *formatted = 0;
  }
  if (value) rzItemRelease(s, in->pool, c, s->storageMode, value);
  return result;
}

extern "C" void rzPaintColumn(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  auto* col = reinterpret_cast<RZ_COLUMN_OBJ*>(o);
  RZ_ROW_STORE* s = in->row_store;
  const int32_t saved = in->eval_row;
  const int32_t across = in->rows_per_detail > 1 ? in->rows_per_detail : 1;
  const int32_t row = saved + (o->band == in->detail_band && across > 1 ? col->row_in_detail : 0);
  if (!s || row < 0 || row >= s->primaryCount) return;
  in->eval_row = row;
  const RECT r = rz_paint_object_rect(in, c, o, col->x, col->y, col->width, col->height, true);
  const bool query = (in->state1 & RZ_SF1_QUERY_MODE) != 0;
  const uint32_t style = query ? rzEditKindForCell(in, row, col->column, o) : col->edit_style;
  const uint32_t kind = style & RZ_STYLE_CODE_MASK;
  const int32_t border = rzEvalAttrLong(in, col->border);
  const bool as_border =
      (kind == RZ_STYLE_DDLB && (style & RZ_DDLB_USEASBORDER)) || (kind == RZ_STYLE_DDRZ && (style & RZ_DDRZ_USEASBORDER));
  if (!rz_paint_meets(in, c, r, as_border ? 2 : border)) {
    in->eval_row = saved;
    return;
  }
  rzFontSelect(in, col->font, c, 0);
  rzDrawBorder(in, c, o, &r, border, nullptr);
  // Check boxes, radio buttons and drop-down cells draw themselves.
  if (!query && (kind == RZ_STYLE_CHECKBOX || kind == RZ_STYLE_RADIOBUTTONS || kind == RZ_STYLE_DDLB ||
                 kind == RZ_STYLE_DDRZ)) {
    if (kind == RZ_STYLE_CHECKBOX)
      rzCheckboxPaint(in, c, row, o, &r);
    else if (kind == RZ_STYLE_RADIOBUTTONS)
      rzRadioPaint(in, c, row, o, &r);
    else
      rzDropdownCellPaint(in, c, row, o, &r);
    in->eval_row = saved;
    return;
  }
  UINT flags = DT_NOPREFIX;
  const bool auto_scroll = (kind == RZ_STYLE_EDIT && (style & RZ_EDIT_AUTOHSCROLL)) ||
                           (kind == RZ_STYLE_DDLB && (style & RZ_DDLB_AUTOHSCROLL)) ||
                           (kind == RZ_STYLE_DDRZ && (style & RZ_DDRZ_AUTOHSCROLL));
  if (!auto_scroll || (o->flags & RZ_OBJF_RIGHT_TO_LEFT)) flags |= DT_WORDBREAK;
  char* text = c->scratch;
  char local[512];
  int size = c->scratch ? static_cast<int>(c->scratch_size) - 1 : static_cast<int>(sizeof local) - 1;
  if (!text) text = local;
  uint32_t format_color = 0;
  if (query)
    criteria_text(in, col, row, text, size);
  else if (kind == RZ_STYLE_EDIT && (style & RZ_EDIT_CODETABLE))
    looked_up_text(in, o, row, text, size);
  else
    // UNFINISHED: an edit mask formats through the mask control once the
    // masked edit reaches the engine; its cells use the display format.
    format_color = format_value(in, col, row, text, size);
  const bool selected = rz_paint_selected_row(in, c);
  if (selected && across > 1) {
    rzTextColorSet(in, 0x08000000u | COLOR_HIGHLIGHTTEXT, c);
    SetBkMode(c->dc, OPAQUE);
    SetBkColor(c->dc, GetSysColor(COLOR_HIGHLIGHT));
    c->back_mode = 0;
    c->back_color = GetSysColor(COLOR_HIGHLIGHT);
    c->known |= RZ_PC_BACK_MODE | RZ_PC_BACK_COLOR;
  } else {
    rzTextBackSet(in, &col->background, c);
    rz_paint_text_color(in, c, col->color, selected, format_color);
  }
  rzGridSelectionColors(in, c, o);
  const UINT line = rz_paint_text_flags(in, c, r, rzEvalAttrLong(in, col->alignment));
  flags |= line;
  if (line & DT_SINGLELINE) flags &= ~static_cast<UINT>(DT_WORDBREAK);
  if (!(col->column_flags & RZ_COLF_BITMAPNAME))
    rz_paint_draw_text(in, c, text, r, flags, (o->flags & RZ_OBJF_HEIGHT_AUTOSIZE) != 0);
  // UNFINISHED: a column shown as a picture waits for the picture
  // services to reach the engine; its cell stays empty.
  in->eval_row = saved;
}
