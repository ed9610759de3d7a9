// In-process servers of embedded objects for the transfer tests: one object
// answering as data object, embedded object, runnable object and automation
// object (book, sheet and cell ranges), optionally as a chart's
// data-receiving interface; it records what it is sent.
#ifndef KV_PRESENT_OLE_FAKE_SERVERS_H
#define KV_PRESENT_OLE_FAKE_SERVERS_H

#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "oleauto.h"
#include "oleidl.h"
#include "present/api/rzole.h"

namespace oletest {

// Imitates an OLE server with hand-filled COM tables, so a test can drive a transfer and then read
// what arrived. The interface functions get back from their interface pointer to the one Server
// behind it, and so share its reference count, settings and records. Automation runs apart from
// that: the book hands out a sheet or a range, a sheet hands out ranges, and a value put on a
// range ends up as text in the server's list. Settings such as the offered interfaces and the
// failing answers have to be in place before the code under test asks for them.
struct Server;

// An automation object: the book (the server itself), its sheet, or one
// cell range.
struct Disp {
  // Has to stay the first member: disp_of casts the interface pointer straight to Disp.
  IDispatch face;
  Server* server;
  int kind;  // 0 book, 1 sheet, 2 range
  // Set when Cells makes a range; book and sheet keep the zeros.
  int32_t row = 0, column = 0;
  // The first reference belongs to whoever asked for the object.
  int refs = 1;
};

// The book points back at its server by address, so a Server must stay where it was constructed:
// the book of a copy would still report to the first one. Releasing the last reference does not
// free it; its lifetime is the test's.
struct Server {
  IDataObject data;
  IOleObject ole;
  IRunnableObject runnable;
  IRzChartData chart;
  Disp book{};
  std::u16string user_type = u"Some Server";
  CLSID clsid{};
  // The two offers decide whether query hands out the chart interface and the book; without them
  // it answers E_NOINTERFACE.
  bool offers_chart = false, chart_headings = false, offers_dispatch = false;
  // Cleared by Close and set again by Run.
  bool running = true;
  int runs = 0, closes = 0, updates = 0, refs = 1;
  // What SetData returns, once it has recorded the block.
  HRESULT set_data_answer = S_OK;
  UINT format = 0;
  std::string received;  // the text of the block set into the data object
  // The cell values put, in order: "row,column=value".
  std::vector<std::string> puts;
  // Compared with the number of puts recorded so far. A failed put is not recorded, so with 2 here
  // the first two puts succeed and the third and each later one fail; -1 matches no count.
  int failing_put = -1;  // the put of this index fails

  Server();
  // The added reference is the caller's to release.
  IDataObject* as_data() {
    ++refs;
    return &data;
  }
};

// Steps back from an embedded interface to the start of its Server: a face 8 bytes in, at address
// 1008, gives 1000. The member named must be the one the pointer came from, or the result points
// elsewhere.
template <class T, size_t Offset>
Server* of(T* face) {
  return reinterpret_cast<Server*>(reinterpret_cast<char*>(face) - Offset);
}
#define KV_OLETEST_OF(T, member) of<T, offsetof(Server, member)>

// Keeps the low byte of each character, so it is exact for ASCII text only; null gives an empty
// string.
inline std::string narrow(const OLECHAR* w) {
  std::string out;
  for (; w && *w; ++w) out += (char)*w;
  return out;
}

// Shared by the four interfaces embedded in Server, so asking any of them for IUnknown gives the
// same pointer, the data object's, as COM identity requires.
inline HRESULT query(Server* s, const IID* iid, void** out) {
  *out = nullptr;
  auto is = [&](const IID& x) { return memcmp(iid, &x, sizeof x) == 0; };
  if (is(IID_IUnknown) || is(IID_IDataObject))
    *out = &s->data;
  else if (is(IID_IOleObject))
    *out = &s->ole;
  else if (is(IID_IRunnableObject))
    *out = &s->runnable;
  else if (is(IID_IRzChartData) && s->offers_chart)
    *out = &s->chart;
  else if (is(IID_IDispatch) && s->offers_dispatch) {
    // The book counts its own references, hence the return before the shared count is raised.
    ++s->book.refs;
    *out = &s->book.face;
    return S_OK;
  }
  if (!*out) return E_NOINTERFACE;
  ++s->refs;
  return S_OK;
}

// Data object.
inline HRESULT STDMETHODCALLTYPE d_qi(IDataObject* f, const IID* iid, void** out) {
  return query(KV_OLETEST_OF(IDataObject, data)(f), iid, out);
}
inline ULONG STDMETHODCALLTYPE d_add(IDataObject* f) { return ++KV_OLETEST_OF(IDataObject, data)(f)->refs; }
// Counts down without freeing, so the records can still be read after the last release.
inline ULONG STDMETHODCALLTYPE d_rel(IDataObject* f) { return --KV_OLETEST_OF(IDataObject, data)(f)->refs; }
inline HRESULT STDMETHODCALLTYPE d_two(IDataObject*, FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE d_query_get(IDataObject*, FORMATETC*) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE d_canonical(IDataObject*, FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
// With release false the medium stays the caller's, so the text is copied out while the block is
// locked. It is read up to its terminating zero, which the sender must have written.
inline HRESULT STDMETHODCALLTYPE d_set(IDataObject* f, FORMATETC* format, STGMEDIUM* medium, BOOL release) {
  Server* s = KV_OLETEST_OF(IDataObject, data)(f);
  EXPECT_FALSE(release);
  EXPECT_EQ((DWORD)TYMED_HGLOBAL, medium->tymed);
  EXPECT_EQ((DWORD)DVASPECT_CONTENT, format->dwAspect);
  EXPECT_EQ(-1, format->lindex);
  s->format = format->cfFormat;
  const char* text = static_cast<const char*>(GlobalLock(medium->hGlobal));
  s->received = text ? text : "";
  GlobalUnlock(medium->hGlobal);
  // Returned after recording: even a failing answer leaves the format and text to be checked.
  return s->set_data_answer;
}
inline HRESULT STDMETHODCALLTYPE d_enum(IDataObject*, DWORD, void**) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE d_advise(IDataObject*, FORMATETC*, DWORD, void*, DWORD*) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE d_unadvise(IDataObject*, DWORD) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE d_enum_advise(IDataObject*, void**) { return E_NOTIMPL; }
// Entries are matched by position, in the interface's method order; d_two fills both GetData and
// GetDataHere, which share a signature.
inline const IDataObjectVtbl kData = {d_qi,  d_add,    d_rel,  d_two,     d_two,        d_query_get,
                                      d_canonical, d_set, d_enum, d_advise, d_unadvise, d_enum_advise};

// Embedded object: only the operations the transfer calls do anything.
#define KV_OLETEST_S(f) KV_OLETEST_OF(IOleObject, ole)(f)
inline HRESULT STDMETHODCALLTYPE o_qi(IOleObject* f, const IID* iid, void** out) { return query(KV_OLETEST_S(f), iid, out); }
inline ULONG STDMETHODCALLTYPE o_add(IOleObject* f) { return ++KV_OLETEST_S(f)->refs; }
inline ULONG STDMETHODCALLTYPE o_rel(IOleObject* f) { return --KV_OLETEST_S(f)->refs; }
inline HRESULT STDMETHODCALLTYPE o_ptr(IOleObject*, void*) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE o_pptr(IOleObject*, void**) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE o_names(IOleObject*, LPCOLESTR, LPCOLESTR) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE o_close(IOleObject* f, DWORD option) {
  EXPECT_EQ((DWORD)OLECLOSE_SAVEIFDIRTY, option);
  ++KV_OLETEST_S(f)->closes;
  KV_OLETEST_S(f)->running = false;
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE o_setmk(IOleObject*, DWORD, void*) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE o_getmk(IOleObject*, DWORD, DWORD, void**) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE o_init(IOleObject*, IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE o_clip(IOleObject*, DWORD, IDataObject**) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE o_verb(IOleObject*, LONG, void*, void*, LONG, HWND, const RECT*) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE o_update(IOleObject* f) {
  ++KV_OLETEST_S(f)->updates;
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE o_none(IOleObject*) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE o_class(IOleObject* f, CLSID* c) {
  *c = KV_OLETEST_S(f)->clsid;
  return S_OK;
}
// The caller frees the name with CoTaskMemFree. The extra character is the terminator: "Some
// Server" has 11 characters and takes 12, or 24 bytes.
inline HRESULT STDMETHODCALLTYPE o_type(IOleObject* f, DWORD form, LPOLESTR* name) {
  EXPECT_EQ((DWORD)USERCLASSTYPE_FULL, form);
  const std::u16string& t = KV_OLETEST_S(f)->user_type;
  *name = static_cast<LPOLESTR>(CoTaskMemAlloc((t.size() + 1) * sizeof(OLECHAR)));
  memcpy(*name, t.c_str(), (t.size() + 1) * sizeof(OLECHAR));
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE o_extent(IOleObject*, DWORD, SIZE*) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE o_advise(IOleObject*, void*, DWORD*) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE o_unadvise(IOleObject*, DWORD) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE o_misc(IOleObject*, DWORD, DWORD*) { return E_NOTIMPL; }
// Stubs recur where signatures agree: o_extent stands for setting and getting the extent, o_pptr
// for three methods with one out pointer.
inline const IOleObjectVtbl kOle = {o_qi,     o_add,    o_rel,    o_ptr,   o_pptr,   o_names,   o_close, o_setmk,
                                    o_getmk,  o_init,   o_clip,   o_verb,  o_pptr,   o_update,  o_none,  o_class,
                                    o_type,   o_extent, o_extent, o_advise, o_unadvise, o_pptr, o_misc,  o_ptr};

// Runnable object.
#define KV_OLETEST_R(f) KV_OLETEST_OF(IRunnableObject, runnable)(f)
inline HRESULT STDMETHODCALLTYPE r_qi(IRunnableObject* f, const IID* iid, void** out) {
  return query(KV_OLETEST_R(f), iid, out);
}
inline ULONG STDMETHODCALLTYPE r_add(IRunnableObject* f) { return ++KV_OLETEST_R(f)->refs; }
inline ULONG STDMETHODCALLTYPE r_rel(IRunnableObject* f) { return --KV_OLETEST_R(f)->refs; }
inline HRESULT STDMETHODCALLTYPE r_class(IRunnableObject*, CLSID*) { return E_NOTIMPL; }
// Counts each call, also when the server is running already.
inline HRESULT STDMETHODCALLTYPE r_run(IRunnableObject* f, void*) {
  ++KV_OLETEST_R(f)->runs;
  KV_OLETEST_R(f)->running = true;
  return S_OK;
}
inline BOOL STDMETHODCALLTYPE r_is(IRunnableObject* f) { return KV_OLETEST_R(f)->running; }
inline HRESULT STDMETHODCALLTYPE r_lock(IRunnableObject*, BOOL, BOOL) { return S_OK; }
inline HRESULT STDMETHODCALLTYPE r_contained(IRunnableObject*, BOOL) { return S_OK; }
inline const IRunnableObjectVtbl kRunnable = {r_qi, r_add, r_rel, r_class, r_run, r_is, r_lock, r_contained};

// Chart interface.
#define KV_OLETEST_C(f) KV_OLETEST_OF(IRzChartData, chart)(f)
inline HRESULT STDMETHODCALLTYPE c_qi(IRzChartData* f, const IID* iid, void** out) { return query(KV_OLETEST_C(f), iid, out); }
inline ULONG STDMETHODCALLTYPE c_add(IRzChartData* f) { return ++KV_OLETEST_C(f)->refs; }
inline ULONG STDMETHODCALLTYPE c_rel(IRzChartData* f) { return --KV_OLETEST_C(f)->refs; }
inline BOOL STDMETHODCALLTYPE c_headings(IRzChartData* f) { return KV_OLETEST_C(f)->chart_headings; }
inline const IRzChartDataVtbl kChart = {c_qi, c_add, c_rel, c_headings};

// Automation: ActiveSheet (1) of the book, Cells (2) of the book or sheet,
// Value (3) of a range.
inline Disp* disp_of(IDispatch* f) { return reinterpret_cast<Disp*>(f); }
// Refuses every interface, IUnknown included, so an automation object is usable only through the
// IDispatch pointer it was handed out as.
inline HRESULT STDMETHODCALLTYPE x_qi(IDispatch*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
inline ULONG STDMETHODCALLTYPE x_add(IDispatch* f) { return ++disp_of(f)->refs; }
// Sheets and ranges come from new and go with their last reference; the book is a member of Server
// and must not be deleted. The count is copied first because the object may be gone by the return.
inline ULONG STDMETHODCALLTYPE x_rel(IDispatch* f) {
  Disp* d = disp_of(f);
  const int left = --d->refs;
  if (left == 0 && d->kind != 0) delete d;
  return left;
}
inline HRESULT STDMETHODCALLTYPE x_count(IDispatch*, UINT*) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE x_info(IDispatch*, UINT, LCID, void**) { return E_NOTIMPL; }
// Resolves one name per call, case-sensitively, whichever object is asked; whether the object has
// that member is settled in x_invoke.
inline HRESULT STDMETHODCALLTYPE x_ids(IDispatch*, const IID* riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  EXPECT_EQ(0, memcmp(riid, &IID_NULL, sizeof *riid));
  EXPECT_EQ((LCID)LOCALE_SYSTEM_DEFAULT, lcid);
  EXPECT_EQ(1u, count);
  const std::string name = narrow(names[0]);
  *ids = name == "ActiveSheet" ? 1 : name == "Cells" ? 2 : name == "Value" ? 3 : DISPID_UNKNOWN;
  return *ids == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
}
// Declared ahead because x_invoke makes objects, while the definition needs the table that holds
// x_invoke.
Disp* new_disp(Server* s, int kind);
// Each member answers only on the right kind of object with the right call flags; other
// combinations get DISP_E_MEMBERNOTFOUND.
inline HRESULT STDMETHODCALLTYPE x_invoke(IDispatch* f, DISPID id, const IID*, LCID, WORD flags, DISPPARAMS* p,
                                          VARIANT* result, void*, UINT*) {
  Disp* d = disp_of(f);
  Server* s = d->server;
  if (id == 1 && d->kind == 0 && flags == DISPATCH_PROPERTYGET) {
    result->vt = VT_DISPATCH;
    // The new object's single reference passes to the caller with the result.
    result->pdispVal = &new_disp(s, 1)->face;
    return S_OK;
  }
  if (id == 2 && d->kind != 2 && flags == DISPATCH_PROPERTYGET && p->cArgs == 2) {
    Disp* range = new_disp(s, 2);
    // Cells(3, 2) arrives with 2 in rgvarg[0] and 3 in rgvarg[1]. Both are read as VT_I4 without a
    // look at their type.
    range->row = p->rgvarg[1].lVal;  // passed last first
    range->column = p->rgvarg[0].lVal;
    result->vt = VT_DISPATCH;
    result->pdispVal = &range->face;
    return S_OK;
  }
  // Automation marks the new value of a property put with the named argument DISPID_PROPERTYPUT,
  // so a put without it is turned away.
  if (id == 3 && d->kind == 2 && flags == DISPATCH_PROPERTYPUT && p->cArgs == 1 && p->cNamedArgs == 1 &&
      p->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT) {
    if ((int)s->puts.size() == s->failing_put) return DISP_E_EXCEPTION;
    const VARIANT& v = p->rgvarg[0];
    // The prefix tells a number from a string of the same digits. Doubles are cut to whole
    // numbers, 2.75 giving "r8:2", and other types give "?" yet still succeed.
    std::string value = v.vt == VT_BSTR ? narrow(v.bstrVal)
                        : v.vt == VT_R8 ? "r8:" + std::to_string((int)v.dblVal)
                        : v.vt == VT_I4 ? "i4:" + std::to_string(v.lVal)
                                        : "?";
    // The integer 7 put at row 3, column 2 is recorded as "3,2=i4:7".
    s->puts.push_back(std::to_string(d->row) + "," + std::to_string(d->column) + "=" + value);
    return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}
inline const IDispatchVtbl kDisp = {x_qi, x_add, x_rel, x_count, x_info, x_ids, x_invoke};
inline Disp* new_disp(Server* s, int kind) {
  Disp* d = new Disp{{&kDisp}, s, kind};
  return d;
}

// Calls through an interface go by its table pointer, so all five are set before a test can hand
// one out.
inline Server::Server() {
  data.lpVtbl = &kData;
  ole.lpVtbl = &kOle;
  runnable.lpVtbl = &kRunnable;
  chart.lpVtbl = &kChart;
  book.face.lpVtbl = &kDisp;
  book.server = this;
  book.kind = 0;
}

}  // namespace oletest

#endif
