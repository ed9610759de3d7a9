// The output of a trace context: its name, nested open and close, and the
// settings file that names it.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "dbgstate.h"
#include "textout.h"

namespace kvtrace {

namespace {

// Bytes of a settings file that are read.
constexpr int kSettingsSize = 40;

bool is_standard(int fd) { return fd == kStdout || fd == kStderr; }

// The first open of a context creates or empties its file; later ones
// append, creating it again when it has gone.
int open_file(const SH_DBG_CONTEXT* ctx, bool empty) {
  std::string path;
  if (!ctx->outfile || !host_path(ctx->outfile, &path)) return -1;
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (empty ? O_TRUNC : 0);
  return open(path.c_str(), flags, 0666);
}

// Names the output; a copy of the name is made before anything changes.
int set_outfile(SH_DBG_CONTEXT* ctx, const char* name) {
  char* copy = nullptr;
  if (name && !(copy = kvstg_strdup(ctx->pool, name, nullptr))) return 0;
  close_file(ctx);
  ctx->file = -1;  // a standard stream is let go, not closed
  kvstg_fee(ctx->pool, ctx->outfile);
  ctx->outfile = copy;
  if (copy && strcmp(copy, SH_DBG_STDOUT) == 0) ctx->file = kStdout;
  if (copy && strcmp(copy, SH_DBG_STDERR) == 0) ctx->file = kStderr;
  return 1;
}

}  // namespace

int open_output(SH_DBG_CONTEXT* ctx) {
  if (ctx->file < 0) {
    ctx->file = open_file(ctx, ctx->first_open != 0);
    if (ctx->file < 0) return 0;
    ctx->first_open = 0;
  }
  ++ctx->open_count;
  return 1;
}

void close_output(SH_DBG_CONTEXT* ctx) {
  if (ctx->open_count == 0) return;
  if (--ctx->open_count == 0) close_file(ctx);
}

void close_file(SH_DBG_CONTEXT* ctx) {
  if (ctx->file >= 0 && !is_standard(ctx->file)) {
    close(ctx->file);
    ctx->file = -1;
  }
}

void reopen_file(SH_DBG_CONTEXT* ctx) {
  if (ctx->file < 0 || is_standard(ctx->file)) return;
  close(ctx->file);
  ctx->file = open_file(ctx, false);
}

}  // namespace kvtrace

using namespace kvtrace;

int KVAPI sh_dbg_outfile(SH_DBG_CONTEXT* ctx, const char* name) {
  ContextLock hold(ctx);
  return set_outfile(ctx, name);
}

int KVAPI sh_dbg_open(SH_DBG_CONTEXT* ctx) {
  ContextLock hold(ctx);
  return open_output(ctx);
}

void KVAPI sh_dbg_close(SH_DBG_CONTEXT* ctx) {
  ContextLock hold(ctx);
  close_output(ctx);
}

int KVAPI sh_dbg_read_input(SH_DBG_CONTEXT* ctx, const char* path) {
  ContextLock hold(ctx);
  std::string host;
  int fd = path && host_path(path, &host) ? open(host.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) return 0;
  char text[kSettingsSize + 1];
  int got = 0;
  bool failed = false;
  while (got < kSettingsSize) {
    ssize_t n = read(fd, text + got, kSettingsSize - got);
    if (n < 0 && errno == EINTR) continue;
    failed = n < 0;
    if (n <= 0) break;
    got += (int)n;
  }
  close(fd);
  if (failed) return 0;
  if (got < kSettingsSize) return 1;
  text[kSettingsSize] = '\0';
  // A file written on Windows ends its line with CR LF: the CR is no part of
  // the name either.
  text[strcspn(text, "\n\r ")] = '\0';
  if (!set_outfile(ctx, text)) return 0;
  switch_on(ctx);
  return 1;
}
