// State shared by the trace operations (internal to the trace module).
#pragma once
#include <atomic>
#include <mutex>

#include "shdbg.h"

namespace kvtrace {

// Guards the state of every context, the current context, the shared line
// buffers and the output. Never held while the console lock is taken.
extern std::mutex g_lock;

// Under the lock: the current context, and making one current.
SH_DBG_CONTEXT* current();
void make_current(SH_DBG_CONTEXT* ctx);

// The current context while it is inactive, else null: kept up to date under
// the lock whenever the current context or its activity changes. An
// operation on this context may skip the lock, which would only make the
// context current again and trace nothing.
extern std::atomic<SH_DBG_CONTEXT*> g_quiet;
inline bool quiet(const SH_DBG_CONTEXT* ctx) { return g_quiet.load(std::memory_order_acquire) == ctx; }

// Holds the lock for an operation on a context, which it makes current.
class ContextLock {
 public:
  explicit ContextLock(SH_DBG_CONTEXT* ctx) : hold_(g_lock) { make_current(ctx); }

 private:
  std::lock_guard<std::mutex> hold_;
};

// Under the lock: whether the context is active and has the category.
bool traced(const SH_DBG_CONTEXT* ctx, LONG category);
// Under the lock: switches tracing on (active when categories are enabled).
void switch_on(SH_DBG_CONTEXT* ctx);

// Under the lock: nested open (1, or 0 when the file cannot be opened) and
// close of the context's output.
int open_output(SH_DBG_CONTEXT* ctx);
void close_output(SH_DBG_CONTEXT* ctx);
// Under the lock: closes the context's file now unless it is a standard
// stream; the handle becomes -1.
void close_file(SH_DBG_CONTEXT* ctx);
// Under the lock: closes the context's file and opens it again for
// appending, so that what was written reaches the disk (not for the
// standard streams).
void reopen_file(SH_DBG_CONTEXT* ctx);

// Under the lock: frees the buffers shared by all contexts.
void free_buffers();

}  // namespace kvtrace
