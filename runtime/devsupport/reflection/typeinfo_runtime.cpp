// The type-information runtimes of a session: one per distinct library list
// (order and letter case matter), the one without a list standing for the
// session itself, cached in the session's list until its context ends.
#include <kvcrt.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <vector>

#include "core/api/obext.h"
#include "core/api/obthis.h"
#include "devsupport/api/obreflect.h"
#include "devsupport/peers/model_session.h"
#include "devsupport/reflection/type_def_local.h"
#include "kvstg.h"
#include "lmi.h"
#include "shlist.h"

namespace {

// The session's block: its cache list of runtimes, null until first used,
// and the definitions bound to script objects of the session.
struct REFLECTION_SESSION {
  SH_LIST* runtimes;
  std::vector<OB_DEF_OBJECT*>* bound;
};

// Every definition bound to a script object of the session lets go of it
// and gives back the script's reference, as destroyobject does: the
// objects may outlive the runtimes their definitions read.
void detach_bound(obThis* ctx, REFLECTION_SESSION* s) {
  while (s->bound && !s->bound->empty()) {
    OB_DEF_OBJECT* def = s->bound->back();
    def->ops->bind_script_object(def, ctx, nullptr);
    if (!s->bound->empty() && s->bound->back() == def) s->bound->pop_back();
    if (def->ops->lock_group_id(def) != 0xFFFF) def->ops->release(def);
  }
  delete s->bound;
  s->bound = nullptr;
}

void KVAPI release_block(obThis* ctx, void* block) {
  REFLECTION_SESSION* s = static_cast<REFLECTION_SESSION*>(block);
  detach_bound(ctx, s);
  if (s->runtimes) ob_typeinfo_runtime_list_destroy(s->runtimes);
  s->runtimes = nullptr;
}

const OB_EXT_KIND kReflectionKind = {sizeof(REFLECTION_SESSION), nullptr, release_block};
const OB_EXT_FIXED_KIND g_kind(OB_EXT_REFLECTION, &kReflectionKind);

REFLECTION_SESSION* session_block(obThis* ctx) {
  return ctx ? static_cast<REFLECTION_SESSION*>(ob_ext_block(ctx, OB_EXT_REFLECTION)) : nullptr;
}

// The pool of a separate context, kept beside the runtime (none for the
// session itself).
struct ListRuntime : OB_TYPEINFO_RUNTIME {
  KVSTG_POOL* pool = nullptr;
  // A separate context ends with its pool; the session's own runtime gives
  // back the reflection caches of the session's classes.
  ~ListRuntime() override {
    if (context != session)
      peer_model_session_close(session, context, pool);
    else
      ob_release_session_class_caches(session);
  }
};

bool same_list(const OB_TYPEINFO_RUNTIME* r, const char* const* names, uint32_t count) {
  if (count == 0) return !r->names && r->name_count == 0;
  if (!r->names || r->name_count != count) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (_mbscmp((const unsigned char*)r->names[i], (const unsigned char*)names[i]) != 0) return false;
  return true;
}

}  // namespace

OB_TYPEINFO_RUNTIME::~OB_TYPEINFO_RUNTIME() {
  if (names) {
    if (cache)
      for (void* item = shlist_get_first(cache); item; item = shlist_get_next(cache))
        if (item == this) {
          shlist_remove(cache);
          break;
        }
    for (uint32_t i = 0; i < name_count; ++i) free(names[i]);
    free(names);
  }
}

extern "C" {

SH_LIST* ob_typeinfo_runtime_cache(obThis* session) {
  REFLECTION_SESSION* s = session_block(session);
  return s ? s->runtimes : nullptr;
}

OB_TYPEINFO_RUNTIME* ob_typeinfo_runtime_get(obThis* session, const char* const* names, uint32_t count) {
  REFLECTION_SESSION* s = session_block(session);
  if (!s) return nullptr;
  if (!names) count = 0;
  if (!s->runtimes && !(s->runtimes = shlist_new(session->pool, nullptr))) return nullptr;
  for (void* item = shlist_get_first(s->runtimes); item; item = shlist_get_next(s->runtimes))
    if (same_list(static_cast<OB_TYPEINFO_RUNTIME*>(item), names, count)) return static_cast<OB_TYPEINFO_RUNTIME*>(item);
  ListRuntime* r = new (std::nothrow) ListRuntime;
  if (!r) return nullptr;
  r->session = session;
  r->names = nullptr;
  r->name_count = 0;
  r->count = 0;
  r->cache = s->runtimes;
  r->context = session;
  if (count) {
    r->names = (char**)calloc(count, sizeof(char*));
    bool copied = r->names != nullptr;
    for (uint32_t i = 0; copied && i < count; ++i) copied = (r->names[i] = strdup(names[i])) != nullptr;
    r->name_count = count;
    // A context that cannot be made leaves the runtime without one: its
    // lookups find nothing. The context runs: the window layer started, a
    // run begun and the default application's project linked, as a hosted
    // runtime is.
    r->context = copied ? peer_model_session_open(session, names, (int)count, "Type Information",
                                                  PEER_MODEL_RUNNING, &r->pool)
                        : nullptr;
  }
  if (!shlist_insert(s->runtimes, r)) {
    r->cache = nullptr;
    delete r;
    return nullptr;
  }
  r->count = 1;
  return r;
}

OB_TYPEINFO_RUNTIME* ob_typeinfo_runtime_add_ref(OB_TYPEINFO_RUNTIME* runtime) {
  if (runtime) ++runtime->count;
  return runtime;
}

uint32_t ob_typeinfo_runtime_release(OB_TYPEINFO_RUNTIME* runtime) {
  if (!runtime || runtime->count == 0) return 0;
  uint32_t left = --runtime->count;
  // Between uses a list's context closes its library files; they reopen on
  // demand.
  if (left == 1 && runtime->names && runtime->context) LMI_StopRuntimeWorkUnit(runtime->context, 0);
  if (left == 0 && runtime->names) delete runtime;
  return left;
}

void ob_typeinfo_runtime_list_destroy(SH_LIST* list) {
  if (!list) return;
  while (void* item = shlist_get_first(list)) {
    OB_TYPEINFO_RUNTIME* r = static_cast<OB_TYPEINFO_RUNTIME*>(item);
    if (r->names && r->context) LMI_StopRuntimeSession(r->context, 0);
    shlist_remove(list);
    r->cache = nullptr;
    delete r;
  }
  shlist_delete(list);
}

void ob_def_note_bound(obThis* ctx, OB_DEF_OBJECT* def, int bound) {
  REFLECTION_SESSION* s = session_block(ctx);
  if (!s) return;
  if (bound) {
    if (!s->bound) s->bound = new std::vector<OB_DEF_OBJECT*>;
    s->bound->push_back(def);
  } else if (s->bound) {
    for (size_t i = s->bound->size(); i-- > 0;)
      if ((*s->bound)[i] == def) {
        s->bound->erase(s->bound->begin() + (ptrdiff_t)i);
        break;
      }
  }
}

void ob_typeinfo_runtimes_free(obThis* session) {
  REFLECTION_SESSION* s = session_block(session);
  if (!s) return;
  detach_bound(session, s);
  if (!s->runtimes) return;
  SH_LIST* list = s->runtimes;
  s->runtimes = nullptr;
  ob_typeinfo_runtime_list_destroy(list);
}

}  // extern "C"
