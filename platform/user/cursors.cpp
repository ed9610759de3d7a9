// The cursors of the system: one shared handle for each IDC_* id, which
// LoadCursorA hands out to every caller and the system classes take.
// UNFINISHED: cursors of an application's own resources (RT_GROUP_CURSOR)
// are not loaded; LoadCursorA answers NULL for them.
#include "errhandlingapi.h"
#include "icon_record.h"
#include "winerror.h"
#include "wm_state.h"

namespace {

// The records behind the shared handles; a handle is its record's address
// (the record comes first). They carry no images: nothing draws them.
struct SystemCursor {
  IconRecord record;
  WORD id;
};

constexpr SystemCursor cursor(WORD id) { return {{FALSE, 32, 32, 0, 0, nullptr, nullptr, TRUE}, id}; }

const SystemCursor kCursors[] = {
    cursor(32512), cursor(32513), cursor(32514), cursor(32515), cursor(32516),  // arrow, I-beam, wait, cross, up arrow
    cursor(32640), cursor(32641), cursor(32642), cursor(32643),                 // size, icon, the sizing arrows
    cursor(32644), cursor(32645), cursor(32646),                                //   ... size all
    cursor(32648), cursor(32649), cursor(32650), cursor(32651),                 // no, hand, app starting, help
};

}  // namespace

HCURSOR wm_system_cursor(LPCSTR id) {
  if (!IS_INTRESOURCE(id)) return nullptr;
  for (const SystemCursor& c : kCursors)
    if (c.id == (WORD)(ULONG_PTR)id) return (HCURSOR)&c.record;
  return nullptr;
}

const IconRecord* wm_system_cursor_record(HCURSOR h) {
  for (const SystemCursor& c : kCursors)
    if (h == (HCURSOR)&c.record) return &c.record;
  return nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  HCURSOR shared = hInstance ? nullptr : wm_system_cursor(lpCursorName);
  if (!shared) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return shared;
}
