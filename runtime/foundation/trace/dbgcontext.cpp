// Trace contexts: creation, the current context, categories, switches and
// indentation.
#include <string.h>

#include <atomic>
#include <new>

#include "dbgstate.h"

namespace kvtrace {

// Watchers are called with this held, and one thread cannot take a std::mutex twice, so a watcher
// must not call sh_dbg_watch, sh_dbg_unwatch or sh_dbg_term.
std::mutex g_lock;
// The current context while it is inactive, otherwise null. A change of g_current or of the
// current context's active flag must be followed by refresh_quiet, or this goes stale.
constinit std::atomic<SH_DBG_CONTEXT*> g_quiet{nullptr};

namespace {

// Read without the lock by sh_dbg_this, written under it.
constinit std::atomic<SH_DBG_CONTEXT*> g_current{nullptr};

// A registered watcher (sh_dbg_watch); the list is under the lock.
struct Watch {
  Watch* next;
  const SH_DBG_CONTEXT* context;
  SH_DBG_WATCHER changed;
  void* owner;
};
constinit Watch* g_watches = nullptr;

// Tells the context's watchers its activity.
void tell_watches(const SH_DBG_CONTEXT* ctx, LONG active) {
  for (Watch* w = g_watches; w; w = w->next)
    if (w->context == ctx) w->changed(w->owner, active);
}

// Takes out and frees the watchers that match: those of the owner, or
// (owner null) those of the context, which are told it is inactive first.
void drop_watches(const SH_DBG_CONTEXT* ctx, const void* owner) {
  // The pointer at leads to the link that holds the watcher under test. After a removal it stays
  // put, because that link already holds the next watcher. With an owner given, its watches go
  // whatever their context.
  for (Watch** at = &g_watches; *at;) {
    Watch* w = *at;
    if (owner ? w->owner != owner : w->context != ctx) {
      at = &w->next;
      continue;
    }
    *at = w->next;
    if (!owner) w->changed(w->owner, 0);
    delete w;
  }
}

void refresh_quiet() {
  SH_DBG_CONTEXT* ctx = g_current.load(std::memory_order_relaxed);
  g_quiet.store(ctx && !ctx->active ? ctx : nullptr, std::memory_order_release);
}

void set_active(SH_DBG_CONTEXT* ctx, LONG active) {
  // Compared before the store, so watchers hear of changes only: switching on a context that is
  // already active tells them nothing.
  const bool changed = ctx->active != active;
  ctx->active = active;
  refresh_quiet();
  if (changed) tell_watches(ctx, active);
}

void update_active(SH_DBG_CONTEXT* ctx) { set_active(ctx, ctx->switched_on && ctx->ncategories > 0); }

// The slot of the category, or the slot before which it belongs.
LONG slot_of(const SH_DBG_CONTEXT* ctx, LONG category) {
  // The table is in ascending order. With {3, 5, 21}, category 6 gives slot 2 and 100 gives 3,
  // which is the count itself, so the bound must be checked before the slot is read as a match.
  LONG i = 0;
  while (i < ctx->ncategories && ctx->categories[i].category < category) ++i;
  return i;
}

bool has(const SH_DBG_CONTEXT* ctx, LONG category) {
  LONG i = slot_of(ctx, category);
  return i < ctx->ncategories && ctx->categories[i].category == category;
}

}  // namespace

SH_DBG_CONTEXT* current() { return g_current.load(std::memory_order_relaxed); }

void make_current(SH_DBG_CONTEXT* ctx) {
  g_current.store(ctx, std::memory_order_relaxed);
  refresh_quiet();
}

bool traced(const SH_DBG_CONTEXT* ctx, LONG category) { return ctx->active && has(ctx, category); }

void switch_on(SH_DBG_CONTEXT* ctx) {
  ctx->switched_on = 1;
  update_active(ctx);
}

}  // namespace kvtrace

using namespace kvtrace;

SH_DBG_CONTEXT* KVAPI sh_dbg_init(KVSTG_POOL* pool) {
  auto* ctx = static_cast<SH_DBG_CONTEXT*>(kvstg_alc(pool, sizeof(SH_DBG_CONTEXT), nullptr));
  if (!ctx) return nullptr;
  memset(ctx, 0, sizeof *ctx);
  ctx->categories =
      static_cast<SH_DBG_SLOT*>(kvstg_alc(pool, SH_DBG_MAX_CATEGORIES * sizeof(SH_DBG_SLOT), nullptr));
  if (!ctx->categories) {
    kvstg_fee(pool, ctx);
    return nullptr;
  }
  memset(ctx->categories, 0, SH_DBG_MAX_CATEGORIES * sizeof(SH_DBG_SLOT));
  ctx->pool = pool;
  ctx->file = -1;
  ctx->first_open = 1;
  ctx->header = 1;
  ctx->indent = 1;
  // Taking the lock for a context also makes it current, so a new context is current when it is
  // returned.
  ContextLock hold(ctx);
  return ctx;
}

void KVAPI sh_dbg_term(SH_DBG_CONTEXT* ctx) {
  if (!ctx) return;
  // A plain guard, since ContextLock would make the dying context current.
  std::lock_guard<std::mutex> hold(g_lock);
  free_buffers();
  close_file(ctx);
  if (current() == ctx) make_current(nullptr);
  drop_watches(ctx, nullptr);
  kvstg_fee(ctx->pool, ctx->outfile);
  kvstg_fee(ctx->pool, ctx->categories);
  // Freed last, because the pool and both pointers above are read from the context.
  kvstg_fee(ctx->pool, ctx);
}

int KVAPI sh_dbg_watch(SH_DBG_CONTEXT* ctx, SH_DBG_WATCHER changed, void* owner) {
  auto* w = new (std::nothrow) Watch{nullptr, ctx, changed, owner};
  if (!w) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  w->next = g_watches;
  g_watches = w;
  changed(owner, ctx->active);
  return 1;
}

void KVAPI sh_dbg_unwatch(void* owner) {
  std::lock_guard<std::mutex> hold(g_lock);
  drop_watches(nullptr, owner);
}

SH_DBG_CONTEXT* KVAPI sh_dbg_this(void) { return current(); }

SH_DBG_CONTEXT* KVAPI sh_dbg_set_this(SH_DBG_CONTEXT* ctx) {
  ContextLock hold(ctx);
  return ctx;
}

int KVAPI sh_dbg_set(SH_DBG_CONTEXT* ctx, LONG category) {
  ContextLock hold(ctx);
  if (category == SH_DBG_CONSOLE) {
    ctx->console = 1;
    return 1;
  }
  // Asked before the table's limit, so a category that is already there succeeds even when the
  // table is full.
  if (has(ctx, category)) return 1;
  if (ctx->ncategories == SH_DBG_MAX_CATEGORIES) return 0;
  LONG at = slot_of(ctx, category);
  // Setting 6 in {3, 5, 21}: at is 2, one slot moves up, and the table becomes {3, 5, 6, 21}. The
  // limit check above keeps the move inside the table.
  memmove(&ctx->categories[at + 1], &ctx->categories[at], (ctx->ncategories - at) * sizeof(SH_DBG_SLOT));
  ctx->categories[at] = SH_DBG_SLOT{0, category};
  ++ctx->ncategories;
  update_active(ctx);
  return 1;
}

void KVAPI sh_dbg_del(SH_DBG_CONTEXT* ctx, LONG category) {
  ContextLock hold(ctx);
  if (category == SH_DBG_CONSOLE) {
    ctx->console = 0;
    return;
  }
  if (!has(ctx, category)) return;
  LONG at = slot_of(ctx, category);
  // Lowered first, so that the difference below counts the slots behind the removed one: deleting
  // 5 from {3, 5, 21} moves one slot and clears slot 2.
  --ctx->ncategories;
  memmove(&ctx->categories[at], &ctx->categories[at + 1], (ctx->ncategories - at) * sizeof(SH_DBG_SLOT));
  ctx->categories[ctx->ncategories] = SH_DBG_SLOT{0, 0};
  update_active(ctx);
}

void KVAPI sh_dbg_on(SH_DBG_CONTEXT* ctx) {
  ContextLock hold(ctx);
  switch_on(ctx);
}

void KVAPI sh_dbg_off(SH_DBG_CONTEXT* ctx) {
  ContextLock hold(ctx);
  // The categories stay, so sh_dbg_on resumes with them; a category set in the meantime does not
  // activate the context.
  ctx->switched_on = 0;
  set_active(ctx, 0);
}

int KVAPI sh_dbg_query(SH_DBG_CONTEXT* ctx, LONG category) {
  // For a context that is current and inactive the answer is known without the lock. Any other
  // context goes through the lock and becomes current.
  if (quiet(ctx)) return 0;
  ContextLock hold(ctx);
  return traced(ctx, category) ? 1 : 0;
}

void KVAPI sh_dbg_header(SH_DBG_CONTEXT* ctx, LONG flag) {
  ContextLock hold(ctx);
  ctx->header = flag;
}

void KVAPI sh_dbg_indent(SH_DBG_CONTEXT* ctx, LONG flag) {
  ContextLock hold(ctx);
  ctx->indent = flag;
}

int KVAPI sh_dbg_is_hdr_on(SH_DBG_CONTEXT* ctx) {
  ContextLock hold(ctx);
  return ctx->header;
}

int KVAPI sh_dbg_is_indent_on(SH_DBG_CONTEXT* ctx) {
  ContextLock hold(ctx);
  return ctx->indent;
}

void KVAPI sh_dbg_start_indent(SH_DBG_CONTEXT* ctx) {
  ContextLock hold(ctx);
  ++ctx->level;
}

void KVAPI sh_dbg_end_indent(SH_DBG_CONTEXT* ctx) {
  ContextLock hold(ctx);
  --ctx->level;
}
