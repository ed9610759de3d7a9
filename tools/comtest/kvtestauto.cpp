// kvtestauto.dll: an automation server from outside the runtime, for the
// OLE client's tests and the inbound call benchmark. Its members and
// modes are listed in kvtestauto.h. It uses the platform's values,
// strings and arrays as any server would.
#include <string.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "objbase.h"
#include "kvtestauto.h"
#include "moniker.h"
#include "oleauto_values.h"
#include "typelib.h"
#include "winerror.h"

namespace {

const IID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const CLSID kClass = KVTESTAUTO_CLSID_INIT;

// The value of CO_E_OBJNOTCONNECTED; Query answers it once Disconnect has been called.
const HRESULT kNotConnected = (HRESULT)0x800401FDL;

// Raised in make_object and lowered after the last Release. DllCanUnloadNow agrees to unloading
// when this and g_locks are both 0.
std::atomic<LONG> g_objects{0};
std::atomic<LONG> g_locks{0};

bool same(const IID* a, const IID& b) { return memcmp(a, &b, sizeof b) == 0; }

struct Auto;
// The file interface beside the dual one, pointing back at its object.
struct FileFace {
  // Must stay first: the IPersistFile pointer a client holds is the address of the FileFace, and
  // of() casts it back to reach owner.
  IPersistFile file;
  Auto* owner;
};
// One object behind two interface pointers that share the one reference count. The count starts at
// 1, and that reference belongs to whoever called make_object.
struct Auto {
  IKvTestAuto dual;  // first: the object's address is its dual interface's
  FileFace file;
  std::atomic<ULONG> refs{1};
  LONG value = 7;
  // Keyed by the subscripts in rgvarg order, last subscript first: Item(2, 3) is stored under {3,
  // 2}. Lists of different lengths are different keys.
  std::map<std::vector<LONG>, LONG> items;
  std::vector<LONG> last_subscripts;
  // The last path FileLoad accepted; empty until then, which FileCurrent reports as S_FALSE.
  std::u16string loaded;
  LONG lookups = 0;
  LONG invokes = 0;
  WORD last_flags = 0;
  bool broken = false;        // RPC_E_FAULT for every lookup and call
  bool disconnected = false;  // QueryInterface fails
};
// The cast holds because dual is the first member of Auto and its table begins with the IDispatch
// entries. The file interface lies further in, so its overload goes through owner instead.
Auto* of(IDispatch* d) { return reinterpret_cast<Auto*>(d); }
Auto* of(IPersistFile* f) { return reinterpret_cast<FileFace*>(f)->owner; }

// The ids here must agree with the cases in invoke. Id 0 is DISPID_VALUE, which makes Value the
// default member.
const struct {
  const char16_t* name;
  DISPID id;
} kMembers[] = {
    {u"Value", 0},        {u"Add", 1},       {u"Subtract", 2},    {u"Echo", 3},      {u"TypeOf", 4},
    {u"Item", 5},         {u"LastSubscripts", 6}, {u"Fill", 7},   {u"Pair", 8},      {u"Vector", 9},
    {u"Matrix", 10},      {u"Sum", 11},      {u"Blob", 12},       {u"Raise", 13},    {u"Throw", 14},
    {u"OnlyPut", 15},     {u"Break", 16},    {u"Disconnect", 17}, {u"FileName", 18}, {u"Fail", 19},
    {u"Object", 20},      {u"Lookups", 21},  {u"Invokes", 22},    {u"LastFlags", 23},
    {u"Typed", 24},
};

Auto* make_object();

// The names are English: only locale 9 (neutral sublanguage) and 0x409
// know them.
bool english(LCID lcid) { return lcid == 9 || lcid == 0x409; }

// Folds ASCII letters only, and both strings must end together: "value" matches "Value", "Val"
// does not. FileLoad uses it for the extension too.
bool name_equal(const OLECHAR* a, const char16_t* b) {
  size_t i = 0;
  for (; a[i] && b[i]; ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = (char16_t)(x - 32);
    if (y >= u'a' && y <= u'z') y = (char16_t)(y - 32);
    if (x != y) return false;
  }
  return a[i] == 0 && b[i] == 0;
}

BSTR text(const std::u16string& s) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.data()), (UINT)s.size());
}

// The value an argument stands for, references followed.
const VARIANT* deref(const VARIANT* v) {
  while (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) v = v->pvarVal;
  // A reference to a plain type, such as VT_BYREF | VT_I4, ends the walk and is returned as it is;
  // callers deal with that last step themselves.
  return v;
}

// Reads entry k of rgvarg, which holds the arguments in reverse: entry 0 is the last one. The
// conversion goes into a local variant, so the caller's argument is unchanged, and *out is written
// on success only. Every conversion failure, overflow included, is reported as a type mismatch.
HRESULT long_arg(const DISPPARAMS* p, UINT k, LONG* out) {
  VARIANT v;
  VariantInit(&v);
  HRESULT hr = VariantChangeType(&v, const_cast<VARIANT*>(&p->rgvarg[k]), 0, VT_I4);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  *out = v.lVal;
  // v now holds a plain VT_I4 and owns no memory, so it needs no VariantClear.
  return S_OK;
}

void set_long(VARIANT* result, LONG value) {
  if (!result) return;
  result->vt = VT_I4;
  result->lVal = value;
}

// Builds an array of one or two dimensions with the bounds given first dimension first. element is
// a plain function pointer, so the lambdas passed in cannot capture anything.
HRESULT make_longs(VARIANT* result, std::vector<SAFEARRAYBOUND> bounds, LONG (*element)(LONG, LONG)) {
  SAFEARRAY* a = SafeArrayCreate(VT_I4, (UINT)bounds.size(), bounds.data());
  if (!a) return E_OUTOFMEMORY;
  LONG* data = nullptr;
  SafeArrayAccessData(a, reinterpret_cast<void**>(&data));
  // The first dimension varies fastest.
  const LONG rows = (LONG)bounds[0].cElements;
  const LONG cols = bounds.size() > 1 ? (LONG)bounds[1].cElements : 1;
  // Matrix(2, 3) has rows 2 and cols 3, so the memory holds 0, 10, 1, 11, 2, 12: element (1, 2)
  // lands at index 2 * 2 + 1 = 5.
  for (LONG c = 0; c < cols; ++c)
    for (LONG r = 0; r < rows; ++r) data[c * rows + r] = element(r, c);
  SafeArrayUnaccessData(a);
  // With a result the array passes to the caller, who clears it with the variant; without one it
  // has to be destroyed here.
  if (result) {
    result->vt = VT_ARRAY | VT_I4;
    result->parray = a;
  } else {
    SafeArrayDestroy(a);
  }
  return S_OK;
}

HRESULT sum(const VARIANT* v, VARIANT* result) {
  if (!(v->vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
  SAFEARRAY* a = (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
  if (!a) return E_INVALIDARG;
  VARTYPE type = VT_EMPTY;
  // The element type comes from the array itself, not from the variant's vt. If it cannot be read
  // it stays VT_EMPTY, which the switch below rejects at the first element.
  SafeArrayGetVartype(a, &type);
  ULONG count = 1;
  // The dimensions are multiplied so that the array can be walked as one flat run: 2 x 3 gives 6
  // elements. A dimension of 0 gives a count of 0 and a total of 0.
  for (UINT d = 0; d < a->cDims; ++d) count *= a->rgsabound[d].cElements;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(a, &data))) return E_INVALIDARG;
  double total = 0;
  for (ULONG i = 0; i < count; ++i) switch (type) {
      case VT_I4: total += static_cast<LONG*>(data)[i]; break;
      case VT_I2: total += static_cast<SHORT*>(data)[i]; break;
      case VT_UI1: total += static_cast<BYTE*>(data)[i]; break;
      case VT_R8: total += static_cast<double*>(data)[i]; break;
      // The access lock must be given back on this way out as well, or the array stays locked for
      // its owner.
      default: SafeArrayUnaccessData(a); return DISP_E_TYPEMISMATCH;
    }
  SafeArrayUnaccessData(a);
  if (result) {
    result->vt = VT_R8;
    result->dblVal = total;
  }
  return S_OK;
}

// Writes through a reference of the type it arrived in.
HRESULT fill(VARIANT* ref, LONG number, const char16_t* words) {
  switch (ref->vt) {
    case VT_VARIANT | VT_BYREF:
      if (!ref->pvarVal) return E_INVALIDARG;
      // Frees what the caller's variant held, such as a string or an array, before its type and
      // value are overwritten.
      VariantClear(ref->pvarVal);
      ref->pvarVal->vt = VT_I4;
      ref->pvarVal->lVal = number;
      return S_OK;
    case VT_I4 | VT_BYREF: *ref->plVal = number; return S_OK;
    case VT_I2 | VT_BYREF: *ref->piVal = (SHORT)number; return S_OK;
    case VT_R8 | VT_BYREF: *ref->pdblVal = number; return S_OK;
    case VT_BSTR | VT_BYREF:
      // The old string is replaced through the reference, so it is freed first; SysFreeString
      // accepts null.
      SysFreeString(*ref->pbstrVal);
      *ref->pbstrVal = text(words);
      return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

// Runs one member for Invoke. Arguments are addressed in rgvarg order, so the first one is entry n
// - 1. Errors come back as an HRESULT, except for id 14, which throws.
HRESULT invoke(Auto* s, DISPID id, WORD flags, DISPPARAMS* p, VARIANT* result, EXCEPINFO* info) {
  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  // A method call counts as a read too, so Value can be fetched with DISPATCH_METHOD as well as
  // DISPATCH_PROPERTYGET.
  const bool get = flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD);
  const bool method = flags & DISPATCH_METHOD;
  // A null p counts as no arguments, so the count checks below also keep p from being
  // dereferenced.
  const UINT n = p ? p->cArgs : 0;
  LONG a = 0, b = 0;
  HRESULT hr;
  // Done before any member runs, so a call that fails leaves VT_EMPTY. The old content is not
  // freed: the result is taken as uninitialised.
  if (result) VariantInit(result);
  switch (id) {
    case 0:
    case 15:
      if (put) {
        if (n != 1) return DISP_E_BADPARAMCOUNT;
        // Both ids write the same field, so what OnlyPut stores is read back through Value. A
        // failed conversion leaves the old value.
        return long_arg(p, 0, &s->value);
      }
      if (id == 15 || !get) return DISP_E_MEMBERNOTFOUND;
      if (n != 0) return DISP_E_BADPARAMCOUNT;
      set_long(result, s->value);
      return S_OK;
    case 1:
    case 2:
      // Count, then types, then the kind of call.
      if (n != 2) return DISP_E_BADPARAMCOUNT;
      // The first argument is the last entry.
      if (FAILED(hr = long_arg(p, 1, &a)) || FAILED(hr = long_arg(p, 0, &b))) return hr;
      if (!method) return DISP_E_MEMBERNOTFOUND;
      // For Subtract(10, 3) entry 1 is 10 and entry 0 is 3, so a - b gives 7.
      set_long(result, id == 1 ? a + b : a - b);
      return S_OK;
    case 3:
    case 4:
      if (!method) return DISP_E_MEMBERNOTFOUND;
      if (n != 1) return DISP_E_BADPARAMCOUNT;
      if (id == 4) {
        // The type is taken without following references, so a long by reference answers 16387
        // (VT_BYREF 16384 + VT_I4 3).
        set_long(result, p->rgvarg[0].vt);
        return S_OK;
      }
      // VariantCopyInd follows a reference that deref left in place and makes a copy the result
      // owns.
      return result ? VariantCopyInd(result, deref(&p->rgvarg[0])) : S_OK;
    case 5: {
      // On a put, entry 0 is the new value and the subscripts start at entry 1: Item(2, 3) = 9
      // arrives as 9, 3, 2 and gives the key {3, 2}, the same as a get. With n at 0 the
      // subtraction wraps, but the next line returns before it is used.
      const UINT subscripts = put ? n - 1 : n;
      if (n == 0 || (put && n < 2)) return DISP_E_BADPARAMCOUNT;
      std::vector<LONG> key(subscripts);
      for (UINT k = 0; k < subscripts; ++k)
        if (FAILED(hr = long_arg(p, put ? k + 1 : k, &key[k]))) return hr;
      s->last_subscripts = key;
      // The subscript makes a missing entry with value 0 before the conversion, so a value that
      // does not convert leaves an entry reading 0, just as a missing one does.
      if (put) return long_arg(p, 0, &s->items[key]);
      // Tests with count first, because indexing the map for a missing key would add it.
      set_long(result, s->items.count(key) ? s->items[key] : 0);
      return S_OK;
    }
    case 6: {
      if (put) return DISP_E_MEMBERNOTFOUND;
      std::u16string list;
      for (LONG k : s->last_subscripts) {
        if (!list.empty()) list += u',';
        for (char c : std::to_string(k)) list += (char16_t)c;
      }
      if (result) {
        result->vt = VT_BSTR;
        result->bstrVal = text(list);
      }
      return S_OK;
    }
    case 7:
      if (!method) return DISP_E_MEMBERNOTFOUND;
      if (n != 1) return DISP_E_BADPARAMCOUNT;
      return fill(&p->rgvarg[0], 42, u"filled");
    case 8:
      if (!method) return DISP_E_MEMBERNOTFOUND;
      if (n != 2) return DISP_E_BADPARAMCOUNT;
      // Entry 1 is Pair's first argument, so the first one receives 1 and the second 2.
      if (FAILED(hr = fill(&p->rgvarg[1], 1, u"one"))) return hr;
      return fill(&p->rgvarg[0], 2, u"two");
    case 9:
      if (!method) return DISP_E_MEMBERNOTFOUND;
      if (n != 1) return DISP_E_BADPARAMCOUNT;
      if (FAILED(hr = long_arg(p, 0, &a))) return hr;
      // Zero passes and asks for an array without elements, whereas Matrix needs at least 1 each
      // way.
      if (a < 0) return E_INVALIDARG;
      return make_longs(result, {{(ULONG)a, 0}}, [](LONG r, LONG) { return r; });
    case 10:
      if (!method) return DISP_E_MEMBERNOTFOUND;
      if (n != 2) return DISP_E_BADPARAMCOUNT;
      if (FAILED(hr = long_arg(p, 1, &a)) || FAILED(hr = long_arg(p, 0, &b))) return hr;
      if (a < 1 || b < 1) return E_INVALIDARG;
      return make_longs(result, {{(ULONG)a, 0}, {(ULONG)b, 0}}, [](LONG r, LONG c) { return r * 10 + c; });
    case 11:
      if (!method) return DISP_E_MEMBERNOTFOUND;
      if (n != 1) return DISP_E_BADPARAMCOUNT;
      return sum(deref(&p->rgvarg[0]), result);
    case 12: {
      if (put) return DISP_E_MEMBERNOTFOUND;
      SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 3);
      if (!bytes) return E_OUTOFMEMORY;
      BYTE* data = nullptr;
      SafeArrayAccessData(bytes, reinterpret_cast<void**>(&data));
      data[0] = 1, data[1] = 2, data[2] = 3;
      SafeArrayUnaccessData(bytes);
      if (!result) return SafeArrayDestroy(bytes);
      result->vt = VT_ARRAY | VT_UI1;
      result->parray = bytes;
      return S_OK;
    }
    case 13:
      if (!result) return S_OK;  // called as a statement it succeeds
      if (info) {
        // Clears the fields not set below, so the caller finds no stray help string or deferred
        // fill-in pointer. The two strings become the caller's to free.
        memset(info, 0, sizeof *info);
        info->wCode = 5007;
        info->bstrSource = text(u"Microsoft Word");
        info->bstrDescription = text(u"a result was asked for");
      }
      return DISP_E_EXCEPTION;
    case 14:
      // Neither this function nor Invoke catches it, so the exception reaches the code that called
      // through the table.
      throw std::runtime_error("kvtestauto: the thrower threw");
    case 16:
      // This call still succeeds; the next one is refused. Invoke checks the flag before it
      // dispatches, so no member can undo it.
      s->broken = true;
      return S_OK;
    case 17:
      // Affects Query for both interfaces; calls through pointers already held go on working.
      s->disconnected = true;
      return S_OK;
    case 18:
      if (put) return DISP_E_MEMBERNOTFOUND;
      if (result) {
        result->vt = VT_BSTR;
        result->bstrVal = text(s->loaded);
      }
      return S_OK;
    case 19:
      if (n != 1) return DISP_E_BADPARAMCOUNT;
      if (FAILED(hr = long_arg(p, 0, &a))) return hr;
      // The number becomes the call's own result: Fail(-2147467259) answers 0x80004005, E_FAIL.
      return (HRESULT)a;
    case 24: {
      if (!method) return DISP_E_MEMBERNOTFOUND;
      std::u16string arrived;
      // Counts down because the first argument is the last entry; the test before the decrement
      // keeps the unsigned k from wrapping at 0.
      for (UINT k = n; k-- > 0;) {
        const VARIANT& v = p->rgvarg[k];
        std::string part = std::to_string(v.vt);
        if (v.vt == VT_UI1) part += ":" + std::to_string(v.bVal);
        if (k + 1 < n) arrived += u",";
        arrived.append(part.begin(), part.end());
      }
      // Runs after the types are recorded. Entry 0 is the last argument; if it is no reference,
      // the fill is skipped and the call still succeeds.
      if (n > 0 && (p->rgvarg[0].vt & VT_BYREF) && FAILED(hr = fill(&p->rgvarg[0], 42, u"filled"))) return hr;
      if (result) {
        result->vt = VT_BSTR;
        result->bstrVal = text(arrived);
      }
      return S_OK;
    }
    case 21: set_long(result, s->lookups); return S_OK;
    case 22: set_long(result, s->invokes); return S_OK;
    case 23: set_long(result, s->last_flags); return S_OK;
    case 20: {
      if (put) return DISP_E_MEMBERNOTFOUND;
      Auto* made = make_object();
      if (!result) {
        // The new object's single reference would have gone to the result; with no result,
        // releasing it here deletes the object.
        made->dual.lpVtbl->dispatch.Release(reinterpret_cast<IDispatch*>(&made->dual));
        return S_OK;
      }
      result->vt = VT_DISPATCH;
      result->pdispVal = reinterpret_cast<IDispatch*>(&made->dual);
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}

// Serves both interfaces, since FileQuery forwards here. IUnknown gives the dual address whichever
// pointer was asked, so clients can compare identities.
HRESULT STDMETHODCALLTYPE Query(IDispatch* self, const IID* iid, void** out) {
  Auto* s = of(self);
  *out = nullptr;
  if (s->disconnected) return kNotConnected;
  if (same(iid, kIUnknown) || same(iid, kIDispatch))
    *out = &s->dual;
  else if (same(iid, kIPersistFile) || same(iid, kIPersist))
    *out = &s->file;
  else
    return E_NOINTERFACE;
  ++s->refs;
  return S_OK;
}
ULONG STDMETHODCALLTYPE AddRef(IDispatch* self) { return ++of(self)->refs; }
ULONG STDMETHODCALLTYPE Release(IDispatch* self) {
  Auto* s = of(self);
  // The count is kept in a local because s must not be read after the delete, and the atomic
  // decrement lets just one caller see 0.
  const ULONG left = --s->refs;
  if (left == 0) {
    delete s;
    // Lowered after the delete, so the library does not report itself free while the object is
    // still being destroyed.
    --g_objects;
  }
  return left;
}
HRESULT STDMETHODCALLTYPE TypeInfoCount(IDispatch*, UINT* count) {
  *count = 1;
  return S_OK;
}
// The dispatch interface of the library beside this one.
HRESULT STDMETHODCALLTYPE TypeInfo(IDispatch*, UINT index, LCID, void** out) {
  *out = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  const std::string path = KVTESTAUTO_TYPELIB;
  const std::u16string wide(path.begin(), path.end());
  ITypeLib* lib = nullptr;
  HRESULT hr = LoadTypeLib(wide.c_str(), &lib);
  if (FAILED(hr)) return hr;
  static const GUID kInterface = {0x6B7C0103, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
  // The lookup's result is held while the library is released, so a failure still reaches the
  // caller.
  hr = lib->lpVtbl->GetTypeInfoOfGuid(lib, &kInterface, reinterpret_cast<ITypeInfo**>(out));
  lib->lpVtbl->Release(lib);
  return hr;
}
HRESULT STDMETHODCALLTYPE Names(IDispatch* self, const IID*, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  if (of(self)->broken) return RPC_E_FAULT;
  // Counted before the arguments are checked, so a lookup that fails counts too, while one refused
  // after Break does not.
  ++of(self)->lookups;
  if (!names || !ids || count == 0) return E_INVALIDARG;
  // Filled in up front so that failures leave no stale ids: asking for "Add" and "a" answers ids 1
  // and DISPID_UNKNOWN with DISP_E_UNKNOWNNAME.
  for (UINT k = 0; k < count; ++k) ids[k] = DISPID_UNKNOWN;
  if (!english(lcid)) return DISP_E_UNKNOWNNAME;
  for (const auto& m : kMembers)
    if (name_equal(names[0], m.name)) {
      ids[0] = m.id;
      // No member has named parameters.
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  return DISP_E_UNKNOWNNAME;
}
HRESULT STDMETHODCALLTYPE Invoke(IDispatch* self, DISPID id, const IID*, LCID, WORD flags, DISPPARAMS* params,
                                 VARIANT* result, void* exception, UINT*) {
  Auto* s = of(self);
  if (s->broken) return RPC_E_FAULT;
  // Reading the counters leaves them as they were.
  if (id < 21 || id > 23) {
    // Counted before the member runs, so calls that fail or throw are included.
    ++s->invokes;
    s->last_flags = flags;
  }
  return invoke(s, id, flags, params, result, static_cast<EXCEPINFO*>(exception));
}
// Reached through the table without Invoke, so it counts nothing and goes on answering after
// Break.
HRESULT STDMETHODCALLTYPE DirectAdd(IKvTestAuto*, LONG a, LONG b, LONG* total) {
  if (!total) return E_POINTER;
  *total = a + b;
  return S_OK;
}
// The order is the binary contract: IDispatch's seven entries, then Add, as IKvTestAutoVtbl lays
// them out.
const IKvTestAutoVtbl kDualTable = {{Query, AddRef, Release, TypeInfoCount, TypeInfo, Names, Invoke}, DirectAdd};

IDispatch* dispatch_of(IPersistFile* f) { return reinterpret_cast<IDispatch*>(&of(f)->dual); }
HRESULT STDMETHODCALLTYPE FileQuery(IPersistFile* self, const IID* iid, void** out) {
  return Query(dispatch_of(self), iid, out);
}
ULONG STDMETHODCALLTYPE FileAddRef(IPersistFile* self) { return AddRef(dispatch_of(self)); }
ULONG STDMETHODCALLTYPE FileRelease(IPersistFile* self) { return Release(dispatch_of(self)); }
HRESULT STDMETHODCALLTYPE FileClass(IPersistFile*, CLSID* clsid) {
  *clsid = kClass;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE FileDirty(IPersistFile*) { return S_FALSE; }
// Loads only ".kvt" files; what it loaded is its FileName.
HRESULT STDMETHODCALLTYPE FileLoad(IPersistFile* self, LPCOLESTR name, DWORD) {
  if (!name) return E_INVALIDARG;
  std::u16string path(reinterpret_cast<const char16_t*>(name));
  const std::u16string ext = u".kvt";
  // The length is tested first so that the pointer to the last four characters cannot start before
  // the string. Case is ignored: "a.KVT" is accepted.
  if (path.size() < ext.size() || !name_equal(reinterpret_cast<const OLECHAR*>(path.c_str() + path.size() - ext.size()),
                                              ext.c_str()))
    return E_INVALIDARG;
  // Just the path is recorded; the file is not opened. A rejected name leaves the earlier path in
  // place.
  of(self)->loaded = path;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE FileSave(IPersistFile*, LPCOLESTR, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE FileSaved(IPersistFile*, LPCOLESTR) { return S_OK; }
HRESULT STDMETHODCALLTYPE FileCurrent(IPersistFile* self, LPOLESTR* out) {
  *out = nullptr;
  if (of(self)->loaded.empty()) return S_FALSE;
  const std::u16string& name = of(self)->loaded;
  // Room for the terminating 0 is included. The caller owns the copy and frees it with
  // CoTaskMemFree.
  auto* copy = static_cast<char16_t*>(CoTaskMemAlloc((name.size() + 1) * sizeof(char16_t)));
  if (!copy) return E_OUTOFMEMORY;
  memcpy(copy, name.c_str(), (name.size() + 1) * sizeof(char16_t));
  *out = reinterpret_cast<LPOLESTR>(copy);
  return S_OK;
}
const IPersistFileVtbl kFileTable = {FileQuery, FileAddRef, FileRelease, FileClass, FileDirty,
                                     FileLoad,  FileSave,   FileSaved,   FileCurrent};

Auto* make_object() {
  auto* s = new Auto;
  s->dual.lpVtbl = &kDualTable;
  s->file.file.lpVtbl = &kFileTable;
  s->file.owner = s;
  ++g_objects;
  return s;
}

HRESULT STDMETHODCALLTYPE FactoryQuery(IClassFactory* self, const IID* iid, void** out) {
  if (!same(iid, kIUnknown) && !same(iid, kIClassFactory)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = self;
  return S_OK;
}
// The factory is a static object that is never deleted, so these two answer fixed numbers and
// count nothing. A client that needs the library kept loaded uses LockServer.
ULONG STDMETHODCALLTYPE FactoryAddRef(IClassFactory*) { return 2; }
ULONG STDMETHODCALLTYPE FactoryRelease(IClassFactory*) { return 1; }
HRESULT STDMETHODCALLTYPE FactoryCreate(IClassFactory*, IUnknown* outer, const IID* iid, void** out) {
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  Auto* s = make_object();
  IDispatch* d = reinterpret_cast<IDispatch*>(&s->dual);
  const HRESULT hr = Query(d, iid, out);
  // Drops the creator's reference. After a successful Query the client holds the remaining one;
  // after a failed one the count reaches 0 and the object is deleted.
  Release(d);
  return hr;
}
HRESULT STDMETHODCALLTYPE FactoryLock(IClassFactory*, BOOL lock) {
  // Each lock must be matched by an unlock, or DllCanUnloadNow goes on answering S_FALSE.
  lock ? ++g_locks : --g_locks;
  return S_OK;
}
const IClassFactoryVtbl kFactoryTable = {FactoryQuery, FactoryAddRef, FactoryRelease, FactoryCreate, FactoryLock};
IClassFactory g_factory = {&kFactoryTable};

}  // namespace

KV_EXTERN_C __attribute__((visibility("default"))) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, const IID* iid,
                                                                                      void** out) {
  *out = nullptr;
  if (!same(clsid, kClass)) return CLASS_E_CLASSNOTAVAILABLE;
  return FactoryQuery(&g_factory, iid, out);
}

KV_EXTERN_C __attribute__((visibility("default"))) HRESULT WINAPI DllCanUnloadNow(void) {
  return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

KV_EXTERN_C __attribute__((visibility("default"))) LONG WINAPI KvTestAuto_LiveObjects(void) { return g_objects; }
