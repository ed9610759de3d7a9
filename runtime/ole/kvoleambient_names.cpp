// The extended control's names and their DISPIDs, and the host's colour
// values as colours.
#include "ole/api/kvoleambient.h"
#include "windows.h"

namespace {

constexpr int32_t kNone = -1;
enum { kNotFound = 0, kField = 1, kIgnored = 2 };

// The fields are the script object's: 0 window, 2 visible, 3 to 6 the
// position and size, 23 default, 24 cancel.
constexpr KVOLE_EXTENDED kExtended[] = {
    {"name", static_cast<DISPID>(0x80010000), kNone, VT_BSTR, kNotFound},
    {"visible", static_cast<DISPID>(0x80010007), 2, VT_BOOL, kField},
    {"parent", static_cast<DISPID>(0x80010008), kNone, VT_DISPATCH, kNotFound},
    {"cancel", static_cast<DISPID>(0x80010025), 24, VT_BOOL, kField},
    {"default", static_cast<DISPID>(0x80010026), 23, VT_BOOL, kField},
    {"x", static_cast<DISPID>(0x8001CC00), 3, VT_R4, kField},
    {"left", static_cast<DISPID>(0x8001CC00), 3, VT_R4, kField},
    {"y", static_cast<DISPID>(0x8001CC01), 4, VT_R4, kField},
    {"top", static_cast<DISPID>(0x8001CC01), 4, VT_R4, kField},
    {"width", static_cast<DISPID>(0x8001CC02), 5, VT_R4, kField},
    {"height", static_cast<DISPID>(0x8001CC03), 6, VT_R4, kField},
    {"hwnd", static_cast<DISPID>(0x8001CC04), 0, VT_I4, kIgnored},
};

// A 16-bit name against an ASCII one, without regard to case.
bool same_name(const OLECHAR* wide, const char* name) {
  for (;; ++wide, ++name) {
    OLECHAR a = *wide;
    char b = *name;
    if (a >= u'A' && a <= u'Z') a = static_cast<OLECHAR>(a - u'A' + u'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != static_cast<OLECHAR>(static_cast<unsigned char>(b))) return false;
    if (a == 0) return true;
  }
}

}  // namespace

uint32_t KvOleHostColor(uint32_t value) {
  constexpr int kBackground = 1, kWindowText = 8, kAppWorkspace = 12;
  if (value & 0x80000000u) return GetSysColor(kBackground);
  if (value & 0x02000000u) return GetSysColor(kWindowText);
  if (value & 0x10000000u) return GetSysColor(kAppWorkspace);
  if (value & 0x40000000u) return GetSysColor(COLOR_WINDOW);
  if (value & 0x04000000u) return GetSysColor(COLOR_BTNFACE);
  if (value & 0x08000000u) return GetSysColor(static_cast<int>(value & 0xFFFFu));
  return value & 0x00FFFFFFu;
}

HRESULT KvOleExtendedIds(LPOLESTR* names, UINT count, DISPID* ids) {
  if (ids == nullptr || (names == nullptr && count > 0)) return E_INVALIDARG;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    for (const KVOLE_EXTENDED& e : kExtended)
      if (names[i] != nullptr && same_name(names[i], e.name)) {
        ids[i] = e.id;
        break;
      }
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

const KVOLE_EXTENDED* KvOleExtendedEntry(DISPID id) {
  for (const KVOLE_EXTENDED& e : kExtended)
    if (e.id == id) return &e;
  return nullptr;
}
