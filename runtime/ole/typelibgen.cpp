// The type library of a user class that GenerateTypeLib writes: the
// interface "I" + name with the class's properties and methods (one member
// id counter from 0, as inbound dispatch numbers its entries), the dispatch
// interface "D" + name over IDispatch and that interface, and the coclass
// named as the class with the dispatch interface as its default; then the
// library's entries appended to the class's registry file.
#include <string>
#include <vector>

#include "core/api/obthis.h"
#include "core/api/rtexec.h"
#include "kvunknwn.h"
#include "ole/api/kvolevariant.h"
#include "ole/server_local.h"

namespace {

// Callers keep the result in a named string and pass &s[0], because several type library setters
// take a non-const LPOLESTR. For empty text that address is the terminator, so the setter gets an
// empty string, not null.
std::u16string wide(const std::string& text) { return kvole_text_to_wide(text); }

// The pieces a generation holds, released on every way out.
struct Generation {
  // Each pointer stays null until its step succeeds, so generate can return after a failure at any
  // point and the destructor releases just what was obtained.
  ICreateTypeLib* lib = nullptr;
  ITypeLib* stdole = nullptr;
  ITypeInfo* unknown = nullptr;
  ITypeInfo* dispatch = nullptr;
  ICreateTypeInfo* types[3] = {};
  ~Generation() {
    for (ICreateTypeInfo* t : types)
      if (t != nullptr) t->lpVtbl->Release(t);
    if (dispatch != nullptr) dispatch->lpVtbl->Release(dispatch);
    if (unknown != nullptr) unknown->lpVtbl->Release(unknown);
    if (stdole != nullptr) stdole->lpVtbl->Release(stdole);
    if (lib != nullptr) lib->lpVtbl->Release(lib);
  }
};

// Used for the layout of the "I" interface alone, whose functions may share a name: a put that
// add_properties left unnamed, or an overloaded method. The dispatch interface and the coclass
// must lay out without error.
bool accepted_layout(HRESULT hr) { return SUCCEEDED(hr) || hr == TYPE_E_NAMECONFLICT || hr == TYPE_E_AMBIGUOUSNAME; }

// A method's names set; an overloaded name becomes name + "@" + its id.
HRESULT set_names(ICreateTypeInfo* info, UINT index, std::vector<std::u16string> names, MEMBERID id) {
  // The names arrive by value, so the rename below stays in this copy. Entry 0 is the method, the
  // rest its parameters in order.
  std::vector<LPOLESTR> pointers;
  for (auto& n : names) pointers.push_back(&n[0]);
  HRESULT hr = info->lpVtbl->SetFuncAndParamNames(info, index, pointers.data(), (UINT)pointers.size());
  if (hr == TYPE_E_NAMECONFLICT || hr == TYPE_E_AMBIGUOUSNAME) {
    const std::string suffix = "@" + std::to_string(id);
    // A second method "add" with id 7 becomes "add@7". The id is unique within the interface, so
    // one retry is made and its result is final.
    names[0] += std::u16string(suffix.begin(), suffix.end());
    // Appending may have moved the string's buffer, so the old pointer must be replaced before the
    // second call.
    pointers[0] = &names[0][0];
    hr = info->lpVtbl->SetFuncAndParamNames(info, index, pointers.data(), (UINT)pointers.size());
  }
  return hr;
}

// A value's type description: an array as a SAFEARRAY of its element type.
void describe(TYPEDESC* desc, TYPEDESC* element, VARTYPE vt, bool array) {
  if (array) {
    element->vt = vt;
    desc->vt = VT_SAFEARRAY;
    desc->lptdesc = element;
  } else {
    desc->vt = vt;
  }
}

// Appends one function per property symbol and advances index and counter together. Symbols that
// are not properties consume no id. Returns 0, -203 when the function cannot be added or -206 when
// naming fails for a reason other than a name clash.
int32_t add_properties(ICreateTypeInfo* info, const std::vector<KvInboundSymbol>& symbols, UINT* index,
                       MEMBERID* counter) {
  for (const KvInboundSymbol& s : symbols) {
    if (!s.property) continue;
    TYPEDESC element = {};
    ELEMDESC value = {};
    describe(&value.tdesc, &element, KVOLE_TypeToVarType(s.type), s.dims != 0);
    FUNCDESC f = {};
    f.memid = *counter;
    f.funckind = FUNC_PUREVIRTUAL;
    f.callconv = CC_CDECL;
    // A symbol gives either a get or a put, never both. A get carries the value as its return
    // type; a put takes it as its single input parameter and returns void.
    if (s.readable) {
      f.invkind = INVOKE_PROPERTYGET;
      f.elemdescFunc = value;
    } else {
      value.paramdesc.wParamFlags = PARAMFLAG_FIN;
      f.invkind = INVOKE_PROPERTYPUT;
      f.cParams = 1;
      f.lprgelemdescParam = &value;
      f.elemdescFunc.tdesc.vt = VT_VOID;
    }
    if (FAILED(info->lpVtbl->AddFuncDesc(info, *index, &f))) return -203;
    // One name, never renamed: a put whose name its get holds under another
    // id stays without one (a put by that name reaches the write entry
    // through the get's id, as inbound dispatch answers it).
    std::u16string field = wide(s.name);
    LPOLESTR names[] = {&field[0]};
    const HRESULT named = info->lpVtbl->SetFuncAndParamNames(info, *index, names, 1);
    if (FAILED(named) && named != TYPE_E_NAMECONFLICT && named != TYPE_E_AMBIGUOUSNAME) return -206;
    ++*index;
    ++*counter;
  }
  return 0;
}

// Continues from the index and counter that add_properties left: after a get and a put with ids 0
// and 1, the first method is id 2. Changing the order of the two calls would change the ids and
// break the match with inbound dispatch.
int32_t add_methods(obThis* rt, OB_OBJECT* inst, ICreateTypeInfo* info, const std::vector<KvInboundSymbol>& symbols,
                    UINT* index, MEMBERID* counter) {
  for (const KvInboundSymbol& s : symbols) {
    if (!s.method) continue;
    RT_ROUTINE_INFO r = {};
    if (!rtRoutineInfo(rt, 0, inst, RT_MODE_OBJECT, 0, s.slot, &r)) return -202;
    // Both vectors get their full size here because params stores addresses of elements of
    // pointed; growing them inside the loop could leave those addresses dangling.
    std::vector<TYPEDESC> pointed(r.arg_count);
    std::vector<ELEMDESC> params(r.arg_count);
    std::vector<std::u16string> names = {wide(s.name)};
    for (uint32_t a = 0; a < r.arg_count; ++a) {
      const OT_DATA_NODE& arg = r.args[a];
      const VARTYPE vt = KVOLE_TypeToVarType(arg.type);
      // An argument passed by reference is described as a pointer to its type and marked both in
      // and out; any other is a plain input value.
      if ((arg.flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK) {
        pointed[a].vt = vt;
        params[a].tdesc.vt = VT_PTR;
        params[a].tdesc.lptdesc = &pointed[a];
        params[a].paramdesc.wParamFlags = PARAMFLAG_FIN | PARAMFLAG_FOUT;
      } else {
        params[a].tdesc.vt = vt;
        params[a].paramdesc.wParamFlags = PARAMFLAG_FIN;
      }
      // An argument without a name still adds an empty string, which keeps the names aligned with
      // the parameters.
      names.push_back(wide(r.arg_names != nullptr && r.arg_names[a] != nullptr ? r.arg_names[a] : ""));
    }
    FUNCDESC f = {};
    f.memid = *counter;
    f.funckind = FUNC_PUREVIRTUAL;
    f.invkind = INVOKE_FUNC;
    f.callconv = CC_CDECL;
    f.cParams = (SHORT)r.arg_count;
    f.lprgelemdescParam = params.empty() ? nullptr : params.data();
    f.elemdescFunc.tdesc.vt = r.return_type != 0 ? KVOLE_TypeToVarType(r.return_type) : VT_VOID;
    f.elemdescFunc.paramdesc.wParamFlags = PARAMFLAG_FRETVAL;
    const HRESULT added = info->lpVtbl->AddFuncDesc(info, *index, &f);
    // Freed before the result is tested, so a failed add releases it too. Nothing below reads r:
    // the names were already copied into wide strings.
    rtRoutineInfoFree(rt, &r);
    if (FAILED(added)) return -203;
    if (FAILED(set_names(info, *index, names, f.memid))) return -206;
    ++*index;
    ++*counter;
  }
  return 0;
}

// A new identifier set as the type's GUID: 0, -18 or -17.
int32_t new_type_guid(ICreateTypeInfo* info, const std::string* given) {
  std::string text;
  if (given != nullptr) text = *given;
  else if (kvole_session_generate_guid(&text) != 0) return -18;
  GUID guid;
  if (FAILED(CLSIDFromString(wide(text).c_str(), &guid))) return -18;
  return FAILED(info->lpVtbl->SetGuid(info, &guid)) ? -17 : 0;
}

// An implemented type at the index: -33 when it cannot be referenced, -34
// when it cannot be added.
int32_t implement(ICreateTypeInfo* info, ITypeInfo* type, UINT index) {
  // The reference handle is meaningful only inside info, so each implementing type has to make its
  // own.
  HREFTYPE ref = 0;
  if (FAILED(info->lpVtbl->AddRefTypeInfo(info, type, &ref))) return -33;
  return FAILED(info->lpVtbl->AddImplType(info, index, ref)) ? -34 : 0;
}

// The result is a new reference the caller must release, or null when the query fails.
ITypeInfo* as_typeinfo(ICreateTypeInfo* info) {
  ITypeInfo* out = nullptr;
  info->lpVtbl->QueryInterface(info, &IID_ITypeInfo, (void**)&out);
  return out;
}

// Builds the types in dependency order: the interface, the dispatch interface that refers to it,
// then the coclass that refers to both. Each failing step returns its own negative code.
int32_t generate(KVOLEKORVANTHEMISSESSION* session, KVOLEINBOUNDAUTOMATIONOBJECT* object,
                 const KvTypeLibRequest& r) {
  const std::vector<KvInboundSymbol>* symbols = kvole_inbound_symbols(object);
  if (symbols == nullptr) return -201;
  Generation g;
  std::u16string text = wide(r.typelib_file);
  if (FAILED(CreateTypeLib(SYS_WIN32, text.c_str(), &g.lib))) return -3;
  text = wide(r.class_name);
  if (FAILED(g.lib->lpVtbl->SetName(g.lib, &text[0]))) return -4;
  if (FAILED(g.lib->lpVtbl->SetLcid(g.lib, r.lcid))) return -5;
  GUID libid;
  if (FAILED(CLSIDFromString(wide(r.typelib_id).c_str(), &libid))) return -6;
  if (FAILED(g.lib->lpVtbl->SetGuid(g.lib, &libid))) return -7;
  // Kept for the whole function, since the dispatch interface and the coclass get the same
  // description as the library.
  std::u16string doc = wide(r.description);
  if (FAILED(g.lib->lpVtbl->SetDocString(g.lib, &doc[0]))) return -8;
  if (FAILED(g.lib->lpVtbl->SetVersion(g.lib, r.major, r.minor))) return -9;
  std::u16string help = wide(r.help_file);
  if (FAILED(g.lib->lpVtbl->SetHelpFileName(g.lib, &help[0]))) return -11;
  if (FAILED(g.lib->lpVtbl->SetHelpContext(g.lib, r.help_context))) return -10;
  // The standard OLE library supplies the descriptions of IUnknown and IDispatch that the new
  // types implement below.
  if (FAILED(LoadTypeLib(u"stdole32.tlb", &g.stdole))) return -30;
  if (FAILED(g.stdole->lpVtbl->GetTypeInfoOfGuid(g.stdole, &IID_IUnknown, &g.unknown))) return -31;
  if (FAILED(g.stdole->lpVtbl->GetTypeInfoOfGuid(g.stdole, &IID_IDispatch, &g.dispatch))) return -32;

  std::u16string name = wide("I" + r.class_name);
  if (FAILED(g.lib->lpVtbl->CreateTypeInfo(g.lib, &name[0], TKIND_INTERFACE, &g.types[0]))) return -12;
  ICreateTypeInfo* iface = g.types[0];
  int32_t rc = new_type_guid(iface, nullptr);
  if (rc != 0) return rc;
  if (FAILED(iface->lpVtbl->SetTypeFlags(iface, TYPEFLAG_FHIDDEN))) return -16;
  UINT index = 0;
  MEMBERID counter = 0;
  if ((rc = add_properties(iface, *symbols, &index, &counter)) != 0) return rc;
  obThis* rt = session->runtime;
  if ((rc = add_methods(rt, kvole_inbound_instance(object), iface, *symbols, &index, &counter)) != 0) return rc;
  if ((rc = implement(iface, g.unknown, 0)) != 0) return rc;
  if (!accepted_layout(iface->lpVtbl->LayOut(iface))) return -20;

  name = wide("D" + r.class_name);
  if (FAILED(g.lib->lpVtbl->CreateTypeInfo(g.lib, &name[0], TKIND_DISPATCH, &g.types[1]))) return -12;
  ICreateTypeInfo* disp = g.types[1];
  if ((rc = new_type_guid(disp, nullptr)) != 0) return rc;
  if (FAILED(disp->lpVtbl->SetDocString(disp, &doc[0]))) return -35;
  // This reference and disp_info are not held by Generation. From here on failures are carried in
  // rc instead of returned, so that control reaches the two releases below.
  ITypeInfo* iface_info = as_typeinfo(iface);
  rc = implement(disp, g.dispatch, 0);
  if (rc == 0) rc = iface_info != nullptr ? implement(disp, iface_info, 1) : -33;
  if (rc == 0 && FAILED(disp->lpVtbl->LayOut(disp))) rc = -20;

  ITypeInfo* disp_info = rc == 0 ? as_typeinfo(disp) : nullptr;
  if (rc == 0) {
    name = wide(r.class_name);
    if (FAILED(g.lib->lpVtbl->CreateTypeInfo(g.lib, &name[0], TKIND_COCLASS, &g.types[2]))) rc = -12;
  }
  if (rc == 0) {
    ICreateTypeInfo* coclass = g.types[2];
    // The coclass takes the class's own identifier, the same one passed to the registry entries,
    // while the two interfaces get generated ones.
    rc = new_type_guid(coclass, &r.clsid);
    if (rc == 0 && FAILED(coclass->lpVtbl->SetDocString(coclass, &doc[0]))) rc = -35;
    if (rc == 0) rc = disp_info != nullptr ? implement(coclass, disp_info, 0) : -33;
    // The flag applies to implemented type 0, so the dispatch interface must have been added there
    // first. The plain interface follows at index 1 without the default flag.
    if (rc == 0 && FAILED(coclass->lpVtbl->SetImplTypeFlags(coclass, 0, IMPLTYPEFLAG_FDEFAULT))) rc = -34;
    if (rc == 0) rc = implement(coclass, iface_info, 1);
    if (rc == 0 && FAILED(coclass->lpVtbl->LayOut(coclass))) rc = -20;
  }
  if (disp_info != nullptr) disp_info->lpVtbl->Release(disp_info);
  if (iface_info != nullptr) iface_info->lpVtbl->Release(iface_info);
  if (rc != 0) return rc;
  // The library is written to its file here, so an earlier failure saves nothing, and the registry
  // entries are appended only after the save succeeds.
  if (FAILED(g.lib->lpVtbl->SaveAllChanges(g.lib))) return -13;
  return kvole_append_typelib_entries(r.reg_file.c_str(), r.clsid, r.typelib_id, r.major, r.minor, r.lcid,
                                      r.description, r.typelib_file);
}

}  // namespace

// Creates a temporary object of the class because its symbols and instance are what generate
// describes. The object is removed after generate whether it succeeded or not. Returns -14 when
// the object cannot be created, otherwise generate's result.
int32_t kvole_generate_type_lib(KVOLEKORVANTHEMISSESSION* session, const KvTypeLibRequest& request) {
  KVOLEINBOUNDAUTOMATIONOBJECT* object = nullptr;
  if (kvole_session_create_object(session, request.class_name.c_str(), &IID_NULL, &object) < 0) return -14;
  const int32_t rc = generate(session, object, request);
  kvole_session_remove_object(session, object);
  return rc;
}
