// The link object: an embedded object that stands for a source named by a
// moniker. It keeps the source's display name (any length), class and
// update option in its storage's "\1Ole" stream, binds to the source when
// asked (the running object, else the source's file loaded by its class)
// and passes the source-side operations to the bound source.
//
// "\1Ole" of a link: DWORD 0x02000001, DWORD flags (1: a link), DWORD the
// update option, DWORD 0, the source class (16 bytes), DWORD the display
// name's length in 16-bit units, the name.
#include <string.h>

#include <string>

#include "com_local.h"
#include "comclass.h"
#include "olelink_local.h"
#include "winctl.h"

namespace {

// Implements a link as one heap object that shows three COM interfaces over a single reference
// count and one shared state. OleCreateLink fills a new object from a moniker, while a stored link
// is created empty and filled by Load. Running a verb or updating goes through bind, which turns
// the stored name into a moniker, binds it and keeps the resulting pointer until unbind drops it.
// The other two creation functions work out a moniker and hand it to OleCreateLink.
const OLECHAR kOleStream[] = u"\1Ole";
const DWORD kOleVersion = 0x02000001;
// Load tests this bit alone, so other bits in the flags word do not stop a stored link from
// loading.
const DWORD kLinkFlag = 1;
// A display name longer than this in a stored link is damage.
const DWORD kLongestName = 1u << 20;

// The interface structs are members by value, and a caller's pointer to one of them leads back to
// its Link through the member's offset. The count starts at 1 for whoever called new_link. When
// not null, site, source and advise each hold a reference that release gives back.
struct Link {
  IOleObject ole;
  IOleLink link;
  IPersistStorage persist;
  ULONG refs = 1;
  // Empty means the link has no source, and moniker_of then refuses.
  std::u16string name;  // the source's display name
  // All zero until a bind, a load or a caller sets it.
  CLSID clsid{};        // the source's class as last bound
  DWORD update = OLEUPDATE_ALWAYS;
  IOleClientSite* site = nullptr;
  IOleObject* source = nullptr;  // bound
  IOleAdviseHolder* advise = nullptr;
};

Link* of_ole(IOleObject* f) { return kvcom::outer_of<Link>(f, offsetof(Link, ole)); }
Link* of_link(IOleLink* f) { return kvcom::outer_of<Link>(f, offsetof(Link, link)); }
Link* of_persist(IPersistStorage* f) { return kvcom::outer_of<Link>(f, offsetof(Link, persist)); }

// IUnknown is answered with the ole member whichever interface is asked, so the object has one
// identity pointer, as COM requires. The result is cleared first, so an unsupported interface
// leaves null and adds no reference.
HRESULT query(Link* l, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (kvcom::same_iid(iid, IID_IUnknown) || kvcom::same_iid(iid, IID_IOleObject))
    *out = &l->ole;
  else if (kvcom::same_iid(iid, IID_IOleLink))
    *out = &l->link;
  else if (kvcom::same_iid(iid, IID_IPersistStorage) || kvcom::same_iid(iid, IID_IPersist))
    *out = &l->persist;
  else
    return E_NOINTERFACE;
  ++l->refs;
  return S_OK;
}
// Clearing the pointer lets this be called again without effect and makes the next bind look the
// source up anew.
void unbind(Link* l) {
  if (l->source) l->source->lpVtbl->Release(l->source);
  l->source = nullptr;
}
// The count is copied to a local because the Link no longer exists after the delete.
ULONG release(Link* l) {
  ULONG left = --l->refs;
  if (left == 0) {
    unbind(l);
    if (l->site) l->site->lpVtbl->Release(l->site);
    if (l->advise) l->advise->lpVtbl->Release(l->advise);
    delete l;
  }
  return left;
}

// The source's moniker from its display name: parsed when the file is
// there, else a file moniker of the whole name.
HRESULT moniker_of(Link* l, IBindCtx* bc, IMoniker** out) {
  *out = nullptr;
  if (l->name.empty()) return OLE_E_CANT_BINDTOSOURCE;
  // The name parsed into its file and item parts (a bind context of its
  // own when none is given); a name that does not parse names a file.
  ULONG eaten = 0;
  // Remembers a context made here, so that only this one is released and a caller's context is
  // left alone.
  IBindCtx* own = nullptr;
  if (!bc && SUCCEEDED(CreateBindCtx(0, &own))) bc = own;
  const bool parsed = bc && SUCCEEDED(MkParseDisplayName(bc, l->name.c_str(), &eaten, out));
  if (own) own->lpVtbl->Release(own);
  return parsed ? S_OK : CreateFileMoniker(l->name.c_str(), out);
}

// On success the link owns a reference to the source; on failure its name, class and binding are
// unchanged. A source that is already bound is kept as it is, without looking at the flags or the
// class again.
HRESULT bind(Link* l, DWORD flags, IBindCtx* given) {
  if (l->source) return S_OK;
  IBindCtx* bc = given;
  if (!bc && FAILED(CreateBindCtx(0, &bc))) return E_OUTOFMEMORY;
  IMoniker* moniker = nullptr;
  HRESULT hr = moniker_of(l, bc, &moniker);
  IOleObject* source = nullptr;
  if (SUCCEEDED(hr)) {
    hr = moniker->lpVtbl->BindToObject(moniker, bc, nullptr, &IID_IOleObject, reinterpret_cast<void**>(&source));
    moniker->lpVtbl->Release(moniker);
  }
  if (!given) bc->lpVtbl->Release(bc);
  // These two codes reach the caller unchanged, so a file that will not open or a missing object
  // can be told from the other failures, which become one general code.
  if (FAILED(hr)) return hr == MK_E_CANTOPENFILE || hr == MK_E_NOOBJECT ? hr : OLE_E_CANT_BINDTOSOURCE;
  // A source of another class than the link knew is refused unless asked.
  CLSID clsid{};
  source->lpVtbl->GetUserClassID(source, &clsid);
  static const CLSID kNone{};
  // A zero class means none is recorded, so the first bind takes whatever class the source
  // reports. Later, a link recorded as class A that finds a source of class B fails, unless the
  // flag lets it through and B replaces A below.
  const bool known = memcmp(&l->clsid, &kNone, sizeof kNone) != 0;
  if (known && memcmp(&clsid, &l->clsid, sizeof clsid) != 0 && !(flags & OLELINKBIND_EVENIFCLASSDIFF)) {
    // The refused source was not stored in the link, so its reference has to be given back here.
    source->lpVtbl->Release(source);
    return OLE_E_CLASSDIFF;
  }
  l->clsid = clsid;
  l->source = source;
  return S_OK;
}

// --- IOleObject ---

HRESULT STDMETHODCALLTYPE o_qi(IOleObject* f, const IID* iid, void** out) { return query(of_ole(f), iid, out); }
ULONG STDMETHODCALLTYPE o_add(IOleObject* f) { return ++of_ole(f)->refs; }
ULONG STDMETHODCALLTYPE o_rel(IOleObject* f) { return release(of_ole(f)); }
HRESULT STDMETHODCALLTYPE o_set_site(IOleObject* f, void* site) {
  Link* l = of_ole(f);
  auto* s = static_cast<IOleClientSite*>(site);
  // The new site is referenced before the old one is released, so setting the same site again
  // cannot drop its last reference in between.
  if (s) s->lpVtbl->AddRef(s);
  if (l->site) l->site->lpVtbl->Release(l->site);
  l->site = s;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_get_site(IOleObject* f, void** site) {
  if (!site) return E_POINTER;
  Link* l = of_ole(f);
  *site = l->site;
  // The caller gets a reference of its own to release; with no site the result is null and still
  // S_OK.
  if (l->site) l->site->lpVtbl->AddRef(l->site);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_host_names(IOleObject*, LPCOLESTR, LPCOLESTR) { return S_OK; }
// Closing only drops the binding and ignores the save option. The name and class stay, so a later
// verb can bind again.
HRESULT STDMETHODCALLTYPE o_close(IOleObject* f, DWORD) {
  unbind(of_ole(f));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_set_moniker(IOleObject*, DWORD, void*) { return S_OK; }
HRESULT STDMETHODCALLTYPE o_get_moniker(IOleObject* f, DWORD, DWORD which, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (which != OLEWHICHMK_OBJFULL) return E_FAIL;
  return moniker_of(of_ole(f), nullptr, reinterpret_cast<IMoniker**>(out));
}
HRESULT STDMETHODCALLTYPE o_init_data(IOleObject*, IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE o_clip(IOleObject* f, DWORD reserved, IDataObject** out) {
  Link* l = of_ole(f);
  if (out) *out = nullptr;
  // Works only on a source that is already bound; unlike a verb, this call does not bind one.
  return l->source ? l->source->lpVtbl->GetClipboardData(l->source, reserved, out) : OLE_E_NOTRUNNING;
}
HRESULT STDMETHODCALLTYPE o_verb(IOleObject* f, LONG verb, void* msg, void* site, LONG index, HWND parent,
                                 const RECT* rect) {
  Link* l = of_ole(f);
  // With no flags, a source whose class has changed stops the verb with OLE_E_CLASSDIFF. The
  // caller can then bind through IOleLink with OLELINKBIND_EVENIFCLASSDIFF and repeat the verb,
  // which finds the source bound.
  if (HRESULT hr = bind(l, 0, nullptr); FAILED(hr)) return hr;
  return l->source->lpVtbl->DoVerb(l->source, verb, msg, site, index, parent, rect);
}
HRESULT STDMETHODCALLTYPE o_enum_verbs(IOleObject* f, void** out) {
  Link* l = of_ole(f);
  if (l->source) return l->source->lpVtbl->EnumVerbs(l->source, out);
  // With nothing bound, the verbs registered for the recorded class are listed, so the source need
  // not be loaded for this.
  return OleRegEnumVerbs(&l->clsid, reinterpret_cast<IEnumOLEVERB**>(out));
}
HRESULT STDMETHODCALLTYPE o_update(IOleObject* f) {
  Link* l = of_ole(f);
  if (HRESULT hr = bind(l, 0, nullptr); FAILED(hr)) return hr;
  return l->source->lpVtbl->Update(l->source);
}
HRESULT STDMETHODCALLTYPE o_up_to_date(IOleObject* f) {
  Link* l = of_ole(f);
  return l->source ? l->source->lpVtbl->IsUpToDate(l->source) : OLE_E_NOTRUNNING;
}
HRESULT STDMETHODCALLTYPE o_class(IOleObject* f, CLSID* out) {
  if (!out) return E_POINTER;
  *out = of_ole(f)->clsid;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_type(IOleObject* f, DWORD form, LPOLESTR* out) {
  Link* l = of_ole(f);
  if (l->source) return l->source->lpVtbl->GetUserType(l->source, form, out);
  return OleRegGetUserType(&l->clsid, form, out);
}
HRESULT STDMETHODCALLTYPE o_set_extent(IOleObject*, DWORD, SIZE*) { return E_FAIL; }
// The link stores no size of its own, so an extent is available only while a source is bound.
HRESULT STDMETHODCALLTYPE o_get_extent(IOleObject* f, DWORD aspect, SIZE* size) {
  Link* l = of_ole(f);
  return l->source ? l->source->lpVtbl->GetExtent(l->source, aspect, size) : OLE_E_BLANK;
}
// The holder is made on first use and kept until the link itself goes. Sinks are registered with
// the link and not with the source, so unbinding does not remove them.
HRESULT STDMETHODCALLTYPE o_advise(IOleObject* f, void* sink, DWORD* connection) {
  Link* l = of_ole(f);
  if (!l->advise)
    if (HRESULT hr = CreateOleAdviseHolder(&l->advise); FAILED(hr)) return hr;
  return l->advise->lpVtbl->Advise(l->advise, static_cast<IAdviseSink*>(sink), connection);
}
HRESULT STDMETHODCALLTYPE o_unadvise(IOleObject* f, DWORD connection) {
  Link* l = of_ole(f);
  // Without a holder no sink has been registered, so no connection number can be valid.
  return l->advise ? l->advise->lpVtbl->Unadvise(l->advise, connection) : OLE_E_NOCONNECTION;
}
HRESULT STDMETHODCALLTYPE o_enum_advise(IOleObject* f, void** out) {
  Link* l = of_ole(f);
  if (!l->advise)
    if (HRESULT hr = CreateOleAdviseHolder(&l->advise); FAILED(hr)) return hr;
  return l->advise->lpVtbl->EnumAdvise(l->advise, reinterpret_cast<IEnumSTATDATA**>(out));
}
HRESULT STDMETHODCALLTYPE o_misc(IOleObject* f, DWORD aspect, DWORD* status) {
  if (!status) return E_POINTER;
  // The link bit is added to whatever the class has registered. A class that is not registered
  // still counts as success, since the link bit is an answer in itself.
  HRESULT hr = OleRegGetMiscStatus(&of_ole(f)->clsid, aspect, status);
  *status |= OLEMISC_ISLINKOBJECT;
  return hr == REGDB_E_CLASSNOTREG ? S_OK : hr;
}
HRESULT STDMETHODCALLTYPE o_colors(IOleObject*, void*) { return E_NOTIMPL; }
// Entries are matched to the interface's slots by position, so their order must follow the
// declaration of IOleObjectVtbl.
const IOleObjectVtbl kOle = {o_qi,         o_add,        o_rel,         o_set_site,   o_get_site,    o_host_names,
                             o_close,      o_set_moniker, o_get_moniker, o_init_data, o_clip,        o_verb,
                             o_enum_verbs, o_update,     o_up_to_date,  o_class,      o_type,        o_set_extent,
                             o_get_extent, o_advise,     o_unadvise,    o_enum_advise, o_misc,       o_colors};

// --- IOleLink ---

HRESULT STDMETHODCALLTYPE l_qi(IOleLink* f, const IID* iid, void** out) { return query(of_link(f), iid, out); }
ULONG STDMETHODCALLTYPE l_add(IOleLink* f) { return ++of_link(f)->refs; }
ULONG STDMETHODCALLTYPE l_rel(IOleLink* f) { return release(of_link(f)); }
HRESULT STDMETHODCALLTYPE l_set_update(IOleLink* f, DWORD option) {
  // Load turns any stored value other than OLEUPDATE_ONCALL into OLEUPDATE_ALWAYS, so with this
  // check the option holds one of these two values.
  if (option != OLEUPDATE_ALWAYS && option != OLEUPDATE_ONCALL) return E_INVALIDARG;
  of_link(f)->update = option;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE l_get_update(IOleLink* f, DWORD* option) {
  if (!option) return E_POINTER;
  *option = of_link(f)->update;
  return S_OK;
}
// Changes of the name go through here, so that a bound source never belongs to an earlier name.
// Setting the same name again keeps the binding.
HRESULT set_name(Link* l, const std::u16string& name) {
  if (name != l->name) unbind(l);
  l->name = name;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE l_set_moniker(IOleLink* f, IMoniker* moniker, REFCLSID clsid) {
  Link* l = of_link(f);
  if (!moniker) {
    // No moniker breaks the link: it has no source any more.
    set_name(l, u"");
    if (clsid) l->clsid = *clsid;
    return S_OK;
  }
  LPOLESTR name = nullptr;
  HRESULT hr = moniker->lpVtbl->GetDisplayName(moniker, nullptr, nullptr, &name);
  if (FAILED(hr)) return hr;
  set_name(l, name);
  // The link holds its own copy by now, so the string allocated by the moniker can be freed.
  CoTaskMemFree(name);
  // Without a class the recorded one stays, and the next bind compares the new source against it.
  if (clsid) l->clsid = *clsid;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE l_get_moniker(IOleLink* f, IMoniker** out) {
  if (!out) return E_POINTER;
  return moniker_of(of_link(f), nullptr, out);
}
HRESULT STDMETHODCALLTYPE l_set_name(IOleLink* f, LPCOLESTR name) {
  if (!name) return E_INVALIDARG;
  return set_name(of_link(f), name);
}
// The caller frees the copy with CoTaskMemFree. The size includes the terminator: a name of 5
// units takes 12 bytes.
HRESULT STDMETHODCALLTYPE l_get_name(IOleLink* f, LPOLESTR* out) {
  if (!out) return E_POINTER;
  Link* l = of_link(f);
  *out = static_cast<LPOLESTR>(CoTaskMemAlloc((l->name.size() + 1) * sizeof(OLECHAR)));
  if (!*out) return E_OUTOFMEMORY;
  memcpy(*out, l->name.c_str(), (l->name.size() + 1) * sizeof(OLECHAR));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE l_bind(IOleLink* f, DWORD flags, IBindCtx* bc) { return bind(of_link(f), flags, bc); }
HRESULT STDMETHODCALLTYPE l_bind_if_running(IOleLink* f) {
  Link* l = of_link(f);
  if (l->source) return S_OK;
  IMoniker* moniker = nullptr;
  HRESULT hr = moniker_of(l, nullptr, &moniker);
  if (FAILED(hr)) return hr;
  IRunningObjectTable* rot = nullptr;
  hr = GetRunningObjectTable(0, &rot);
  if (SUCCEEDED(hr)) {
    // IsRunning reports a source that is not running with S_FALSE, which is a success code, so
    // only an exact S_OK may lead to bind. Testing with SUCCEEDED would load the source's file.
    hr = rot->lpVtbl->IsRunning(rot, moniker) == S_OK ? bind(l, 0, nullptr) : S_FALSE;
    rot->lpVtbl->Release(rot);
  }
  moniker->lpVtbl->Release(moniker);
  return hr;
}
HRESULT STDMETHODCALLTYPE l_bound(IOleLink* f, IUnknown** out) {
  if (!out) return E_POINTER;
  Link* l = of_link(f);
  *out = reinterpret_cast<IUnknown*>(l->source);
  // The result has been set to null by now when nothing is bound, so the caller does not read a
  // stale pointer beside the error.
  if (!l->source) return E_FAIL;
  l->source->lpVtbl->AddRef(l->source);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE l_unbind(IOleLink* f) {
  unbind(of_link(f));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE l_update(IOleLink* f, IBindCtx* bc) {
  Link* l = of_link(f);
  if (HRESULT hr = bind(l, 0, bc); FAILED(hr)) return hr;
  return l->source->lpVtbl->Update(l->source);
}
const IOleLinkVtbl kLink = {l_qi,       l_add,      l_rel,  l_set_update,      l_get_update, l_set_moniker, l_get_moniker,
                            l_set_name, l_get_name, l_bind, l_bind_if_running, l_bound,      l_unbind,      l_update};

// --- IPersistStorage ---

HRESULT STDMETHODCALLTYPE p_qi(IPersistStorage* f, const IID* iid, void** out) {
  return query(of_persist(f), iid, out);
}
ULONG STDMETHODCALLTYPE p_add(IPersistStorage* f) { return ++of_persist(f)->refs; }
ULONG STDMETHODCALLTYPE p_rel(IPersistStorage* f) { return release(of_persist(f)); }
// The storage's class is the link's own; the source's class is the user
// class (IOleObject::GetUserClassID).
HRESULT STDMETHODCALLTYPE p_class(IPersistStorage*, CLSID* out) {
  if (!out) return E_POINTER;
  *out = olelink::kClass;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE p_dirty(IPersistStorage*) { return S_OK; }
// The storage is not kept: Save and Load use the one passed to them, so the completed and
// hands-off calls below have nothing to do.
HRESULT STDMETHODCALLTYPE p_init(IPersistStorage*, IStorage* storage) { return storage ? S_OK : E_INVALIDARG; }

// Writes the least significant byte first, so 0x02000001 becomes 01 00 00 02.
void put(std::string& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
// Going through unsigned char keeps a byte such as 0x80 from being sign-extended over the higher
// bytes. The caller must make sure that four bytes exist at the offset.
DWORD get(const std::string& in, size_t at) {
  DWORD v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<DWORD>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

HRESULT STDMETHODCALLTYPE p_save(IPersistStorage* f, IStorage* storage, BOOL) {
  if (!storage) return E_INVALIDARG;
  Link* l = of_persist(f);
  std::string out;
  put(out, kOleVersion);
  put(out, kLinkFlag);
  put(out, l->update);
  put(out, 0);
  // Four DWORDs precede the class, which puts it at offset 16, the name's length at 32 and the
  // name at 36, the offsets Load reads. The name has no terminator, so 10 units make a stream of
  // 56 bytes.
  out.append(reinterpret_cast<const char*>(&l->clsid), sizeof l->clsid);
  put(out, static_cast<DWORD>(l->name.size()));
  out.append(reinterpret_cast<const char*>(l->name.data()), l->name.size() * sizeof(OLECHAR));
  IStream* s = nullptr;
  // STGM_CREATE replaces the stream of an earlier save, so a shorter name leaves no old bytes
  // behind it.
  HRESULT hr = storage->lpVtbl->CreateStream(storage, kOleStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
  if (FAILED(hr)) return hr;
  ULONG n = 0;
  hr = s->lpVtbl->Write(s, out.data(), static_cast<ULONG>(out.size()), &n);
  s->lpVtbl->Release(s);
  // A write can succeed and still store fewer bytes than asked, so a short count is reported as a
  // full medium.
  return FAILED(hr) ? hr : n == out.size() ? S_OK : STG_E_MEDIUMFULL;
}
HRESULT STDMETHODCALLTYPE p_load(IPersistStorage* f, IStorage* storage) {
  if (!storage) return E_INVALIDARG;
  Link* l = of_persist(f);
  IStream* s = nullptr;
  HRESULT hr = storage->lpVtbl->OpenStream(storage, kOleStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
  if (FAILED(hr)) return hr;
  STATSTG st;
  std::string in;
  hr = s->lpVtbl->Stat(s, &st, STATFLAG_NONAME);
  // The fixed part is 36 bytes and the longest name 2097152, so at most 2097188 bytes are read. A
  // larger stream is not read at all; the buffer stays empty and the size test below rejects it.
  if (SUCCEEDED(hr) && st.cbSize.QuadPart <= 36 + 2ull * kLongestName) {
    in.resize(static_cast<size_t>(st.cbSize.QuadPart));
    ULONG n = 0;
    hr = in.empty() ? S_OK : s->lpVtbl->Read(s, in.data(), static_cast<ULONG>(in.size()), &n);
    // Cut to what was really read, so the checks below do not count bytes that did not arrive.
    in.resize(n);
  }
  s->lpVtbl->Release(s);
  if (FAILED(hr)) return hr;
  // The size has to be tested first, because get reads at fixed offsets without checking them.
  if (in.size() < 36 || get(in, 0) != kOleVersion || !(get(in, 4) & kLinkFlag)) return STG_E_DOCFILECORRUPT;
  const DWORD length = get(in, 32);
  // The subtraction cannot wrap, as the size is at least 36 here. A length of 10 needs 20 bytes,
  // so a stream of 50 bytes, with 14 left for the name, is rejected; extra bytes after the name
  // are allowed.
  if (length > kLongestName || in.size() - 36 < 2ull * length) return STG_E_DOCFILECORRUPT;
  // The link is changed only from here on, so a damaged stream leaves its earlier state untouched.
  l->update = get(in, 8) == OLEUPDATE_ONCALL ? OLEUPDATE_ONCALL : OLEUPDATE_ALWAYS;
  memcpy(&l->clsid, in.data() + 16, sizeof l->clsid);
  std::u16string name(length, u'\0');
  memcpy(name.data(), in.data() + 36, 2ull * length);
  set_name(l, name);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE p_completed(IPersistStorage*, IStorage*) { return S_OK; }
HRESULT STDMETHODCALLTYPE p_hands_off(IPersistStorage*) { return S_OK; }
const IPersistStorageVtbl kPersist = {p_qi,   p_add,  p_rel,  p_class,     p_dirty,
                                      p_init, p_load, p_save, p_completed, p_hands_off};

// The caller owns the first reference. The three tables must be set before an interface pointer
// into the object is used.
Link* new_link() {
  auto* l = new Link;
  l->ole.lpVtbl = &kOle;
  l->link.lpVtbl = &kLink;
  l->persist.lpVtbl = &kPersist;
  return l;
}

}  // namespace

const CLSID olelink::kClass = {0x00000300, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Hands out the same member that query gives for IUnknown, together with the starting reference.
IUnknown* olelink::create() { return reinterpret_cast<IUnknown*>(&new_link()->ole); }

// The first reference is held here while the steps run, and query adds the caller's. The release
// at the end therefore leaves one reference after success and destroys the link after a failure.
// The link is returned unbound, even when the trial bind found its source.
HRESULT WINAPI OleCreateLink(IMoniker* pmkLinkSrc, const IID* riid, DWORD, FORMATETC*, IOleClientSite* pClientSite,
                             IStorage* pStg, LPVOID* ppvObj) {
  if (!ppvObj) return E_INVALIDARG;
  *ppvObj = nullptr;
  if (!pmkLinkSrc || !riid || !pStg) return E_INVALIDARG;
  Link* l = new_link();
  HRESULT hr = l_set_moniker(&l->link, pmkLinkSrc, nullptr);
  // The source's class when it can be bound now; a link to a source that
  // is not there yet is made all the same.
  if (SUCCEEDED(hr) && SUCCEEDED(bind(l, OLELINKBIND_EVENIFCLASSDIFF, nullptr))) unbind(l);
  if (SUCCEEDED(hr)) hr = WriteClassStg(pStg, &olelink::kClass);
  // Saving follows the trial bind so that the class it found is stored. If the source was not
  // there, the stored class is zero, and the first later bind accepts any class.
  if (SUCCEEDED(hr)) hr = p_save(&l->persist, pStg, FALSE);
  if (SUCCEEDED(hr) && pClientSite) hr = o_set_site(&l->ole, pClientSite);
  if (SUCCEEDED(hr)) hr = query(l, riid, ppvObj);
  release(l);
  return hr;
}

HRESULT WINAPI OleCreateLinkToFile(LPCOLESTR lpszFileName, const IID* riid, DWORD renderopt, FORMATETC* pFormatEtc,
                                   IOleClientSite* pClientSite, IStorage* pStg, LPVOID* ppvObj) {
  if (!ppvObj) return E_INVALIDARG;
  *ppvObj = nullptr;
  if (!lpszFileName) return E_INVALIDARG;
  IBindCtx* bc = nullptr;
  IMoniker* moniker = nullptr;
  HRESULT hr = CreateBindCtx(0, &bc);
  ULONG eaten = 0;
  // "file!item" names an item of the file; a plain name the file.
  if (SUCCEEDED(hr) && FAILED(MkParseDisplayName(bc, lpszFileName, &eaten, &moniker)))
    hr = CreateFileMoniker(lpszFileName, &moniker);
  if (bc) bc->lpVtbl->Release(bc);
  if (FAILED(hr)) return hr;
  hr = OleCreateLink(moniker, riid, renderopt, pFormatEtc, pClientSite, pStg, ppvObj);
  // The link has taken the display name and not the moniker, so this reference can go whatever the
  // result.
  moniker->lpVtbl->Release(moniker);
  return hr;
}

HRESULT WINAPI OleCreateLinkFromData(IDataObject* pSrcDataObj, const IID* riid, DWORD renderopt,
                                     FORMATETC* pFormatEtc, IOleClientSite* pClientSite, IStorage* pStg,
                                     LPVOID* ppvObj) {
  if (!ppvObj) return E_INVALIDARG;
  *ppvObj = nullptr;
  if (!pSrcDataObj || !riid || !pStg) return E_INVALIDARG;
  // "Link Source" is a stream: the source's moniker as OleSaveToStream
  // writes it, then the source's class.
  FORMATETC f = {static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Link Source")), nullptr, DVASPECT_CONTENT, -1,
                 TYMED_ISTREAM};
  STGMEDIUM medium{};
  HRESULT hr = pSrcDataObj->lpVtbl->GetData(pSrcDataObj, &f, &medium);
  if (FAILED(hr)) return hr;
  // A medium of another kind than the one asked for is still owned here and has to be freed before
  // refusing.
  if (medium.tymed != TYMED_ISTREAM || !medium.pstm) {
    ReleaseStgMedium(&medium);
    return DV_E_TYMED;
  }
  IStream* stream = medium.pstm;
  LARGE_INTEGER start{};
  IMoniker* moniker = nullptr;
  // The stream may arrive positioned at its end, where its writer stopped, so it is rewound before
  // loading.
  hr = stream->lpVtbl->Seek(stream, start, STREAM_SEEK_SET, nullptr);
  if (SUCCEEDED(hr)) hr = OleLoadFromStream(stream, &IID_IMoniker, reinterpret_cast<void**>(&moniker));
  // Released before the result is checked, so that the failure path frees the medium too; the
  // loaded moniker no longer needs the stream.
  ReleaseStgMedium(&medium);
  if (FAILED(hr)) return hr;
  // The class stored after the moniker is not read; OleCreateLink takes the class from the source
  // if it can bind it.
  hr = OleCreateLink(moniker, riid, renderopt, pFormatEtc, pClientSite, pStg, ppvObj);
  moniker->lpVtbl->Release(moniker);
  return hr;
}
