// The rich-text control that builds a rich-text layout's document: a
// hidden window of the rich-text library's class, fed texts through the
// clipboard, and its document read back at the end.
#include <string.h>

#include "core/api/rzlibrary.h"
#include "kvrzrte.h"
#include "osfile.h"
#include "syntaxgen_local.h"

HWND rzSynRichTextOpen(RZ_SYNTAXGEN* ctx) {
  BYTE* record = static_cast<BYTE*>(kvstg_alc(ctx->pool, 142, ctx->subpool));
  if (!record) return nullptr;
  memset(record, 0, 142);
  const uint32_t one = 1;
  const uint16_t perInch = ctx->units == 2 ? 1000 : 2540;
  memcpy(record + 16, &one, 4);
  memcpy(record + 108, &perInch, 2);
  memcpy(record + 138, &one, 4);
  HWND window = CreateWindowExA(0, "KVRTC70", "", 0x80800000, 0, 0, 0, 0, nullptr, nullptr,
                                rzLibrary()->module, record);
  kvstg_fee(ctx->pool, record);
  return window;
}

void rzSynRichTextPaste(HWND window, const char* text) {
  if (!OpenClipboard(window)) return;
  EmptyClipboard();
  const size_t n = strlen(text) + 1;
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n)) {
    memcpy(GlobalLock(block), text, n);
    GlobalUnlock(block);
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  }
  CloseClipboard();
  SendMessageA(window, RZRTE_MSG_PASTE, 0, 0);
}

char* rzSynRichTextClose(RZ_SYNTAXGEN* ctx, HWND window) {
  const LRESULT length = SendMessageA(window, RZRTE_MSG_TEXT_LENGTH, 0, 0);
  char* text = nullptr;
  if (length > 0) {
    text = static_cast<char*>(kvstg_alc(ctx->pool, static_cast<DWORD>(length + 1), ctx->subpool));
    if (text) {
      memset(text, 0, static_cast<size_t>(length + 1));
      SendMessageA(window, RZRTE_MSG_GET_TEXT, 0, reinterpret_cast<LPARAM>(text));
      text[length] = 0;
    }
  }
  DestroyWindow(window);
  return text;
}

int rzSynRunRichTextLayout(RZ_SYNTAXGEN* ctx, int (*table)(RZ_SYNTAXGEN*), char* (*document)(RZ_SYNTAXGEN*),
                           void (*columns)(RZ_SYNTAXGEN*)) {
  if (!osLibraryExists(RZRTE_LIBRARY)) return 0;
  HMODULE library = LoadLibraryA(RZRTE_LIBRARY);
  if (!library) return 0;
  const int ok = table(ctx);
  if (ok) {
    if (char* text = document(ctx)) {
      rzSynAppend(ctx, "\r\ndetail(text=\"");
      rzSynAppendEscaped(ctx, text);
      rzSynAppend(ctx, "\" )");
      kvstg_fee(ctx->pool, text);
    }
    columns(ctx);
  }
  FreeLibrary(library);
  return ok;
}
