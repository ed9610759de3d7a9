// SYLK: an ID and a B record with the announced size, a C record per cell,
// and E. A text's CR and LF become blanks and its ';' is doubled, so that a
// value can never end its record or start another (which could carry a
// formula).
#include <stdio.h>

#include "savecommon.h"

using namespace ossave;

namespace {

// "C;Y<row>;X1;K" at the first column of a row, "C;X<column>;K" after it.
std::string cell_head(const OS_SAVE_CONTEXT* ctx, long row) {
  char buf[48];
  if (ctx->current_column == 0)
    snprintf(buf, sizeof buf, "C;Y%ld;X%d;K", row, 1);
  else
    snprintf(buf, sizeof buf, "C;X%d;K", static_cast<int>(ctx->current_column + 1));
  return buf;
}

}  // namespace

OS_SAVE_CONTEXT* KVAPI osSaveSylkBegin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, LONG rows,
                                       LONG columns, DWORD flags) {
  return begin_with(pool, sub, file, rows, columns, flags, [rows, columns](const OS_SAVE_CONTEXT*) {
    char head[64];
    snprintf(head, sizeof head, "ID;PKV\r\nB;Y%ld;X%d\r\n", static_cast<long>(rows), static_cast<int>(columns));
    return std::string(head);
  });
}

int KVAPI osSaveSylkColumn(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind) {
  if (ctx->flags & OS_SAVE_HEADERS) {
    if (!put(ctx, cell_head(ctx, 1) + record_text(name ? name : "", false, true) + "\r\n")) return 0;
  }
  if (column_done(ctx, name, width, kind) && (ctx->flags & OS_SAVE_HEADERS)) ++ctx->rows_written;
  return 1;
}

int KVAPI osSaveSylkItem(OS_SAVE_CONTEXT* ctx, const void* value) {
  std::string cell = cell_head(ctx, ctx->rows_written + 1);
  int kind = current(ctx).kind;
  switch (kind) {
    case OS_SAVE_TEXT:
      cell += record_text(value ? static_cast<const char*>(value) : "", true, true);
      break;
    case OS_SAVE_NUMBER: {
      static const double zero = 0;
      cell += render(ctx, kind, value ? value : &zero);
      break;
    }
    case OS_SAVE_DECIMAL:
      cell += value ? render(ctx, kind, value) : std::string("0.0");
      break;
    default:
      cell += record_text(render(ctx, kind, value).c_str(), false, true);
      break;
  }
  cell += "\r\n";
  if (!put(ctx, cell)) return 0;
  item_done(ctx);
  return 1;
}

int KVAPI osSaveSylkEnd(OS_SAVE_CONTEXT* ctx) { return end_with(ctx, "E\r\n"); }
