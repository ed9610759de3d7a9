// An Excel 5 workbook: a compound file holding the stream "Book" with the
// workbook globals (window, five fonts, sixteen cell formats, one style, the
// sheet's entry) and one worksheet named after the file's stem.
#include <windows.h>

#include <objidl.h>

#include "ole/api/kvroimodule.h"
#include "savesheet.h"

using namespace ossave;

namespace {

// The sheet name is the stem, cut to the 31 bytes readers accept.
constexpr size_t kSheetName = 31;
// The storage and its stream are opened with the same mode. STGM_CREATE replaces a file that is
// already at the path.
constexpr DWORD kMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Opens both parts of the stream: 0x0005 for the workbook globals and 0x0010 for the worksheet.
std::string bof(uint32_t type) { return record(0x0809, Body().u16(0x0500).u16(type).u16(0x0C92).u16(0x07CA)); }

// The globals are built as one string, and Begin writes it first. out.size() is therefore also the
// position in the stream, on which the sheet offset below depends.
std::string globals(const char* stem) {
  std::string out = bof(0x0005);
  out += record(0x003D, Body().u16(0).u16(0x0069).u16(0x339F).u16(0x1B5D).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258));
  // The system font, ＭＳ ゴシック, in code page 932.
  static const char kFont[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
  for (int i = 0; i < 5; ++i)
    out += record(0x0031, Body().u16(0x00DC).u16(0).u16(0x7FFF).u16(0x0190).u16(0).u8(0).u8(3).u8(0x80).u8(0x8C).u8(13).text(kFont, 13));
  for (int i = 0; i < 16; ++i) {
    // Formats 1 and 2 use font 1, formats 3 and 4 use font 2 and the rest font 0. The position in
    // this loop is the index by which a cell record names its format.
    uint32_t font = (i == 1 || i == 2) ? 1 : (i == 3 || i == 4) ? 2 : 0;
    uint32_t type = i == 15 ? 0x0001 : 0xFFF5;
    uint32_t align = (i == 0 || i == 15) ? 0x0020 : 0xF420;
    out += record(0x00E0, Body().u16(font).u16(0).u16(type).u16(align).u32(0x20C0).u32(0));
  }
  out += record(0x0293, Body().u32(0));
  // cut keeps whole characters: a double-byte character that starts on the 31st byte is dropped,
  // leaving 30 bytes.
  size_t n = cut(stem, strlen(stem), kSheetName);
  // The sheet begins after this record and the closing one, so their sizes are added ahead: 4
  // header bytes, 7 fixed bytes (4 + 2 + 1), the name, then 4 for the empty record. For "orders"
  // that is 522 + 4 + 7 + 6 + 4 = 543. A record added to the globals after this line must be
  // counted here too.
  uint32_t sheet_at = static_cast<uint32_t>(out.size() + 4 + 7 + n + 4);
  out += record(0x0085, Body().u32(sheet_at).u16(0).u8(static_cast<uint32_t>(n)).text(stem, n));
  out += record(0x000A, Body());
  return out;
}

// Serves header names, cut at kHeaderRoom, and text cells, cut at 255 bytes.
std::string label(uint32_t row, uint32_t col, const char* s, size_t max) {
  size_t n = cut(s, strlen(s), max);
  return record(0x0204, Body().u16(row).u16(col).u16(0).u16(static_cast<uint32_t>(n)).text(s, n));
}

// Used when Begin fails. Null members are skipped, so it works whichever step failed, but it reads
// ctx and must run before the context is freed.
void release(OS_SAVE_CONTEXT* ctx) {
  if (ctx->stream) static_cast<IStream*>(ctx->stream)->lpVtbl->Release(static_cast<IStream*>(ctx->stream));
  if (ctx->storage) static_cast<IStorage*>(ctx->storage)->lpVtbl->Release(static_cast<IStorage*>(ctx->storage));
}

}  // namespace

OS_SAVE_CONTEXT* KVAPI osSaveExcel5Begin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, LONG rows,
                                         LONG columns, DWORD flags) {
  // Refused before a context or file exists, so there is nothing to undo. A null file cannot be
  // served, as the path is needed to create the storage.
  if (rows > 65535 || columns > 65535 || !file) return nullptr;
  // OS_SAVE_NO_FILE stops the common opening from creating the path itself, since StgCreateDocfile
  // does that below. The stem is still derived from the name.
  OS_SAVE_CONTEXT* ctx = osSaveOpenContext(pool, sub, file, rows, columns, flags | OS_SAVE_NO_FILE);
  if (!ctx) return nullptr;
  KVROI_Init();
  // Asked with no buffer, the call answers the length in wide characters with the terminator, or 0
  // on failure. In that case one character is still allocated and ok turns false.
  int chars = MultiByteToWideChar(CP_ACP, 0, file, -1, nullptr, 0);
  auto* wide = static_cast<WCHAR*>(kvstg_alc(pool, static_cast<DWORD>(chars > 0 ? chars : 1) * 2 + 2, sub));
  bool ok = wide && chars > 0;
  if (ok) {
    memset(wide, 0, static_cast<size_t>(chars) * 2 + 2);
    MultiByteToWideChar(CP_ACP, 0, file, -1, wide, chars);
    IStorage* stg = nullptr;
    IStream* stream = nullptr;
    ok = StgCreateDocfile(wide, kMode, 0, &stg) == S_OK;
    // Stored before the stream is tried, so that release finds the storage if CreateStream fails.
    ctx->storage = stg;
    ok = ok && stg->lpVtbl->CreateStream(stg, u"Book", kMode, 0, 0, &stream) == S_OK;
    ctx->stream = stream;
  }
  if (wide) kvstg_fee(pool, wide);
  ok = ok && put(ctx, globals(ctx->stem) + bof(0x0010) +
                          record(0x0200, Body().u16(0).u16(static_cast<uint32_t>(rows) + 1).u16(0)
                                             .u16(static_cast<uint32_t>(columns) + 1).u16(0)));
  if (!ok) {
    release(ctx);
    osSaveFreeContext(ctx);
    return nullptr;
  }
  return ctx;
}

// Header names go to row 0. Once the last column is done, rows_written becomes 1 and the first
// data row lands below them; without headers it stays 0. column_done runs in both cases because
// Item reads the column's kind from it.
int KVAPI osSaveExcel5Column(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind) {
  if ((ctx->flags & OS_SAVE_HEADERS) &&
      !put(ctx, label(0, static_cast<uint32_t>(ctx->current_column), name ? name : "", kHeaderRoom)))
    return 0;
  if (column_done(ctx, name, width, kind) && (ctx->flags & OS_SAVE_HEADERS)) ctx->rows_written = 1;
  return 1;
}

// A null value writes no record and leaves the cell empty, but item_done must still advance or
// later values would shift one column to the left. rows_written serves as the row index.
int KVAPI osSaveExcel5Item(OS_SAVE_CONTEXT* ctx, const void* value) {
  if (value) {
    Cell c = cell_of(ctx, current(ctx).kind, value);
    uint32_t row = static_cast<uint32_t>(ctx->rows_written), col = static_cast<uint32_t>(ctx->current_column);
    std::string rec = c.number ? record(0x0203, Body().u16(row).u16(col).u16(0).f64(c.value))
                               : label(row, col, c.text.c_str(), 255);
    if (!put(ctx, rec)) return 0;
  }
  item_done(ctx);
  return 1;
}

// Both pointers are copied out because osSaveFreeContext frees the block that holds them and does
// not release them. That cleanup runs on failure too, so ctx is gone after this call whatever it
// returns.
int KVAPI osSaveExcel5End(OS_SAVE_CONTEXT* ctx) {
  bool ok = put(ctx, record(0x023E, Body().u16(0x06B6).u16(0).u16(0).u32(0))) && put(ctx, record(0x000A, Body()));
  // The file is written whole here; a failure to write it fails the save.
  if (ok && ctx->storage)
    ok = static_cast<IStorage*>(ctx->storage)->lpVtbl->Commit(static_cast<IStorage*>(ctx->storage), STGC_DEFAULT) == S_OK;
  void* storage = ctx->storage;
  void* stream = ctx->stream;
  osSaveFreeContext(ctx);
  if (stream) static_cast<IStream*>(stream)->lpVtbl->Release(static_cast<IStream*>(stream));
  if (storage) static_cast<IStorage*>(storage)->lpVtbl->Release(static_cast<IStorage*>(storage));
  return ok ? 1 : 0;
}
