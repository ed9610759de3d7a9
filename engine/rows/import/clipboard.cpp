// The clipboard as import source: its text is copied and read as text.
#include <cstring>

#include "import_local.h"
#include "windows.h"

extern "C" int32_t KVAPI rzImportClipBegin(RZ_IMPORT_CONTEXT* context) {
  if (!IsClipboardFormatAvailable(CF_TEXT)) return RZ_IMPORT_NO_ITEM;
  if (!OpenClipboard(context->window)) return RZ_IMPORT_NO_ITEM;
  char* copy = nullptr;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* text = static_cast<const char*>(GlobalLock(data))) {
      // The block's size bounds the text: a text without its terminator
      // is cut at the block's end.
      SIZE_T size = GlobalSize(data);
      size_t length = strnlen(text, size);
      copy = static_cast<char*>(kvstg_alc(context->pool, static_cast<DWORD>(length + 1), context->sub));
      if (copy) {
        memcpy(copy, text, length);
        copy[length] = 0;
      }
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (!copy) return RZ_IMPORT_NO_ITEM;
  context->source = copy;
  context->cursor = copy;
  return rzImportTextBegin(context);
}

extern "C" int32_t KVAPI rzImportClipEnd(RZ_IMPORT_CONTEXT* context) {
  int32_t answer = rzImportTextEnd(context);
  if (context->source) kvstg_fee(context->pool, context->source);
  context->source = nullptr;
  context->cursor = nullptr;
  return answer;
}
