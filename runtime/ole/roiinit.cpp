// The calling thread's OLE state: a record of its own pool made by the
// thread's first KVROI_Init, counted by every further one, and deleted with
// its pool when the last KVROI_Term leaves it.
#include <string.h>

#include <ole2.h>

#include "ole/api/kvoledatasource.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvolecontainer.h"
#include "ole/api/kvroimodule.h"
#include "core/api/obthis.h"
#include "ole/oleappdata_local.h"

namespace {

// The thread's own pointer: a lookup never reads the table, which another
// thread may be growing.
thread_local KVROIAPPLICATION* t_app = nullptr;

// The module's runtimes, one per binary type, shared by every thread.
KVROI_RUNTIME_SLOT g_module_runtimes[2];
KVROI_RUNTIME_CREATE g_create = nullptr;
KVROI_RUNTIME_DESTROY g_destroy = nullptr;

void* pool_block(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, uint32_t size) {
  void* block = kvstg_alc(pool, size, sub);
  if (block != nullptr) memset(block, 0, size);
  return block;
}

bool is_module_pool(const KVSTG_POOL* pool) {
  return pool != nullptr && (pool == g_module_runtimes[0].pool || pool == g_module_runtimes[1].pool);
}

// The record's memory back to its pool, the sub-pool freed and the pool
// ended unless a module runtime lives in it.
void release_storage(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, void* record) {
  kvstg_fee(pool, record);
  kvstg_free_pool(pool, sub);
  if (!is_module_pool(pool)) kvstg_end(pool);
}

void destroy_app(KVROIAPPLICATION* app) {
  app->destroying = 1;
  KVOLECONTROL_ReleaseLiveControls(app);
  KVROIAPPLICATION_DestroyDocWindows(app);
  // Client objects that instances still hold go before the pool they live
  // in: their server objects are released while OLE stands, and the
  // instances' later ends find nothing to give back.
  KvOleDispatcher_EndAll(app);
  // The clipboard keeps the rendered offer before OLE ends for the thread.
  if (app->clipboard != nullptr) {
    KvOleDataSource_Destroy(app->clipboard);
    kvstg_fee(app->pool, app->clipboard);
    app->clipboard = nullptr;
  }
  if (app->ole != nullptr) {
    KVOLE_AppDataDestroy(app->ole);
    kvstg_fee(app->pool, app->ole);
    app->ole = nullptr;
  }
  KVROI_ThreadTableRemove();
  for (int t = 0; t < 2; ++t) {
    KVROI_RUNTIME_SLOT& slot = app->runtimes[t];
    if (slot.runtime != nullptr && !slot.borrowed && slot.runtime != g_module_runtimes[t].runtime &&
        g_destroy != nullptr)
      g_destroy(slot.runtime);
    slot.runtime = nullptr;
    if (slot.pool != nullptr && slot.pool != g_module_runtimes[t].pool && !slot.borrowed) kvstg_end(slot.pool);
    slot.pool = nullptr;
  }
  t_app = nullptr;
}

// The code KVROI_Init answers for a thread OLE state that is not ready.
int32_t status_code(const KVOLEAPPLICATIONDATA* data) {
  if (data == nullptr) return KVROI_E_SUBSYSTEM;
  switch (data->status) {
    case KVOLE_STATUS_NEW: return KVROI_E_NOT_INITIALISED;
    case KVOLE_STATUS_NO_OLE: return KVROI_E_NO_TASK;
    case KVOLE_STATUS_OLD_OLE: return KVROI_E_OLD_OLE;
    case 4: return -6002;
    case KVOLE_STATUS_OLE_FAILED: return KVROI_E_OLE_FAILED;
    case KVOLE_STATUS_NO_MEMORY: return KVROI_E_NO_MEMORY;
    default: return 0;
  }
}

}  // namespace

KVROIAPPLICATION* KVROI_ThreadTableFind(void) { return t_app; }

int KVAPI KVROI_Init(void) {
  if (t_app != nullptr) {
    ++t_app->refs;
    return 0;
  }
  KVSTG_POOL* pool = kvstg_begin_allocflags(0, 0x2002);
  if (pool == nullptr) return 0;
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  if (sub == nullptr) {
    kvstg_end(pool);
    return 0;
  }
  auto* app = static_cast<KVROIAPPLICATION*>(pool_block(pool, sub, sizeof(KVROIAPPLICATION)));
  if (app == nullptr) {
    kvstg_free_pool(pool, sub);
    kvstg_end(pool);
    return 0;
  }
  app->pool = pool;
  app->sub = sub;
  app->refs = 1;
  const int32_t added = KVROI_ThreadTableAdd(app);
  if (added != 0) {
    release_storage(pool, sub, app);
    return KVROI_PACK_RESULT(added);
  }
  t_app = app;
  auto* data = static_cast<KVOLEAPPLICATIONDATA*>(pool_block(pool, sub, sizeof(KVOLEAPPLICATIONDATA)));
  if (data != nullptr) {
    data->pool = pool;
    data->sub = sub;
    KVOLE_AppDataConstruct(data, app);
  }
  if (data != nullptr && data->status == KVOLE_STATUS_READY) {
    app->ole = data;
    app->clipboard = static_cast<KvOleDataSource*>(pool_block(pool, sub, sizeof(KvOleDataSource)));
    if (app->clipboard != nullptr) {
      KvOleDataSource_Construct(app->clipboard);
      KvOleDataSource_SetOwner(app->clipboard, app);
    }
    return 0;
  }
  const int32_t code = status_code(data);
  if (data != nullptr) {
    KVOLE_AppDataDestroy(data);
    kvstg_fee(pool, data);
  }
  destroy_app(app);
  release_storage(pool, sub, app);
  return KVROI_PACK_RESULT(code);
}

int KVAPI KVROI_Term(void) {
  KVROIAPPLICATION* app = t_app;
  if (app == nullptr || app->destroying) return 0;
  const int32_t refs = --app->refs;
  if (refs < 1) {
    KVSTG_POOL* pool = app->pool;
    KVSTG_SUBPOOL* sub = app->sub;
    destroy_app(app);
    release_storage(pool, sub, app);
  }
  return refs == 0 ? 0 : KVROI_PACK_RESULT(refs);
}

KVOLEAPPLICATIONDATA* KVAPI KVROI_GetOleState(void) { return t_app != nullptr ? t_app->ole : nullptr; }

int32_t KVAPI KVROI_GetActiveObjectCount(void) {
  const KVOLEAPPLICATIONDATA* data = KVROI_GetOleState();
  return data != nullptr ? static_cast<int32_t>(data->live_objects) : 0;
}

int32_t KVAPI KVROI_IncrementObjectCount(void) {
  if (KVOLEAPPLICATIONDATA* data = KVROI_GetOleState()) ++data->live_objects;
  return 0;
}

int32_t KVAPI KVROI_DecrementObjectCount(void) {
  if (KVOLEAPPLICATIONDATA* data = KVROI_GetOleState()) --data->live_objects;
  return 0;
}

int32_t KVAPI KVROI_Alloc(void** out, uint32_t size, const char*) {
  if (out == nullptr) return 0;
  *out = t_app != nullptr ? pool_block(t_app->pool, t_app->sub, size) : nullptr;
  return 0;
}

int32_t KVAPI KVROI_Free(void** block) {
  if (t_app == nullptr || block == nullptr || *block == nullptr) return 0;
  kvstg_fee(t_app->pool, *block);
  *block = nullptr;
  return 0;
}

void KVAPI KVROI_SetRuntimeMaker(KVROI_RUNTIME_CREATE create, KVROI_RUNTIME_DESTROY destroy) {
  g_create = create;
  g_destroy = destroy;
}

int32_t KVROIAPPLICATION_GetMasterRuntime(KVROIAPPLICATION* app, int32_t binary_type, obThis** out) {
  if (out != nullptr) *out = nullptr;
  if (binary_type != 0 && binary_type != 1) return KVROI_E_BAD_BINARY_TYPE;
  KVROI_RUNTIME_SLOT& own = app->runtimes[binary_type];
  KVROI_RUNTIME_SLOT& shared = g_module_runtimes[binary_type];
  obThis* found = own.runtime != nullptr ? own.runtime : shared.runtime;
  if (found == nullptr) {
    // Made once per binary type in the process, under the module mutex so
    // that two threads never make two.
    if (!KVROI_ModuleLock()) return KVROI_E_RUNTIME_CREATE;
    if (shared.runtime == nullptr) {
      KVSTG_POOL* pool = kvstg_begin_allocflags(0, 0x2002);
      if (pool == nullptr) {
        KVROI_ModuleUnlock();
        return KVROI_E_RUNTIME_POOL;
      }
      obThis* made = g_create != nullptr ? g_create(pool, binary_type) : nullptr;
      if (made == nullptr) {
        kvstg_end(pool);
        KVROI_ModuleUnlock();
        return KVROI_E_RUNTIME_CREATE;
      }
      shared = KVROI_RUNTIME_SLOT{pool, made, 0};
      own = shared;
    }
    found = shared.runtime;
    KVROI_ModuleUnlock();
  }
  if (out != nullptr) *out = found;
  return 0;
}

int32_t KVROIAPPLICATION_AdoptRuntime(KVROIAPPLICATION* app, obThis* runtime) {
  const int t = runtime != nullptr && runtime->native_binding != 0 ? 1 : 0;
  if (app->runtimes[t].runtime == nullptr) app->runtimes[t] = KVROI_RUNTIME_SLOT{nullptr, runtime, 1};
  return 0;
}

int32_t KVROI_ModuleRuntimesExist(void) {
  return g_module_runtimes[0].runtime != nullptr || g_module_runtimes[1].runtime != nullptr;
}

// The module's runtimes end with the module.
void KVROI_EndModuleRuntimes(void) {
  for (KVROI_RUNTIME_SLOT& slot : g_module_runtimes) {
    if (slot.runtime != nullptr && g_destroy != nullptr) g_destroy(slot.runtime);
    if (slot.pool != nullptr) kvstg_end(slot.pool);
    slot = KVROI_RUNTIME_SLOT{};
  }
}
