// The clipboard: the tab-separated text gathered in memory, placed on the
// clipboard as plain text at the end. An empty save leaves the clipboard
// empty; when no global block can be had, or the clipboard cannot be opened,
// the clipboard stays as it was and End answers 0.
#include <string.h>
#include <windows.h>

#include "savecommon.h"

using namespace ossave;

namespace {

// A movable, shareable global block holding the text and its NUL; null
// when there is no memory for it.
HGLOBAL global_copy(const OS_SAVE_MEMTEXT& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, text.length + 1);
  if (block) {
    memcpy(GlobalLock(block), text.text, text.length + 1);
    GlobalUnlock(block);
  }
  return block;
}

// Empties the clipboard and places the block (none: leaves it empty) as
// plain text; 0, with the block freed, when the clipboard would not take it.
int place(HGLOBAL block) {
  if (!OpenClipboard(GetActiveWindow())) {
    if (block) GlobalFree(block);
    return 0;
  }
  EmptyClipboard();
  bool taken = !block || SetClipboardData(CF_TEXT, block);
  if (!taken) GlobalFree(block);
  CloseClipboard();
  return taken ? 1 : 0;
}

}  // namespace

OS_SAVE_CONTEXT* KVAPI osSaveClipBegin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char*, LONG rows, LONG columns,
                                       DWORD flags) {
  return osSaveOpenContext(pool, sub, nullptr, rows, columns, flags);
}

int KVAPI osSaveClipColumn(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind) {
  return osSaveTextColumn(ctx, name, width, kind);
}

int KVAPI osSaveClipItem(OS_SAVE_CONTEXT* ctx, const void* value) { return osSaveTextItem(ctx, value); }

int KVAPI osSaveClipEnd(OS_SAVE_CONTEXT* ctx) {
  const OS_SAVE_MEMTEXT text = ctx->out.mem;
  int result = 0;
  if (text.length == 0) {
    result = place(nullptr);
  } else if (HGLOBAL block = global_copy(text)) {
    result = place(block);
  }
  if (text.text) kvstg_fee(ctx->pool, text.text);
  osSaveFreeContext(ctx);
  return result;
}
