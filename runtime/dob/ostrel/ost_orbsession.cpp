// OST_ORB_SESSION: the connected state of an application-server connection:
// the session opened with the server's session manager under the user's
// name, the proxies registered with it, and the door through which they
// send their marshalled calls.
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "core/api/obinst.h"
#include "core/api/obremotecreate.h"
#include "core/api/obreqqueue.h"
#include "kvcrt.h"
#include "ostrel_local.h"

// Carries an application-server connection's remote calls through an ORB client, from login to the
// last proxy. ostorb_new builds the session and its request factory; ostorb_init then starts the
// ORB with the connection's options, resolves the manager reference and keeps the server session
// it grants. Proxies register under their object word, which is also the address of their object
// reference, so by_word and the proxy list must change together. AddRequest invokes a marshalled
// call synchronously and queues a notice for the caller. DestroyProxies or UnregisterObject drops
// each reference once its proxy goes.
std::vector<std::string> ostorb_arguments(OST_CONNECTION* connection) {
  std::vector<std::string> options;
  int32_t count = 0;
  char** texts = nullptr;
  if (connection->GetOptionVector(&count, &texts) >= 0 && texts) {
    // A null text becomes an empty string, so the entries after it keep their positions and option
    // names stay next to their values.
    for (int32_t i = 0; i < count; ++i) options.emplace_back(texts[i] ? texts[i] : "");
    connection->FreeOptionVector(texts);
  }
  // The default code set is added only if neither the environment nor an option, compared without
  // regard to case, names one. With OST_CODESET unset, two entries such as "-ORBInitRef" and its
  // value come back as four, ending in "-ORBCodeSet", "sjis".
  bool named = getenv("OST_CODESET") != nullptr;
  for (const std::string& o : options) named = named || _stricmp(o.c_str(), "-ORBCodeSet") == 0;
  if (!named) {
    options.emplace_back("-ORBCodeSet");
    options.emplace_back("sjis");
  }
  return options;
}

// Returns a reference the caller must delete, or null if the text gives no object or the narrowing
// leaves none. The reference first found is dropped on both paths.
OstObjectRef* ostsm_resolve(OST_CLIENT_TABLE* t, OstORB* orb, const char* text, const char* repository_id) {
  OstStatus st{};
  OstObjectRef* found = t->OstORB_string_to_object(&st, orb, text);
  if (!found || st.error != 0) {
    ostsm_delete_ref(found);
    return nullptr;
  }
  OstObjectRef* narrowed = nullptr;
  ostsm_narrow(found, repository_id, &narrowed);
  ostsm_delete_ref(found);
  return narrowed;
}

extern "C" const uint8_t OST_IID_ORB_CALL[16] = {0x6b, 0x76, 0x4f, 0x53, 0x54, 0x43, 0x41, 0x4c,
                                                 0x4c, 0x87, 0x24, 0x20, 0x01, 0x00, 0x00, 0x01};

OST_ORB_SESSION::OST_ORB_SESSION(OST_CONNECTION* c) : connection(c), server_session(new OstObjectRef*(nullptr)) {
  connection->AddRef();
}

OST_ORB_SESSION::~OST_ORB_SESSION() {
  if (request_factory) request_factory->Release();
  ostsm_delete_ref(*server_session);
  delete server_session;
  // The connection is marked disconnected only if this session is still the one it points to; a
  // session deleted by ostorb_new before the connection took it changes nothing there.
  if (connection->orb == this) {
    connection->orb = nullptr;
    connection->connected = 0;
  }
  connection->Release();
  // Frees only the list nodes; proxies still listed are not destroyed here.
  for (OB_SLIST_NODE* n = proxies.head; n;) {
    OB_SLIST_NODE* next = n->next;
    free(n);
    n = next;
  }
}

int32_t KVAPI OST_ORB_SESSION::QueryInterface(const uint8_t* iid, void** out) {
  *out = nullptr;
  if (memcmp(iid, OB_IID_SESSION, 16) == 0) {
    *out = static_cast<OB_SESSION*>(this);
    return 0;
  }
  // The factory is refused while DestroyProxies runs, and unlike the session pointer above it is
  // handed out with a reference the caller must release.
  if (memcmp(iid, OB_IID_CALL_FACTORY, 16) == 0 && !closing && request_factory) {
    request_factory->AddRef();
    *out = request_factory;
    return 0;
  }
  return DKV_E_NOINTERFACE;
}

uint32_t KVAPI OST_ORB_SESSION::AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&references)); }

// Always returns 0, so the result does not tell whether the session still exists.
uint32_t KVAPI OST_ORB_SESSION::Release() {
  if (InterlockedDecrement(&references) == 0) ostorb_delete(this);
  return 0;
}

// The proxies' session: the ORB session itself.
OB_SESSION* KVAPI OST_ORB_SESSION::Self() { return this; }
int32_t KVAPI OST_ORB_SESSION::IsBusy() { return 0; }
int32_t KVAPI OST_ORB_SESSION::Close() { return DKV_E_FAIL; }
int32_t KVAPI OST_ORB_SESSION::CreateObject(const char* class_name, OB_OBJECT** out) {
  return connection->CreateInstance(class_name, nullptr, out, 0);
}
int32_t KVAPI OST_ORB_SESSION::CompleteCall() { return 0; }
int32_t KVAPI OST_ORB_SESSION::DestroyObjects() { return 0; }
int32_t KVAPI OST_ORB_SESSION::Reserved14() { return 0; }

int32_t KVAPI OST_ORB_SESSION::RegisterObject(OB_OBJECT* proxy) {
  // A proxy's calls name it by its word, which it has from its making on.
  uint32_t word = 0;
  if (ob_remote_object_word(proxy, &word) != 0) return DKV_E_FAIL;
  // Node and map entry are both obtained before the list is touched, so a failed allocation leaves
  // the list and its count as they were.
  auto* node = static_cast<OB_SLIST_NODE*>(malloc(sizeof(OB_SLIST_NODE)));
  if (!node) return DKV_E_FAIL;
  try {
    by_word[word] = proxy;
  } catch (const std::bad_alloc&) {
    free(node);
    return DKV_E_FAIL;
  }
  *node = {nullptr, proxies.tail, proxy};
  (proxies.tail ? proxies.tail->next : proxies.head) = node;
  proxies.tail = node;
  ++proxies.count;
  return 0;
}

// A proxy leaves the session when it ends, and its object reference, which
// it held, goes with it.
int32_t KVAPI OST_ORB_SESSION::UnregisterObject(OB_OBJECT* proxy) {
  for (OB_SLIST_NODE* n = proxies.head; n && n->item; n = n->next) {
    if (n->item != proxy) continue;
    (n->prev ? n->prev->next : proxies.head) = n->next;
    (n->next ? n->next->prev : proxies.tail) = n->prev;
    --proxies.count;
    free(n);
    uint32_t word = 0;
    if (ob_remote_object_word(proxy, &word) == 0) {
      // The entry goes before the reference it is keyed by, so no lookup by word can reach a
      // deleted reference.
      by_word.erase(word);
      ostsm_delete_ref(reinterpret_cast<OstObjectRef*>(static_cast<uintptr_t>(word)));
    }
    break;
  }
  return 0;
}

int32_t KVAPI OST_ORB_SESSION::DestroyProxies() {
  closing = 1;
  // Holds the session through the loop, since proxies being destroyed may drop the last other
  // reference to it.
  AddRef();
  // The head is read afresh each round and unlinked before its proxy is destroyed, so changes to
  // the list during destroy do no harm.
  while (OB_SLIST_NODE* n = proxies.head) {
    auto* proxy = static_cast<OB_OBJECT*>(n->item);
    proxies.head = n->next;
    if (proxies.head)
      proxies.head->prev = nullptr;
    else
      proxies.tail = nullptr;
    --proxies.count;
    free(n);
    if (!proxy) break;
    // The proxy unregisters while it is destroyed; its node is gone already,
    // so its object reference goes here.
    uint32_t word = 0;
    // The word must be read before destroy, as the proxy cannot be asked afterwards. With the map
    // entry gone, SetTarget fails for this word and a request already aimed at it sees no live
    // target.
    const bool counted = ob_remote_object_word(proxy, &word) == 0;
    if (counted) by_word.erase(word);
    proxy->destroy(1, 1);
    if (counted) ostsm_delete_ref(reinterpret_cast<OstObjectRef*>(static_cast<uintptr_t>(word)));
  }
  closing = 0;
  Release();
  return 0;
}

int32_t KVAPI OST_ORB_SESSION::GetConnection(OST_CONNECTION** out) {
  *out = connection;
  return 0;
}

int32_t KVAPI OST_ORB_SESSION::GetTrace(SMI_TRACE** out) {
  *out = connection->trace;
  return 0;
}

// A proxy's call: sent through the ORB client and waited for; the caller
// then hears of the reply through its session's request queue.
int32_t KVAPI OST_ORB_SESSION::AddRequest(OB_REQUEST* request) {
  OST_ORB_CALL* call = nullptr;
  // A request that is not an ORB call is passed over with 0, as is one with neither a stream nor a
  // local answer; no notice is queued for either.
  if (!request || request->QueryInterface(OST_IID_ORB_CALL, reinterpret_cast<void**>(&call)) < 0 || !call) return 0;
  OstStream* stream = nullptr;
  OST_ORB_CALL_RECORD* record = nullptr;
  call->GetRecord(&record);
  if (call->GetStream(&stream) < 0) stream = nullptr;
  if (!record || (!stream && !record->answered_locally)) {
    call->Release();
    return 0;
  }
  connection->SetError(0);
  int32_t status = 0;
  if (record->answered_locally) {
    record->done = 1;
  } else {
    try {
      stream->ops->invoke(stream);
      if (stream->status != 0) {
        status = DKV_E_FAIL;
        record->done = 0;
      } else if (record->reply_expected) {
        record->done = 1;
      }
    } catch (...) {
      status = DKV_E_FAIL;
      record->done = 0;
    }
  }
  // Failed calls are notified too, otherwise the caller would go on waiting. A call that expects
  // no reply, such as a release, queues nothing.
  if (record->reply_expected) {
    // The notice carries the call's sequence number: the proxy waiting for
    // it wakes, and reads the reply (or its exception) from the stream.
    auto* notice = new (std::nothrow) OB_REPLY;
    if (!notice) {
      status = DKV_E_FAIL;
    } else {
      notice->AddRef();
      notice->SetSequenceNumber(request->GetSequenceNumber());
      status = ob_add_request(connection->session->GetContext(), notice);
      notice->Release();
    }
  }
  call->Release();
  return status;
}

extern "C" {

KVEXPORT OST_ORB_SESSION* KVAPI ostorb_new(OST_CONNECTION* connection) {
  if (!connection) return nullptr;
  try {
    auto* orb = new OST_ORB_SESSION(connection);
    orb->request_factory = ostrel_new_request_factory(orb);
    if (!orb->request_factory) {
      // Deleting the session also gives back the connection reference its constructor took.
      delete orb;
      return nullptr;
    }
    return orb;
  } catch (...) {
    return nullptr;
  }
}

KVEXPORT void KVAPI ostorb_delete(OST_ORB_SESSION* orb) { delete orb; }

KVEXPORT int32_t KVAPI ostorb_init(OST_ORB_SESSION* orb, const char* location, const char* user,
                                   const char* password) {
  if (!orb || !location) return DKV_E_NOT_CONNECTED;
  OST_CLIENT_TABLE* t = ostrel_table();
  if (!t || !t->new_OstORB || !t->OstORB_string_to_object) return DKV_E_NOT_CONNECTED;
  try {
    std::vector<std::string> options = ostorb_arguments(orb->connection);
    std::vector<char*> argv;
    // argv points into the strings of options, which must stay unchanged while it is in use. Four
    // options give five argv entries, the last null, and an argc of 4.
    for (std::string& o : options) argv.push_back(o.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(options.size());
    OstStatus st{};
    OstORB* made = t->new_OstORB(&st, &argc, argv.data());
    if (!made || st.error != 0) return DKV_E_NOT_CONNECTED;
    OstObjectRef* manager = ostsm_resolve(t, made, location, OST_MANAGER_ID);
    OstObjectRef* session = nullptr;
    const int32_t status = manager ? ostsm_create_session(manager, user, password, &session) : DKV_E_FAIL;
    ostsm_delete_ref(manager);
    if (status < 0) return DKV_E_NOT_CONNECTED;
    // Reached only once a new session was granted, so a failed init leaves the earlier server
    // session in place.
    ostsm_delete_ref(*orb->server_session);
    *orb->server_session = session;
    return 0;
  } catch (...) {
    return DKV_E_NOT_CONNECTED;
  }
}

}  // extern "C"
