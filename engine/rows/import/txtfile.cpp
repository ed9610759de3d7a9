// The "txt" readers: the whole file read into memory and read as
// tab-separated text by the import's own text readers.
#include <cstring>

#include "import_local.h"
#include "osfile.h"

extern "C" int32_t KVAPI txt_import_begin(RZ_IMPORT_CONTEXT* context) {
  OS_FILE file;
  if (!context->source || !osFileOpenRead(context->pool, context->sub, &file, context->source, 0))
    return RZ_IMPORT_NOT_OPENED;
  DWORD size = osFileSize(&file);
  if (size == 0) {
    osFileClose(&file, 0);
    return RZ_IMPORT_NO_ITEM;
  }
  char* buffer = size < 0xFFFFFFFFu ? static_cast<char*>(kvstg_alc(context->pool, size + 1, context->sub)) : nullptr;
  DWORD read = buffer ? osFileRead(&file, buffer, size) : 0;
  osFileClose(&file, 0);
  if (read != size) {
    if (buffer) kvstg_fee(context->pool, buffer);
    return RZ_IMPORT_READ_ERROR;
  }
  buffer[size] = 0;
  context->buffer = buffer;
  context->cursor = buffer;
  // A UTF-16 file (its byte-order mark first) is not text of the system's
  // code page.
  if (size >= 2 && static_cast<unsigned char>(buffer[0]) == 0xFF && static_cast<unsigned char>(buffer[1]) == 0xFE)
    return RZ_IMPORT_READ_ERROR;
  context->nextRow = context->textNextRow;
  context->getItem = context->textGetItem;
  return context->textBegin(context);
}

extern "C" int32_t KVAPI txt_import_get_item(RZ_IMPORT_CONTEXT* context) { return context->textGetItem(context); }

extern "C" int32_t KVAPI txt_import_next_row(RZ_IMPORT_CONTEXT* context) { return context->textNextRow(context); }

extern "C" int32_t KVAPI txt_import_end(RZ_IMPORT_CONTEXT* context) {
  int32_t answer = context->textEnd(context);
  if (context->buffer) kvstg_fee(context->pool, context->buffer);
  context->buffer = nullptr;
  context->cursor = nullptr;
  return answer;
}
