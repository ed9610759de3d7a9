// kvtestado.dll: the record set, data space and data factory listed in
// kvtestado.h, over the platform's values, strings and arrays.
#include "kvtestado.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "comkit.h"

namespace {

using comkit::Face;
using comkit::same;

const IID kRecordSet = KVTESTADO_RECORDSET_IID_INIT;
const IID kDataSpace = KVTESTADO_DATASPACE_IID_INIT;
const CLSID kDataSpaceClass = {0x6B7C0301, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const CLSID kFactoryClass = {0x6B7C0302, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const HRESULT kBadIndex = (HRESULT)0x8002000BL;  // DISP_E_BADINDEX

// Passed to the base of all Disp objects as their live count. The library may unload only when
// this and g_locks are zero.
std::atomic<LONG> g_objects{0};
std::atomic<LONG> g_locks{0};
// Replaced by each run of build(), including one that fails.
std::string g_columns;
// Program id and server of the last CreateObject call, joined with a bar.
std::string g_created;

// The value an argument stands for, references followed.
const VARIANT* deref(const VARIANT* v) {
  while (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) v = v->pvarVal;
  // References to a typed value, such as VT_I4 with VT_BYREF, are not followed and come back as
  // they are.
  return v;
}
// The argument k (the first is the last entry), or null when it is not
// there or omitted.
const VARIANT* arg(const DISPPARAMS* p, UINT k) {
  if (!p || k >= p->cArgs) return nullptr;
  // Automation passes arguments in reverse: with three of them, k = 0 reads rgvarg[2] and k = 2
  // reads rgvarg[0].
  const VARIANT* v = deref(&p->rgvarg[p->cArgs - 1 - k]);
  // Automation callers send VT_ERROR in place of an optional argument they leave out.
  return v->vt == VT_ERROR ? nullptr : v;
}
// Script callers often set both flags at once, since the syntax of a call and of a property read
// with arguments can be the same. Either one will do.
bool get_access(WORD flags) { return (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0; }
// Takes over the reference the new object was created with. It moves into the result, or is
// released when the caller wants no result, which destroys the object. made and face have to be
// the same object.
void set_object(VARIANT* result, comkit::Object* made, IDispatch* face) {
  if (result) {
    result->vt = VT_DISPATCH;
    result->pdispVal = face;
  } else {
    made->release();
  }
}

// An object answering IDispatch (and one more interface on the same
// table) with members by name.
struct Disp : comkit::Object {
  Face<IDispatch> disp;
  Disp();
  // The table has to outlive the call, hence the static arrays in the overrides. Its ids are the
  // ones call() switches on.
  virtual const comkit::Member* members(size_t* count) const = 0;
  // result is null when the caller does not want the value. Otherwise Invoke has already made it
  // empty.
  virtual HRESULT call(DISPID id, WORD flags, const DISPPARAMS* p, VARIANT* result) = 0;
  virtual const IID* also() const { return nullptr; }
  void* face(const IID* iid) override {
    if (same(iid, IID_IUnknown) || same(iid, IID_IDispatch)) return &disp;
    // The second interface gets the IDispatch table unchanged, so its callers reach the members
    // through Invoke as well.
    return also() && same(iid, *also()) ? &disp : nullptr;
  }
  // Adds no reference.
  IDispatch* dispatch() { return &disp.iface; }
};
Disp* disp_of(IDispatch* self) { return comkit::object_of<IDispatch, Disp>(self); }

HRESULT STDMETHODCALLTYPE Names(IDispatch* self, const IID*, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  // All ids are set first, so names that are not resolved read as unknown when the call fails.
  for (UINT k = 0; k < count; ++k) ids[k] = DISPID_UNKNOWN;
  size_t n = 0;
  const comkit::Member* m = disp_of(self)->members(&n);
  for (size_t k = 0; k < n; ++k)
    if (comkit::same_name(names[0], m[k].name)) {
      ids[0] = m[k].id;
      // Names after the first are argument names, which are not supported. With two names ids[0]
      // is filled in, ids[1] stays unknown and the call reports the failure.
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  return DISP_E_UNKNOWNNAME;
}
HRESULT STDMETHODCALLTYPE Invoke(IDispatch* self, DISPID id, const IID*, LCID, WORD flags, DISPPARAMS* p,
                                 VARIANT* result, void*, UINT*) {
  // The caller's variant may hold anything. The members write into it without regard to its old
  // content, and it stays empty if they fail.
  if (result) VariantInit(result);
  return disp_of(self)->call(id, flags, p, result);
}
const IDispatchVtbl kDispTable = {COMKIT_UNKNOWN(IDispatch), comkit::NoTypeInfoCount, comkit::NoTypeInfo, Names,
                                  Invoke};
Disp::Disp() : comkit::Object(&g_objects) { comkit::attach(disp, &kDispTable, this); }

// ---- The record set ----

struct Column {
  std::u16string name;
  // Keeps a column without a name apart from one whose name is an empty string.
  bool named = false;
  LONG type = 0;
  LONG size = 0;
};

// build() fills the columns before the set is handed out, and AddNew sizes its rows by them. A row
// therefore has one cell per column, which cell() relies on.
struct RecordSet : Disp {
  std::vector<Column> columns;
  std::vector<std::vector<VARIANT>> rows;
  // Index of the current row, from 0; -1 while there is none.
  LONG current = -1;

  ~RecordSet() override {
    // The vectors free their memory but know nothing of what a VARIANT owns, so strings and
    // objects in the cells are released here.
    for (auto& row : rows)
      for (VARIANT& cell : row) VariantClear(&cell);
  }
  const comkit::Member* members(size_t* count) const override;
  HRESULT call(DISPID id, WORD flags, const DISPPARAMS* p, VARIANT* result) override;
  const IID* also() const override { return &kRecordSet; }
  // Null when there is no current row. The column is not checked; Fields did that when it made the
  // field.
  VARIANT* cell(size_t column) {
    return current >= 0 && (size_t)current < rows.size() ? &rows[(size_t)current][column] : nullptr;
  }
};

// A column's field; it holds its record set.
struct Field : Disp {
  RecordSet* set;
  // Only the column is fixed. The row is looked up at each call, so the same field shows another
  // value after a Move.
  size_t column;
  // The reference lets a script keep the field after it has dropped the record set.
  Field(RecordSet* s, size_t c) : set(s), column(c) { set->add_ref(); }
  ~Field() override { set->release(); }
  const comkit::Member* members(size_t* count) const override {
    static const comkit::Member m[] = {{"Value", 0}, {"Name", 1}, {"Type", 2}, {"DefinedSize", 3}};
    *count = 4;
    return m;
  }
  HRESULT call(DISPID id, WORD flags, const DISPPARAMS* p, VARIANT* result) override {
    const Column& c = set->columns[column];
    if (id == 0 && (flags & DISPATCH_PROPERTYPUT)) {
      VARIANT* cell = set->cell(column);
      if (!cell) return KVTESTADO_E_NO_RECORD;
      if (!p || p->cArgs < 1) return DISP_E_BADPARAMCOUNT;
      // The new value of a property put is the last argument, so it is entry 0. VariantCopy frees
      // the old content of the cell and makes a copy of its own.
      return VariantCopy(cell, const_cast<VARIANT*>(deref(&p->rgvarg[0])));
    }
    if (!get_access(flags)) return DISP_E_MEMBERNOTFOUND;
    switch (id) {
      case 0: {
        VARIANT* cell = set->cell(column);
        if (!cell) return KVTESTADO_E_NO_RECORD;
        // The caller gets a copy, so clearing it does not touch the cell.
        return result ? VariantCopy(result, cell) : S_OK;
      }
      // Name, type and size belong to the column and can be read without a current row.
      case 1: comkit::set_text(result, c.name); return S_OK;
      case 2: comkit::set_long(result, c.type); return S_OK;
      case 3: comkit::set_long(result, c.size); return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
};

struct Fields : Disp {
  RecordSet* set;
  explicit Fields(RecordSet* s) : set(s) { set->add_ref(); }
  ~Fields() override { set->release(); }
  const comkit::Member* members(size_t* count) const override {
    static const comkit::Member m[] = {{"Item", 0}, {"Count", 1}};
    *count = 2;
    return m;
  }
  HRESULT call(DISPID id, WORD flags, const DISPPARAMS* p, VARIANT* result) override {
    if (!get_access(flags)) return DISP_E_MEMBERNOTFOUND;
    if (id == 1) {
      comkit::set_long(result, (LONG)set->columns.size());
      return S_OK;
    }
    if (id != 0) return DISP_E_MEMBERNOTFOUND;
    LONG index = 0;
    if (FAILED(comkit::long_arg(p, 0, &index))) return DISP_E_TYPEMISMATCH;
    // Counted from 0: with four columns 0 to 3 are valid and 4 is a bad index.
    if (index < 0 || (size_t)index >= set->columns.size()) return kBadIndex;
    // A new object for each call, so two requests for one column give different pointers that
    // share the same cell.
    Field* f = new Field(set, (size_t)index);
    set_object(result, f, f->dispatch());
    return S_OK;
  }
};

const comkit::Member* RecordSet::members(size_t* count) const {
  // The numbers have to agree with the cases of RecordSet::call.
  static const comkit::Member m[] = {{"RecordCount", 1}, {"Fields", 2}, {"Move", 3}, {"AddNew", 4}};
  *count = 4;
  return m;
}

HRESULT RecordSet::call(DISPID id, WORD flags, const DISPPARAMS* p, VARIANT* result) {
  if (!get_access(flags)) return DISP_E_MEMBERNOTFOUND;
  switch (id) {
    case 1:
      comkit::set_long(result, (LONG)rows.size());
      return S_OK;
    case 2: {
      Fields* f = new Fields(this);
      set_object(result, f, f->dispatch());
      return S_OK;
    }
    case 3: {
      LONG count = 0, start = 0;
      if (FAILED(comkit::long_arg(p, 0, &count))) return DISP_E_TYPEMISMATCH;
      if (arg(p, 1) && FAILED(comkit::long_arg(p, 1, &start))) return DISP_E_TYPEMISMATCH;
      // A start of 1 counts from the first row, anything else from the current one. From row 4,
      // Move -1 goes to row 3, while Move 2 with start 1 goes to row 2. With no current row, Move
      // 1 reaches row 0.
      const LONG target = (start == 1 ? 0 : current) + count;
      // A target outside the rows leaves the current row as it was.
      if (target < 0 || (size_t)target >= rows.size()) return KVTESTADO_E_NO_RECORD;
      current = target;
      return S_OK;
    }
    case 4: {
      if (arg(p, 0) || arg(p, 1)) return E_NOTIMPL;  // only a row of empty cells
      std::vector<VARIANT> row(columns.size());
      for (VARIANT& cell : row) VariantInit(&cell);
      // The cells are copied bit by bit, which is harmless while they are empty and own nothing.
      rows.push_back(row);
      // The new row becomes the current one, so the fields can be filled straight away.
      current = (LONG)rows.size() - 1;
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}

// ---- The data factory and the data space ----

// The elements of a one-dimensional array of VARIANTs (copies).
HRESULT elements(const VARIANT* v, std::vector<VARIANT>* out) {
  if (!v || v->vt != (VT_ARRAY | VT_VARIANT) || !v->parray || v->parray->cDims != 1) return DISP_E_TYPEMISMATCH;
  // These starting values make an empty range, so if the bounds cannot be read the loop does not
  // run.
  LONG low = 0, high = -1;
  SafeArrayGetLBound(v->parray, 1, &low);
  SafeArrayGetUBound(v->parray, 1, &high);
  // The upper bound is inclusive and the lower one need not be 0: an array from 1 to 4 gives four
  // elements, at 0 to 3 in out.
  for (LONG k = low; k <= high; ++k) {
    VARIANT e;
    VariantInit(&e);
    const HRESULT hr = SafeArrayGetElement(v->parray, &k, &e);
    // The copies made so far stay in out, so the caller clears the list after a failure as well.
    if (FAILED(hr)) return hr;
    out->push_back(e);
  }
  return S_OK;
}
void clear_all(std::vector<VARIANT>* list) {
  for (VARIANT& v : *list) VariantClear(&v);
}
LONG long_of(VARIANT* v) {
  VARIANT n;
  VariantInit(&n);
  // A value that does not convert becomes -99999 and shows up in the recorded text instead of
  // stopping the build.
  return SUCCEEDED(VariantChangeType(&n, v, 0, VT_I4)) ? n.lVal : -99999;
}

// The record set of the column descriptions, recorded as text.
HRESULT build(const VARIANT* described, RecordSet* set) {
  std::vector<VARIANT> outer;
  HRESULT hr = elements(described, &outer);
  std::string record;
  for (size_t c = 0; SUCCEEDED(hr) && c < outer.size(); ++c) {
    std::vector<VARIANT> four;
    hr = elements(&outer[c], &four);
    // A column is described by exactly four values: name, type, size and one more that is recorded
    // but not kept in the Column.
    if (SUCCEEDED(hr) && four.size() != 4) hr = DISP_E_TYPEMISMATCH;
    if (SUCCEEDED(hr)) {
      Column col;
      col.named = four[0].vt == VT_BSTR;
      if (col.named) col.name = comkit::from_ole(four[0].bstrVal);
      col.type = long_of(&four[1]);
      col.size = long_of(&four[2]);
      char tail[64];
      // A column "Id" with 3, 4 and 0 is recorded as "Id:3:4:0", and an unnamed one after it with
      // 3, 4 and 1 adds "|~:3:4:1". Three 32-bit numbers with their colons take at most 36
      // characters, so the buffer is large enough.
      snprintf(tail, sizeof tail, ":%ld:%ld:%ld", (long)col.type, (long)col.size, (long)long_of(&four[3]));
      record += (c ? "|" : "") + (col.named ? comkit::narrow(col.name) : std::string("~")) + tail;
      set->columns.push_back(col);
    }
    // Also runs when elements() failed halfway, to free what it had copied.
    clear_all(&four);
  }
  clear_all(&outer);
  // After a failure the text holds the columns before the bad one.
  g_columns = record;
  return hr;
}

struct Factory : Disp {
  const comkit::Member* members(size_t* count) const override {
    static const comkit::Member m[] = {{"CreateRecordSet", 1}};
    *count = 1;
    return m;
  }
  HRESULT call(DISPID id, WORD flags, const DISPPARAMS* p, VARIANT* result) override {
    if (id != 1 || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    RecordSet* set = new RecordSet;
    // A missing argument arrives as null, which elements() reports as a type mismatch.
    const HRESULT hr = build(arg(p, 0), set);
    if (FAILED(hr)) {
      // Drops the creation reference, and with it the half-built set.
      set->release();
      return hr;
    }
    set_object(result, set, set->dispatch());
    return S_OK;
  }
};

struct DataSpace : Disp {
  const IID* also() const override { return &kDataSpace; }
  const comkit::Member* members(size_t* count) const override {
    static const comkit::Member m[] = {{"CreateObject", 1}};
    *count = 1;
    return m;
  }
  HRESULT call(DISPID id, WORD flags, const DISPPARAMS* p, VARIANT* result) override {
    if (id != 1 || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    std::u16string progid, server;
    HRESULT hr = comkit::text_arg(p, 0, &progid);
    if (SUCCEEDED(hr) && arg(p, 1)) hr = comkit::text_arg(p, 1, &server);
    if (FAILED(hr)) return hr;
    // Noted before the class is looked up, so a request that fails can be read back too. Without a
    // server the text ends in the bar.
    g_created = comkit::narrow(progid) + "|" + comkit::narrow(server);
    CLSID cls;
    hr = CLSIDFromProgID(comkit::ole(progid), &cls);
    if (FAILED(hr)) return hr;
    IDispatch* made = nullptr;
    // The server name has no influence here: the object is created in this process.
    hr = CoCreateInstance(&cls, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch, reinterpret_cast<void**>(&made));
    if (FAILED(hr)) return hr;
    if (result) {
      result->vt = VT_DISPATCH;
      // The reference from CoCreateInstance passes to the result. Without a result it is released.
      result->pdispVal = made;
    } else {
      made->lpVtbl->Release(made);
    }
    return S_OK;
  }
};

comkit::Object* make_space() { return new DataSpace; }
comkit::Object* make_factory() { return new Factory; }
// Static objects, one for each class id, that share the lock count.
comkit::Factory g_factories[] = {{{&comkit::kFactoryTable}, kDataSpaceClass, make_space, &g_locks},
                                 {{&comkit::kFactoryTable}, kFactoryClass, make_factory, &g_locks}};

// Returns the full length without the closing zero, even if less was copied. "abcdef" with a size
// of 4 gives "abc" and returns 6, so a caller can ask with a null buffer first and then allocate
// one more than the answer.
LONG copy_out(const std::string& text, char* out, LONG size) {
  if (out && size > 0) {
    // size is at least 1 here, so the subtraction cannot wrap around. One place is kept for the
    // zero.
    const size_t n = text.size() < (size_t)size - 1 ? text.size() : (size_t)size - 1;
    memcpy(out, text.data(), n);
    out[n] = 0;
  }
  return (LONG)text.size();
}

}  // namespace

KV_EXTERN_C __attribute__((visibility("default"))) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, const IID* iid,
                                                                                      void** out) {
  // The 2 is the number of entries in g_factories and has to change with it.
  return comkit::class_object(g_factories, 2, clsid, iid, out);
}

KV_EXTERN_C __attribute__((visibility("default"))) HRESULT WINAPI DllCanUnloadNow(void) {
  // A lock from a class factory keeps the library loaded even when no object is alive.
  return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

KV_EXTERN_C __attribute__((visibility("default"))) LONG WINAPI KvTestAdo_LiveObjects(void) { return g_objects; }

KV_EXTERN_C __attribute__((visibility("default"))) LONG WINAPI KvTestAdo_Columns(char* out, LONG size) {
  return copy_out(g_columns, out, size);
}

KV_EXTERN_C __attribute__((visibility("default"))) LONG WINAPI KvTestAdo_Created(char* out, LONG size) {
  return copy_out(g_created, out, size);
}
