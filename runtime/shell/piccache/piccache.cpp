// The session's picture cache: a list in the window-layer context, made in
// the session's pool with its first entry and deleted with its last. An
// entry is found by kind and key: a name exactly (so "Save!" and "save!"
// are two entries), a brush by its value, a font by its whole description.
#include <string.h>

#include "shell/api/fnrtctx.h"
#include "piccache_local.h"
#include "shlist.h"
#include "shwinui.h"

namespace {

// An entry and what the cache keeps beside it: for a 3-D bitmap, the
// shadow, face and highlight its grey shades are mapped to now, which
// every holder of the bitmap shares.
struct Slot {
  FN_RESCACHE_ENTRY entry;
  COLORREF colours[3];
};

SH_LIST* cache(obThis* C) {
  FN_RTCONTEXT* rt = C ? fn_rt_context(C) : nullptr;
  return rt ? (SH_LIST*)rt->picture_cache : nullptr;
}

bool same_key(const FN_RESCACHE_ENTRY* e, const void* key) {
  switch (e->kind) {
    case FN_RES_BRUSH: return e->key == key;
    case FN_RES_FONT: return !memcmp(e->key, key, sizeof(LOGFONTA));
    default: return !strcmp((const char*)e->key, (const char*)key);
  }
}

FN_RESCACHE_ENTRY* entry_of(SH_LIST* list, const void* handle) {
  auto* e = (FN_RESCACHE_ENTRY*)shlist_get_first(list);
  while (e && e->handle != handle) e = (FN_RESCACHE_ENTRY*)shlist_get_next(list);
  return e;
}

void destroy_handle(const FN_RESCACHE_ENTRY* e) {
  switch (e->kind) {
    case FN_RES_CURSOR: if (!e->shared) DestroyCursor((HCURSOR)e->handle); break;
    case FN_RES_ICON:
    case FN_RES_SMALLICON: if (!e->shared) DestroyIcon((HICON)e->handle); break;
    default: DeleteObject((HGDIOBJ)e->handle); break;
  }
}

}  // namespace

FN_RESCACHE_ENTRY* OBAPI FN_ResCacheFind(obThis* C, int32_t kind, const void* key) {
  SH_LIST* list = cache(C);
  if (!list || (!key && kind != FN_RES_BRUSH)) return nullptr;
  for (auto* e = (FN_RESCACHE_ENTRY*)shlist_get_first(list); e; e = (FN_RESCACHE_ENTRY*)shlist_get_next(list))
    if (e->kind == kind && same_key(e, key)) return e;
  return nullptr;
}

FN_RESCACHE_ENTRY* fn_cache_hit(obThis* C, int32_t kind, const void* key) {
  FN_RESCACHE_ENTRY* e = FN_ResCacheFind(C, kind, key);
  if (e) ++e->references;
  return e;
}

FN_RESCACHE_ENTRY* fn_cache_add(obThis* C, int32_t kind, void* handle, int32_t shared, uint32_t transparent,
                                const void* key) {
  FN_RTCONTEXT* rt = C ? fn_rt_context(C) : nullptr;
  if (!rt || !rt->pool || !handle) return nullptr;
  if (!rt->picture_cache) rt->picture_cache = shlist_new(rt->pool, nullptr);
  SH_LIST* list = (SH_LIST*)rt->picture_cache;
  auto* slot = list ? (Slot*)kvstg_alc(rt->pool, sizeof(Slot), nullptr) : nullptr;
  FN_RESCACHE_ENTRY* e = slot ? &slot->entry : nullptr;
  void* copy = nullptr;
  if (e && kind == FN_RES_BRUSH) {
    copy = (void*)key;
  } else if (e && kind == FN_RES_FONT) {
    if ((copy = kvstg_alc(rt->pool, sizeof(LOGFONTA), nullptr))) memcpy(copy, key, sizeof(LOGFONTA));
  } else if (e) {
    copy = kvstg_strdup(rt->pool, (const char*)key, nullptr);
  }
  if (!e || (!copy && kind != FN_RES_BRUSH) || !shlist_insert(list, e)) {
    if (copy && kind != FN_RES_BRUSH) kvstg_fee(rt->pool, copy);
    if (e) kvstg_fee(rt->pool, e);
    if (list && !shlist_get_count(list)) shlist_delete(list), rt->picture_cache = nullptr;
    return nullptr;
  }
  *e = FN_RESCACHE_ENTRY{kind, shared, handle, 1, transparent, copy};
  // A 3-D bitmap is added as loaded: in the present colours.
  if (kind == FN_RES_BITMAP3D) FN_ResColors3D(slot->colours);
  return e;
}

int32_t OBAPI FN_ResRelease(obThis* C, void* handle) {
  SH_LIST* list = cache(C);
  if (!list || !handle) return 0;
  FN_RESCACHE_ENTRY* e = entry_of(list, handle);
  if (!e || e->references < 1) return 0;
  if (--e->references) return 1;
  FN_RTCONTEXT* rt = fn_rt_context(C);
  destroy_handle(e);
  if (e->kind != FN_RES_BRUSH) kvstg_fee(rt->pool, e->key);
  shlist_remove(list);
  kvstg_fee(rt->pool, e);
  if (!shlist_get_count(list)) {
    shlist_delete(list);
    rt->picture_cache = nullptr;
  }
  return 1;
}

int32_t OBAPI FN_ResRecolor3D(obThis* C, HBITMAP bitmap) {
  SH_LIST* list = cache(C);
  FN_RESCACHE_ENTRY* e = list && bitmap ? entry_of(list, bitmap) : nullptr;
  if (!e) return 0;
  if (e->kind != FN_RES_BITMAP3D) return 1;
  COLORREF now[3];
  FN_ResColors3D(now);
  COLORREF* mapped = ((Slot*)e)->colours;
  if (memcmp(mapped, now, sizeof now)) {
    shBitmapColorMap(fn_rt_context(C)->pool, nullptr, bitmap, mapped, now, 3);
    memcpy(mapped, now, sizeof now);
  }
  return 1;
}

int32_t OBAPI FN_ResDestroy(obThis* C, void* handle) { return FN_ResRelease(C, handle); }

void OBAPI FN_ResCacheFree(obThis* C) {
  SH_LIST* list = cache(C);
  if (!list) return;
  FN_RTCONTEXT* rt = fn_rt_context(C);
  while (auto* e = (FN_RESCACHE_ENTRY*)shlist_get_first(list)) {
    destroy_handle(e);
    if (e->kind != FN_RES_BRUSH) kvstg_fee(rt->pool, e->key);
    shlist_remove(list);
    kvstg_fee(rt->pool, e);
  }
  shlist_delete(list);
  rt->picture_cache = nullptr;
}
