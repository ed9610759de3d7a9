// The clipboard: the tab-separated text gathered in memory, placed on the
// clipboard as plain text at the end. An empty save leaves the clipboard
// empty; when no global block can be had the clipboard stays as it was.
#include <string.h>
#include <windows.h>

#include "savecommon.h"

// UNFINISHED: the family is built once the platform's window layer declares
// the clipboard (CF_TEXT, OpenClipboard, EmptyClipboard, SetClipboardData,
// CloseClipboard, GetActiveWindow); then its four names go into
// kvvm70j.exports, format 11 into the family table, and its tests are added.
#ifdef CF_TEXT

using namespace ossave;

OS_SAVE_CONTEXT* KVAPI osSaveClipBegin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char*, LONG rows, LONG columns,
                                       DWORD flags) {
  return osSaveOpenContext(pool, sub, nullptr, rows, columns, flags);
}

int KVAPI osSaveClipColumn(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind) {
  return osSaveTextColumn(ctx, name, width, kind);
}

int KVAPI osSaveClipItem(OS_SAVE_CONTEXT* ctx, const void* value) { return osSaveTextItem(ctx, value); }

int KVAPI osSaveClipEnd(OS_SAVE_CONTEXT* ctx) {
  OS_SAVE_MEMTEXT text = ctx->out.mem;
  int result = 1;
  HGLOBAL block = nullptr;
  if (text.length > 0) {
    block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, text.length + 1);
    if (block) {
      memcpy(GlobalLock(block), text.text, text.length + 1);
      GlobalUnlock(block);
    } else {
      result = 0;
    }
  }
  if (result) {
    OpenClipboard(GetActiveWindow());
    EmptyClipboard();
    if (block) SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  }
  if (text.text) kvstg_fee(ctx->pool, text.text);
  osSaveFreeContext(ctx);
  return result;
}

#endif
