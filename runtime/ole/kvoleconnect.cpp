// Connecting a client object to a server object: a new object of a class,
// the running object of a class, an object named by a file or display
// name, and the same on another machine. Each operation answers 0 or an
// internal code; KVOLE_ConnectScriptCode turns that into what the script
// method returns.
#include <string.h>

#include <comclass.h>
#include <moniker.h>

#include "ole/api/kvoleconnect.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroimodule.h"
#include "ole/api/kvolevariant.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "kvsysslots.h"

namespace {


bool empty(const char* text) { return text == nullptr || *text == '\0'; }

// A ProgID, a braced CLSID, or "clsid:" and the 36 characters of one.
int32_t class_id_of(const char* name, CLSID* clsid, int32_t unknown_code) {
  BSTR wide = KVOLE_TextToBstr(name);
  if (wide == nullptr) return KVOLE_E_CONNECT_MEMORY;
  HRESULT hr = CLSIDFromProgID(wide, clsid);
  if (FAILED(hr)) hr = CLSIDFromString(wide, clsid);
  if (FAILED(hr) && SysStringLen(wide) >= 6 + 36 && strncasecmp(name, "clsid:", 6) == 0) {
    OLECHAR braced[39];
    braced[0] = '{';
    memcpy(braced + 1, wide + 6, 36 * sizeof(OLECHAR));
    braced[37] = '}';
    braced[38] = 0;
    hr = CLSIDFromString(braced, clsid);
  }
  SysFreeString(wide);
  return SUCCEEDED(hr) ? 0 : unknown_code;
}

// The server object's IDispatch into the client object: the connection
// is made (ready, one more live object) or undone.
int32_t take_dispatch(KvOleDispatcher* d, IUnknown* unknown, int32_t no_dispatch) {
  d->unknown = unknown;
  IDispatch* dispatch = nullptr;
  if (FAILED(unknown->lpVtbl->QueryInterface(unknown, &IID_IDispatch, reinterpret_cast<void**>(&dispatch))) ||
      dispatch == nullptr) {
    KvOleDispatcher_Disconnect(d);
    return no_dispatch;
  }
  d->dispatch = dispatch;
  d->state = KVOLE_DISPATCHER_READY;
  KVROI_IncrementObjectCount();
  return 0;
}

bool is_txn_object(const KvOleDispatcher* d) {
  return d->object != nullptr && d->session != nullptr &&
         ob_get_obinst_system_class(d->session, d->object) == KVOLE_CLASS_OLETXNOBJECT;
}

// The transaction context of an oletxnobject, made on first use and kept
// in its txnhandle field.
IUnknown* transaction_context(KvOleDispatcher* d) {
  OT_DATA_NODE* field = ob_get_field_data(d->session, d->object, KV_SYSFIELD_OLETXNOBJECT_TXNHANDLE);
  if (field == nullptr) return nullptr;
  if (field->value != 0) return reinterpret_cast<IUnknown*>(static_cast<uintptr_t>(field->value));
  IUnknown* context = nullptr;
  if (FAILED(CoCreateInstance(&CLSID_TransactionContextEx, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                              &IID_ITransactionContextEx, reinterpret_cast<void**>(&context))) ||
      context == nullptr)
    return nullptr;
  field->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
  field->flags = static_cast<uint16_t>(field->flags & ~OT_FLAG_NULL);
  return context;
}

// The remote answers and what they become.
int32_t remote_failure(HRESULT hr, int32_t other) {
  if (hr == E_ACCESSDENIED) return KVOLE_E_CONNECT_ACCESS;
  if (hr == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)) return KVOLE_E_CONNECT_UNAVAILABLE;
  if (hr == MK_E_CANTOPENFILE) return KVOLE_E_CONNECT_BIND;
  return other;
}

int32_t take_remote(KvOleDispatcher* d, HRESULT hr, MULTI_QI* results, int32_t other) {
  if (hr == S_OK) {
    d->unknown = static_cast<IUnknown*>(results[0].pItf);
    d->dispatch = reinterpret_cast<IDispatch*>(results[1].pItf);
    d->state = KVOLE_DISPATCHER_READY;
    KVROI_IncrementObjectCount();
    return 0;
  }
  for (int i = 0; i < 2; ++i)
    if (results[i].pItf != nullptr) results[i].pItf->lpVtbl->Release(results[i].pItf);
  if (hr == CO_S_NOTALLINTERFACES) return KVOLE_E_CONNECT_PARTIAL;
  return remote_failure(hr, other);
}

// Remote activation is reached by name in the COM library, as a client
// finds it on a system that may lack it.
template <typename F>
F ole32_function(const char* name) {
  HMODULE ole32 = LoadLibraryA("ole32.dll");
  if (ole32 == nullptr) return nullptr;
  void* found = reinterpret_cast<void*>(GetProcAddress(ole32, name));
  F fn;
  memcpy(&fn, &found, sizeof fn);
  return fn;
}

}  // namespace

extern "C" {
// {7999FC25-D3C6-11CF-ACAB-00A024A55AEF} and {7999FC22-D3C6-11CF-ACAB-00A024A55AEF}.
const CLSID CLSID_TransactionContextEx = {0x7999FC25, 0xD3C6, 0x11CF, {0xAC, 0xAB, 0x00, 0xA0, 0x24, 0xA5, 0x5A, 0xEF}};
const IID IID_ITransactionContextEx = {0x7999FC22, 0xD3C6, 0x11CF, {0xAC, 0xAB, 0x00, 0xA0, 0x24, 0xA5, 0x5A, 0xEF}};
}

int32_t KvOleDispatcher_OpenNew(KvOleDispatcher* d, const KVOLE_CONNECT_ARGS* args) {
  if (d->owner != nullptr) return KVOLE_E_CONNECT_OWNED;
  if (empty(args->class_name)) return KVOLE_E_CONNECT_NOCLASS;
  CLSID clsid;
  const int32_t resolved = class_id_of(args->class_name, &clsid, KVOLE_E_CONNECT_NOCLASS);
  if (resolved != 0) return resolved;
  KvOleDispatcher_Disconnect(d);
  IUnknown* unknown = nullptr;
  if (KVROI_TxnServerWhich() == TXN_SERVER_MTS) {
    KV_OBJECT_CONTEXT* context = nullptr;
    if (SUCCEEDED(KVROI_TxnServerObjectContext(&context)) && context != nullptr) {
      if (FAILED(context->vtbl->CreateInstance(context, &clsid, &IID_IUnknown, reinterpret_cast<void**>(&unknown))))
        unknown = nullptr;
      context->vtbl->Release(context);
    }
  }
  if (unknown == nullptr && is_txn_object(d)) {
    IUnknown* context = transaction_context(d);
    if (context == nullptr) return KVOLE_E_CONNECT_NOTXN;
    // ITransactionContextEx: CreateInstance follows the three IUnknown slots.
    using Create = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, const CLSID*, const IID*, void**);
    auto create = reinterpret_cast<Create const*>(context->lpVtbl)[3];
    if (FAILED(create(context, &clsid, &IID_IUnknown, reinterpret_cast<void**>(&unknown))) || unknown == nullptr)
      return KVOLE_E_CONNECT_CREATE;
  } else if (unknown == nullptr &&
             (FAILED(CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, &IID_IUnknown,
                                      reinterpret_cast<void**>(&unknown))) ||
              unknown == nullptr)) {
    return KVOLE_E_CONNECT_CREATE;
  }
  return take_dispatch(d, unknown, KVOLE_E_CONNECT_NODISPATCH);
}

int32_t KvOleDispatcher_Open(KvOleDispatcher* d, const KVOLE_CONNECT_ARGS* args) {
  if (d->owner != nullptr) return KVOLE_E_CONNECT_OWNED;
  KvOleDispatcher_Disconnect(d);
  if (is_txn_object(d)) return KVOLE_E_CONNECT_TXN;
  const bool by_class = !empty(args->class_name), by_file = !empty(args->file_name);
  CLSID clsid;
  if (by_class) {
    const int32_t resolved = class_id_of(args->class_name, &clsid, KVOLE_E_CONNECT_UNKNOWN);
    if (resolved != 0) return resolved;
  }
  IUnknown* unknown = nullptr;
  if (by_class && !by_file) {
    if (FAILED(GetActiveObject(&clsid, nullptr, &unknown)) || unknown == nullptr) return KVOLE_E_CONNECT_NOTRUNNING;
  } else if (by_file && !by_class) {
    BSTR name = KVOLE_TextToBstr(args->file_name);
    if (name == nullptr) return KVOLE_E_CONNECT_MEMORY;
    IBindCtx* bind = nullptr;
    IMoniker* moniker = nullptr;
    int32_t code = 0;
    ULONG eaten = 0;
    if (FAILED(CreateBindCtx(0, &bind)))
      code = KVOLE_E_CONNECT_BINDCTX;
    else if (FAILED(MkParseDisplayName(bind, name, &eaten, &moniker)) || moniker == nullptr)
      code = KVOLE_E_CONNECT_PARSE;
    else if (FAILED(moniker->lpVtbl->BindToObject(moniker, bind, nullptr, &IID_IUnknown,
                                                   reinterpret_cast<void**>(&unknown))) ||
             unknown == nullptr)
      code = KVOLE_E_CONNECT_BIND;
    if (moniker != nullptr) moniker->lpVtbl->Release(moniker);
    if (bind != nullptr) bind->lpVtbl->Release(bind);
    SysFreeString(name);
    if (code != 0) return code;
  } else if (by_class && by_file) {
    if (FAILED(CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, &IID_IUnknown,
                                reinterpret_cast<void**>(&unknown))) ||
        unknown == nullptr)
      return KVOLE_E_CONNECT_CREATE_BY_CLASS;
    d->unknown = unknown;
    IPersistFile* file = nullptr;
    if (FAILED(unknown->lpVtbl->QueryInterface(unknown, &IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
        file == nullptr) {
      KvOleDispatcher_Disconnect(d);
      return KVOLE_E_CONNECT_NOPERSIST;
    }
    BSTR name = KVOLE_TextToBstr(args->file_name);
    const HRESULT loaded = name != nullptr ? file->lpVtbl->Load(file, name, 0) : E_OUTOFMEMORY;
    SysFreeString(name);
    file->lpVtbl->Release(file);
    if (FAILED(loaded)) {
      KvOleDispatcher_Disconnect(d);
      return KVOLE_E_CONNECT_LOAD;
    }
    d->unknown = nullptr;
  } else {
    return KVOLE_E_CONNECT_CREATE_BY_CLASS;
  }
  return take_dispatch(d, unknown, KVOLE_E_CONNECT_NODISPATCH_OPEN);
}

int32_t KvOleDispatcher_OpenNewRemote(KvOleDispatcher* d, const KVOLE_CONNECT_ARGS* args) {
  if (is_txn_object(d)) return KVOLE_E_CONNECT_TXN;
  using CreateEx = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, COSERVERINFO*, DWORD, MULTI_QI*);
  auto create = ole32_function<CreateEx>("CoCreateInstanceEx");
  if (create == nullptr) return KVOLE_E_CONNECT_NOREMOTE;
  if (d->owner != nullptr) return KVOLE_E_CONNECT_OWNED;
  if (empty(args->host_name)) return KVOLE_E_CONNECT_NOHOST;
  if (empty(args->class_name)) return KVOLE_E_CONNECT_NOCLASS;
  CLSID clsid;
  const int32_t resolved = class_id_of(args->class_name, &clsid, KVOLE_E_CONNECT_NOCLASS);
  if (resolved != 0) return resolved;
  KvOleDispatcher_Disconnect(d);
  BSTR host = KVOLE_TextToBstr(args->host_name);
  COSERVERINFO server{};
  server.pwszName = host != nullptr && SysStringLen(host) > 0 ? host : nullptr;
  MULTI_QI results[2] = {{&IID_IUnknown, nullptr, 0}, {&IID_IDispatch, nullptr, 0}};
  const HRESULT hr = create(&clsid, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER, &server, 2, results);
  SysFreeString(host);
  return take_remote(d, hr, results, KVOLE_E_CONNECT_CREATE);
}

int32_t KvOleDispatcher_OpenRemote(KvOleDispatcher* d, const KVOLE_CONNECT_ARGS* args) {
  using FromFile = HRESULT(WINAPI*)(COSERVERINFO*, CLSID*, IUnknown*, DWORD, DWORD, OLECHAR*, DWORD, MULTI_QI*);
  if (ole32_function<void*>("CoCreateInstanceEx") == nullptr) return KVOLE_E_CONNECT_NOREMOTE;
  if (is_txn_object(d)) return KVOLE_E_CONNECT_TXN;
  auto from_file = ole32_function<FromFile>("CoGetInstanceFromFile");
  if (from_file == nullptr) return KVOLE_E_CONNECT_NOREMOTE;
  if (d->owner != nullptr) return KVOLE_E_CONNECT_OWNED;
  if (empty(args->file_name)) return KVOLE_E_CONNECT_PARSE;
  if (empty(args->host_name)) return KVOLE_E_CONNECT_NOHOST;
  KvOleDispatcher_Disconnect(d);
  CLSID clsid;
  // A class name given (even empty) must name a class.
  if (args->class_name != nullptr) {
    const int32_t resolved = class_id_of(args->class_name, &clsid, KVOLE_E_CONNECT_UNKNOWN);
    if (resolved != 0) return resolved;
  }
  BSTR host = KVOLE_TextToBstr(args->host_name);
  BSTR file = KVOLE_TextToBstr(args->file_name);
  if (host == nullptr || file == nullptr) {
    SysFreeString(host);
    SysFreeString(file);
    return KVOLE_E_CONNECT_MEMORY;
  }
  COSERVERINFO server{};
  server.pwszName = SysStringLen(host) > 0 ? host : nullptr;
  MULTI_QI results[2] = {{&IID_IUnknown, nullptr, 0}, {&IID_IDispatch, nullptr, 0}};
  const HRESULT hr = from_file(&server, args->class_name != nullptr ? &clsid : nullptr, nullptr, CLSCTX_REMOTE_SERVER,
                               0, file, 2, results);
  SysFreeString(host);
  SysFreeString(file);
  return take_remote(d, hr, results, KVOLE_E_CONNECT_NOTRUNNING);
}

int32_t KVOLE_ConnectScriptCode(KVOLE_CONNECT_KIND kind, int32_t internal) {
  if (internal == 0) return 0;
  // Per internal code: what connecttonewobject, connecttoobject,
  // connecttonewremoteobject and connecttoremoteobject return (0: that
  // method does not produce it, -9 then).
  static const struct {
    int32_t internal;
    int8_t script[4];
  } table[] = {
      {KVOLE_E_CONNECT_OWNED, {-1, -1, -1, -1}},       {KVOLE_E_CONNECT_NOCLASS, {-2, 0, -2, 0}},
      {KVOLE_E_CONNECT_CREATE, {-3, 0, -3, 0}},        {KVOLE_E_CONNECT_NODISPATCH, {-4, 0, 0, 0}},
      {KVOLE_E_CONNECT_UNKNOWN, {0, -2, 0, -2}},       {KVOLE_E_CONNECT_CREATE_BY_CLASS, {0, -3, 0, 0}},
      {KVOLE_E_CONNECT_NODISPATCH_OPEN, {0, -4, 0, 0}}, {KVOLE_E_CONNECT_NOTRUNNING, {0, -5, 0, -5}},
      {KVOLE_E_CONNECT_PARSE, {0, -6, 0, -6}},         {KVOLE_E_CONNECT_BIND, {0, -7, 0, -7}},
      {KVOLE_E_CONNECT_NOPERSIST, {0, -8, 0, 0}},      {KVOLE_E_CONNECT_NOREMOTE, {0, 0, -10, -10}},
      {KVOLE_E_CONNECT_NOHOST, {0, 0, -11, -11}},      {KVOLE_E_CONNECT_PARTIAL, {0, 0, -12, -12}},
      {KVOLE_E_CONNECT_ACCESS, {0, 0, -13, -13}},      {KVOLE_E_CONNECT_UNAVAILABLE, {0, 0, -14, -14}},
      {KVOLE_E_CONNECT_NOTXN, {-15, 0, 0, 0}},         {KVOLE_E_CONNECT_TXN, {0, -16, -16, -16}},
  };
  for (const auto& row : table)
    if (row.internal == internal) return row.script[kind] != 0 ? row.script[kind] : -9;
  return -9;
}
