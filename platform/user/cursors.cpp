// The cursors and icons of the system: one shared handle for each IDC_* and
// IDI_* id, which LoadCursorA and LoadIconA hand out to every caller and the
// system classes take; LoadCursorA loads a module's own cursors too.
#include "errhandlingapi.h"
#include "winerror.h"
#include "wm_icons.h"
#include "wm_state.h"

namespace {

// The records behind the shared handles; a handle is its record's address
// (the record comes first). They carry no pictures: the headless screen
// shows no cursor.
struct SystemImage {
  IconRecord record;
  WORD id;
};

constexpr SystemImage image(BOOL icon, WORD id) { return {{icon, 32, 32, 0, 0, nullptr, nullptr, TRUE}, id}; }
constexpr SystemImage cursor(WORD id) { return image(FALSE, id); }
constexpr SystemImage icon(WORD id) { return image(TRUE, id); }

const SystemImage kImages[] = {
    cursor(32512), cursor(32513), cursor(32514), cursor(32515), cursor(32516),  // arrow, I-beam, wait, cross, up arrow
    cursor(32640), cursor(32641), cursor(32642), cursor(32643),                 // size, icon, the sizing arrows
    cursor(32644), cursor(32645), cursor(32646),                                //   ... size all
    cursor(32648), cursor(32649), cursor(32650), cursor(32651),                 // no, hand, app starting, help
    icon(32512),   icon(32513),   icon(32514),   icon(32515), icon(32516), icon(32517),  // application ... logo
};

HICON system_image(LPCSTR id, BOOL icon) {
  if (!IS_INTRESOURCE(id)) return nullptr;
  for (const SystemImage& c : kImages)
    if (c.id == (WORD)(ULONG_PTR)id && c.record.icon == icon) return (HICON)&c.record;
  return nullptr;
}

}  // namespace

HCURSOR wm_system_cursor(LPCSTR id) { return system_image(id, FALSE); }

HICON wm_system_icon(LPCSTR id) { return system_image(id, TRUE); }

const IconRecord* wm_system_cursor_record(HCURSOR h) {
  for (const SystemImage& c : kImages)
    if (h == (HCURSOR)&c.record) return &c.record;
  return nullptr;
}

WORD wm_system_cursor_id(HCURSOR h) {
  for (const SystemImage& c : kImages)
    if (h == (HCURSOR)&c.record && !c.record.icon) return c.id;
  return 0;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  if (hInstance) return (HCURSOR)LoadImageA(hInstance, lpCursorName, IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
  HCURSOR shared = wm_system_cursor(lpCursorName);
  if (!shared) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return shared;
}
