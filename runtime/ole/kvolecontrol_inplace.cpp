// The container's part in an object's in-place work: the window context it
// is given, the container's menus merged with the object's, the new layout
// an object asks for, the control information of an ActiveX control, and
// coordinates between HIMETRIC and the container.
#include <string.h>

#include <ole2.h>
#include <olectl.h>

#include "kvcrt.h"

#include "foundation/api/rtentry.h"

#include "ole/api/kvolecontrol.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvolehimetric.h"
#include "ole/kvolecontrol_local.h"

// Answers an embedded object's in-place requests by combining what the host's site reports with
// what the object's interfaces return. The menu functions share the state in self->menus:
// KVOLECONTROL_InsertMenus creates and fills it, KVOLECONTROL_SetMenu shows or takes down the
// merged menu, KVOLECONTROL_RemoveMenus empties it and KVOLECONTROL_FreeMenus gives it back.
// Taking the menu down belongs before removing the entries, because the MDI path of
// KVOLECONTROL_SetMenu still reads them. The layout, control information, coordinate and property
// frame functions do not touch this state.
struct KvOleMenuState {
  int32_t count;
  KvOleContainerMenu* entries;
  HMENU window_menu;
  HWND object_window;
};

namespace {

// Group 0 fills width[0] and the container group width[2]; the window group fills width[4] in an
// MDI frame and otherwise joins width[2].
constexpr uint32_t kGroupWindow = 2, kGroupContainer = 4;
constexpr UINT kPropertyFrameCaption = 8010;

// Creates the state on first use and returns null when the pool has no memory. The zeroing
// matters, since free_entries reads the entries pointer before anything else has set it.
KvOleMenuState* menu_state(KVOLECONTROL* self) {
  if (!self->menus) {
    self->menus = static_cast<KvOleMenuState*>(kvstg_alc(self->pool, sizeof(KvOleMenuState), self->sub));
    if (self->menus) memset(self->menus, 0, sizeof *self->menus);
  }
  return self->menus;
}

// Frees the array but not the popup menus it names, which stay the host's. With the count at 0,
// later loops over the entries do nothing.
void free_entries(KVOLECONTROL* self, KvOleMenuState* state) {
  if (state->entries) kvstg_fee(self->pool, state->entries);
  state->entries = nullptr;
  state->count = 0;
}

// The host's menus into the state; none on failure.
void read_container_menus(KVOLECONTROL* self, KvOleMenuState* state) {
  // The old list goes first, so each early return below leaves an empty list and not a stale one.
  free_entries(self, state);
  if (!self->site) return;
  int32_t count = 0, refused = 0;
  if (FAILED(self->site->lpVtbl->CountContainerMenus(self->site, &count, &refused)) || refused || count < 1) return;
  auto* entries = static_cast<KvOleContainerMenu*>(
      kvstg_alc(self->pool, static_cast<DWORD>(sizeof(KvOleContainerMenu) * static_cast<uint32_t>(count)), self->sub));
  if (!entries) return;
  memset(entries, 0, sizeof(KvOleContainerMenu) * static_cast<size_t>(count));
  if (FAILED(self->site->lpVtbl->GetContainerMenus(self->site, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(entries)),
                                                   &refused)) ||
      refused) {
    // The array joins the state only once it is filled, so on failure it has to be freed here.
    kvstg_fee(self->pool, entries);
    return;
  }
  state->entries = entries;
  state->count = count;
}

// With MF_POPUP the item argument is the submenu's handle, not a command id. The position moves on
// with each call, so successive entries line up from left to right.
bool insert_menu(HMENU shared, int32_t* at, const KvOleContainerMenu& entry) {
  return InsertMenuA(shared, static_cast<UINT>((*at)++), entry.flags | MF_BYPOSITION | MF_POPUP,
                     reinterpret_cast<UINT_PTR>(entry.menu), entry.title) != 0;
}

}  // namespace

// Frees the entries before the state that holds their only pointer. It leaves the frame's menu,
// saved_menu and menus_merged as they are.
void KVOLECONTROL_FreeMenus(KVOLECONTROL* self) {
  if (!self->menus) return;
  free_entries(self, self->menus);
  kvstg_fee(self->pool, self->menus);
  self->menus = nullptr;
}

HRESULT KVOLECONTROL_GetWindowContext(KVOLECONTROL* self, IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                      RECT* position, RECT* clip, LPOLEINPLACEFRAMEINFO info) {
  if (!frame || !document || !position || !clip || !info) return E_INVALIDARG;
  *frame = nullptr;
  *document = nullptr;
  *position = RECT{};
  *clip = RECT{};
  // The rectangles come before the interfaces, so a failure returns null pointers and no reference
  // that someone would have to release.
  if (KVOLECONTROL_ObjectRects(self, position, clip) < 0) return E_FAIL;
  *frame = reinterpret_cast<IOleInPlaceFrame*>(&self->frame);
  // The caller receives a counted reference to the frame and another to the document window, and
  // must release both.
  KVOLECONTROL_AddRefSite(&self->frame);
  *document = reinterpret_cast<IOleInPlaceUIWindow*>(&self->ui_window);
  KVOLECONTROL_AddRefSite(&self->ui_window);
  int32_t mdi = 0;
  KVOLECONTROL_SiteIsMDIFrame(self, &mdi);
  HWND frame_window = nullptr;
  KVOLECONTROL_SiteGetFrameWindow(self, &frame_window);
  HACCEL table = nullptr;
  int32_t count = 0;
  // A host without an accelerator table is no error: the object is told of a null table with 0
  // entries.
  if (KVOLECONTROL_SiteGetAcceleratorTable(self, &table, &count) != 0) table = nullptr, count = 0;
  info->cb = sizeof(OLEINPLACEFRAMEINFO);
  info->fMDIApp = mdi ? TRUE : FALSE;
  info->hwndFrame = frame_window;
  info->haccel = table;
  info->cAccelEntries = table ? static_cast<UINT>(count) : 0;
  return S_OK;
}

// Puts the host's popups into the shared menu and counts them per group. Entries of groups 0, 4, 4
// and 2 give widths 1, 2 and 1 at indexes 0, 2 and 4 in an MDI frame, but 1, 3 and 0 otherwise. An
// empty host list still succeeds, with all three at 0.
HRESULT KVOLECONTROL_InsertMenus(KVOLECONTROL* self, HMENU shared, LPOLEMENUGROUPWIDTHS widths) {
  KvOleMenuState* state = menu_state(self);
  if (!state || !shared || !widths) return E_FAIL;
  int32_t mdi = 0;
  KVOLECONTROL_SiteIsMDIFrame(self, &mdi);
  read_container_menus(self, state);
  // The odd indexes are the object's own groups and are not touched.
  widths->width[0] = widths->width[2] = widths->width[4] = 0;
  state->window_menu = nullptr;
  int32_t at = 0;
  for (int32_t i = 0; i < state->count; ++i) {
    if (state->entries[i].group != 0) continue;
    if (insert_menu(shared, &at, state->entries[i])) widths->width[0] = 1;
    // Only the first entry of group 0 is considered, whether or not its insertion worked.
    break;
  }
  for (int32_t i = 0; i < state->count; ++i)
    if (state->entries[i].group == kGroupContainer && insert_menu(shared, &at, state->entries[i])) ++widths->width[2];
  // The window group is inserted last, so without MDI it directly follows the container group
  // whose width it is counted in.
  for (int32_t i = 0; i < state->count; ++i) {
    if (state->entries[i].group != kGroupWindow) continue;
    if (insert_menu(shared, &at, state->entries[i])) {
      state->window_menu = state->entries[i].menu;
      ++widths->width[mdi ? 4 : 2];
    }
    break;
  }
  return S_OK;
}

// A shared menu or a descriptor means install; both null means restore the frame's own menu.
// Restoring when nothing is installed succeeds without touching the frame.
HRESULT KVOLECONTROL_SetMenu(KVOLECONTROL* self, HMENU shared, HOLEMENU descriptor, HWND object_window) {
  KvOleMenuState* state = self->menus;
  const bool installing = shared || descriptor;
  if (!installing && !self->menus_merged) return S_OK;
  HWND frame = nullptr;
  KVOLECONTROL_SiteGetFrameWindow(self, &frame);
  int32_t mdi = 0;
  KVOLECONTROL_SiteIsMDIFrame(self, &mdi);
  HWND client = nullptr;
  if (mdi) {
    for (HWND child = frame ? GetWindow(frame, GW_CHILD) : nullptr; child && !client;
         child = GetWindow(child, GW_HWNDNEXT)) {
      char name[32] = {};
      GetClassNameA(child, name, sizeof name);
      if (_stricmp(name, "MDICLIENT") == 0) client = child;
    }
    // Leaves before saved_menu and menus_merged change, so a failed call keeps the earlier state.
    if (!client) return E_FAIL;
  }
  HMENU shown;
  if (installing) {
    // Saved on the first install only; a repeated install would otherwise save the merged menu as
    // the frame's own.
    if (!self->menus_merged) self->saved_menu = frame ? GetMenu(frame) : nullptr;
    if (state) state->object_window = object_window;
    shown = shared;
  } else {
    shown = self->saved_menu;
    self->saved_menu = nullptr;
    if (state) state->object_window = nullptr;
  }
  // An MDI client takes the menu by message, together with the popup that is to list its child
  // windows. Without entries the menu is set on the frame directly.
  if (mdi && state && state->entries) {
    SendMessageA(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(shown), reinterpret_cast<LPARAM>(state->window_menu));
  } else if (shown && frame) {
    ::SetMenu(frame, shown);
  }
  self->menus_merged = installing ? 1u : 0u;
  if (frame) DrawMenuBar(frame);
  // The frame's commands of the object's menus go to the object's window.
  return OleSetMenuDescriptor(descriptor, frame, installing ? object_window : nullptr, nullptr, nullptr);
}

// Takes the host's popups back out of the shared menu and leaves the object's in place. The entry
// list is dropped afterwards, so a second call with a menu returns E_FAIL.
HRESULT KVOLECONTROL_RemoveMenus(KVOLECONTROL* self, HMENU shared) {
  if (!shared) return S_OK;
  KvOleMenuState* state = self->menus;
  if (!state || !state->entries) return E_FAIL;
  // Runs backwards because a removal shifts the later positions: taking out item 2 leaves 0 and 1
  // where they were.
  for (int i = GetMenuItemCount(shared) - 1; i >= 0; --i) {
    HMENU popup = GetSubMenu(shared, i);
    for (int32_t e = 0; popup && e < state->count; ++e) {
      if (state->entries[e].menu != popup) continue;
      // RemoveMenu detaches the popup without destroying it, so the host can go on using it after
      // the shared menu is destroyed.
      RemoveMenu(shared, static_cast<UINT>(i), MF_BYPOSITION);
      break;
    }
  }
  free_entries(self, state);
  return S_OK;
}

// The extent the object reports (HIMETRIC) becomes pixels before it is
// placed at the control's top-left corner.
HRESULT KVOLECONTROL_RequestNewLayout(KVOLECONTROL* self) {
  if (!self->view2) return E_FAIL;
  SIZEL extent{};
  const HRESULT hr = self->view2->lpVtbl->GetExtent(self->view2, self->format.dwAspect, -1, nullptr, &extent);
  if (FAILED(hr)) return hr;
  RECT rect{}, clip{};
  if (KVOLECONTROL_SiteGetControlRect(self, 0, &rect) != 0 || KVOLECONTROL_SiteGetClipRect(self, &clip) != 0)
    return E_FAIL;
  // Only the right and bottom edges move: with left at 10 and an extent that converts to 96
  // pixels, right becomes 106. The clip rectangle is passed on as the site gave it.
  rect.right = rect.left + KVOLE_HimetricToPixelsX(nullptr, extent.cx);
  rect.bottom = rect.top + KVOLE_HimetricToPixelsY(nullptr, extent.cy);
  // An object that is not active in place has nothing to move, which counts as success.
  if (!self->inplace_object) return S_OK;
  return FAILED(self->inplace_object->lpVtbl->SetObjectRects(self->inplace_object, &rect, &clip)) ? E_FAIL : S_OK;
}

void KVOLECONTROL_ReadControlInfo(KVOLECONTROL* self) {
  if (!self->control) return;
  CONTROLINFO info{};
  info.cb = sizeof info;
  // Read into a local first, so a failed call keeps the information and the valid flag from an
  // earlier one.
  if (SUCCEEDED(self->control->lpVtbl->GetControlInfo(self->control, &info))) {
    self->control_info = info;
    self->control_info_valid = 1;
  }
}

// Converts in one direction per call: with the HIMETRIC flag from himetric to container, without
// it the other way. Position and size are treated alike, with no origin added.
void KVOLECONTROL_TransformCoords(KVOLECONTROL* self, POINTL* himetric, POINTF* container, DWORD flags) {
  HWND window = nullptr;
  KVOLECONTROL_SiteGetControlWindow(self, &window);
  HDC dc = GetDC(window);
  if (flags & XFORMCOORDS_HIMETRICTOCONTAINER) {
    container->x = static_cast<float>(KVOLE_HimetricToPixelsX(dc, himetric->x));
    container->y = static_cast<float>(KVOLE_HimetricToPixelsY(dc, himetric->y));
  } else {
    // The cast drops the fraction before converting, so 12.7 pixels count as 12.
    himetric->x = KVOLE_PixelsToHimetricX(dc, static_cast<int32_t>(container->x));
    himetric->y = KVOLE_PixelsToHimetricY(dc, static_cast<int32_t>(container->y));
  }
  if (dc) ReleaseDC(window, dc);
}

// The control's property pages in the platform's property frame, owned by
// the control's window (the active window when it has none), captioned
// "OLE Control", in the control's locale (1024 when it has none).
HRESULT KVOLECONTROL_ShowPropertyFrame(KVOLECONTROL* self) {
  char caption[128] = "";
  if (LoadStringA(rt_lib_instance(), kPropertyFrameCaption, caption, sizeof caption) <= 0) return E_FAIL;
  if (!self->object) return E_FAIL;
  ISpecifyPropertyPages* specify = nullptr;
  if (FAILED(self->object->lpVtbl->QueryInterface(self->object, &IID_ISpecifyPropertyPages,
                                                  reinterpret_cast<void**>(&specify))) ||
      !specify)
    return E_FAIL;
  CAUUID pages{};
  const HRESULT asked = specify->lpVtbl->GetPages(specify, &pages);
  // The interface is needed only for the page list, which is now the caller's own and is freed
  // after the frame closes.
  specify->lpVtbl->Release(specify);
  if (FAILED(asked)) return E_FAIL;
  HWND owner = nullptr;
  KVOLECONTROL_SiteGetControlWindow(self, &owner);
  if (!owner) owner = GetActiveWindow();
  const LCID locale = self->automation ? static_cast<LCID>(self->automation->lcid) : 1024;
  WCHAR wide[128] = {};
  MultiByteToWideChar(CP_ACP, 0, caption, -1, wide, 128);
  IUnknown* object = reinterpret_cast<IUnknown*>(self->object);
  // The frame is modal and its result is not passed on, so a user's cancel also ends in S_OK.
  OleCreatePropertyFrame(owner, 0, 0, wide, 1, &object, pages.cElems, pages.pElems, locale, 0, nullptr);
  CoTaskMemFree(pages.pElems);
  return S_OK;
}
