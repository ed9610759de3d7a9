// Trace lines: the working format built from the caller's format, the line
// with its prefix in a buffer shared by all contexts, and its output.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "dbgstate.h"
#include "shgrwblk.h"
#include "textout.h"

namespace kvtrace {

namespace {

// Columns of the category prefix, blanks per indentation level, and the
// blanks %I adds to those of the level.
constexpr int kPrefixColumns = 12;
constexpr int kBlanksPerLevel = 2;
constexpr int kIndentMarkBase = 12;
constexpr size_t kMinBuffer = 80;

// A growing text buffer; both live on the general heap, so that no pool of
// any context has to outlive the others.
struct SharedText {
  char* data;
  size_t cap;
  size_t len;
};
SharedText g_format;
SharedText g_line;

bool reserve(SharedText& t, size_t need) {
  if (need <= t.cap) return true;
  size_t cap = std::max({need, kMinBuffer, t.cap * 2});
  char* p = static_cast<char*>(realloc(t.data, cap));
  if (!p) return false;
  t.data = p;
  t.cap = cap;
  return true;
}

bool append(SharedText& t, const char* text, size_t n) {
  if (!reserve(t, t.len + n + 1)) return false;
  memcpy(t.data + t.len, text, n);
  t.len += n;
  t.data[t.len] = '\0';
  return true;
}

bool append_blanks(SharedText& t, long n) {
  if (n <= 0) return true;
  if (!reserve(t, t.len + n + 1)) return false;
  memset(t.data + t.len, ' ', n);
  t.len += n;
  t.data[t.len] = '\0';
  return true;
}

bool start(SharedText& t) {
  t.len = 0;
  if (!reserve(t, kMinBuffer)) return false;
  t.data[0] = '\0';
  return true;
}

// One conversion directive [directive, end) of the caller's format, as the
// host's formatter is to see it. The arguments are those of the system's
// formatter: integers and pointers take 4 bytes, floating values are
// doubles, texts are CP932. So only "h" on an integer keeps its meaning;
// the other size modifiers (F and N of far and near pointers, L and l) are
// left out.
bool append_conversion(const char* directive, const char* end, char size, char conv, LONG level) {
  if (conv == 'I') return append_blanks(g_format, (long)level * kBlanksPerLevel + kIndentMarkBase);
  if (!conv || !strchr("XcdiupxnEGefgs", conv)) return true;
  if (size == ' ' || (size == 'h' && strchr("diuxXn", conv))) return append(g_format, directive, end - directive);
  return append(g_format, directive, end - 2 - directive) && append(g_format, &conv, 1);
}

bool build_format(const char* format, LONG level) {
  if (!start(g_format)) return false;
  const char* p = format;
  while (*p) {
    if (*p == '\n') {
      if (!append(g_format, "\r\n", 2)) return false;
      ++p;
    } else if (*p == '%') {
      DWORD flags;
      char pad, size, conv;
      int width, precision;
      const char* end = sh_parse_pct(p, &flags, &pad, &size, &width, &precision, &conv);
      if (!append_conversion(p, end, size, conv, level)) return false;
      p = end;
    } else {
      // No trail byte of CP932 is a percent sign or a line feed.
      size_t run = strcspn(p, "%\n");
      if (!append(g_format, p, run)) return false;
      p += run;
    }
  }
  return true;
}

bool format_line(const SH_DBG_CONTEXT* ctx, LONG category, va_list args) {
  if (!start(g_line)) return false;
  if (ctx->header) {
    char head[24], column[24];
    snprintf(head, sizeof head, "(%ld) ", category);
    int n = snprintf(column, sizeof column, "%-*s", kPrefixColumns, head);
    if (!append(g_line, column, n)) return false;
  }
  if (ctx->indent && ctx->level > 0 && !append_blanks(g_line, (long)ctx->level * kBlanksPerLevel)) return false;
  for (;;) {
    size_t room = g_line.cap - g_line.len;
    va_list ap;
    va_copy(ap, args);
    int n = vsnprintf(g_line.data + g_line.len, room, g_format.data, ap);
    va_end(ap);
    if (n < 0) return false;
    if ((size_t)n < room) {
      g_line.len += n;
      return true;
    }
    if (!reserve(g_line, g_line.len + n + 1)) return false;
  }
}

// Formats and writes one line of a context that traces the category; the
// line goes to *echo when the console flag is set, for the caller to write
// after leaving the lock.
int write_line(SH_DBG_CONTEXT* ctx, LONG category, std::string* echo, const char* format, va_list args) {
  if (!build_format(format, ctx->level) || !format_line(ctx, category, args)) return 0;
  if (ctx->console) echo->assign(g_line.data, g_line.len);
  if (!open_output(ctx)) return 0;
  bool written = write_text(ctx->file, g_line.data, g_line.len);
  close_output(ctx);
  if (ctx->open_count > 0 && traced(ctx, SH_DBG_REOPEN)) reopen_file(ctx);
  return written ? 1 : 0;
}

int write_fixed(SH_DBG_CONTEXT* ctx, LONG category, std::string* echo, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = write_line(ctx, category, echo, format, args);
  va_end(args);
  return result;
}

void echo_to_console(const std::string& echo) {
  if (!echo.empty()) os_console_write(echo.c_str());
}

// The line of a routine's entry (then one level deeper) or exit (one level
// back first, never below 0).
int trace_routine(SH_DBG_CONTEXT* ctx, LONG category, const char* name, bool entering) {
  std::string echo;
  int result = 1;
  {
    ContextLock hold(ctx);
    if (traced(ctx, category)) {
      if (!entering && ctx->level > 0) --ctx->level;
      result = write_fixed(ctx, category, &echo, entering ? "Entering %s\n" : "Leaving %s\n", name);
      if (entering) ++ctx->level;
    }
  }
  echo_to_console(echo);
  return result;
}

}  // namespace

void free_buffers() {
  for (SharedText* t : {&g_format, &g_line}) {
    free(t->data);
    *t = SharedText{};
  }
}

}  // namespace kvtrace

using namespace kvtrace;

int _sh_dbg_out(LONG category, const char* format, ...) {
  std::string echo;
  int result = 1;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    SH_DBG_CONTEXT* ctx = current();
    if (ctx && traced(ctx, category)) {
      va_list args;
      va_start(args, format);
      result = write_line(ctx, category, &echo, format, args);
      va_end(args);
    }
  }
  echo_to_console(echo);
  return result;
}

// A session without a trace context traces nothing.
int KVAPI sh_dbg_enter(SH_DBG_CONTEXT* ctx, LONG category, const char* name) {
  return !ctx || quiet(ctx) ? 1 : trace_routine(ctx, category, name, true);
}

int KVAPI sh_dbg_leave(SH_DBG_CONTEXT* ctx, LONG category, const char* name) {
  return !ctx || quiet(ctx) ? 1 : trace_routine(ctx, category, name, false);
}
