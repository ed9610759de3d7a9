// Spreadsheet files written as plain records: an Excel BIFF2 worksheet and a
// Lotus worksheet. Null values leave their cells out; with headers the names
// are row 0 and the data starts at row 1.
#include "savesheet.h"

namespace ossave {

// Builds the binary records of two worksheet formats, one record per header name or value, and
// hands each to put. The item functions use cell_of to sort a value into a number or a text, then
// wrap it in the record layout of their format. The cell's place comes from rows_written and
// current_column in the shared context, which column_done and item_done keep, so the calls must
// run begin, the columns, the items row by row, end.
Cell cell_of(const OS_SAVE_CONTEXT* ctx, int kind, const void* value, int render_room) {
  switch (kind) {
    case OS_SAVE_TEXT: return {false, 0, static_cast<const char*>(value)};
    case OS_SAVE_NUMBER: return {true, *static_cast<const double*>(value), {}};
    case OS_SAVE_DECIMAL: {
      double d = 0;
      // The decimal becomes a double here, so digits beyond a double's precision are rounded.
      ConvDecToDouble(&d, static_cast<const SH_DEC*>(value));
      return {true, d, {}};
    }
    default: {
      std::string text = render(ctx, kind, value);
      // This limits rendered values; a plain text leaves cell_of whole and is cut by the label
      // builder instead.
      if (text.size() > static_cast<size_t>(render_room)) text.resize(cut(text.c_str(), text.size(), render_room));
      return {false, 0, text};
    }
  }
}

}  // namespace ossave

using namespace ossave;

namespace {

// BIFF2 cells: three attribute bytes after row and column.
std::string biff2_label(uint32_t row, uint32_t col, const char* s, size_t max) {
  // The length is stored in one byte ahead of the text, so max must stay at or below 255.
  size_t n = cut(s, strlen(s), max);
  return record(0x0004, Body().u16(row).u16(col).u8(0).u8(0).u8(0).u8(static_cast<uint32_t>(n)).text(s, n));
}

// Column comes before row here, the reverse of biff2_label, and the text ends with a zero byte
// instead of having a count.
std::string wk_label(uint32_t row, uint32_t col, const char* s) {
  size_t n = cut(s, strlen(s), 239);
  return record(0x000F, Body().u8(0x71).u16(col).u16(row).u8('\'').text(s, n).u8(0));
}

}  // namespace

OS_SAVE_CONTEXT* KVAPI osSaveExcelBegin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, LONG rows,
                                        LONG columns, DWORD flags) {
  // Both sizes go into 16-bit fields, where 65536 would not fit; the refusal comes before
  // begin_with is called.
  if (rows > 65535 || columns > 65535) return nullptr;
  return begin_with(pool, sub, file, rows, columns, flags, [rows, columns](const OS_SAVE_CONTEXT*) {
    return record(0x0009, Body().u16(0x0002).u16(0x0010)) +
           record(0x0000, Body().u16(0).u16(static_cast<uint32_t>(rows)).u16(0).u16(static_cast<uint32_t>(columns)));
  });
}

int KVAPI osSaveExcelColumn(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind) {
  if ((ctx->flags & OS_SAVE_HEADERS) &&
      !put(ctx, biff2_label(static_cast<uint32_t>(ctx->rows_written), static_cast<uint32_t>(ctx->current_column),
                            name ? name : "", kHeaderRoom)))
    return 0;
  // column_done stands on the left of && because it has to run without headers too.
  if (column_done(ctx, name, width > 255 ? 255 : width, kind) && (ctx->flags & OS_SAVE_HEADERS)) ctx->rows_written = 1;
  return 1;
}

int KVAPI osSaveExcelItem(OS_SAVE_CONTEXT* ctx, const void* value) {
  if (value) {
    Cell c = cell_of(ctx, current(ctx).kind, value);
    uint32_t row = static_cast<uint32_t>(ctx->rows_written), col = static_cast<uint32_t>(ctx->current_column);
    std::string rec = c.number ? record(0x0003, Body().u16(row).u16(col).u8(0).u8(0).u8(0).f64(c.value))
                               : biff2_label(row, col, c.text.c_str(), 255);
    if (!put(ctx, rec)) return 0;
  }
  // Runs for a null as well, so that in the row 1, null, 3 the last value still lands in column 2.
  item_done(ctx);
  return 1;
}

int KVAPI osSaveExcelEnd(OS_SAVE_CONTEXT* ctx) { return end_with(ctx, record(0x000A, Body())); }

OS_SAVE_CONTEXT* KVAPI osSaveWkBegin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, LONG rows, LONG columns,
                                     DWORD flags) {
  return begin_with(pool, sub, file, rows, columns, flags, [rows, columns](const OS_SAVE_CONTEXT*) {
    return record(0x0000, Body().u16(0x0406)) +
           record(0x0006, Body().u16(0).u16(0).u16(static_cast<uint32_t>(columns)).u16(static_cast<uint32_t>(rows)));
  });
}

int KVAPI osSaveWkColumn(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind) {
  if ((ctx->flags & OS_SAVE_HEADERS) && !put(ctx, wk_label(0, static_cast<uint32_t>(ctx->current_column), name ? name : "")))
    return 0;
  // A text of width 0 gets 239, a number of width 0 keeps 0, and a width of 300 becomes 239.
  DWORD w = (kind == OS_SAVE_TEXT && width == 0) || width > 239 ? 239 : width;
  if (column_done(ctx, name, w, kind) && (ctx->flags & OS_SAVE_HEADERS)) ctx->rows_written = 1;
  return 1;
}

int KVAPI osSaveWkItem(OS_SAVE_CONTEXT* ctx, const void* value) {
  if (value) {
    Cell c = cell_of(ctx, current(ctx).kind, value, 99);
    uint32_t row = static_cast<uint32_t>(ctx->rows_written), col = static_cast<uint32_t>(ctx->current_column);
    std::string rec =
        c.number ? record(0x000E, Body().u8(0x71).u16(col).u16(row).f64(c.value)) : wk_label(row, col, c.text.c_str());
    // A failed write returns before item_done, so the position does not move.
    if (!put(ctx, rec)) return 0;
  }
  item_done(ctx);
  return 1;
}

int KVAPI osSaveWkEnd(OS_SAVE_CONTEXT* ctx) { return end_with(ctx, record(0x0001, Body())); }
