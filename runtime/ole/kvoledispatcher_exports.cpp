// The automation client object for callers outside a script: made,
// connected, used and destroyed through exported functions. Each answers
// 0, or the internal code in the high half and the operation's script code
// (-9 where it has none) in the low half.
#include "ole/api/kvoledispatcher_exports.h"
#include "ole/api/kvroiapp.h"
#include "kvroi.h"
#include "core/api/obinst.h"
#include "core/api/rtexec.h"

namespace {

constexpr int32_t kNoClientObject = -4072;
constexpr int32_t kNoSession = -4074;
constexpr int16_t kNoFinerCode = -9, kCreateFailed = -99;

int32_t packed(int32_t internal, int16_t script) {
  if (internal == 0) return 0;
  return (int32_t)(((uint32_t)(uint16_t)internal << 16) | (uint16_t)script);
}

int32_t connect(KvOleDispatcher* d, const KVOLE_CONNECT_ARGS* args, KVOLE_CONNECT_KIND kind,
                int32_t (*operation)(KvOleDispatcher*, const KVOLE_CONNECT_ARGS*)) {
  if (d == nullptr) return packed(kNoClientObject, kNoFinerCode);
  if (args == nullptr) return packed(KVOLE_E_CALL_NOBLOCK, kNoFinerCode);
  const int32_t code = operation(d, args);
  return packed(code, (int16_t)KVOLE_ConnectScriptCode(kind, code));
}

// Member access needs the session that takes the values: a client object
// made here has none until a script object adopts its interface. The call
// holds the client object and the thread's OLE state (KvOleCallHold).
int32_t access(KvOleDispatcher* d, const KVOLE_CALL* call, int32_t (*operation)(KvOleDispatcher*, const KVOLE_CALL*)) {
  if (d == nullptr) return packed(kNoClientObject, kNoFinerCode);
  if (d->session == nullptr) return packed(kNoSession, kNoFinerCode);
  const KvOleCallHold hold(d);
  return packed(operation(d, call), kNoFinerCode);
}

}  // namespace

int32_t KVAPI KVROI_DispatcherCreate(KvOleDispatcher** out) {
  if (out == nullptr) return packed(kNoClientObject, kCreateFailed);
  *out = nullptr;
  // The thread's OLE state is made on demand; its failure comes packed.
  const int32_t init = KVROI_Init();
  if (init < 0) return init;
  return packed(KvOleCreateDispatcher(nullptr, nullptr, out), kCreateFailed);
}

int32_t KVAPI KVROI_DispatcherDestroy(KvOleDispatcher* d) {
  if (d == nullptr) return packed(kNoClientObject, kNoFinerCode);
  KvOleDispatcher_Release(d);
  return 0;
}

int32_t KVAPI KVROI_DispatcherClear(KvOleDispatcher* d) {
  if (d == nullptr) return packed(kNoClientObject, kNoFinerCode);
  if (d->owner != nullptr) return packed(KVOLE_E_CONNECT_OWNED, -1);
  return packed(KvOleDispatcher_Disconnect(d), kNoFinerCode);
}

int32_t KVAPI KVROI_DispatcherOpenNew(KvOleDispatcher* d, const KVOLE_CONNECT_ARGS* args) {
  return connect(d, args, KVOLE_CONNECT_NEW, KvOleDispatcher_OpenNew);
}

int32_t KVAPI KVROI_DispatcherOpen(KvOleDispatcher* d, const KVOLE_CONNECT_ARGS* args) {
  return connect(d, args, KVOLE_CONNECT_OPEN, KvOleDispatcher_Open);
}

int32_t KVAPI KVROI_DispatcherListBox(KvOleDispatcher* d, const KVOLE_LISTBOX* block) {
  if (d == nullptr) return packed(kNoClientObject, kNoFinerCode);
  return packed(KvOleDispatcher_ListMembers(d, block), kNoFinerCode);
}

int32_t KVAPI KVROI_DispatcherGetProperty(KvOleDispatcher* d, const KVOLE_CALL* call) {
  return access(d, call, KvOleDispatcher_GetProperty);
}

int32_t KVAPI KVROI_DispatcherSetProperty(KvOleDispatcher* d, const KVOLE_CALL* call) {
  return access(d, call, KvOleDispatcher_SetProperty);
}

int32_t KVAPI KVROI_DispatcherCallMethod(KvOleDispatcher* d, const KVOLE_CALL* call) {
  return access(d, call, KvOleDispatcher_CallMethod);
}

int32_t KVAPI KVROI_DispatcherClassNameListBox(int32_t, HWND list, int32_t combo) {
  const int32_t init = KVROI_Init();
  if (init < 0) return init;
  const int32_t code = KvOleListClassNames(list, combo);
  KVROI_Term();
  return packed(code, kNoFinerCode);
}

int32_t KVAPI KVROI_DispatcherCreateObInst(KvOleDispatcher* d, obThis* session, OB_OBJECT** out) {
  if (out != nullptr) *out = nullptr;
  if (d == nullptr) return packed(kNoClientObject, kNoFinerCode);
  if (session == nullptr || out == nullptr) return packed(kNoSession, kNoFinerCode);
  void* made = nullptr;
  if (!rt_create_obinst(session, "oleObject", &made) || made == nullptr)
    return packed(KVOLE_E_CONNECT_CREATE, kNoFinerCode);
  auto* inst = static_cast<OB_OBJECT*>(made);
  KvOleDispatcher* shared = KVOLE_ObInstDispatcher(session, inst);
  const int32_t code = shared == nullptr ? KVOLE_E_CONNECT_CREATE : KvOleDispatcher_AttachDispatch(shared, d->dispatch);
  if (code != 0) {
    ob_destroy_obinst(session, inst);
    return packed(code, kNoFinerCode);
  }
  *out = inst;
  return 0;
}

int32_t KVAPI KVROI_DispatcherAssign(KvOleDispatcher* d, IDispatch* dispatch) {
  if (d == nullptr) return KVROI_PACK_RESULT(kNoClientObject);
  return KvOleDispatcher_AttachDispatch(d, dispatch);
}
