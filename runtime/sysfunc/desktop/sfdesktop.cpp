// The clipboard's text, the state of a key and the mouse pointer. The
// clipboard and the key state stay open to protected sessions: the
// clipboard is the process's own, and a key's state is only this thread's.
#include <string.h>

#include <atomic>
#include <string>

#include "globalmem.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "winctl.h"
#include "winuser.h"

namespace {

// The system enumeration `pointer`, and its values.
constexpr uint16_t kPointerClass = 0x4046;
enum Pointer { kArrow = 0, kCross, kBeam, kSizeNesw, kSizeNs, kSizeNwse, kSizeWe, kUpArrow, kHourglass, kIcon, kSize };

// The pointer SetPointer last set, one for the process.
std::atomic<uint32_t> g_pointer{kArrow};

LPCSTR cursor_of(int32_t pointer) {
  switch (pointer) {
    case kCross: return IDC_CROSS;
    case kBeam: return IDC_IBEAM;
    case kSizeNesw: return IDC_SIZENESW;
    case kSizeNs: return IDC_SIZENS;
    case kSizeNwse: return IDC_SIZENWSE;
    case kSizeWe: return IDC_SIZEWE;
    case kUpArrow: return IDC_UPARROW;
    case kHourglass: return IDC_WAIT;
    case kSize: return IDC_SIZEALL;
    default: return IDC_ARROW;  // arrow!, icon! and any other value
  }
}

}  // namespace

SF_HANDLER(fnClipboardSys) {
  bool replace = false, null = false;
  std::string text;
  if (argc >= 1) {
    sf::TextArg t(ctx);
    replace = !t.null();
    null = t.null();
    text = t.text();
  }
  if (!OpenClipboard(nullptr)) {
    sf::return_string(ctx, "", -1, null);
    return 1;
  }
  std::string before;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = (const char*)GlobalLock(data)) before = p;
    GlobalUnlock(data);
  }
  if (replace) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (char* p = block ? (char*)GlobalLock(block) : nullptr) {
      memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      EmptyClipboard();
      if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    }
  }
  CloseClipboard();
  sf::return_string(ctx, before.c_str(), -1, null);
  return 1;
}

SF_HANDLER(fnKeyDown) {
  OT_DATA_NODE* key = ot_get_next_evaled_arg(ctx);
  const bool null = sf::is_null_item(key);
  const int vk = null ? 0 : (int)(key->value & 0xFFFF);
  if (key) ot_free_val_ptr(ctx, key);
  sf::return_bool(ctx, !null && (GetKeyState(vk) & 0x8000) != 0, null);
  return 1;
}

SF_HANDLER(fnSetPointer) {
  int32_t null = 0;
  const int32_t pointer = ot_get_simple_intarg(ctx, &null);
  if (null) {
    sf::return_enum(ctx, kPointerClass, 0, true);
    return 1;
  }
  SetCursor(LoadCursorA(nullptr, cursor_of(pointer)));
  sf::return_enum(ctx, kPointerClass, g_pointer.exchange((uint32_t)pointer));
  return 1;
}
