// The Application object: the session's dual interface, dispatched
// through the Application interface of KVAEN70.TLB, and its ten operations
// (library list, binary type, objects by class name, GUIDs, the registry
// file and type library of a user class, the version).
#include <string.h>

#include <string>

#include <windows.h>


#include "kvoleguids.h"
#include "kvunknwn.h"
#include "kvscriptevent.h"
#include "ole/api/kvoleserver.h"
#include "ole/api/kvroimodule.h"
#include "ole/server_local.h"
#include "core/api/obthis.h"
#include "rtthread.h"

// Implements the session's COM interface as a hand-built function table, along with its
// constructor, the marking of its runtime and the making of GUIDs. Late-bound calls enter through
// session_invoke, where the type library's ITypeInfo unpacks the arguments and calls back into the
// same table. Operations report many failures beside their HRESULT: in an output value, or through
// excepinfo and result_override, which session_invoke turns into the final answer. Script errors
// join there too, as the pending error kept in the application data.
void KVAPI kvole_session_error_hook(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action);

// The slot order is a binary contract: ITypeInfo::Invoke and early-bound clients call by position.
// An operation cannot be moved or inserted here without the same change in kSessionVtbl and in the
// type library.
struct KvSessionVtbl {
  KVPLAT_UNKNOWN_SLOTS(KVOLEKORVANTHEMISSESSION);
  HRESULT(STDMETHODCALLTYPE* GetTypeInfoCount)(KVOLEKORVANTHEMISSESSION* self, UINT* count);
  HRESULT(STDMETHODCALLTYPE* GetTypeInfo)(KVOLEKORVANTHEMISSESSION* self, UINT index, LCID lcid, void** info);
  HRESULT(STDMETHODCALLTYPE* GetIDsOfNames)(KVOLEKORVANTHEMISSESSION* self, const IID* riid, LPOLESTR* names,
                                            UINT count, LCID lcid, DISPID* ids);
  HRESULT(STDMETHODCALLTYPE* Invoke)(KVOLEKORVANTHEMISSESSION* self, DISPID id, const IID* riid, LCID lcid,
                                     WORD flags, DISPPARAMS* params, VARIANT* result, void* excepinfo, UINT* argerr);
  HRESULT(STDMETHODCALLTYPE* PutLibraryList)(KVOLEKORVANTHEMISSESSION* self, BSTR list);
  HRESULT(STDMETHODCALLTYPE* GetLibraryList)(KVOLEKORVANTHEMISSESSION* self, BSTR* list);
  HRESULT(STDMETHODCALLTYPE* PutMachineCode)(KVOLEKORVANTHEMISSESSION* self, VARIANT_BOOL machine_code);
  HRESULT(STDMETHODCALLTYPE* GetMachineCode)(KVOLEKORVANTHEMISSESSION* self, VARIANT_BOOL* machine_code);
  HRESULT(STDMETHODCALLTYPE* CreateObject)(KVOLEKORVANTHEMISSESSION* self, BSTR class_name, IDispatch** object);
  HRESULT(STDMETHODCALLTYPE* GenerateGUID)(KVOLEKORVANTHEMISSESSION* self, BSTR* guid, short* code);
  HRESULT(STDMETHODCALLTYPE* GenerateRegFile)(KVOLEKORVANTHEMISSESSION* self, BSTR clsid, BSTR class_name,
                                              BSTR progid, short major, short minor, BSTR description,
                                              BSTR file_name, short* code);
  HRESULT(STDMETHODCALLTYPE* GenerateTypeLib)(KVOLEKORVANTHEMISSESSION* self, BSTR clsid, BSTR class_name,
                                              LONG reserved, LONG lcid, short major, short minor,
                                              BSTR description, LONG help_context, BSTR help_file,
                                              BSTR typelib_id, BSTR typelib_file, BSTR reg_file, LONG* code);
  HRESULT(STDMETHODCALLTYPE* GetVersion)(KVOLEKORVANTHEMISSESSION* self, float* version);
  HRESULT(STDMETHODCALLTYPE* GetVersionInfo)(KVOLEKORVANTHEMISSESSION* self, LONG* major, LONG* minor, LONG* fixes,
                                             LONG* build, LONG* flags);
};
// Three slots of IUnknown, four of IDispatch and ten operations make 17. The check catches a slot
// added or dropped, but not two that were swapped.
static_assert(sizeof(KvSessionVtbl) == 17 * sizeof(void*), "IDispatch and the ten Application operations");

namespace {

using Session = KVOLEKORVANTHEMISSESSION;

HRESULT STDMETHODCALLTYPE session_query(Session* self, const IID* iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (IsEqualGUID(iid, &IID_IUnknown) || IsEqualGUID(iid, &IID_IDispatch)) *out = self;
  else if (IsEqualGUID(iid, &IID_ISupportErrorInfo)) *out = kvole_support_error_info();
  else return E_NOINTERFACE;
  self->lpVtbl->AddRef(self);
  return S_OK;
}

ULONG STDMETHODCALLTYPE session_addref(Session* self) { return (ULONG)++self->refs; }

ULONG STDMETHODCALLTYPE session_release(Session* self) {
  KvThreadBinding bind(self->runtime);
  // Kept in a local because the session's memory is gone after kvole_session_destroy.
  const LONG refs = --self->refs;
  if (refs == 0) kvole_session_destroy(self);
  return (ULONG)refs;
}

HRESULT STDMETHODCALLTYPE session_typeinfo_count(Session*, UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

// The description is loaded at the first request and kept for the session's life;
// kvole_session_destroy releases that reference. Each caller gets a reference of its own and has
// to release it. Later calls get the kept description whatever lcid they pass.
HRESULT STDMETHODCALLTYPE session_typeinfo(Session* self, UINT, LCID lcid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (self->typeinfo == nullptr) {
    ITypeLib* lib = nullptr;
    // Asks for version 1.0 of the library. The mask drops the sublanguage: 0x0411 becomes 0x0011.
    HRESULT hr = LoadRegTypeLib(&KVOLE_GUID_TYPELIB, 1, 0, (LCID)(lcid & 0x3FF) /* the primary language */, &lib);
    if (FAILED(hr)) return hr;
    hr = lib->lpVtbl->GetTypeInfoOfGuid(lib, &KVOLE_GUID_APPINTERFACE, &self->typeinfo);
    // A type description keeps its library alive by itself, so this reference can go on success as
    // well.
    lib->lpVtbl->Release(lib);
    if (FAILED(hr)) return hr;
  }
  self->typeinfo->lpVtbl->AddRef(self->typeinfo);
  *out = self->typeinfo;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE session_ids(Session* self, const IID* riid, LPOLESTR* names, UINT count, LCID lcid,
                                      DISPID* ids) {
  // IDispatch reserves this parameter, and it has to be IID_NULL.
  if (riid == nullptr || !IsEqualGUID(riid, &IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  ITypeInfo* info = nullptr;
  HRESULT hr = session_typeinfo(self, 0, lcid, (void**)&info);
  if (FAILED(hr)) return hr;
  hr = info->lpVtbl->GetIDsOfNames(info, names, count, ids);
  info->lpVtbl->Release(info);
  return hr;
}

HRESULT STDMETHODCALLTYPE session_invoke(Session* self, DISPID id, const IID* riid, LCID lcid, WORD flags,
                                         DISPPARAMS* params, VARIANT* result, void* excepinfo, UINT* argerr) {
  if (riid == nullptr || !IsEqualGUID(riid, &IID_NULL)) return E_INVALIDARG;
  KvThreadBinding bind(self->runtime);
  ITypeInfo* info = nullptr;
  HRESULT hr = session_typeinfo(self, 0, lcid, (void**)&info);
  if (FAILED(hr)) return hr;
  // Lets fail_call reach the client's exception record from inside an operation that has no
  // parameter for it. The record belongs to the caller, so the pointer is cleared before
  // returning. It may be null, which kvole_fill_exception accepts.
  self->excepinfo = (EXCEPINFO*)excepinfo;
  // Reset for each call, or the failure of an earlier one would be reported again.
  self->result_override = S_OK;
  // A C++ exception must not cross the COM boundary. Caught here, it becomes an HRESULT, and the
  // release and the clearing below still run.
  try {
    hr = info->lpVtbl->Invoke(info, self, id, flags, params, result, (EXCEPINFO*)excepinfo, argerr);
  } catch (...) {
    hr = DISP_E_EXCEPTION;
  }
  info->lpVtbl->Release(info);
  // The order decides which failure wins: a pending script error replaces only a successful
  // result, then an operation's own override replaces either.
  hr = kvole_take_pending_error(self->app, hr);
  if (self->result_override < 0) hr = self->result_override;
  self->excepinfo = nullptr;
  return hr;
}

// The operation failed with an OLE exception of the message.
void fail_call(Session* self, int message) {
  kvole_fill_exception(self->excepinfo, self->app_name, message);
  // The operation itself still answers S_OK; session_invoke reads this field once the call is
  // back.
  self->result_override = DISP_E_EXCEPTION;
}

HRESULT STDMETHODCALLTYPE put_library_list(Session* self, BSTR list) {
  if (kvole_session_set_library_list(self, kvole_bstr_to_text(list)) != 0) fail_call(self, 1);
  return S_OK;
}

// The caller owns the returned string and frees it with SysFreeString.
HRESULT STDMETHODCALLTYPE get_library_list(Session* self, BSTR* list) {
  if (list == nullptr) return E_POINTER;
  *list = kvole_text_to_bstr(self->library_list != nullptr ? self->library_list : "");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE put_machine_code(Session* self, VARIANT_BOOL machine_code) {
  // Any nonzero value counts as true. A runtime that is already running keeps the type it was
  // created with.
  self->binary_type = machine_code ? 1 : 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_machine_code(Session* self, VARIANT_BOOL* machine_code) {
  if (machine_code == nullptr) return E_POINTER;
  *machine_code = self->binary_type == 1 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// A failure shows as S_OK with a null *object, so the client has to test the pointer. The
// Application object's GUID text, compared without regard to case, gives this session itself; any
// other name is taken as a class to make an inbound object of.
HRESULT STDMETHODCALLTYPE create_object(Session* self, BSTR class_name, IDispatch** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  const std::string name = kvole_bstr_to_text(class_name);
  // The first call fixes the library list and binary type for the runtime, so the client sets both
  // before it creates objects.
  if (kvole_session_start_runtime(self) != 0) return S_OK;
  IDispatch* made = nullptr;
  if (lstrcmpiA(name.c_str(), KVOLE_GUIDTEXT_APPLICATION) == 0) {
    made = (IDispatch*)self;
  } else {
    KVOLEINBOUNDAUTOMATIONOBJECT* inbound = nullptr;
    if (kvole_session_create_object(self, name.c_str(), &IID_NULL, &inbound) < 0) return S_OK;
    made = kvole_inbound_dispatch(inbound);
  }
  // This is the client's reference, needed for the session itself just as for a new object.
  made->lpVtbl->AddRef(made);
  *object = made;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE generate_guid(Session*, BSTR* guid, short* code) {
  std::string text;
  const int32_t rc = kvole_session_generate_guid(&text);
  // The client sees 0 for success, -1 when the library did not load, -2 when a function is missing
  // or no network address was found, -3 when UuidCreate failed otherwise, and -9 for the rest,
  // such as a failed conversion to text (-6271). The -4 below means the string could not be
  // allocated.
  short answer = rc == 0 ? 0 : rc == -6269 ? -1 : (rc == -6270 || rc == -6273) ? -2 : rc == -6272 ? -3 : -9;
  if (guid != nullptr) {
    *guid = nullptr;
    if (rc == 0 && (*guid = kvole_text_to_bstr(text)) == nullptr) answer = -4;
  }
  if (code != nullptr) *code = answer;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE generate_reg_file(Session* self, BSTR clsid, BSTR class_name, BSTR progid, short major,
                                            short minor, BSTR description, BSTR file_name, short* code) {
  KvRegFileClass c;
  c.clsid = kvole_bstr_to_text(clsid);
  c.class_name = kvole_bstr_to_text(class_name);
  c.progid = kvole_bstr_to_text(progid);
  c.major = major;
  c.minor = minor;
  c.description = kvole_bstr_to_text(description);
  // The library list and the machine code setting come from the session, not from the arguments,
  // so the client has to set them before asking for the file.
  c.library_list = self->library_list != nullptr ? self->library_list : "";
  c.machine_code = self->binary_type == 1;
  const std::string file = kvole_bstr_to_text(file_name);
  // c_str() would end at an embedded null and name a shorter path than the one given, so such a
  // name is refused with -1.
  int rc = file.find('\0') != std::string::npos ? -1
                                                 : kvole_write_reg_file(self->app->pool, self->app->sub, c, file.c_str());
  if (code != nullptr) *code = (short)rc;
  return S_OK;
}

// The unnamed LONG only fills its place in the signature and is ignored. The outcome goes to *code
// alone; the HRESULT is S_OK in either case.
HRESULT STDMETHODCALLTYPE generate_type_lib(Session* self, BSTR clsid, BSTR class_name, LONG, LONG lcid, short major,
                                            short minor, BSTR description, LONG help_context, BSTR help_file,
                                            BSTR typelib_id, BSTR typelib_file, BSTR reg_file, LONG* code) {
  KvTypeLibRequest r;
  r.clsid = kvole_bstr_to_text(clsid);
  r.class_name = kvole_bstr_to_text(class_name);
  r.lcid = (LCID)lcid;
  r.major = (WORD)major;
  r.minor = (WORD)minor;
  r.description = kvole_bstr_to_text(description);
  r.help_context = (DWORD)help_context;
  r.help_file = kvole_bstr_to_text(help_file);
  r.typelib_id = kvole_bstr_to_text(typelib_id);
  r.typelib_file = kvole_bstr_to_text(typelib_file);
  r.reg_file = kvole_bstr_to_text(reg_file);
  const int32_t rc = kvole_generate_type_lib(self, r);
  if (code != nullptr) *code = rc;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_version(Session*, float* version) {
  if (version == nullptr) return E_POINTER;
  *version = 7.0f;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_version_info(Session*, LONG* major, LONG* minor, LONG* fixes, LONG* build, LONG* flags) {
  // Each pointer may be null when the client does not want that number.
  if (major != nullptr) *major = 7;
  if (minor != nullptr) *minor = 0;
  if (fixes != nullptr) *fixes = 3;
  if (build != nullptr) *build = 10135;
  if (flags != nullptr) *flags = 131072 + 16;
  return S_OK;
}

const KvSessionVtbl kSessionVtbl = {
    session_query,   session_addref,    session_release,  session_typeinfo_count, session_typeinfo,
    session_ids,     session_invoke,    put_library_list, get_library_list,       put_machine_code,
    get_machine_code, create_object,    generate_guid,    generate_reg_file,      generate_type_lib,
    get_version,     get_version_info,
};

}  // namespace

// Expects zeroed memory, since it sets only some of the members. It reports no failure: app_name,
// library_list or objects is left null when its allocation fails, and the caller has to check
// them.
void kvole_session_construct(KVOLEKORVANTHEMISSESSION* s, KVOLEAPPLICATIONDATA* app) {
  s->lpVtbl = &kSessionVtbl;
  s->app = app;
  s->refs = 0;
  s->binary_type = 0;
  const std::string name = kvole_resource_text(8043);
  if ((s->app_name = (char*)kvstg_alc(app->pool, (DWORD)name.size() + 1, app->sub)) != nullptr)
    memcpy(s->app_name, name.c_str(), name.size() + 1);
  // An empty list is a one-byte string and not null, because kvole_session_create takes null for a
  // failed allocation.
  if ((s->library_list = (char*)kvstg_alc(app->pool, 1, app->sub)) != nullptr) s->library_list[0] = '\0';
  s->objects = KVROI_RefTableNew(app->pool, app->sub);
}

ULONG kvole_session_release(KVOLEKORVANTHEMISSESSION* s) { return session_release(s); }

// The session's runtime serves an automation server: its error hook takes
// every script error, which it never shows, and under a transaction server
// its client has no user interface.
void kvole_session_install_runtime(KVOLEKORVANTHEMISSESSION* s) {
  // Added to the flags, so those set by another host stay. The runtime field has to be filled
  // before this call.
  s->runtime->host_flags |= OB_HOST_AUTOMATION_SERVER;
  s->runtime->error_hook = kvole_session_error_hook;
  if (KVROI_TxnServerWhich() != 0) s->runtime->no_user_interface = 1;
}

// Writes *out only when it answers 0. The functions are looked up by name at run time, so a
// missing one gives -6270 instead of keeping the process from loading.
int32_t kvole_session_generate_guid(std::string* out) {
  HMODULE rpc = LoadLibraryA("rpcrt4.dll");
  if (rpc == nullptr) return -6269;
  using Create = LONG(WINAPI*)(UUID*);
  using ToString = LONG(WINAPI*)(const UUID*, unsigned char**);
  using Free = LONG(WINAPI*)(unsigned char**);
  auto create = (Create)(void*)GetProcAddress(rpc, "UuidCreate");
  auto to_string = (ToString)(void*)GetProcAddress(rpc, "UuidToStringA");
  auto free_string = (Free)(void*)GetProcAddress(rpc, "RpcStringFreeA");
  int32_t rc = 0;
  UUID uuid;
  unsigned char* text = nullptr;
  if (create == nullptr || to_string == nullptr || free_string == nullptr) rc = -6270;
  else {
    const LONG made = create(&uuid);
    // Tested by itself because this status is a positive number, which the next test lets through.
    // Other positive ones, such as RPC_S_UUID_LOCAL_ONLY, still come with a usable GUID and count
    // as success.
    if (made == RPC_S_UUID_NO_ADDRESS) rc = -6273;
    else if (made < 0) rc = -6272;
    else if (to_string(&uuid, &text) != RPC_S_OK) rc = -6271;
  }
  if (rc == 0) {
    std::string upper((const char*)text);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    *out = "{" + upper + "}";
    // The text was allocated by the RPC library, so its own function has to free it, and before
    // FreeLibrary, after which the pointer may no longer be called.
    free_string(&text);
  }
  FreeLibrary(rpc);
  return rc;
}

