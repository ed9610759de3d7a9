// A class's type information in script terms: the registered type library
// of a class, and the walk over a coclass's interfaces that lists methods,
// events and properties as declarations, counts members or declares the
// source interface's functions as events of a script class.
#include "ole/api/kvoletypeinfo.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <objbase.h>
#include <windows.h>

#include "core/api/obevent.h"
#include "core/api/obproto.h"
#include "foundation/api/rtentry.h"
#include "ole/api/kvolecustomnames.h"
#include "ole/api/kvolevariant.h"
#include "ole/kvolevariant_local.h"
#include "ole/server_local.h"

namespace {

// Order matters: the first locale that succeeds wins. A library registered under both 0 and 9 is
// therefore taken from its locale 0 entry.
constexpr LCID kLibraryLocales[] = {1024u, 2048u, 0u, 9u};
constexpr UINT kRefText = 9100, kLongText = 9003;

// A missing resource gives an empty string, because the buffer starts out empty; longer texts are
// cut at 63 characters.
std::string resource_text(UINT id) {
  char text[64] = "";
  LoadStringA(rt_lib_instance(), id, text, sizeof text);
  return text;
}

// The default value of a sub-key; false when it cannot be read.
bool sub_key_text(HKEY key, const char* sub, std::string* out) {
  char value[260];
  LONG size = sizeof value;
  // size counts the buffer on entry. A value longer than 260 bytes makes the query fail, so
  // callers see it as if the sub-key were absent.
  if (RegQueryValueA(key, sub, value, &size) != ERROR_SUCCESS) return false;
  // Registry data need not end in a NUL, so the last byte is forced before the buffer is read as a
  // string.
  value[sizeof value - 1] = '\0';
  *out = value;
  return true;
}

// The script-style name of a type description (and, when asked, the value
// names of an enumeration it leads to).
std::string type_text(ITypeInfo* info, const ELEMDESC& elem, KVOLE_TYPENAME* request) {
  char text[256];
  request->info = info;
  request->desc = &elem.tdesc;
  request->param_flags = elem.paramdesc.wParamFlags;
  // The request still points at this local buffer after the return, so a caller may use its
  // options and listed values afterwards but not its text.
  request->text = text;
  request->size = sizeof text;
  KVOLE_TypeDescText(request);
  return text;
}

// The list ends with a null pointer, and a null list excludes nothing. Comparison is exact, case
// included: "extra" does not exclude "Extra".
bool excluded(const KVOLE_ENUMREQUEST* request, const std::string& name) {
  if (request->excluded == nullptr) return false;
  for (const char* const* n = request->excluded; *n != nullptr; ++n)
    if (name == *n) return true;
  return false;
}

// The names of a member (its own first), as many as it has.
std::vector<std::string> names_of(ITypeInfo* info, MEMBERID id, UINT wanted) {
  // Callers ask for the parameter count plus one, for the member's own name at index 0; parameter
  // p is then at index p + 1.
  std::vector<BSTR> names(wanted + 1u, nullptr);
  UINT got = 0;
  std::vector<std::string> out;
  // Failure gives an empty list, which the listing and event code take as a sign to skip the
  // member.
  if (FAILED(info->lpVtbl->GetNames(info, id, names.data(), (UINT)names.size(), &got))) return out;
  for (UINT i = 0; i < got; ++i) {
    // GetNames hands over ownership of each BSTR, so it is freed as soon as its text is copied.
    out.push_back(kvole_bstr_to_text(names[i]));
    SysFreeString(names[i]);
  }
  return out;
}

// Only get and put bits count; a function that can only be put by reference is not a property
// here.
bool is_property(unsigned kind) { return (kind & (INVOKE_PROPERTYGET | INVOKE_PROPERTYPUT)) != 0; }

// Kinds 3, 4 and 5: one callback with the interface's count.
int32_t count_members(ITypeInfo* info, const TYPEATTR* attr, KVOLE_ENUMREQUEST* request) {
  // Function and event counts take the interface's total as it stands, hidden functions included,
  // unlike the listing kinds.
  int32_t count = attr->cFuncs;
  if (request->kind == KVOLE_ENUM_PROP_COUNTS) {
    // Variables plus property reads: 3 variables and 2 readable properties give 5. Puts are left
    // out so that a property with both accessors counts once.
    count = attr->cVars;
    for (WORD i = 0; i < attr->cFuncs; ++i) {
      FUNCDESC* f = nullptr;
      if (FAILED(info->lpVtbl->GetFuncDesc(info, i, &f)) || f == nullptr) continue;
      if (KVOLE_InvokeKind(f) & INVOKE_PROPERTYGET) ++count;
      info->lpVtbl->ReleaseFuncDesc(info, f);
    }
  }
  // The callback receives a null text and reads the number from the request, so the count must be
  // stored before the call.
  request->count = count;
  return request->callback(nullptr, request->data);
}

// Whether the text builder takes the function under the request's kind.
bool function_taken(const FUNCDESC* f, int32_t kind) {
  if (f->wFuncFlags & FUNCFLAG_FHIDDEN) return false;
  // Only properties without parameters are listed as properties; those with parameters go to the
  // methods below.
  if (kind == KVOLE_ENUM_PROPERTIES) return is_property(KVOLE_InvokeKind(f)) && f->cParams == 0;
  if (KVOLE_InvokeKind(f) & INVOKE_FUNC) return true;
  // A property with parameters reads like a call, so it is listed among the methods, as in "long
  // Cell(long index)". The events kind does not take it.
  return kind == KVOLE_ENUM_METHODS && is_property(KVOLE_InvokeKind(f)) && f->cParams > 0;
}

// Builds "type name(type name, ...)", for example "long Move(long x, long y)". An empty result
// type is left out together with its blank.
std::string function_text(ITypeInfo* info, const FUNCDESC* f, const std::vector<std::string>& names, int32_t kind) {
  KVOLE_TYPENAME request{};
  std::string result = type_text(info, f->elemdescFunc, &request);
  // A result cannot be declared by reference, so a type starting with "REF " is replaced as a
  // whole by the resource text.
  if (result.compare(0, 4, "REF ") == 0) result = resource_text(kLongText);
  std::string text = result.empty() ? std::string() : result + " ";
  text += names.empty() ? std::string() : names[0];
  const bool brackets = kind == KVOLE_ENUM_PROPERTIES;
  // A property without parameters gets no brackets at all ("string Caption"), while a method
  // always gets its pair ("long Slot()").
  if (!brackets || f->cParams > 0) text += brackets ? "[" : "(";
  for (SHORT p = 0; p < f->cParams; ++p) {
    if (p > 0) text += ", ";
    KVOLE_TYPENAME param{};
    const std::string type = type_text(info, f->lprgelemdescParam[p], &param);
    text += type;
    // names[0] is the member itself, hence the shift by one. The bound check covers libraries that
    // name fewer parameters than they declare.
    if (!type.empty()) text += " " + ((size_t)p + 1 < names.size() ? names[(size_t)p + 1] : std::string());
  }
  if (!brackets || f->cParams > 0) text += brackets ? "]" : ")";
  return text;
}

// Kind 2's variables: the type name and the name, an enumeration's values
// after it.
int32_t list_variables(ITypeInfo* info, const TYPEATTR* attr, KVOLE_ENUMREQUEST* request) {
  int32_t answer = 0;
  for (WORD i = 0; i < attr->cVars && answer >= 0; ++i) {
    VARDESC* v = nullptr;
    if (FAILED(info->lpVtbl->GetVarDesc(info, i, &v)) || v == nullptr) continue;
    BSTR wide = nullptr;
    info->lpVtbl->GetDocumentation(info, v->memid, &wide, nullptr, nullptr, nullptr);
    const std::string name = kvole_bstr_to_text(wide);
    SysFreeString(wide);
    // Hidden, unnamed, underscore-led and excluded variables are passed over, but still reach the
    // ReleaseVarDesc at the end of the loop body.
    if (!(v->wVarFlags & VARFLAG_FHIDDEN) && !name.empty() && name[0] != '_' && !excluded(request, name)) {
      KVOLE_TYPENAME type{};
      // Asks type_text to collect an enumeration's value names too; they belong to this request
      // until KVOLE_FreeTypeNameValues.
      type.options = KVOLE_TYPENAME_LIST_VALUES;
      const std::string type_name = type_text(info, v->elemdescVar, &type);
      answer = request->callback(((type_name.empty() ? type_name : type_name + " ") + name).c_str(), request->data);
      if (answer >= 0 && (type.options & KVOLE_TYPENAME_VALUES_LISTED)) {
        // While the values are passed, the caller's word holds value_word, so its callback can
        // tell values from variables. The earlier content is put back afterwards, even when a
        // callback stops the list.
        const int32_t kept = request->value_target != nullptr ? *request->value_target : 0;
        if (request->value_target != nullptr) *request->value_target = request->value_word;
        for (int32_t k = 0; k < type.value_count && answer >= 0; ++k) {
          char head[32];
          // The number is the position in the list, not the constant's own value: "enum 0 --
          // Light", then "enum 1 -- Dark".
          snprintf(head, sizeof head, "enum %i -- ", k);
          answer = request->callback((head + kvole_bstr_to_text(type.values[k])).c_str(), request->data);
        }
        if (request->value_target != nullptr) *request->value_target = kept;
      }
      KVOLE_FreeTypeNameValues(&type);
    }
    info->lpVtbl->ReleaseVarDesc(info, v);
  }
  return answer;
}

// Kinds 0, 1 and 2: one declaration per member.
int32_t list_members(ITypeInfo* info, const TYPEATTR* attr, KVOLE_ENUMREQUEST* request) {
  // A negative callback answer ends the walk and is returned: -5 on the first method means one
  // text and a result of -5. Zero and positive answers let it go on.
  int32_t answer = 0;
  for (WORD i = 0; i < attr->cFuncs && answer >= 0; ++i) {
    FUNCDESC* f = nullptr;
    if (FAILED(info->lpVtbl->GetFuncDesc(info, i, &f)) || f == nullptr) continue;
    if (function_taken(f, request->kind)) {
      const std::vector<std::string> names = names_of(info, f->memid, (UINT)f->cParams + 1u);
      if (!names.empty() && !excluded(request, names[0]))
        answer = request->callback(function_text(info, f, names, request->kind).c_str(), request->data);
    }
    // Reached for skipped functions too, since every description obtained must go back to its type
    // info.
    info->lpVtbl->ReleaseFuncDesc(info, f);
  }
  // Variables follow the functions, and only when no callback has stopped the walk.
  if (answer >= 0 && request->kind == KVOLE_ENUM_PROPERTIES) answer = list_variables(info, attr, request);
  return answer;
}

// Kind 6: every function of the source interface becomes an event of the
// target class; a parameter named "REF <type>" goes by reference.
int32_t declare_events(ITypeInfo* info, const TYPEATTR* attr, const KVOLE_EVENT_TARGET* target) {
  const std::string ref = resource_text(kRefText) + " ";
  // The compiler's reserved words for the renaming, bound once for the
  // batch of names.
  HMODULE compiler = nullptr;
  KVOLE_CM_IS_WORD_RESERVED reserved = nullptr;
  KVOLE_CM_GET_CURR_THIS context = nullptr;
  KvOleBindCompilerNames(&compiler, &reserved, &context);
  auto script_name = [&](const std::string& name) {
    QMCPPSTRING text{};
    // When the thread's text cannot be set, the name is used unchanged, so events can be declared
    // without the thread's OLE state.
    if (KvOleThreadTextSet(&text, name.c_str()) != 0) return name;
    // Rewrites the text in place when the name collides: "Clicked" becomes a name with an "ocx_"
    // prefix, while "Closed" stays.
    KVROI_ConvertIfKeyWord(&text, reserved, context, target->ctx);
    std::string converted = text.text;
    KvOleThreadTextFree(&text);
    return converted;
  };
  int32_t answer = 0;
  for (WORD i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* f = nullptr;
    if (FAILED(info->lpVtbl->GetFuncDesc(info, i, &f)) || f == nullptr) continue;
    const std::vector<std::string> names = names_of(info, f->memid, (UINT)f->cParams + 1u);
    if (!names.empty()) {
      const size_t n = (size_t)f->cParams;
      // One entry per parameter in parallel arrays, all sized up front. The pointer arrays refer
      // into types and params, which must not change between c_str() and ob_new_event.
      std::vector<int32_t> modes(n, (int32_t)OB_PASS_VALUE), zeros(n, 0);
      std::vector<std::string> types(n), params(n);
      std::vector<const char*> type_ptrs(n), name_ptrs(n);
      for (size_t p = 0; p < n; ++p) {
        KVOLE_TYPENAME request{};
        types[p] = type_text(info, f->lprgelemdescParam[p], &request);
        // "REF long" becomes mode OB_PASS_REF with type "long". The prefix includes the blank, so
        // a type name merely beginning with those letters is not matched.
        if (types[p].compare(0, ref.size(), ref) == 0) {
          modes[p] = (int32_t)OB_PASS_REF;
          types[p].erase(0, ref.size());
        }
        params[p] = script_name(p + 1 < names.size() ? names[p + 1] : std::string());
        type_ptrs[p] = types[p].c_str();
        name_ptrs[p] = params[p].c_str();
      }
      const std::string event = script_name(names[0]);
      const uint16_t slot = ob_new_event(target->ctx, target->cls, event.c_str(), nullptr, nullptr, (uint32_t)n,
                                         modes.data(), type_ptrs.data(), name_ptrs.data(), zeros.data(), 0);
      answer = slot == 0xFFFFu ? -1 : 0;
    }
    info->lpVtbl->ReleaseFuncDesc(info, f);
  }
  // The module must stay loaded until the last name is converted, because the reserved-word check
  // is passed to each conversion.
  if (compiler != nullptr) FreeLibrary(compiler);
  return answer;
}

}  // namespace

namespace {

// The library a class names in its registry key: identifier, version text
// (ending ".0" when it held no "."; "1.0" when missing) and its numbers;
// false when the class has no "TypeLib" entry.
struct ClassLibrary {
  std::string id, version;
  WORD major = 0, minor = 0;
};

// Fills the numbers from the version text, which is kept as well for the explicit registry key in
// KvOleGetTypeLibPath.
bool class_library(HKEY key, ClassLibrary* out) {
  if (!sub_key_text(key, "TypeLib", &out->id)) return false;
  if (!sub_key_text(key, "Version", &out->version) || out->version.empty()) out->version = "1.0";
  // "2" becomes "2.0". The minor number below relies on this, as it is parsed from just after the
  // first dot.
  if (out->version.find('.') == std::string::npos) out->version += ".0";
  // Parsed as decimal: "2.1" gives major 2 and minor 1.
  out->major = (WORD)strtoul(out->version.c_str(), nullptr, 10);
  out->minor = (WORD)strtoul(out->version.c_str() + out->version.find('.') + 1, nullptr, 10);
  return true;
}

// The caller closes the returned key. Null stands for a null class id as well as for a key that
// cannot be opened.
HKEY open_class_key(const char* clsid) {
  HKEY key = nullptr;
  if (clsid == nullptr ||
      RegOpenKeyExA(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + clsid).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

// The answer of the first of the library's locales the attempt takes
// (attempt(id, lcid, &answer) true); KVOLE_E_TYPELIB_LOAD when none does.
template <typename Attempt>
int32_t first_library_locale(const ClassLibrary& library, Attempt attempt) {
  GUID id;
  // An identifier that is not a GUID gives the same answer as a library no locale can supply.
  if (FAILED(CLSIDFromString(kvole_text_to_wide(library.id).c_str(), &id))) return KVOLE_E_TYPELIB_LOAD;
  for (LCID lcid : kLibraryLocales) {
    int32_t answer = 0;
    // True ends the search even when the answer is an error, so running out of memory is not
    // retried under the next locale.
    if (attempt(id, lcid, &answer)) return answer;
  }
  return KVOLE_E_TYPELIB_LOAD;
}

}  // namespace

// The caller owns the library stored in out; a null out only tests whether it loads. On every
// failure out holds null.
int32_t KVOLE_LoadRegTypeLibFromCLSIDText(const char* clsid, ITypeLib** out) {
  if (out != nullptr) *out = nullptr;
  HKEY key = open_class_key(clsid);
  if (key == nullptr) return KVOLE_E_NO_TYPELIB;
  ClassLibrary library;
  int32_t result = KVOLE_E_NO_TYPELIB;
  if (class_library(key, &library))
    result = first_library_locale(library, [&](const GUID& id, LCID lcid, int32_t* taken) {
      ITypeLib* lib = nullptr;
      // False sends first_library_locale on to the next locale.
      if (FAILED(LoadRegTypeLib(&id, library.major, library.minor, lcid, &lib)) || lib == nullptr) return false;
      if (out != nullptr) *out = lib;
      else lib->lpVtbl->Release(lib);
      *taken = 0;
      return true;
    });
  RegCloseKey(key);
  return result;
}

int32_t KvOleGetTypeLibPath(const char* clsid, QMCPPSTRING* out) {
  if (out == nullptr) return KVOLE_E_NO_TYPELIB;
  // Cleared first, so a text left from an earlier use never survives a failed lookup.
  KvOleThreadTextSet(out, "");
  HKEY key = open_class_key(clsid);
  if (key == nullptr) return KVOLE_E_NO_TYPELIB;
  ClassLibrary library;
  int32_t result = KVOLE_E_NO_TYPELIB;
  if (class_library(key, &library)) {
    result = first_library_locale(library, [&](const GUID& id, LCID lcid, int32_t* taken) {
      BSTR path = nullptr;
      const HRESULT hr = QueryPathOfRegTypeLib(&id, library.major, library.minor, lcid, &path);
      // The path is copied before its BSTR is freed, and the free runs on failure too, where null
      // is harmless.
      const std::string text = SUCCEEDED(hr) && path != nullptr ? kvole_wide_to_text(path) : std::string();
      SysFreeString(path);
      if (FAILED(hr)) return false;
      *taken = KvOleThreadTextSet(out, text.c_str()) == 0 ? 0 : KVROI_E_NO_MEMORY;
      return true;
    });
    // Only a failed lookup falls back; a missing library entry or lack of memory is returned as it
    // is.
    if (result == KVOLE_E_TYPELIB_LOAD) {
      // The library's own key for the version as the class writes it.
      char explicit_key[600];
      // The platform looks versions up in hexadecimal, so major 10 is sought as "a.0". This key
      // uses the class's own text, and "10" is found under "10.0".
      snprintf(explicit_key, sizeof explicit_key, "TypeLib\\%s\\%s\\%i\\%s", library.id.c_str(),
               library.version.c_str(), 9, "win32");
      char path[MAX_PATH + 1] = "";
      LONG size = sizeof path;
      if (RegQueryValueA(HKEY_CLASSES_ROOT, explicit_key, path, &size) == ERROR_SUCCESS) {
        path[sizeof path - 1] = '\0';
        result = KvOleThreadTextSet(out, path) == 0 ? 0 : KVROI_E_NO_MEMORY;
      }
    }
  }
  RegCloseKey(key);
  return result;
}

int32_t KVOLE_LoadRegTypeLibFromCLSID(const CLSID* clsid, ITypeLib** out) {
  if (out != nullptr) *out = nullptr;
  LPOLESTR text = nullptr;
  // StringFromCLSID allocates the text with the COM task allocator, hence the CoTaskMemFree once
  // the lookup has used it.
  if (clsid == nullptr || FAILED(StringFromCLSID(clsid, &text)) || text == nullptr) return KVOLE_E_CLSID_STRING;
  const int32_t result = KVOLE_LoadRegTypeLibFromCLSIDText(kvole_wide_to_text(text).c_str(), out);
  CoTaskMemFree(text);
  return result;
}

int32_t KVOLE_EnumCoClassTypeInfo(ITypeInfo* coclass, KVOLE_ENUMREQUEST* request) {
  if (coclass == nullptr || request == nullptr) return -1;
  const int32_t kind = request->kind;
  // The range check relies on the order of the kind constants, as does the choice of walker below.
  if (kind < KVOLE_ENUM_METHODS || kind > KVOLE_ENUM_DECLARE_EVENTS) return -1;
  if (request->callback == nullptr && kind != KVOLE_ENUM_DECLARE_EVENTS) return -1;
  // For declaring events, data is the KVOLE_EVENT_TARGET itself rather than a value handed on to a
  // callback.
  if (kind == KVOLE_ENUM_DECLARE_EVENTS && request->data == nullptr) return -1;
  TYPEATTR* attr = nullptr;
  if (FAILED(coclass->lpVtbl->GetTypeAttr(coclass, &attr)) || attr == nullptr) return -1;
  const bool source_only = kind == KVOLE_ENUM_EVENTS || kind == KVOLE_ENUM_EVENT_COUNT || kind == KVOLE_ENUM_DECLARE_EVENTS;
  const bool every = kind == KVOLE_ENUM_FUNC_COUNTS || kind == KVOLE_ENUM_PROP_COUNTS;
  constexpr INT kDefaultSource = IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE;
  int32_t answer = 0;
  for (UINT i = 0; i < attr->cImplTypes && answer >= 0; ++i) {
    INT flags = 0;
    if (FAILED(coclass->lpVtbl->GetImplTypeFlags(coclass, i, &flags))) continue;
    // Both flags are required: a source interface that is not the default one does not count as
    // the event interface.
    const bool default_source = (flags & kDefaultSource) == kDefaultSource;
    // Counting functions or properties visits every interface. Otherwise events come from the
    // default source interface alone, and methods and properties from all the others.
    if (!every && default_source != source_only) continue;
    HREFTYPE ref = 0;
    ITypeInfo* info = nullptr;
    // An interface that cannot be resolved is skipped without ending the walk or changing the
    // answer.
    if (FAILED(coclass->lpVtbl->GetRefTypeOfImplType(coclass, i, &ref)) ||
        FAILED(coclass->lpVtbl->GetRefTypeInfo(coclass, ref, &info)) || info == nullptr)
      continue;
    TYPEATTR* inner = nullptr;
    if (SUCCEEDED(info->lpVtbl->GetTypeAttr(info, &inner)) && inner != nullptr) {
      // Tested first because this kind also satisfies the >= comparison that selects counting.
      if (kind == KVOLE_ENUM_DECLARE_EVENTS)
        answer = declare_events(info, inner, static_cast<const KVOLE_EVENT_TARGET*>(request->data));
      else if (kind >= KVOLE_ENUM_FUNC_COUNTS)
        answer = count_members(info, inner, request);
      else
        answer = list_members(info, inner, request);
      // The attributes belong to the type info, so they go back before it is released.
      info->lpVtbl->ReleaseTypeAttr(info, inner);
    }
    info->lpVtbl->Release(info);
  }
  coclass->lpVtbl->ReleaseTypeAttr(coclass, attr);
  // Stays 0 when no interface matches the kind.
  return answer;
}

int32_t KVOLE_EnumClassTypeInfo(const char* clsid, KVOLE_ENUMREQUEST* request) {
  if (request == nullptr || (request->callback == nullptr && request->kind != KVOLE_ENUM_DECLARE_EVENTS)) return -1;
  // The arguments are checked before this, so the early return has nothing to undo. If COM is
  // already initialised in another mode the call fails, and the walk still goes ahead.
  const HRESULT init = CoInitialize(nullptr);
  ITypeLib* lib = nullptr;
  int32_t result = KVOLE_LoadRegTypeLibFromCLSIDText(clsid, &lib);
  if (result == 0) {
    CLSID id;
    ITypeInfo* coclass = nullptr;
    // From here a library without a coclass of this id answers -1, while lookup errors keep their
    // own codes.
    result = -1;
    if (SUCCEEDED(CLSIDFromString(kvole_text_to_wide(clsid).c_str(), &id)) &&
        SUCCEEDED(lib->lpVtbl->GetTypeInfoOfGuid(lib, &id, &coclass)) && coclass != nullptr) {
      result = KVOLE_EnumCoClassTypeInfo(coclass, request);
      coclass->lpVtbl->Release(coclass);
    }
    // Released before CoUninitialize, since COM objects must not outlive the initialisation they
    // were obtained under.
    lib->lpVtbl->Release(lib);
  }
  // Only a successful initialisation is undone.
  if (SUCCEEDED(init)) CoUninitialize();
  return result;
}
