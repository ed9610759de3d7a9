// What the writer kinds share inside the module.
#ifndef RZ_HTML_WRITER_LOCAL_H
#define RZ_HTML_WRITER_LOCAL_H

#include <string.h>

#include "html/api/rzhtmlwriter.h"

// An append to a buffer, in place where the bytes fit (the tags' many short
// texts), else through the buffer's growth.
inline void rzHtmlPut(RZ_HTML_BUFFER* buffer, const char* bytes, size_t n) {
  if (buffer->text && buffer->capacity - buffer->length > n) {
    memcpy(buffer->text + buffer->length, bytes, n);
    buffer->length += static_cast<uint32_t>(n);
    buffer->text[buffer->length] = 0;
  } else if (n <= UINT32_MAX) {
    rzHtmlBufferAppend(buffer, bytes, static_cast<uint32_t>(n));
  }
}
inline void rzHtmlPutText(RZ_HTML_BUFFER* buffer, const char* text) {
  if (text) rzHtmlPut(buffer, text, strlen(text));
}

// The plain writer's operations, which the richer kinds start from.
extern const RZ_HTML_WRITER_OPS kRzHtmlPlainOps;

void rzHtmlPlainCopyOut(RZ_HTML_WRITER* writer, RZ_HTML_BUFFER* buffer);
void rzHtmlPlainDestroy(RZ_HTML_WRITER* writer);

// The style writer's operations and its start, which the layer writer
// builds on.
int rzHtmlStyleWriterStart(RZ_HTML_STYLE_WRITER* writer, RZ_INSTANCE* instance, const char* objectName,
                           int32_t msie, int32_t netscape, int32_t gridStyle, const RZ_HTML_WRITER_OPS* ops);
void rzHtmlStyleItemAttributes(RZ_HTML_WRITER* writer, RZ_HTML_ITEM* item, int flag);
void rzHtmlStyleCopyOut(RZ_HTML_WRITER* writer, RZ_HTML_BUFFER* buffer);
void rzHtmlStyleDestroy(RZ_HTML_WRITER* writer);

#endif
