// The growable text of the HTML generator and the required-section list.
#include <stdlib.h>
#include <string.h>

#include "html/api/rzexprscript.h"

// Keeps a growable text that stays null-terminated after each append, and frees the section list.
// Growing needs capacity to exceed length plus count, which leaves a byte for the terminator. A
// failed append returns 0 and leaves the old text intact. The bytes must not point into the buffer
// itself, because realloc may move it.
extern "C" int rzHtmlBufferAppend(RZ_HTMLBUF* buffer, const char* bytes, int32_t count) {
  if (count < 0) return 0;
  if (buffer->capacity - buffer->length <= count) {
    const int32_t grow = buffer->capacity * 25 / 100 > 512 ? buffer->capacity * 25 / 100 : 512;
    const int64_t wanted = int64_t(buffer->capacity) + count + grow;
    if (wanted > INT32_MAX) return 0;
    char* text = static_cast<char*>(realloc(buffer->text, size_t(wanted)));
    if (!text) return 0;
    buffer->text = text;
    buffer->capacity = int32_t(wanted);
  }
  memcpy(buffer->text + buffer->length, bytes, size_t(count));
  buffer->length += count;
  buffer->text[buffer->length] = 0;
  return 1;
}

extern "C" int rzHtmlBufferAppendChar(RZ_HTMLBUF* buffer, char c) {
  // Two bytes are needed, the character and the terminator.
  if (buffer->capacity - buffer->length < 2) {
    char* text = static_cast<char*>(realloc(buffer->text, size_t(buffer->capacity) + 501));
    if (!text) return 0;
    buffer->text = text;
    buffer->capacity += 501;
  }
  buffer->text[buffer->length++] = c;
  buffer->text[buffer->length] = 0;
  return 1;
}

// Resetting the fields lets the buffer be freed twice or filled again.
extern "C" void rzHtmlBufferFree(RZ_HTMLBUF* buffer) {
  free(buffer->text);
  buffer->text = nullptr;
  buffer->capacity = 0;
  buffer->length = 0;
}

extern "C" void rzScriptSectionsFree(RZ_SCRIPT_SECTION_LIST* list) {
  for (RZ_SCRIPT_SECTION* s = list->head; s;) {
    RZ_SCRIPT_SECTION* next = s->next;
    free(s);
    s = next;
  }
  list->head = list->tail = nullptr;
}
