// A point of the control's client area as a point inside a named object as
// the object lies in one row.
#include <string.h>

#include "core/api/rzgeometry.h"
#include "core/api/rzinstance.h"
#include "core/api/rzlayoutops.h"
#include "core/api/rzunits.h"
#include "fjstr.h"
#include "rows/api/rzrowstore.h"
#include "shhash.h"

namespace {

// Object names are looked up by at most this many bytes, lower-cased.
constexpr int kNameMax = 49;

RZ_OBJECT* find_named(RZ_INSTANCE* in, const char* name) {
  if (!in->name_hash) return nullptr;
  char key[kNameMax + 1];
  // A double-byte character is never cut in two.
  int bytes = fmbsnbcnt(name, fmbsnccnt(name, kNameMax));
  memcpy(key, name, bytes);
  key[bytes] = 0;
  fjstrlwr(key);
  return static_cast<RZ_OBJECT*>(shhash_search(in->name_hash, key));
}

}  // namespace

extern "C" KVEXPORT int16_t KVAPI rzClientToObject(HWND window, const char* name, POINT* point, int32_t row) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !point || !name) return -5;
  int32_t rows = in->row_store ? in->row_store->primaryCount : 0;
  if (row < 1) row = 1;
  if (row > rows) row = rows;
  RZ_OBJECT* object = find_named(in, name);
  if (!object) return -6;
  // The rectangle is the object's in that row.
  int32_t saved = in->eval_row;
  in->eval_row = row - 1;
  RECT rect;
  rzObjectRect(in, object, &rect, 0);
  in->eval_row = saved;
  int pane = in->split_position != 0 && point->x >= in->split_position ? 1 : 0;
  point->x -= rzToClientX(in, pane, rect.left, 1);
  point->y -= rzToClientY(in, object->band, rect.top, 1);
  return 0;
}
