// What the in-place edit's files share: the window styles of the
// children, the current column and its record, and the small helpers over
// the tab list.
#ifndef KV_EDIT_LOCAL_H
#define KV_EDIT_LOCAL_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "present/api/rzedit.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

namespace rzedit {

// Window styles of the children.
constexpr uint32_t kChildBase = 0x46000000u;  // child, clips siblings and children
constexpr uint32_t kCaseUpper = 0x8u, kCaseLower = 0x10u;

// The drop-down's show and hide modes.
constexpr int kDropShow = 64, kDropHide = 128;

// The style word a column edits with: 0 reads as an edit, or as an
// editable drop-down list when the table column has a code table.
uint32_t style_of(RZ_INSTANCE* in, const RZ_COLUMN_OBJ* column);
inline uint32_t kind_of(uint32_t style) { return style & RZ_STYLE_CODE_MASK; }
inline bool dropdown_kind(uint32_t style) {
  return kind_of(style) == RZ_STYLE_DDLB || kind_of(style) == RZ_STYLE_DDRZ;
}
// A drop-down kind whose list is always shown, or that uses it as border.
bool show_list(uint32_t style);
bool use_as_border(uint32_t style);
bool allow_edit(uint32_t style);

RZ_COLUMN_OBJ* column_obj(RZ_OBJECT* o);
// The tab-list entry and its column object (null outside the list).
RZ_COLUMN_OBJ* tab_column(const RZ_INSTANCE* in, int32_t index);
// The current column object, its row (0-based, -1 none) and its record.
RZ_COLUMN_OBJ* current_column(const RZ_INSTANCE* in);
int32_t current_row(const RZ_INSTANCE* in);
RZ_EDITCTL* current_record(RZ_INSTANCE* in);
// The absolute row of a column's cell: the row plus its row-in-detail.
int32_t absolute_row(const RZ_COLUMN_OBJ* column, int32_t row);

// A query-mode cell: in the sort row every cell, elsewhere a cell of a
// column whose criteria override its edit style.
bool query_cell(RZ_INSTANCE* in, const RZ_COLUMN_OBJ* column, int32_t row);
bool on_sort_row(const RZ_INSTANCE* in, int32_t row);

// Writes the window text with the setting-text flag set.
void set_window_text(RZ_INSTANCE* in, HWND window, const char* text);
// The current edit window's text, cut to size without splitting a
// double-byte character.
void window_text(HWND window, char* buffer, int size);

// Forgets the cached edit rectangle.
inline void forget_rect(RZ_INSTANCE* in) { SetRect(&in->edit_rect, -1, -1, -1, -1); }
// No current edit: index -1, no window, hidden, rectangle forgotten.
void clear_current(RZ_INSTANCE* in);
// The row count of the primary buffer.
int32_t row_count(const RZ_INSTANCE* in);

}  // namespace rzedit

#endif

namespace rzedit {
// The script object that stands for a column object.
void* script_object(RZ_INSTANCE* in, RZ_OBJECT* object);
// The query-mode window of a cell (criteria edit, or the sort static in the
// sort row), made when query mode starts; null outside a query-mode cell.
HWND query_window(RZ_INSTANCE* in, const RZ_COLUMN_OBJ* column, int32_t row);
// The drop-down window of the current edit (the sort list in the sort row).
HWND current_dropdown(RZ_INSTANCE* in);
}  // namespace rzedit

namespace rzedit {
// The column font's screen font and line height (at least 1).
struct FontInfo {
  HFONT font;
  int32_t line_height;
};
FontInfo column_font(RZ_INSTANCE* in, RZ_COLUMN_OBJ* column);
}  // namespace rzedit
