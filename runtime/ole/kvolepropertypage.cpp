// The runtime's design-time property page: dialog 1000 shown in a property
// frame's page area. It measures itself once it has a site, reports the
// runtime's name as its title and never becomes dirty.
#include "ole/api/kvolepropertypage.h"

#include <string.h>

#include <objbase.h>

#include "foundation/api/rtentry.h"
#include "ole/api/kvroiapp.h"

namespace {

// The identifier of the dialog template in the runtime's own module. It is copied into each page's
// dialog field, and create_page uses it for both the measuring copy and the visible one.
constexpr WORD kPageDialog = 1000;
constexpr UINT kTitleText = 8009;
// Size of the title buffer in bytes, so 128 gives room for 64 wide characters including the
// terminator.
constexpr ULONG kTitleBytes = 128;
constexpr LCID kDefaultLocale = 1024;
// The size reported until a site is set. It also stays in force when the measuring dialog cannot
// be made.
constexpr LONG kDefaultWidth = 300, kDefaultHeight = 100;

// One page object. The vtable pointer must stay the first member, because page_of turns the
// interface pointer straight into a pointer to this struct.
struct KVOLEPROPERTYPAGE {
  const IPropertyPageVtbl* lpVtbl;
  LONG refs;
  HINSTANCE instance;
  WORD dialog;
  // Null while the page is not active. Activate, Deactivate and Show test it to decide whether the
  // call is allowed.
  HWND window;
  SIZE size;
  ULONG object_count;
  IUnknown** objects;
  LCID locale;
  // Holds one reference while it is set. release_site gives that reference back and clears the
  // pointer.
  IPropertyPageSite* site;
  BOOL dirty;
};

KVOLEPROPERTYPAGE* page_of(IPropertyPage* self) { return reinterpret_cast<KVOLEPROPERTYPAGE*>(self); }

HWND create_page(KVOLEPROPERTYPAGE* page, HWND parent) {
  return CreateDialogParamA(page->instance, MAKEINTRESOURCEA(page->dialog), parent, KVOLE_PainterPropertyPageProc,
                            reinterpret_cast<LPARAM>(page));
}

void release_site(KVOLEPROPERTYPAGE* page) {
  if (page->site != nullptr) page->site->lpVtbl->Release(page->site);
  page->site = nullptr;
}

// Answers for IUnknown and IPropertyPage with the same pointer, and clears the result first so
// that a refused caller is left with null.
HRESULT STDMETHODCALLTYPE page_query(IPropertyPage* self, const IID* iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IPropertyPage)) return E_NOINTERFACE;
  self->lpVtbl->AddRef(self);
  *out = self;
  return S_OK;
}

ULONG STDMETHODCALLTYPE page_addref(IPropertyPage* self) { return (ULONG)++page_of(self)->refs; }

// The last release destroys a window that is still active and lets go of the site before the block
// is freed. The object count goes down last, since that count keeps the server loaded.
ULONG STDMETHODCALLTYPE page_release(IPropertyPage* self) {
  KVOLEPROPERTYPAGE* page = page_of(self);
  const LONG refs = --page->refs;
  if (refs < 1) {
    if (page->window != nullptr) DestroyWindow(page->window);
    for (ULONG i = 0; i < page->object_count; ++i)
      if (page->objects[i] != nullptr) page->objects[i]->lpVtbl->Release(page->objects[i]);
    release_site(page);
    // KVROI_Free takes the address of a pointer, so it is given a local copy.
    void* block = page;
    KVROI_Free(&block);
    if (KVOLEAPPLICATIONDATA* app = KVROI_GetOleState()) KVOLEAPPLICATIONDATA_CountObject(app, 0);
    return 0;
  }
  return (ULONG)refs;
}

HRESULT STDMETHODCALLTYPE page_set_site(IPropertyPage* self, IPropertyPageSite* site) {
  KVOLEPROPERTYPAGE* page = page_of(self);
  if (site == nullptr) {
    release_site(page);
    return S_OK;
  }
  // The new site is referenced before the old one is released, so setting the same site twice
  // cannot drop its last reference in between.
  site->lpVtbl->AddRef(site);
  release_site(page);
  page->site = site;
  LCID locale = 0;
  // A site that cannot tell its locale leaves the earlier value in place.
  if (SUCCEEDED(site->lpVtbl->GetLocaleID(site, &locale))) page->locale = locale;
  // The page's size: the dialog made once, invisibly, on the desktop.
  if (HWND measured = create_page(page, GetDesktopWindow())) {
    RECT r{};
    GetWindowRect(measured, &r);
    page->size = SIZE{r.right - r.left, r.bottom - r.top};
    DestroyWindow(measured);
  }
  return S_OK;
}

// Makes the one window of the page. A second call before Deactivate is refused with E_UNEXPECTED
// and leaves the first window alone. Without a rectangle the dialog keeps the position its
// template gives it.
HRESULT STDMETHODCALLTYPE page_activate(IPropertyPage* self, HWND parent, const RECT* rect, BOOL) {
  KVOLEPROPERTYPAGE* page = page_of(self);
  if (page->window != nullptr) return E_UNEXPECTED;
  page->window = create_page(page, parent);
  if (page->window == nullptr) return E_OUTOFMEMORY;
  if (rect != nullptr)
    SetWindowPos(page->window, nullptr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, 0);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE page_deactivate(IPropertyPage* self) {
  KVOLEPROPERTYPAGE* page = page_of(self);
  if (page->window == nullptr) return E_UNEXPECTED;
  DestroyWindow(page->window);
  page->window = nullptr;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE page_info(IPropertyPage* self, PROPPAGEINFO* info) {
  KVOLEPROPERTYPAGE* page = page_of(self);
  if (info == nullptr) return E_FAIL;
  IMalloc* malloc = nullptr;
  if (FAILED(CoGetMalloc(1, &malloc)) || malloc == nullptr) return E_FAIL;
  // The title comes from the COM task allocator because the caller frees it with CoTaskMemFree.
  auto* title = static_cast<LPOLESTR>(malloc->lpVtbl->Alloc(malloc, kTitleBytes));
  if (title != nullptr) {
    memset(title, 0, kTitleBytes);
    char text[kTitleBytes / sizeof(OLECHAR)] = "";
    LoadStringA(page->instance, kTitleText, text, sizeof text);
    // At most 63 of the 64 zeroed characters are written, so the title ends in a terminator even
    // when the text is cut.
    MultiByteToWideChar(CP_ACP, 0, text, -1, title, (int)(kTitleBytes / sizeof(OLECHAR)) - 1);
  }
  malloc->lpVtbl->Release(malloc);
  // Null when the allocation failed; the call still succeeds and reports the size.
  info->pszTitle = title;
  info->size = page->size;
  info->pszDocString = nullptr;
  info->pszHelpFile = nullptr;
  info->dwHelpContext = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE page_set_objects(IPropertyPage*, ULONG, IUnknown**) { return S_OK; }

HRESULT STDMETHODCALLTYPE page_show(IPropertyPage* self, UINT command) {
  KVOLEPROPERTYPAGE* page = page_of(self);
  if (page->window == nullptr) return E_UNEXPECTED;
  ShowWindow(page->window, (int)command);
  // The focus moves to the page only for the two plain show commands, so hiding it or showing it
  // in another way leaves the focus where it was.
  if (command == SW_SHOWNORMAL || command == SW_SHOW) SetFocus(page->window);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE page_move(IPropertyPage* self, const RECT* rect) {
  KVOLEPROPERTYPAGE* page = page_of(self);
  if (rect != nullptr)
    SetWindowPos(page->window, nullptr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, 0);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE page_dirty(IPropertyPage* self) { return page_of(self)->dirty ? S_OK : S_FALSE; }

HRESULT STDMETHODCALLTYPE page_apply(IPropertyPage* self) {
  page_of(self)->dirty = FALSE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE page_help(IPropertyPage*, LPCOLESTR) { return S_FALSE; }
HRESULT STDMETHODCALLTYPE page_accelerator(IPropertyPage*, MSG*) { return E_NOTIMPL; }

// The entries are positional and must follow the method order of IPropertyPage. Several share one
// signature, so the compiler would not notice if, say, Deactivate and Apply changed places.
const IPropertyPageVtbl kPageVtbl = {page_query,       page_addref, page_release, page_set_site, page_activate,
                                     page_deactivate,  page_info,   page_set_objects, page_show,  page_move,
                                     page_dirty,       page_apply,  page_help,    page_accelerator};

}  // namespace

HRESULT KvOleCreatePropertyPage(IPropertyPage** out) {
  *out = nullptr;
  void* block = nullptr;
  KVROI_Alloc(&block, sizeof(KVOLEPROPERTYPAGE), "KVOLEPROPERTYPAGE");
  if (block == nullptr) return E_OUTOFMEMORY;
  auto* page = static_cast<KVOLEPROPERTYPAGE*>(block);
  page->lpVtbl = &kPageVtbl;
  // The module that holds the dialog template and the title string.
  page->instance = rt_lib_instance();
  page->dialog = kPageDialog;
  page->size = SIZE{kDefaultWidth, kDefaultHeight};
  page->locale = kDefaultLocale;
  // A live page keeps the server loaded.
  if (KVOLEAPPLICATIONDATA* app = KVROI_GetOleState()) KVOLEAPPLICATIONDATA_CountObject(app, 1);
  *out = reinterpret_cast<IPropertyPage*>(page);
  return S_OK;
}

// The dialog procedure sets the focus itself, and the zero it returns for WM_INITDIALOG keeps the
// dialog manager from moving it to the default control. It does not use the page pointer passed at
// creation, so the procedure also works with a null one.
INT_PTR CALLBACK KVOLE_PainterPropertyPageProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) SetFocus(GetDlgItem(dialog, 1));
  return 0;
}
