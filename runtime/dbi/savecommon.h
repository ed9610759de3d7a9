// What the export writer families share: the common opening and freeing of
// the context, writing to its output, the bookkeeping of columns and items,
// and the rendering of values as text.
#ifndef KV_DBI_SAVECOMMON_H
#define KV_DBI_SAVECOMMON_H

#include <string>

#include "ossave.h"

namespace ossave {

// A flag of the context: the output is the memory text (no file name was given).
constexpr DWORD kMemory = 0x80000000;

// Writes all bytes to the context's file (or memory text); false when not all went.
bool put(OS_SAVE_CONTEXT* ctx, const void* data, size_t n);
inline bool put(OS_SAVE_CONTEXT* ctx, const std::string& s) { return put(ctx, s.data(), s.size()); }
bool put(OS_SAVE_CONTEXT* ctx, const char* text);

// Stores the column record (width as given), copies the name into the pool,
// adds to the width sum and advances; true when that was the last column
// (the current column is then back at 0).
bool column_done(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind);
// Advances after a cell; true when the cell completed a row (rows written grew).
bool item_done(OS_SAVE_CONTEXT* ctx);
inline bool last_column(const OS_SAVE_CONTEXT* ctx) { return ctx->current_column + 1 >= ctx->column_count; }
inline const OS_SAVE_COLUMN& current(const OS_SAVE_CONTEXT* ctx) { return ctx->columns[ctx->current_column]; }

// Renders a non-text value of kind 2 to 6 into text: numbers and decimals in
// room of `room` bytes, dates, datetimes and times in 299 bytes with the
// fraction of a second for datetime and time. A null value renders empty.
std::string render(const OS_SAVE_CONTEXT* ctx, int kind, const void* value, int room = 30);
// The same into buf of kRenderSize bytes; the length written.
constexpr int kRenderText = 300, kRenderSize = kRenderText + 40;
int render_into(const OS_SAVE_CONTEXT* ctx, int kind, const void* value, char* buf, int room = 30);

// A text in double quotes for the DIF and SYLK records: CR and LF become
// blanks, and double quotes or semicolons are doubled when asked.
std::string record_text(const char* s, bool double_quotes, bool double_semicolons);

// Closes the file (flushing when asked) and frees the context; the close result.
int finish(OS_SAVE_CONTEXT* ctx, bool flush);
// Writes the family's last bytes, then closes flushing (the close result),
// or closes without flushing and answers 0 when they cannot be written.
int end_with(OS_SAVE_CONTEXT* ctx, const std::string& tail);
// Opens the context and file and writes the opening bytes head(ctx) gives;
// null, with the file closed unflushed, when they cannot be written.
template <class Head>
OS_SAVE_CONTEXT* begin_with(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, LONG rows, LONG columns,
                            DWORD flags, Head head) {
  OS_SAVE_CONTEXT* ctx = osSaveTextBegin(pool, sub, file, rows, columns, flags);
  if (ctx && !put(ctx, head(ctx))) {
    finish(ctx, false);
    return nullptr;
  }
  return ctx;
}

// The length of the character at s (2 for a lead byte followed by a byte).
inline size_t char_len(const char* s) {
  unsigned char c = static_cast<unsigned char>(*s);
  return ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && s[1] ? 2 : 1;
}

// The longest prefix of text[0, len) of at most max bytes that ends on a
// character boundary.
size_t cut(const char* text, size_t len, size_t max);

}  // namespace ossave

extern "C" {
OS_SAVE_CONTEXT* osSaveOpenContext(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, LONG rows, LONG columns,
                                   DWORD flags);
void osSaveFreeContext(OS_SAVE_CONTEXT* ctx);
DWORD osSaveClipAppend(OS_SAVE_CONTEXT* ctx, const void* bytes, DWORD count);
}

#endif
