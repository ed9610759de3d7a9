// The common opening and freeing of an export writer context, its output,
// and the column and item bookkeeping every family does.
#include <string.h>
#include <windows.h>

#include <objidl.h>

#include <vector>

#include "savecommon.h"

namespace {

// The output file's name without directory and extension. A '\' that is the
// second byte of a double-byte character separates nothing.
void derive_stem(const char* name, char* stem) {
  size_t n = strlen(name);
  std::vector<bool> trail(n, false);
  // Steps by whole characters and marks second bytes, so that the byte scans below can tell a real
  // '\' or '.' from half of a character.
  for (size_t i = 0; i < n; i += ossave::char_len(name + i))
    if (ossave::char_len(name + i) == 2) trail[i + 1] = true;
  // Without a dot the search for a separator starts at the last byte; otherwise it starts at the
  // last dot.
  size_t at = n ? n - 1 : 0;
  for (size_t i = 0; i < n; ++i)
    if (name[i] == '.' && !trail[i]) at = i;
  size_t start = 0;
  // Walks back to the nearest separator. For C:\out\orders.xls the dot is at 13 and the '\' at 6,
  // so the stem starts at 7 and becomes "orders". The test comes before the decrement because i is
  // unsigned.
  for (size_t i = at + 1; i-- > 0;) {
    char c = name[i];
    if ((c == '/' || c == ':' || c == '\\') && !trail[i]) {
      start = i + 1;
      break;
    }
  }
  size_t k = 0;
  // Copying ends at the first dot after the directory, so a.b.xls gives "a", and leaves one byte
  // of the stem for the terminator.
  for (size_t i = start; i < n && k < OS_SAVE_STEM_SIZE - 1; ++i) {
    if (name[i] == '.' && !trail[i]) break;
    stem[k++] = name[i];
  }
  stem[k] = '\0';
}

}  // namespace

OS_SAVE_CONTEXT* osSaveOpenContext(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, LONG rows, LONG columns,
                                   DWORD flags) {
  if (columns < 0 || rows < 0) return nullptr;
  // The column array ends the structure and is allocated with it in one block. There is room for
  // one column even when the count is 0.
  DWORD size = static_cast<DWORD>(offsetof(OS_SAVE_CONTEXT, columns) + sizeof(OS_SAVE_COLUMN) * (columns ? columns : 1));
  auto* ctx = static_cast<OS_SAVE_CONTEXT*>(kvstg_alc(pool, size, sub));
  if (!ctx) return nullptr;
  // Later steps rely on the zeros: a null name is not freed, null memory text is allocated afresh,
  // and a null stream sends put to the file or to memory.
  memset(ctx, 0, size);
  // The output is chosen here: no name means memory, a name means a new file, and OS_SAVE_NO_FILE
  // leaves the file handle invalid for a caller that sets up a stream of its own.
  if (!file) {
    flags |= ossave::kMemory;
  } else if (!(flags & OS_SAVE_NO_FILE)) {
    if (osFileOpenNew(pool, sub, &ctx->out.file, file, 0) != 1) {
      kvstg_fee(pool, ctx);
      return nullptr;
    }
  } else {
    ctx->out.file.file = INVALID_HANDLE_VALUE;
  }
  ctx->pool = pool;
  ctx->sub = sub;
  ctx->row_count = rows;
  ctx->column_count = columns;
  ctx->flags = flags;
  shformatCmplNumericMask(ctx->number_format, "[GENERAL]", OS_SAVE_FORMAT_SIZE - 1);
  shformatCmplDateTimeMask(ctx->date_format, "[SHORTDATE]", OS_SAVE_FORMAT_SIZE - 1);
  shformatCmplDateTimeMask(ctx->time_format, "[TIME]", OS_SAVE_FORMAT_SIZE - 1);
  shformatCmplDateTimeMask(ctx->datetime_format, "[SHORTDATE] [TIME]", OS_SAVE_FORMAT_SIZE - 1);
  if (file) derive_stem(file, ctx->stem);
  return ctx;
}

// Frees the column names and the context only. An open file, the memory text, the stream and the
// storage are left to the caller. Columns that were never reached have null names and are skipped.
void osSaveFreeContext(OS_SAVE_CONTEXT* ctx) {
  for (LONG i = 0; i < ctx->column_count; ++i)
    if (ctx->columns[i].name) kvstg_fee(ctx->pool, ctx->columns[i].name);
  kvstg_fee(ctx->pool, ctx);
}

DWORD osSaveClipAppend(OS_SAVE_CONTEXT* ctx, const void* bytes, DWORD count) {
  OS_SAVE_MEMTEXT& m = ctx->out.mem;
  if (m.capacity - m.length <= count) {
    // Growing by at least 4000 bytes spares a reallocation for each short piece of text.
    DWORD grow = count > 4000 ? count : 4000;
    void* block = m.text ? kvstg_realc(ctx->pool, m.text, m.capacity + grow, ctx->sub)
                         : kvstg_alc(ctx->pool, m.capacity + grow, ctx->sub);
    // Length and capacity are still unchanged here, and put takes the 0 as a failed write.
    if (!block) return 0;
    m.text = static_cast<char*>(block);
    m.capacity += grow;
  }
  memcpy(m.text + m.length, bytes, count);
  m.length += count;
  m.text[m.length] = '\0';
  return count;
}

namespace ossave {

// A stream goes before memory and memory before the file, because a context with a stream has no
// open file. A short write counts as a failure; empty data succeeds without touching the output.
bool put(OS_SAVE_CONTEXT* ctx, const void* data, size_t n) {
  if (n == 0) return true;
  if (ctx->stream) {
    auto* s = static_cast<IStream*>(ctx->stream);
    ULONG wrote = 0;
    return s->lpVtbl->Write(s, data, static_cast<ULONG>(n), &wrote) == S_OK && wrote == n;
  }
  if (ctx->flags & kMemory)
    return osSaveClipAppend(ctx, data, static_cast<DWORD>(n)) == n;
  return osFileWrite(&ctx->out.file, data, static_cast<DWORD>(n)) == n;
}

bool put(OS_SAVE_CONTEXT* ctx, const char* text) { return put(ctx, text, strlen(text)); }

// Records the column and moves on. After the last one the counter returns to 0, where the items
// start, and the answer is true: three columns give false, false, true.
bool column_done(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind) {
  OS_SAVE_COLUMN& c = ctx->columns[ctx->current_column];
  c.width = width;
  c.kind = static_cast<BYTE>(kind);
  if (c.name) kvstg_fee(ctx->pool, c.name);
  c.name = kvstg_strdup(ctx->pool, name ? name : "", ctx->sub);
  ctx->width_sum += static_cast<LONG>(width);
  if (++ctx->current_column < ctx->column_count) return false;
  ctx->current_column = 0;
  return true;
}

// Uses the same counter as column_done. A row counts as written only when its last item is done.
bool item_done(OS_SAVE_CONTEXT* ctx) {
  if (++ctx->current_column < ctx->column_count) return false;
  ctx->current_column = 0;
  ++ctx->rows_written;
  return true;
}

// Memory output has no file to close and answers 1. ctx is freed in both cases and must not be
// used afterwards.
int finish(OS_SAVE_CONTEXT* ctx, bool flush) {
  int result = (ctx->flags & kMemory) ? 1 : osFileClose(&ctx->out.file, flush ? 1 : 0);
  osSaveFreeContext(ctx);
  return result;
}

// Answers how many bytes to keep without splitting a character: two double-byte characters with a
// max of 3 give 2, not 3.
size_t cut(const char* text, size_t len, size_t max) {
  if (len <= max) return len;
  size_t at = 0;
  while (at < max) {
    size_t n = char_len(text + at);
    if (at + n > max) break;
    at += n;
  }
  return at;
}

// When the tail cannot be written the file is still closed, without a flush, and the context
// freed; the caller just gets 0.
int end_with(OS_SAVE_CONTEXT* ctx, const std::string& tail) {
  if (put(ctx, tail)) return finish(ctx, true);
  finish(ctx, false);
  return 0;
}

}  // namespace ossave
