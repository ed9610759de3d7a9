// The functions the subsystems above the foundation install for it, and the
// foundation's answers while none is installed.
#include "foundation/api/fdhooks.h"

#include <atomic>

namespace {
std::atomic<const FD_SESSION_HOOKS*> g_session{nullptr};
std::atomic<const FD_LAUNCHER_HOOKS*> g_launcher{nullptr};
std::atomic<const FD_HOLDER_HOOKS*> g_holder{nullptr};
std::atomic<const FD_PRINTER_HOOKS*> g_printer{nullptr};
std::atomic<const FD_RUNTIME_HOOKS*> g_runtime{nullptr};

template <typename Hooks>
const Hooks* install(std::atomic<const Hooks*>& slot, const Hooks* hooks) {
  return slot.exchange(hooks);
}
}  // namespace

const FD_SESSION_HOOKS* fd_set_session_hooks(const FD_SESSION_HOOKS* hooks) { return install(g_session, hooks); }

KVSTG_POOL* fd_session_pool(const obThis* ctx) {
  const FD_SESSION_HOOKS* h = g_session.load();
  return h && h->pool && ctx ? h->pool(ctx) : nullptr;
}

int fd_session_runs_executable(const obThis* ctx) {
  const FD_SESSION_HOOKS* h = g_session.load();
  return h && h->runs_executable && ctx ? h->runs_executable(ctx) : 0;
}

const FD_LAUNCHER_HOOKS* fd_set_launcher_hooks(const FD_LAUNCHER_HOOKS* hooks) { return install(g_launcher, hooks); }

HINSTANCE fd_launcher_module(void) {
  const FD_LAUNCHER_HOOKS* h = g_launcher.load();
  return h && h->module ? h->module() : nullptr;
}

DWORD fd_launcher_template_size(void) {
  const FD_LAUNCHER_HOOKS* h = g_launcher.load();
  return h && h->template_size ? h->template_size() : 0;
}

const FD_HOLDER_HOOKS* fd_set_holder_hooks(const FD_HOLDER_HOOKS* hooks) { return install(g_holder, hooks); }

LPCSTR fd_holder_text(const ValuePtr* holder) {
  const FD_HOLDER_HOOKS* h = g_holder.load();
  return h && h->text ? h->text(holder) : nullptr;
}

const FD_PRINTER_HOOKS* fd_set_printer_hooks(const FD_PRINTER_HOOKS* hooks) { return install(g_printer, hooks); }

int fd_printer_info(char** driver, char** device, char** port, char* buffer) {
  const FD_PRINTER_HOOKS* h = g_printer.load();
  return h && h->printer_info ? h->printer_info(driver, device, port, buffer) : 0;
}

const FD_RUNTIME_HOOKS* fd_set_runtime_hooks(const FD_RUNTIME_HOOKS* hooks) { return install(g_runtime, hooks); }

struct obThis* fd_runtime_create(const char* name, const char** libraries, uint32_t count, KVSTG_POOL* pool,
                                 int32_t machine_code, struct obThis* share) {
  const FD_RUNTIME_HOOKS* h = g_runtime.load();
  return h && h->create ? h->create(name, libraries, count, pool, machine_code, share) : nullptr;
}

int32_t fd_runtime_destroy(struct obThis* ctx) {
  const FD_RUNTIME_HOOKS* h = g_runtime.load();
  return h && h->destroy ? h->destroy(ctx) : 0;
}
