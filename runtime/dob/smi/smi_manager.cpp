// The process-wide service manager: the driver registry (built-in drivers
// and driver libraries loaded by name), the services by one-byte id, and the
// lists of every connection and listener.
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <new>

#include "dob/api/smi.h"
#include "kvobinst.h"
#include "kvplat_clock.h"
#include "oscallc.h"
#include "rtthread.h"
#include "smi_local.h"
#include "smi_refcount.h"

namespace {

std::atomic<const SMI_TIME_SOURCE*> g_time{nullptr};

struct DriverEntry {
  char* name;
  char* library;  // null for a built-in driver
  HMODULE handle;
  SMI_CONNECTION_ENTRY connection;
  SMI_LISTENER_ENTRY listener;
};

// Diagnostic numbers of the raising sites.
constexpr int kNullDriverName = 0x8A1;
constexpr int kNoConnectionEntry = 0x8A9;
constexpr int kNoListenerEntry = 0x8AA;

// A driver library is named by its plain file name: the loader then looks
// for it only beside the runtime library and along KVPATH.
bool plain_file_name(const char* name) {
  if (!*name || strstr(name, "..")) return false;
  return !strpbrk(name, "/\\:");
}

bool session_protected() {
  obThis* ctx = rt_get_current_this();
  return ctx && ob_get_protection(ctx) != 0;
}

class ServiceManager final : public SmiRefCounted<SMI_SERVICE_MANAGER> {
 public:
  ServiceManager() {
    InitializeCriticalSection(&lock_);
    services_.step = 15;
    RegisterDriver("Local", smi_local_get_connection, nullptr);
    RegisterDriver("Winsock", winsock_get_connection, winsock_get_listener);
    RegisterDriver("NamedPipes", namedpipes_get_connection, namedpipes_get_listener);
    RegisterDriver("Loopback", smi_inproc_get_connection, smi_inproc_get_listener);
    RegisterDriver("Inproc", smi_inproc_get_connection, smi_inproc_get_listener);
  }


  // Only the losing copy of a creation race is ever destroyed: it holds the
  // built-in drivers and nothing else.
  void DeletingDestructor(uint32_t flags) override {
    while (drivers_.head) Drop(static_cast<DriverEntry*>(drivers_.head->item));
    for (int32_t i = 0; i < services_.count; ++i)
      if (auto* s = static_cast<SMI_SERVICE*>(*dynvec_ptr_at(&services_, i))) s->Release();
    dynvec_free(&services_);
    DeleteCriticalSection(&lock_);
    if (flags & 1) delete this;
  }

  void Lock() override { EnterCriticalSection(&lock_); }
  void Unlock() override { LeaveCriticalSection(&lock_); }

  int32_t RegisterDriver(const char* name, SMI_CONNECTION_ENTRY connection, SMI_LISTENER_ENTRY listener) override {
    Lock();
    const int32_t r = Register(name, nullptr, connection, listener);
    Unlock();
    return r;
  }

  int32_t RegisterDriverLibrary(const char* name, const char* libraryFile) override {
    Lock();
    const int32_t r = Register(name, libraryFile, nullptr, nullptr);
    Unlock();
    return r;
  }

  bool Forget(const char* name) {
    Lock();
    DriverEntry* e = Find(name);
    if (e) Drop(e);
    Unlock();
    return e != nullptr;
  }

  int32_t SetService(uint8_t id, SMI_SERVICE* service) override {
    Lock();
    void** slot = dynvec_ptr_at(&services_, id);
    if (service) service->AddRef();
    if (auto* old = static_cast<SMI_SERVICE*>(*slot)) old->Release();
    *slot = service;
    Unlock();
    return 0;
  }

  int32_t GetService(uint8_t id, SMI_SERVICE** out) override {
    Lock();
    *out = id < services_.count ? static_cast<SMI_SERVICE*>(*dynvec_ptr_at(&services_, id)) : nullptr;
    Unlock();
    return 0;
  }

  int32_t CreateLocalConnection(SMI_CONNECTION** out) override;

  int32_t CreateLocalListener(SMI_LISTENER** out) override {
    SMI_LISTENER* l = smi_new_listener(this);
    *out = l;
    if (!l) return static_cast<int32_t>(E_FAIL);
    Lock();
    listeners_.Append(l);
    Unlock();
    return 0;
  }

  int32_t RemoveListener(SMI_LISTENER* listener) override;

  uint32_t GetTime() override { return smi_now(); }

  int32_t RemoveConnection(SMI_CONNECTION* connection) override {
    Lock();
    connections_.Unlink(connection);
    Unlock();
    return 0;
  }

  int32_t CreateConnection(const char* driverName, SMI_CONNECTION* owner, SMI_TRANSPORT** out) override;
  int32_t CreateListener(const char* driverName, SMI_LISTENER* owner, SMI_TRANSPORT_LISTENER** out) override;

  // The entry of the driver, "Name@library" registering the library under
  // Name first. The library part must be a plain file name, a protected
  // session loads no library, and a built-in driver is never replaced.
  // Under the lock.
  DriverEntry* Resolve(const char* name, bool listener);

 private:
  DriverEntry* Find(const char* name) {
    for (SmiList::Node* n = drivers_.head; n; n = n->next) {
      auto* e = static_cast<DriverEntry*>(n->item);
      if (smi_names_equal(e->name, name)) return e;
    }
    return nullptr;
  }

  // Takes the entry out of the list and lets it go with its library.
  void Drop(DriverEntry* e) {
    drivers_.Unlink(e);
    if (e->handle) os_closelib(e->handle);
    free(e->name);
    free(e->library);
    delete e;
  }

  int32_t Register(const char* name, const char* library, SMI_CONNECTION_ENTRY connection,
                   SMI_LISTENER_ENTRY listener) {
    DriverEntry* e = Find(name);
    const bool again = e != nullptr;
    if (e) {
      // A library loaded for the earlier registration stays loaded.
      free(e->name);
      free(e->library);
    } else {
      e = new DriverEntry{};
      drivers_.Append(e);
    }
    e->name = strdup(name);
    e->library = library ? strdup(library) : nullptr;
    e->handle = nullptr;
    e->connection = connection;
    e->listener = listener;
    return again ? SMI_S_REREGISTERED : 0;
  }

  dynvec services_ = {};
  CRITICAL_SECTION lock_;
  SmiList listeners_;
  SmiList connections_;
  SmiList drivers_;
};

std::atomic<ServiceManager*> g_manager{nullptr};

DriverEntry* ServiceManager::Resolve(const char* name, bool listener) {
  DriverEntry* e = Find(name);
  if (!e) {
    const char* at = smi_find_at(name);
    if (!at) return nullptr;
    char* base = strndup(name, static_cast<size_t>(at - name));
    DriverEntry* known = Find(base);
    if (plain_file_name(at + 1) && !session_protected() && !(known && !known->library)) {
      Register(base, at + 1, nullptr, nullptr);
      e = Find(base);
    }
    free(base);
    if (!e) return nullptr;
  }
  if (!e->library) return e;
  if (listener ? e->listener != nullptr : e->connection != nullptr) return e;
  if (!e->handle) e->handle = os_openlib(e->library, nullptr, nullptr);
  if (!e->handle) return e;
  char symbol[160];
  snprintf(symbol, sizeof symbol, listener ? "GetListener_%s" : "GetConnection_%s", e->name);
  void* f = os_get_funcptr(symbol, e->handle);
  if (listener)
    e->listener = reinterpret_cast<SMI_LISTENER_ENTRY>(f);
  else
    e->connection = reinterpret_cast<SMI_CONNECTION_ENTRY>(f);
  return e;
}


}  // namespace

int32_t ServiceManager::CreateLocalConnection(SMI_CONNECTION** out) {
  SMI_CONNECTION* c = smi_new_connection(this);
  *out = c;
  if (!c) return static_cast<int32_t>(E_FAIL);
  Lock();
  for (int32_t id = 0; id < services_.count; ++id) {
    auto* s = static_cast<SMI_SERVICE*>(*dynvec_ptr_at(&services_, id));
    SMI_SERVICE_INSTANCE* instance = nullptr;
    if (!s || s->CreateInstance(c, &instance) < 0 || !instance) continue;
    c->SetService(static_cast<uint8_t>(id), instance);
    instance->Release();
  }
  connections_.Append(c);
  Unlock();
  return 0;
}

int32_t ServiceManager::RemoveListener(SMI_LISTENER* listener) {
  Lock();
  const bool held = listeners_.Unlink(listener);
  Unlock();
  if (held) listener->Release();
  return 0;
}

namespace {

// The transport or transport listener of a driver for its owner.
template <class Made, class Owner, class Entry>
int32_t create_for(ServiceManager* m, const char* driverName, Owner* owner, Made** out, int32_t refused,
                   Entry DriverEntry::*slot, bool listener, int diagnostic) {
  *out = nullptr;
  if (!driverName) {
    owner->SetError(refused, "", kNullDriverName);
    return refused;
  }
  m->Lock();
  DriverEntry* e = m->Resolve(driverName, listener);
  Entry entry = e ? e->*slot : nullptr;
  if (entry) *out = entry(owner);
  m->Unlock();
  if (!entry) {
    owner->SetError(refused, driverName, diagnostic);
    return refused;
  }
  return *out ? 0 : static_cast<int32_t>(E_FAIL);
}

}  // namespace

int32_t ServiceManager::CreateConnection(const char* driverName, SMI_CONNECTION* owner, SMI_TRANSPORT** out) {
  return create_for(this, driverName, owner, out, SMI_E_BAD_DRIVER, &DriverEntry::connection, false,
                    kNoConnectionEntry);
}

int32_t ServiceManager::CreateListener(const char* driverName, SMI_LISTENER* owner, SMI_TRANSPORT_LISTENER** out) {
  return create_for(this, driverName, owner, out, SMI_E_BAD_LISTENER_DRIVER, &DriverEntry::listener, true,
                    kNoListenerEntry);
}

extern "C" int32_t KVAPI smi_get_service_manager(SMI_SERVICE_MANAGER** out) {
  ServiceManager* m = g_manager.load(std::memory_order_acquire);
  if (!m) {
    auto* fresh = new ServiceManager;
    if (g_manager.compare_exchange_strong(m, fresh, std::memory_order_acq_rel))
      m = fresh;
    else
      fresh->Release();
  }
  *out = m;
  return 0;
}

bool smi_forget_driver(const char* name) {
  SMI_SERVICE_MANAGER* m = nullptr;
  smi_get_service_manager(&m);
  return static_cast<ServiceManager*>(m)->Forget(name);
}

void smi_set_time_source(const SMI_TIME_SOURCE* source) { g_time.store(source); }

// The system's count as of its clock's last tick: stamps, idle times and
// receive time-outs need no finer one, and every message reads it several
// times.
uint32_t smi_now() {
  const SMI_TIME_SOURCE* source = g_time.load();
  return source ? source->now() : kvplat_coarse_tick_count();
}

uint32_t smi_wait(HANDLE event, uint32_t milliseconds) {
  const SMI_TIME_SOURCE* source = g_time.load();
  return source ? source->wait(event, milliseconds) : WaitForSingleObject(event, milliseconds);
}

void SmiList::Append(void* item) {
  auto* n = new Node{nullptr, tail, item};
  (tail ? tail->next : head) = n;
  tail = n;
}

bool SmiList::Unlink(void* item) {
  for (Node* n = head; n; n = n->next) {
    if (n->item != item) continue;
    (n->previous ? n->previous->next : head) = n->next;
    (n->next ? n->next->previous : tail) = n->previous;
    delete n;
    return true;
  }
  return false;
}

bool SmiList::Holds(void* item) const {
  for (Node* n = head; n; n = n->next)
    if (n->item == item) return true;
  return false;
}
