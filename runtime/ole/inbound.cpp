// The inbound automation object: the IDispatch a client holds over one
// script object of an automation session. Names come from a symbol table
// of the class's public fields and routines; a property read or write runs
// on the field, a method call on the routine of that name; arguments and
// results go through the VARIANT conversions; failures are OLE exceptions.
//
// Member ids number the entries of the table from 0: a field's read entry,
// then its write entry, then the routines, as the generated type library
// numbers them; when the class has a registered type library, the ids it
// gives the members' names take their place. A put on a field's read entry
// takes the write entry of the same field; an id no entry has or no
// applicable access answers DISP_E_MEMBERNOTFOUND.
#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

#include <windows.h>

#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/obthis.h"
#include "core/api/otvalue.h"
#include "core/api/otvars.h"
#include "core/api/rtexec.h"
#include "kvcrt.h"
#include "kvoleguids.h"
#include "kvunknwn.h"
#include "ole/api/kvolevariant.h"
#include "ole/api/kvoletypeinfo.h"
#include "ole/server_local.h"
#include "rtthread.h"

using Symbol = KvInboundSymbol;

struct KVOLEINBOUNDAUTOMATIONOBJECT {
  const IDispatchVtbl* lpVtbl;
  LONG refs;
  KVOLEKORVANTHEMISSESSION* session;
  KVOLEAPPLICATIONDATA* app;
  uint32_t instance;  // the script object, a counted holder
  ITypeInfo* typeinfo;
  CLSID clsid;        // zero for a wrapped instance
  std::string* class_name;
  std::vector<Symbol>* symbols;  // built on first use
  int32_t wrapped;
  // What value conversion asks of an object it meets: whether it is a script
  // object of the converting runtime.
  const IKvOleInboundVtbl* own_vtbl;
  KVOLEOBJECTCONTROL* object_control;  // made on the first request
};

namespace {

using Inbound = KVOLEINBOUNDAUTOMATIONOBJECT;

// A put of an object reference; written as a put.
constexpr WORD kDispatchPropertyPutRef = 0x8;

OB_OBJECT* instance_of(Inbound* self) { return (OB_OBJECT*)(uintptr_t)self->instance; }

// The one static error-information object.
HRESULT STDMETHODCALLTYPE support_query(ISupportErrorInfo* self, const IID* iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = IsEqualGUID(iid, &IID_IUnknown) || IsEqualGUID(iid, &IID_ISupportErrorInfo) ? self : nullptr;
  return *out != nullptr ? S_OK : E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE support_addref(ISupportErrorInfo*) { return 1; }
ULONG STDMETHODCALLTYPE support_release(ISupportErrorInfo*) { return 0; }
HRESULT STDMETHODCALLTYPE support_supports(ISupportErrorInfo*, const IID*) { return S_OK; }
const ISupportErrorInfoVtbl kSupportVtbl = {support_query, support_addref, support_release, support_supports};
ISupportErrorInfo g_support = {&kSupportVtbl};

HRESULT STDMETHODCALLTYPE inbound_typeinfo(IDispatch* d, UINT, LCID, void** out);

// The types whose members describe the class: the one its object answers
// and those it implements (a dual dispatch interface holds no functions of
// its own: its interface does), IUnknown's and IDispatch's left out; each
// with a reference of the list's.
void described_types(ITypeInfo* info, std::vector<ITypeInfo*>* out, int depth = 0) {
  TYPEATTR* attr = nullptr;
  if (FAILED(info->lpVtbl->GetTypeAttr(info, &attr)) || attr == nullptr) return;
  const bool standard = IsEqualGUID(&attr->guid, &IID_IUnknown) || IsEqualGUID(&attr->guid, &IID_IDispatch);
  const UINT implemented = attr->cImplTypes;
  info->lpVtbl->ReleaseTypeAttr(info, attr);
  if (standard) return;
  info->lpVtbl->AddRef(info);
  out->push_back(info);
  for (UINT i = 0; depth < 4 && i < implemented; ++i) {
    HREFTYPE ref = 0;
    ITypeInfo* base = nullptr;
    if (FAILED(info->lpVtbl->GetRefTypeOfImplType(info, i, &ref)) ||
        FAILED(info->lpVtbl->GetRefTypeInfo(info, ref, &base)) || base == nullptr)
      continue;
    described_types(base, out, depth + 1);
    base->lpVtbl->Release(base);
  }
}

// A library written for the class by GenerateTypeLib gives a field's put an
// id of its own and no name (the name is its get's): such a put is tied to
// the field whose get comes just before it, and the field's write entry
// takes the put's id. The largest id given is answered.
DISPID tie_unnamed_puts(ITypeInfo* info, std::vector<Symbol>* table, const std::vector<bool>& named, DISPID largest) {
  TYPEATTR* attr = nullptr;
  if (FAILED(info->lpVtbl->GetTypeAttr(info, &attr)) || attr == nullptr) return largest;
  const UINT count = attr->cFuncs;
  info->lpVtbl->ReleaseTypeAttr(info, attr);
  MEMBERID get = MEMBERID_NIL;  // the get just before, if the last one was a get
  for (UINT i = 0; i < count; ++i) {
    FUNCDESC* f = nullptr;
    if (FAILED(info->lpVtbl->GetFuncDesc(info, i, &f)) || f == nullptr) {
      get = MEMBERID_NIL;
      continue;
    }
    const MEMBERID id = f->memid;
    const INVOKEKIND kind = f->invkind;
    info->lpVtbl->ReleaseFuncDesc(info, f);
    const MEMBERID before = get;
    get = kind == INVOKE_PROPERTYGET ? id : MEMBERID_NIL;
    if (kind != INVOKE_PROPERTYPUT || before == MEMBERID_NIL || id == before) continue;
    BSTR name = nullptr;
    UINT got = 0;
    const bool unnamed = FAILED(info->lpVtbl->GetNames(info, id, &name, 1, &got)) || got == 0 || name == nullptr ||
                         SysStringLen(name) == 0;
    if (got > 0) SysFreeString(name);
    if (!unnamed) continue;
    const Symbol* read = nullptr;
    for (size_t k = 0; k < table->size(); ++k)
      if (named[k] && (*table)[k].property && (*table)[k].readable && (*table)[k].id == before) read = &(*table)[k];
    if (read == nullptr) continue;
    for (Symbol& s : *table)
      if (s.property && !s.readable && s.field == read->field) {
        s.id = id;
        if (id > largest) largest = id;
      }
  }
  return largest;
}

// A class with a type library answers its member ids: each entry whose name
// the library knows takes the library's id for it (a field's read and write
// entries share it, a put through it reaching the write entry, unless the
// library gives the put an unnamed id of its own); the entries it does not
// know follow its largest id in table order, so that no two members meet.
// Without a library the table's numbering stays.
void number_from_library(Inbound* self, std::vector<Symbol>* table) {
  ITypeInfo* info = nullptr;
  if (FAILED(inbound_typeinfo((IDispatch*)self, 0, 0, (void**)&info)) || info == nullptr) return;
  std::vector<ITypeInfo*> types;
  described_types(info, &types);
  info->lpVtbl->Release(info);
  std::vector<bool> named(table->size(), false);
  DISPID largest = -1;
  for (size_t i = 0; i < table->size(); ++i) {
    Symbol& s = (*table)[i];
    // An overload the generated library had to rename is "name@id" there.
    std::vector<std::string> tried;
    if (s.overloaded) tried.push_back(s.name + "@" + std::to_string(s.id));
    tried.push_back(s.name);
    for (const std::string& text : tried) {
      const int size = MultiByteToWideChar(932, 0, text.c_str(), -1, nullptr, 0);
      if (size <= 1 || named[i]) continue;
      std::u16string name((size_t)size, u'\0');
      MultiByteToWideChar(932, 0, text.c_str(), -1, &name[0], size);
      LPOLESTR names[] = {&name[0]};
      for (ITypeInfo* type : types) {
        MEMBERID id = MEMBERID_NIL;
        if (FAILED(type->lpVtbl->GetIDsOfNames(type, names, 1, &id)) || id == MEMBERID_NIL) continue;
        s.id = id;
        named[i] = true;
        if (id > largest) largest = id;
        break;
      }
    }
  }
  for (ITypeInfo* type : types) {
    largest = tie_unnamed_puts(type, table, named, largest);
    type->lpVtbl->Release(type);
  }
  DISPID next = largest + 1;
  for (size_t i = 0; i < table->size(); ++i)
    if (!named[i]) (*table)[i].id = next++;
}

// Builds the table: public fields from the first user field on (a read and
// a write entry each, as their access allows), then the public routines
// that are no events.
int32_t build_symbols(Inbound* self) {
  obThis* rt = self->session->runtime;
  OB_OBJECT* inst = instance_of(self);
  OB_RUNTIME_CLASS* rc = inst != nullptr ? ob_get_obinst_runtime_class(inst) : nullptr;
  if (rc == nullptr) return KVOLE_E_ROUTINE_COUNT;
  auto* table = new std::vector<Symbol>();
  uint32_t count = 0;
  int status = 0;
  OB_FIELD_INFO* fields = ob_get_type_field_info(rt, rc->group, rc->class_id, &count, &status, 1);
  for (uint32_t f = ob_get_first_user_field(rt, inst); fields != nullptr && f < count; ++f) {
    const OB_FIELD_INFO& info = fields[f];
    if (info.name == 0 || info.access != 0 || (info.info & OB_FINFO_NOSLOT)) continue;
    Symbol s;
    s.property = true;
    s.field = f;
    s.name = (const char*)(uintptr_t)info.name;
    s.type = info.type;
    if (info.array != 0) {
      OT_DATA_NODE* item = ob_get_field_data(rt, inst, f);
      if (item != nullptr && item->value != 0) s.dims = ot_array_num_dimensions(rt, (OB_NARRAY*)(uintptr_t)item->value);
    }
    if (info.prop1 == 0) {  // reading is not restricted
      s.readable = true;
      table->push_back(s);
    }
    if (info.prop2 == 0) {  // writing is not restricted
      s.readable = false;
      table->push_back(s);
    }
  }
  if (fields != nullptr) kvstg_fee(ob_pool(rt), fields);
  uint16_t functions = 0, events = 0, slots = 0;
  if (!rtRoutineCount(rt, 0, inst, RT_MODE_OBJECT, 0, &functions, &events, &slots)) {
    delete table;
    return KVOLE_E_ROUTINE_COUNT;
  }
  for (uint32_t slot = 0; slot < slots; ++slot) {
    RT_ROUTINE_INFO info = {};
    if (!rtRoutineInfo(rt, 0, inst, RT_MODE_OBJECT, 0, slot, &info)) continue;
    if (!info.event && info.access == 0 && info.name != nullptr) {
      // Each overload is an entry of its own, as in the generated type
      // library; a call by its name chooses by the arguments.
      Symbol s;
      s.method = true;
      s.name = info.name;
      s.slot = slot;
      table->push_back(s);
    }
    rtRoutineInfoFree(rt, &info);
  }
  for (size_t i = 0; i < table->size(); ++i) {
    Symbol& s = (*table)[i];
    s.id = (DISPID)i;
    for (size_t k = 0; s.method && k < table->size(); ++k)
      if (k != i && (*table)[k].method &&
          _mbsicmp((const unsigned char*)s.name.c_str(), (const unsigned char*)(*table)[k].name.c_str()) == 0)
        s.overloaded = true;
  }
  number_from_library(self, table);

  self->symbols = table;
  return 0;
}

// The first entry with the id (a field's read entry before its write entry).
const Symbol* find_entry(Inbound* self, DISPID id) {
  if (self->symbols == nullptr) return nullptr;
  for (const Symbol& s : *self->symbols)
    if (s.id == id) return &s;
  return nullptr;
}

// The write entry of the field whose entry this is (itself when it is one).
const Symbol* write_entry(Inbound* self, const Symbol* entry) {
  if (entry == nullptr || !entry->property) return nullptr;
  if (!entry->readable) return entry;
  for (const Symbol& s : *self->symbols)
    if (s.property && !s.readable && s.field == entry->field) return &s;
  return nullptr;
}

void fail(Inbound* self, EXCEPINFO* info, int message) {
  kvole_fill_exception(info, self->class_name->c_str(), message);
}

// The zero-based linear index of the subscripts (rgvarg from `first` on,
// in array order), or a failure: DISP_E_TYPEMISMATCH with the argument's
// position, DISP_E_BADINDEX when their count is not the array's dimension
// count or one lies outside its dimension's bounds.
HRESULT subscript_index(Inbound* self, const Symbol& s, DISPPARAMS* params, UINT first, UINT* argerr,
                        uint32_t* index) {
  obThis* rt = self->session->runtime;
  OT_DATA_NODE* field = ob_get_field_data(rt, instance_of(self), s.field);
  const UINT count = params->cArgs - first;
  if (field == nullptr || field->value == 0 || s.dims == 0 || count != s.dims) return DISP_E_BADINDEX;
  std::vector<int32_t> subs(count);
  for (UINT i = 0; i < count; ++i) {
    VARIANT* arg = &params->rgvarg[first + i];
    if (FAILED(VariantChangeType(arg, arg, 0, VT_I4))) {
      if (argerr != nullptr) *argerr = first + i + 1;
      return DISP_E_TYPEMISMATCH;
    }
    subs[i] = arg->lVal;
  }
  auto* array = (OB_NARRAY*)(uintptr_t)field->value;
  if (array->kind == OB_NARRAY_UNBOUNDED) {
    // One dimension from 1, growing to the subscript.
    if (subs[0] < 1) return DISP_E_BADINDEX;
    *index = (uint32_t)(subs[0] - 1);
    return S_OK;
  }
  const OB_ARRAY_DIM* bounds = OB_NARRAY_DIMS(array);
  for (UINT i = 0; i < count; ++i)
    if (subs[i] < bounds[i].lower || subs[i] > bounds[i].upper) return DISP_E_BADINDEX;
  const int32_t linear = ob_array_get_index_from_subs(rt, array, subs.data());
  if (linear < 0 || (uint32_t)linear >= array->item_count) return DISP_E_BADINDEX;
  *index = (uint32_t)linear;
  return S_OK;
}

HRESULT property_get(Inbound* self, const Symbol& s, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                     UINT* argerr) {
  obThis* rt = self->session->runtime;
  OT_DATA_NODE* item = nullptr;
  if (params->cArgs > 0) {
    uint32_t index = 0;
    const HRESULT hr = subscript_index(self, s, params, 0, argerr, &index);
    if (FAILED(hr)) return hr;
    OT_DATA_NODE* field = ob_get_field_data(rt, instance_of(self), s.field);
    item = ot_array_index(rt, (OB_NARRAY*)(uintptr_t)field->value, index);
  } else {
    item = ob_get_field_data(rt, instance_of(self), s.field);
  }
  if (item == nullptr) return DISP_E_MEMBERNOTFOUND;
  if (result == nullptr) return S_OK;
  VariantInit(result);
  if (KVOLE_ObDataToVariant(rt, item, result, self->session) >= 0) return S_OK;
  fail(self, info, 8);
  return DISP_E_EXCEPTION;
}

// The VARIANT type a text takes on its way into a numeric field; 0 for
// the other field types.
VARTYPE numeric_vartype(uint16_t type) {
  switch (type) {
    case OT_INTEGER: return VT_I2;
    case OT_UINT: return VT_UI2;
    case OT_LONG: return VT_I4;
    case OT_ULONG: return VT_UI4;
    case OT_REAL: return VT_R4;
    case OT_DOUBLE: return VT_R8;
    default: return 0;
  }
}

// Whether a converted value may be assigned to a field of the type: the
// field's assignment takes a text, a blob or a date's record as it finds
// it, so those take only a null or their own kind of data; the others
// convert or take the value's word as before.
bool fits_field(uint16_t type, const OT_DATA_NODE& value) {
  if ((value.flags & OT_FLAG_NULL) || value.type == type) return true;
  const auto is_date = [](uint16_t t) { return t == OT_DATE || t == OT_TIME || t == OT_DATETIME; };
  if (type == OT_STRING || type == OT_BLOB) return false;
  if (is_date(type)) return is_date(value.type);
  return true;
}

HRESULT property_put(Inbound* self, const Symbol& s, DISPPARAMS* params, EXCEPINFO* info, UINT* argerr) {
  obThis* rt = self->session->runtime;
  if (params->cArgs < 1) return E_INVALIDARG;
  // A text for a numeric field must read as a number of that type: the
  // field's own assignment would take any text as 0.
  VARIANT number;
  VariantInit(&number);
  VARIANT* given = &params->rgvarg[0];
  const VARTYPE wanted = numeric_vartype(s.type);
  if (wanted != 0 && (given->vt & ~VT_BYREF) == VT_BSTR) {
    const HRESULT changed = VariantChangeType(&number, given, 0, wanted);
    if (FAILED(changed)) {
      if (argerr != nullptr) *argerr = 1;
      return changed == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
    }
    given = &number;
  }
  // A text field takes what reads as a text (a number, a date, a boolean);
  // the field's assignment copies a value of another type as it is.
  VARIANT text;
  VariantInit(&text);
  const VARTYPE vt = given->vt & ~VT_BYREF;
  if (s.type == OT_STRING && vt != VT_BSTR && vt != VT_NULL && !(given->vt & VT_ARRAY)) {
    if (FAILED(VariantChangeType(&text, given, 0, VT_BSTR))) {
      VariantClear(&number);
      if (argerr != nullptr) *argerr = 1;
      return DISP_E_TYPEMISMATCH;
    }
    given = &text;
  }
  OT_DATA_NODE value = {0, OT_FLAG_NULL, 0};
  const int32_t converted = KVOLE_VariantToObData(rt, given, &value, 0);
  VariantClear(&text);
  VariantClear(&number);
  if (converted < 0) {
    fail(self, info, 8);
    return DISP_E_EXCEPTION;
  }
  if (!fits_field(s.type, value)) {
    rtDataFree(rt, &value);
    if (argerr != nullptr) *argerr = 1;
    return DISP_E_TYPEMISMATCH;
  }
  if (params->cArgs == 1) {
    if (s.dims != 0) {
      rtDataFree(rt, &value);
      fail(self, info, 5);
      return DISP_E_EXCEPTION;
    }
    if (ot_set_obinst_var(rt, instance_of(self), s.field, &value)) return S_OK;
    // The new value (argument 1 to the client) does not fit the field.
    if (argerr != nullptr) *argerr = 1;
    return DISP_E_TYPEMISMATCH;
  }
  uint32_t index = 0;
  const HRESULT hr = subscript_index(self, s, params, 1, argerr, &index);
  if (FAILED(hr)) {
    rtDataFree(rt, &value);
    return hr;
  }
  if (ot_set_obinst_array_item(rt, instance_of(self), s.field, index + 1, &value)) return S_OK;
  if (argerr != nullptr) *argerr = 1;
  return DISP_E_TYPEMISMATCH;
}

// Bytes a value of the type takes behind a typed reference; 0 for the types
// written otherwise (texts, interfaces) or not at all.
size_t scalar_size(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_R4: case VT_INT: case VT_UINT: case VT_ERROR: return 4;
    case VT_R8: case VT_CY: case VT_DATE: case VT_I8: case VT_UI8: return 8;
    default: return 0;
  }
}

// After the routine ran: a by-reference argument's value goes back to the
// client. A typed reference takes the value only when it converts to the
// reference's own type (a routine may have taken it as another type), so
// that nothing of another type is ever written through it; a reference to
// a VARIANT, an array and a value argument go through the conversions'
// clean-up as they are.
void copy_back(obThis* rt, VARIANT* arg, OT_DATA_NODE* item, KVOLEKORVANTHEMISSESSION* session) {
  const VARTYPE want = (VARTYPE)(arg->vt & ~VT_BYREF);
  if (!(arg->vt & VT_BYREF) || want == VT_VARIANT || (arg->vt & VT_ARRAY) || arg->byref == nullptr) {
    KVOLE_CleanUpOLEToKVCallArgument(rt, arg, item, session);
    return;
  }
  VARIANT value, through;
  VariantInit(&value);
  VariantInit(&through);
  through.vt = VT_VARIANT | VT_BYREF;
  through.pvarVal = &value;
  KVOLE_CleanUpOLEToKVCallArgument(rt, &through, item, session);
  if (value.vt == VT_EMPTY || FAILED(VariantChangeType(&value, &value, 0, want))) {
    VariantClear(&value);
    return;
  }
  if (want == VT_BSTR) {
    SysFreeString(*arg->pbstrVal);
    *arg->pbstrVal = value.bstrVal;
  } else if (want == VT_DISPATCH || want == VT_UNKNOWN) {
    if (*arg->ppunkVal != nullptr) (*arg->ppunkVal)->lpVtbl->Release(*arg->ppunkVal);
    *arg->ppunkVal = value.punkVal;
  } else if (const size_t size = scalar_size(want)) {
    memcpy(arg->byref, &value.llVal, size);
  } else {
    VariantClear(&value);
  }
}

// Runs the routine of the entry (RT_EXEC_*): by its slot when no other
// routine has its name (the call checks and converts the arguments against
// its parameters, as a call by name does), else by its name, which chooses
// among the overloads by the arguments.
int32_t run_routine(obThis* rt, const Symbol& s, OB_OBJECT* inst, OT_DATA_NODE* items, UINT count) {
  if (!s.overloaded) return rtRoutineExec(rt, 0, inst, RT_MODE_OBJECT, 0, items, count, s.slot, RT_KIND_FUNCTION, 1);
  return rtRoutineExecByName(rt, s.name.c_str(), 0, inst, RT_MODE_OBJECT, 0, items, count, RT_KIND_FUNCTION, 1);
}

HRESULT method_call(Inbound* self, const Symbol& s, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info) {
  obThis* rt = self->session->runtime;
  OB_OBJECT* inst = instance_of(self);
  const UINT count = params->cArgs;
  // The converted arguments and their blob marks: on the stack for a call
  // of few arguments, else on the heap.
  constexpr UINT kFewArgs = 8;
  OT_DATA_NODE few_items[kFewArgs];
  int32_t few_blob[kFewArgs];
  std::vector<OT_DATA_NODE> many_items;
  std::vector<int32_t> many_blob;
  OT_DATA_NODE* items = few_items;
  int32_t* blob = few_blob;
  if (count > kFewArgs) {
    many_items.resize(count);
    many_blob.resize(count);
    items = many_items.data();
    blob = many_blob.data();
  }
  KVOLE_CheckFuncConvertToBlob(rt, inst, s.name.c_str(), params->rgvarg, count, blob);
  for (UINT i = 0; i < count; ++i) {
    VARIANT* arg = &params->rgvarg[count - 1 - i];
    items[i] = OT_DATA_NODE{0, OT_FLAG_NULL, 0};
    if (KVOLE_VariantToObData(rt, arg, &items[i], blob[count - 1 - i]) < 0) {
      for (UINT k = 0; k < i; ++k) KVOLE_CleanUpOLEToKVCallArgument(rt, &params->rgvarg[count - 1 - k], &items[k], nullptr);
      fail(self, info, 8);
      return DISP_E_EXCEPTION;
    }
  }
  if (++rt->call_depth == 0) ob_run_garbage_collection(rt, 0);
  const int32_t ran = run_routine(rt, s, inst, items, count);
  if (--rt->call_depth == 0) ob_run_garbage_collection(rt, 0);
  HRESULT hr = S_OK;
  if (ran == RT_EXEC_BAD_ARGS) {
    // No routine of the name fits the arguments (the error the search
    // raised is not the script's).
    kvole_take_pending_error(self->app, S_OK);
    fail(self, info, 7);
    hr = DISP_E_EXCEPTION;
  } else if (ran != RT_EXEC_RAN && self->app->error_pending) {
    // The script's own error, which the session's error hook recorded with
    // its error object, is the call's answer (0x80040200 + its number)
    // rather than the routine's failing as such.
    hr = kvole_take_pending_error(self->app, S_OK);
  } else if (ran != RT_EXEC_RAN) {
    fail(self, info, 6);
    hr = DISP_E_EXCEPTION;
  } else if (result != nullptr) {
    VariantInit(result);
    OT_STACK_NODE* ret = rtReturnValGet(rt);
    if (ret != nullptr && KVOLE_ObDataToVariant(rt, &ret->item, result, self->session) < 0) {
      fail(self, info, 8);
      hr = DISP_E_EXCEPTION;
    }
  }
  for (UINT p = 0; p < count; ++p) copy_back(rt, &params->rgvarg[p], &items[count - 1 - p], self->session);
  rtReturnValFree(rt);
  return hr;
}

HRESULT STDMETHODCALLTYPE inbound_query(IDispatch* d, const IID* iid, void** out) {
  auto* self = (Inbound*)d;
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (IsEqualGUID(iid, &IID_IUnknown) || IsEqualGUID(iid, &IID_IDispatch))
    *out = self;
  else if (IsEqualGUID(iid, &IID_IKvOleInbound))
    *out = &self->own_vtbl;
  else if (IsEqualGUID(iid, &IID_ISupportErrorInfo))
    *out = &g_support;
  else if (IsEqualGUID(iid, &IID_IObjectControl)) {
    if (self->object_control == nullptr)
      self->object_control = kvole_object_control_create(self, d, self->app, self->session);
    if (self->object_control == nullptr) return E_NOINTERFACE;
    *out = self->object_control;
  } else
    return E_NOINTERFACE;
  d->lpVtbl->AddRef(d);
  return S_OK;
}

ULONG STDMETHODCALLTYPE inbound_addref(IDispatch* d) {
  auto* self = (Inbound*)d;
  ++self->refs;
  return (ULONG)++self->session->refs;
}

ULONG STDMETHODCALLTYPE inbound_release(IDispatch* d) {
  auto* self = (Inbound*)d;
  KVOLEKORVANTHEMISSESSION* session = self->session;
  KvThreadBinding bind(session->runtime);
  const LONG refs = --self->refs;
  if (refs == 0) kvole_session_remove_object(session, self);
  // Every reference to the object was one to its session too.
  kvole_session_release(session);
  return (ULONG)refs;
}

HRESULT STDMETHODCALLTYPE inbound_typeinfo_count(IDispatch*, UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE inbound_typeinfo(IDispatch* d, UINT, LCID, void** out) {
  auto* self = (Inbound*)d;
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (self->typeinfo == nullptr) {
    // The first dispatch interface of the library registered for the class.
    ITypeLib* lib = nullptr;
    if (KVOLE_LoadRegTypeLibFromCLSID(&self->clsid, &lib) != 0 || lib == nullptr) return E_NOTIMPL;
    const UINT count = lib->lpVtbl->GetTypeInfoCount(lib);
    for (UINT i = 0; i < count && self->typeinfo == nullptr; ++i) {
      TYPEKIND kind;
      if (SUCCEEDED(lib->lpVtbl->GetTypeInfoType(lib, i, &kind)) && kind == TKIND_DISPATCH)
        lib->lpVtbl->GetTypeInfo(lib, i, &self->typeinfo);
    }
    lib->lpVtbl->Release(lib);
    if (self->typeinfo == nullptr) return E_NOTIMPL;
  }
  self->typeinfo->lpVtbl->AddRef(self->typeinfo);
  *out = self->typeinfo;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE inbound_ids(IDispatch* d, const IID* riid, LPOLESTR* names, UINT count, LCID,
                                      DISPID* ids) {
  auto* self = (Inbound*)d;
  if (riid == nullptr || !IsEqualGUID(riid, &IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  KvThreadBinding bind(self->session->runtime);
  if (self->symbols == nullptr && build_symbols(self) != 0) return DISP_E_UNKNOWNNAME;
  std::string name;
  const int size = WideCharToMultiByte(932, 0, names[0], -1, nullptr, 0, nullptr, nullptr);
  name.assign((size_t)(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(932, 0, names[0], -1, &name[0], size, nullptr, nullptr);
  for (UINT k = 1; k < count; ++k) ids[k] = (DISPID)(k + 2);
  for (const Symbol& s : *self->symbols) {
    if (_mbsicmp((const unsigned char*)s.name.c_str(), (const unsigned char*)name.c_str()) == 0) {
      ids[0] = s.id;
      return S_OK;
    }
  }
  ids[0] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT STDMETHODCALLTYPE inbound_invoke(IDispatch* d, DISPID id, const IID* riid, LCID, WORD flags,
                                         DISPPARAMS* params, VARIANT* result, void* excepinfo, UINT* argerr) {
  auto* self = (Inbound*)d;
  if (riid == nullptr || !IsEqualGUID(riid, &IID_NULL)) return E_INVALIDARG;
  if (params == nullptr || (params->cArgs > 0 && params->rgvarg == nullptr)) return E_INVALIDARG;
  auto* info = (EXCEPINFO*)excepinfo;
  KvThreadBinding bind(self->session->runtime);
  if (self->symbols == nullptr && build_symbols(self) != 0) return DISP_E_UNKNOWNNAME;
  const Symbol* entry = find_entry(self, id);
  if (entry == nullptr) return DISP_E_MEMBERNOTFOUND;
  HRESULT hr = DISP_E_MEMBERNOTFOUND;
  bool done = false;
  if ((flags & DISPATCH_PROPERTYGET) && entry->property && entry->readable) {
    hr = property_get(self, *entry, params, result, info, argerr);
    done = hr != DISP_E_TYPEMISMATCH || !(flags & DISPATCH_METHOD) || !entry->method;
  } else if ((flags & (DISPATCH_PROPERTYPUT | kDispatchPropertyPutRef)) && entry->property) {
    const Symbol* target = write_entry(self, entry);
    if (target != nullptr) hr = property_put(self, *target, params, info, argerr);
    done = true;
  }
  if (!done && (flags & DISPATCH_METHOD) && entry->method) hr = method_call(self, *entry, params, result, info);
  return kvole_take_pending_error(self->app, hr);
}

Inbound* from_own(IKvOleInbound* own) {
  return (Inbound*)((char*)own - offsetof(KVOLEINBOUNDAUTOMATIONOBJECT, own_vtbl));
}
HRESULT STDMETHODCALLTYPE own_query(IKvOleInbound* own, const IID* iid, void** out) {
  return inbound_query((IDispatch*)from_own(own), iid, out);
}
ULONG STDMETHODCALLTYPE own_addref(IKvOleInbound* own) { return inbound_addref((IDispatch*)from_own(own)); }
ULONG STDMETHODCALLTYPE own_release(IKvOleInbound* own) { return inbound_release((IDispatch*)from_own(own)); }
HRESULT STDMETHODCALLTYPE own_instance(IKvOleInbound* own, obThis* rt, OB_OBJECT** out) {
  Inbound* self = from_own(own);
  const bool mine = rt != nullptr && rt == self->session->runtime;
  if (out != nullptr) *out = mine ? instance_of(self) : nullptr;
  return mine ? S_OK : S_FALSE;
}
const IKvOleInboundVtbl kOwnVtbl = {own_query, own_addref, own_release, own_instance};

const IDispatchVtbl kInboundVtbl = {inbound_query, inbound_addref,  inbound_release, inbound_typeinfo_count,
                                    inbound_typeinfo, inbound_ids, inbound_invoke};

}  // namespace

ISupportErrorInfo* kvole_support_error_info(void) { return &g_support; }

const std::vector<KvInboundSymbol>* kvole_inbound_symbols(KVOLEINBOUNDAUTOMATIONOBJECT* object) {
  if (object->symbols == nullptr && build_symbols(object) != 0) return nullptr;
  return object->symbols;
}

OB_OBJECT* kvole_inbound_instance(KVOLEINBOUNDAUTOMATIONOBJECT* object) { return instance_of(object); }

IDispatch* kvole_inbound_dispatch(KVOLEINBOUNDAUTOMATIONOBJECT* object) { return (IDispatch*)object; }

namespace {

Inbound* allocate(KVOLEKORVANTHEMISSESSION* session, const char* class_name, const CLSID* clsid) {
  KVOLEAPPLICATIONDATA* app = session->app;
  auto* self = (Inbound*)kvstg_alc(app->pool, sizeof(Inbound), app->sub);
  if (self == nullptr) return nullptr;
  memset(self, 0, sizeof *self);
  self->lpVtbl = &kInboundVtbl;
  self->own_vtbl = &kOwnVtbl;
  self->session = session;
  self->app = app;
  self->clsid = *clsid;
  self->class_name = new std::string(class_name != nullptr ? class_name : "");
  return self;
}

}  // namespace

int32_t kvole_inbound_wrap(KVOLEKORVANTHEMISSESSION* session, OB_OBJECT* inst, VARIANT* out) {
  const char* name = ob_get_obinst_class_name(session->runtime, inst);
  Inbound* self = allocate(session, name, &IID_NULL);
  if (self == nullptr) return KVOLE_E_WRAP_NAME;
  self->wrapped = 1;
  self->instance = (uint32_t)(uintptr_t)inst;
  ob_insert_inst_ref_dbg(session->runtime, inst, &self->instance, "kvoless", 2730);
  if (KVROI_RefTableInsert(session->objects, 0, self) <= 0) {
    kvole_inbound_destroy(self);
    return KVOLE_E_SESSION_TABLE;
  }
  inbound_addref((IDispatch*)self);
  out->vt = VT_DISPATCH;
  out->pdispVal = (IDispatch*)self;
  return 0;
}

int32_t kvole_inbound_create(KVOLEKORVANTHEMISSESSION* session, const char* class_name, const CLSID* clsid,
                             KVOLEINBOUNDAUTOMATIONOBJECT** out) {
  *out = nullptr;
  const int32_t started = kvole_session_start_runtime(session);
  if (started != 0) return started;
  KVOLEAPPLICATIONDATA* app = session->app;
  Inbound* self = allocate(session, class_name, clsid);
  if (self == nullptr) return KVOLE_E_INBOUND_ALLOC;
  void* inst = nullptr;
  if (!rt_create_obinst(session->runtime, class_name, &inst) || inst == nullptr) {
    delete self->class_name;
    kvstg_fee(app->pool, self);
    return KVOLE_E_INBOUND_INSTANCE;
  }
  self->instance = (uint32_t)(uintptr_t)inst;
  ob_insert_inst_ref_dbg(session->runtime, (OB_OBJECT*)inst, &self->instance, "kvoless", 2700);
  *out = self;
  return 0;
}

void kvole_inbound_destroy(KVOLEINBOUNDAUTOMATIONOBJECT* self) {
  obThis* rt = self->session->runtime;
  kvole_object_control_destroy(self->object_control);
  if (self->typeinfo != nullptr) self->typeinfo->lpVtbl->Release(self->typeinfo);
  if (rt != nullptr && self->instance != 0) {
    OB_OBJECT* inst = instance_of(self);
    if (self->wrapped) {
      ob_clear_instance_ref(rt, &self->instance);
    } else {
      ob_clear_instance_ref_no_del(rt, &self->instance);
      ob_destroy_obinst(rt, inst);
    }
  }
  delete self->symbols;
  delete self->class_name;
  kvstg_fee(self->app->pool, self);
}
