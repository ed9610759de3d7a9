// The one link of a control in the links dialogs: the control's link
// container (multibyte texts, link number 1), the container's link
// operations over the object's IOleLink, and the update of an automatic
// link with the broken-link box and the links dialog after it.
#include <string.h>

#include <initializer_list>
#include <string>

#include "foundation/api/rtentry.h"
#include "ole/kvoleobject_local.h"

namespace {

// Presents a control's single link to the OLE links dialogs as a link container that speaks
// multibyte text. A dialog calls through the function table; a table function finds the control
// from the interface pointer, and those that work on the link check its number before using the
// object's IOleLink. Two helpers do the source work in 16-bit text, while their table functions
// convert names and recount file part lengths. The update entry point at the end hands this same
// container to the system's update and edit dialogs, with a broken-link box between them.
constexpr DWORD kTheLink = 1;
constexpr WORD kLinksButton = 2133;
constexpr int kBrokenLinkDialog = 32241;
// Cuts the file and the item separately, and only on the path without validation.
constexpr size_t kNamePart = 255;  // characters of a file or item part
constexpr CLSID kNullClass = {};

// The interface pointer is the address of the control's link_container, so it can be read as a
// KvOleSiteObject. The owner may be null, and callers must test for that.
KVOLECONTROL* owner_of(const void* self) {
  return reinterpret_cast<const KvOleSiteObject*>(self)->owner;
}

// The control is tested first, so a null owner can be passed straight in. A control without a
// link, such as one with an embedded object, fails here too.
bool has_link(const KVOLECONTROL* c, DWORD link) { return c != nullptr && link == kTheLink && c->link != nullptr; }

// The byte count is explicit, so the result holds no terminator of its own; a count of 0 or a
// failed conversion gives an empty string.
std::u16string wide_of(const char* text, int bytes) {
  const int n = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
  std::u16string out(n > 0 ? n : 0, u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, bytes, reinterpret_cast<LPWSTR>(out.data()), n);
  return out;
}

// With chars -1 the count includes the terminator; with an explicit count it does not.
int multibyte_length(const char16_t* text, int chars) {
  return WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text), chars, nullptr, 0, nullptr, nullptr);
}

// The first part of a moniker: the first of a composite's parts, else the
// moniker itself; one reference.
IMoniker* first_part(IMoniker* m) {
  // Both ways out give the caller a reference to release: the enumerator's for a composite, an
  // added one otherwise. The result is null when a composite's parts cannot be enumerated.
  DWORD kind = 0;
  if (SUCCEEDED(m->lpVtbl->IsSystemMoniker(m, &kind)) && kind == MKSYS_GENERICCOMPOSITE) {
    IEnumMoniker* parts = nullptr;
    IMoniker* first = nullptr;
    if (SUCCEEDED(m->lpVtbl->Enum(m, TRUE, reinterpret_cast<void**>(&parts))) && parts != nullptr) {
      if (parts->lpVtbl->Next(parts, 1, &first, nullptr) != S_OK) first = nullptr;
      parts->lpVtbl->Release(parts);
    }
    return first;
  }
  m->lpVtbl->AddRef(m);
  return m;
}

// The control's link operations.

HRESULT set_link_source(KVOLECONTROL* c, DWORD link, const std::u16string& name, ULONG file_part, ULONG* eaten,
                        BOOL validate) {
  if (!has_link(c, link)) return E_FAIL;
  IMoniker* moniker = nullptr;
  CLSID clsid{};
  if (!validate) {
    // For "/d/other.kvd!second" with file_part 12, the file is "/d/other.kvd" and the item starts
    // at 13, giving "second". A file_part past the end takes the whole name as the file. The cut
    // to kNamePart applies to the copy only, so length still marks where the item begins.
    const size_t length = file_part < name.size() ? file_part : name.size();
    const std::u16string file = name.substr(0, length < kNamePart ? length : kNamePart);
    IMoniker* file_moniker = nullptr;
    if (FAILED(CreateFileMoniker(file.c_str(), &file_moniker))) return E_FAIL;
    if (name.size() > length) {
      // What follows the file part and its one delimiter is the item.
      std::u16string item = length + 1 < name.size() ? name.substr(length + 1) : std::u16string();
      if (item.size() > kNamePart) item.resize(kNamePart);
      IMoniker* item_moniker = nullptr;
      if (SUCCEEDED(CreateItemMoniker(u"\\", item.c_str(), &item_moniker))) {
        // If the composite cannot be made, moniker stays null and the test below answers E_FAIL
        // instead of linking to the file without its item.
        CreateGenericComposite(file_moniker, item_moniker, &moniker);
        item_moniker->lpVtbl->Release(item_moniker);
      }
      file_moniker->lpVtbl->Release(file_moniker);
      if (moniker == nullptr) return E_FAIL;
    } else {
      // With no item, moniker stays null on purpose: the file moniker only proved that the name is
      // acceptable, and the link is set by display name below.
      file_moniker->lpVtbl->Release(file_moniker);
    }
  } else {
    IBindCtx* bc = nullptr;
    if (SUCCEEDED(CreateBindCtx(0, &bc))) {
      ULONG used = 0;
      if (SUCCEEDED(MkParseDisplayName(bc, name.c_str(), &used, &moniker))) {
        // Written only after a successful parse; without validation the caller's value is left
        // untouched.
        if (eaten != nullptr) *eaten = used;
        IOleObject* source = nullptr;
        // Binding serves to learn the source's class. If it fails, clsid stays null but the parsed
        // moniker is still set as the source.
        if (SUCCEEDED(moniker->lpVtbl->BindToObject(moniker, bc, nullptr, &IID_IOleObject,
                                                    reinterpret_cast<void**>(&source)))) {
          source->lpVtbl->GetUserClassID(source, &clsid);
          source->lpVtbl->Release(source);
        }
        if (!IsEqualGUID(&clsid, &kNullClass)) c->link_source_available = 1;
      } else {
        // A name that does not parse is not refused here; it goes to the link as a display name.
        moniker = nullptr;
      }
      bc->lpVtbl->Release(bc);
    }
  }
  HRESULT hr = moniker != nullptr ? c->link->lpVtbl->SetSourceMoniker(c->link, moniker, &clsid)
                                  : c->link->lpVtbl->SetSourceDisplayName(c->link, name.c_str());
  if (moniker != nullptr) moniker->lpVtbl->Release(moniker);
  if (FAILED(hr)) return hr;
  // S_FALSE means the link took the source, but it is not known to be available.
  return c->link_source_available ? S_OK : S_FALSE;
}

// The name, type and file_part pointers must not be null; available and selected may be. The
// strings come from the task allocator and pass to the caller.
HRESULT link_source(KVOLECONTROL* c, DWORD link, LPOLESTR* name, ULONG* file_part, LPOLESTR* full, LPOLESTR* short_type,
                    BOOL* available, BOOL* selected) {
  if (!has_link(c, link)) return E_FAIL;
  if (available != nullptr) *available = c->link_source_available ? TRUE : FALSE;
  if (selected != nullptr) *selected = KVOLECONTROL_IsSelected(c) ? TRUE : FALSE;
  *name = *full = *short_type = nullptr;
  *file_part = 0;
  IMoniker* moniker = nullptr;
  // Asked before the type strings are fetched, so a failure here leaves nothing allocated.
  HRESULT hr = c->link->lpVtbl->GetSourceMoniker(c->link, &moniker);
  if (FAILED(hr)) return hr;
  c->object->lpVtbl->GetUserType(c->object, USERCLASSTYPE_FULL, full);
  c->object->lpVtbl->GetUserType(c->object, USERCLASSTYPE_SHORT, short_type);
  // The moniker can be null even on success, as after links_cancel; the file part is then 0.
  if (moniker != nullptr) {
    *file_part = KvFilePartLength(moniker);
    moniker->lpVtbl->Release(moniker);
  }
  return c->link->lpVtbl->GetSourceDisplayName(c->link, name);
}

// ---- the link container ------------------------------------------------

HRESULT STDMETHODCALLTYPE links_query(IOleUILinkContainerA* self, const IID* iid, void** out) {
  KVOLECONTROL* c = owner_of(self);
  if (c == nullptr) {
    if (out != nullptr) *out = nullptr;
    return E_FAIL;
  }
  return KVOLECONTROL_QueryInterface(c, iid, out);
}
ULONG STDMETHODCALLTYPE links_addref(IOleUILinkContainerA* self) {
  auto* site = reinterpret_cast<KvOleSiteObject*>(self);
  return site->owner != nullptr ? KVOLECONTROL_AddRefSite(site) : 0;
}
// Takes one count from the site and one through the container release. Once the owner is gone,
// neither count is touched.
ULONG STDMETHODCALLTYPE links_release(IOleUILinkContainerA* self) {
  auto* site = reinterpret_cast<KvOleSiteObject*>(self);
  if (site->owner == nullptr) return 0;
  --site->refs;
  return KVOLECONTROL_ReleaseContainer(site->owner);
}

DWORD STDMETHODCALLTYPE links_next(IOleUILinkContainerA* self, DWORD link) {
  // Enumeration starts from 0 and passes back the last answer: 0 gives 1, then 1 gives 0, which
  // ends it.
  return owner_of(self) != nullptr && link == 0 ? kTheLink : 0;
}
HRESULT STDMETHODCALLTYPE links_set_options(IOleUILinkContainerA* self, DWORD link, DWORD options) {
  KVOLECONTROL* c = owner_of(self);
  return has_link(c, link) ? c->link->lpVtbl->SetUpdateOptions(c->link, options) : E_FAIL;
}
HRESULT STDMETHODCALLTYPE links_get_options(IOleUILinkContainerA* self, DWORD link, DWORD* options) {
  KVOLECONTROL* c = owner_of(self);
  return has_link(c, link) && options != nullptr ? c->link->lpVtbl->GetUpdateOptions(c->link, options) : E_FAIL;
}

HRESULT STDMETHODCALLTYPE links_set_source(IOleUILinkContainerA* self, DWORD link, LPSTR name, ULONG file_part,
                                           ULONG* eaten, BOOL validate) {
  KVOLECONTROL* c = owner_of(self);
  if (c == nullptr || name == nullptr) return E_FAIL;
  // The file part's length is counted again in 16-bit characters.
  const size_t bytes = strlen(name);
  const std::u16string wide = wide_of(name, static_cast<int>(bytes));
  // A double-byte character is two bytes but one 16-bit unit: two of them followed by ".kvd" make
  // 8 bytes and 6 units. Passing the byte count on would split the name in the wrong place.
  const size_t file_bytes = file_part < bytes ? file_part : bytes;
  const ULONG wide_file_part = static_cast<ULONG>(wide_of(name, static_cast<int>(file_bytes)).size());
  return set_link_source(c, link, wide, wide_file_part, eaten, validate);
}

// A 16-bit text of the task allocator rewritten in place as multibyte text
// of at most `limit` bytes.
void to_multibyte(LPOLESTR text, int limit, std::string* work) {
  if (text == nullptr) return;
  // The count n includes the terminator, so n - 1 is its place; a failed conversion leaves an
  // empty text.
  const int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text), -1, work->data(), limit, nullptr, nullptr);
  (*work)[n > 0 ? n - 1 : 0] = '\0';
  memcpy(text, work->c_str(), strlen(work->c_str()) + 1);
}

HRESULT STDMETHODCALLTYPE links_get_source(IOleUILinkContainerA* self, DWORD link, LPSTR* name, ULONG* file_part,
                                           LPSTR* full, LPSTR* short_type, BOOL* available, BOOL* selected) {
  KVOLECONTROL* c = owner_of(self);
  if (c == nullptr || name == nullptr || file_part == nullptr || full == nullptr || short_type == nullptr) return E_FAIL;
  LPOLESTR wide_name = nullptr, wide_full = nullptr, wide_short = nullptr;
  ULONG wide_file_part = 0;
  const HRESULT hr = link_source(c, link, &wide_name, &wide_file_part, &wide_full, &wide_short, available, selected);
  *name = reinterpret_cast<LPSTR>(wide_name);
  *full = reinterpret_cast<LPSTR>(wide_full);
  *short_type = reinterpret_cast<LPSTR>(wide_short);
  *file_part = 0;
  // The locals stay null when there is no such link or its moniker cannot be read, so those
  // failures also end here as E_FAIL.
  if (wide_name == nullptr || wide_full == nullptr || wide_short == nullptr) return E_FAIL;
  if (SUCCEEDED(hr)) {
    int longest = 0;
    for (LPOLESTR t : {wide_name, wide_full, wide_short}) {
      const int n = multibyte_length(t, -1);
      if (n > longest) longest = n;
    }
    // One buffer serves the three texts in turn, sized by the longest with its terminator. The
    // file part must be measured before the loop below, which overwrites the 16-bit name.
    std::string work(static_cast<size_t>(longest) + 4, '\0');
    *file_part = static_cast<ULONG>(multibyte_length(wide_name, static_cast<int>(wide_file_part)));
    for (LPOLESTR t : {wide_name, wide_full, wide_short}) to_multibyte(t, longest, &work);
  }
  return hr;
}

HRESULT STDMETHODCALLTYPE links_open(IOleUILinkContainerA* self, DWORD) {
  KVOLECONTROL* c = owner_of(self);
  if (c == nullptr) return E_FAIL;
  const KVROI_ACTIVATE request{};
  // The result of the activation is not passed on, so S_OK says only that there was a control to
  // ask.
  KVOLECONTROL_Activate(c, &request);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE links_update(IOleUILinkContainerA* self, DWORD link, BOOL, BOOL) {
  KVOLECONTROL* c = owner_of(self);
  if (!has_link(c, link)) return E_FAIL;
  // Any answer but S_OK, a failure included, leads to an update. The two flags of the call are not
  // used.
  if (c->object->lpVtbl->IsUpToDate(c->object) == S_OK) return S_OK;
  return c->object->lpVtbl->Update(c->object);
}

HRESULT STDMETHODCALLTYPE links_cancel(IOleUILinkContainerA* self, DWORD link) {
  KVOLECONTROL* c = owner_of(self);
  if (!has_link(c, link)) return E_FAIL;
  // Clears the source but keeps the link object, so the control still answers for link 1 and can
  // be given a new source.
  return c->link->lpVtbl->SetSourceMoniker(c->link, nullptr, &kNullClass);
}

// The broken-link box: every command ends it with the command's id.
INT_PTR CALLBACK command_closes(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message != WM_COMMAND) return 0;
  EndDialog(dialog, LOWORD(wparam));
  return 1;
}

}  // namespace

// The entries are matched by position and must keep the order of the interface's methods.
const IOleUILinkContainerAVtbl KvOleLinkContainerTable = {
    links_query, links_addref, links_release, links_next, links_set_options, links_get_options,
    links_set_source, links_get_source, links_open, links_update, links_cancel};

// Counts 16-bit characters of the leading file moniker's display name: for "/d/letter.kvd!second"
// that is 13, without the delimiter. A null moniker, or one that does not begin with a file, gives
// 0.
ULONG KvFilePartLength(IMoniker* moniker) {
  if (moniker == nullptr) return 0;
  IMoniker* first = first_part(moniker);
  if (first == nullptr) return 0;
  ULONG length = 0;
  DWORD kind = 0;
  IBindCtx* bc = nullptr;
  if (SUCCEEDED(first->lpVtbl->IsSystemMoniker(first, &kind)) && kind == MKSYS_FILEMONIKER &&
      SUCCEEDED(CreateBindCtx(0, &bc))) {
    LPOLESTR name = nullptr;
    if (SUCCEEDED(first->lpVtbl->GetDisplayName(first, bc, nullptr, &name)) && name != nullptr)
      length = static_cast<ULONG>(std::char_traits<char16_t>::length(name));
    CoTaskMemFree(name);
    bc->lpVtbl->Release(bc);
  }
  first->lpVtbl->Release(first);
  return length;
}

// The control must not be null. Apart from a negative answer of the site, the result is 0, whether
// or not the link was updated.
int32_t KVOLECONTROL_UpdateLinksDialog(KVOLECONTROL* c) {
  if (c->link == nullptr) return 0;
  HWND window = nullptr;
  const int32_t refused = KVOLECONTROL_SiteGetControlWindow(c, &window);
  if (refused < 0) return refused;
  // This cast is the counterpart of owner_of, which turns the same address back into the control.
  auto* links = reinterpret_cast<IOleUILinkContainerA*>(&c->link_container);
  std::string caption = KVOLECONTROL_Text(c->container_app_name);
  // TRUE means no more is to be done, and the broken-link box is skipped.
  if (OleUIUpdateLinksA(links, window, caption.data(), 1)) return 0;
  const INT_PTR answer = DialogBoxParamA(rt_lib_instance(), MAKEINTRESOURCEA(kBrokenLinkDialog), window, command_closes, 0);
  // Other answers, including a box that could not be shown, leave the link as it is.
  if (answer == kLinksButton) {
    OLEUIEDITLINKSA request{};
    request.cbStruct = sizeof request;
    // The links dialog opened from here does not let the user cancel the link.
    request.dwFlags = ELF_DISABLECANCELLINK;
    request.hWndOwner = window;
    request.lpOleUILinkContainer = links;
    OleUIEditLinksA(&request);
  }
  return 0;
}
