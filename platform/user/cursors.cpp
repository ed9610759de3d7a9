// The cursors of the system: one shared handle for each IDC_* id, which
// LoadCursorA hands out to every caller and the system classes take.
// UNFINISHED: cursors of an application's own resources (RT_GROUP_CURSOR)
// are not loaded; LoadCursorA answers NULL for them.
#include "errhandlingapi.h"
#include "winerror.h"
#include "wm_state.h"

namespace {

// The records behind the shared handles; a handle is its record's address.
struct SystemCursor {
  WORD id;
};

const SystemCursor kCursors[] = {
    {32512}, {32513}, {32514}, {32515}, {32516},  // arrow, I-beam, wait, cross, up arrow
    {32640}, {32641}, {32642}, {32643}, {32644}, {32645}, {32646},  // size, icon, the sizing arrows, size all
    {32648}, {32649}, {32650}, {32651},  // no, hand, app starting, help
};

}  // namespace

HCURSOR wm_system_cursor(LPCSTR id) {
  if (!IS_INTRESOURCE(id)) return nullptr;
  for (const SystemCursor& c : kCursors)
    if (c.id == (WORD)(ULONG_PTR)id) return (HCURSOR)&c;
  return nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  HCURSOR shared = hInstance ? nullptr : wm_system_cursor(lpCursorName);
  if (!shared) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return shared;
}
