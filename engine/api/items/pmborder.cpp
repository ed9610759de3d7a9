// A column's border style read and set through the control's messages:
// the constant of its display object's border expression.
#include <stdio.h>

#include "core/api/rzattrs.h"
#include "core/api/rzexpr.h"
#include "core/api/rzobjects.h"
#include "core/api/rzparser.h"
#include "items_local.h"

namespace {

constexpr int32_t kBadExpression = -7;
constexpr int32_t kLastStyle = 6;

// The column's display object, when it is a column object.
RZ_COLUMN_OBJ* display_of(const RZ_INSTANCE* in, int32_t column) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || column < 1 || column >= store->cellCount) return nullptr;
  RZ_OBJECT* o = store->column[column].displayObject;
  return o && o->kind == RZ_OBJ_COLUMN ? reinterpret_cast<RZ_COLUMN_OBJ*>(o) : nullptr;
}

}  // namespace

extern "C" int16_t rzGetColumnBorderStyle(HWND window, int32_t column) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  RZ_COLUMN_OBJ* c = display_of(in, column);
  if (!c) return kBadColumn;
  return static_cast<int16_t>(c->border ? rzEvalAttrLong(in, c->border) : 0);
}

extern "C" int16_t rzSetColumnBorderStyle(HWND window, int32_t style, int32_t column) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || style < 0 || style > kLastStyle) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  RZ_COLUMN_OBJ* c = display_of(in, column);
  if (!c) return kBadColumn;
  char text[4];
  snprintf(text, sizeof text, "%d", static_cast<int>(style));
  RZ_STATEMENT* made = rzParseExpr(in, text, RZX_STMT_INT);
  if (!made) return kBadExpression;
  // Drawn away with the old border, then with the new one.
  rzInvalidateObject(in, &c->header, -1, 1);
  if (c->border) rzExprFree(in, c->border);
  c->border = made;
  rzInvalidateObject(in, &c->header, -1, 1);
  if (in->window) UpdateWindow(in->window);
  return 0;
}

extern "C" LRESULT rzPmGetBorderStyle(RZ_INSTANCE*, HWND window, WPARAM column, LPARAM) {
  return rzGetColumnBorderStyle(window, static_cast<int32_t>(column));
}

extern "C" LRESULT rzPmSetBorderStyle(RZ_INSTANCE*, HWND window, WPARAM column, LPARAM style) {
  return rzSetColumnBorderStyle(window, static_cast<int32_t>(style), static_cast<int32_t>(column));
}
