// The control as an HTML table: a title for the head and a table of the
// rows' display texts for the body; and the HTML save-as formats, the table
// alone or wrapped as a page.
#include <string.h>

#include "core/api/rztext.h"
#include "html/api/rzhtmltable.h"
#include "osfile.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsaveas.h"

namespace {

// A text of the pool that grows at its end.
struct Growing {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  char** text;
  uint32_t* length;
  uint32_t* capacity;

  bool append(const char* s, size_t n) {
    if (n > UINT32_MAX - 1 - *length) return false;
    const uint32_t needed = *length + static_cast<uint32_t>(n) + 1;
    if (!*text || needed > *capacity) {
      uint32_t grown = *capacity > 0 ? *capacity : 256;
      while (grown < needed) grown = grown > UINT32_MAX / 2 ? needed : grown * 2;
      char* more = static_cast<char*>(kvstg_realc(pool, *text, grown, sub));
      if (!more) return false;
      if (!*text) more[0] = 0;
      *text = more, *capacity = grown;
    }
    memcpy(*text + *length, s, n);
    *length += static_cast<uint32_t>(n);
    (*text)[*length] = 0;
    return true;
  }
  bool append(const char* s) { return append(s, strlen(s)); }
};

}  // namespace

extern "C" int32_t rzGenerateHTMLTable(RZ_INSTANCE* in, int32_t noInputFields, int32_t title, KVSTG_POOL* pool,
                                       KVSTG_SUBPOOL* sub, char** head, uint32_t* headLength,
                                       uint32_t* headCapacity, char** body, uint32_t* bodyLength,
                                       uint32_t* bodyCapacity) {
  // UNFINISHED: every instance is written as the plain data table. The
  // generators of the presentation styles (their layout, input-form fields,
  // style sheet and paging) wait for the HTML generation context and the
  // generator run; an instance without named objects, a graph, nested, OLE
  // or rich-text one keeps the plain table then.
  (void)noInputFields;
  if (!in || !in->row_store) return -1;
  Growing h{pool, sub, head, headLength, headCapacity}, b{pool, sub, body, bodyLength, bodyCapacity};
  const uint16_t before = in->output_flags;
  RZ_HTML_WRITER writer;
  rzHtmlWriterInit(&writer, 0, 0, 0);
  if (title || !(before & RZ_OUT_HTML)) {
    rzHtmlWriteRaw(&writer, "<title>");
    rzHtmlWriteEscaped(&writer, in->message_title ? in->message_title : "", 0);
    rzHtmlWriteRaw(&writer, "</title>\r\n");
  }
  RZ_HTML_BUFFER text{};
  rzHtmlCopyOut(&writer, &text);
  bool ok = !text.text || h.append(text.text, text.length);
  rzHtmlWriterDestroy(&writer);
  rzHtmlBufferFree(&text);
  in->output_flags |= RZ_OUT_HTML;
  // The plain writer's output is its page text, taken from it directly.
  rzHtmlWriterInit(&writer, 0, 0, 0);
  rzHtmlGridDataTable(&writer, in);
  ok = ok && writer.page.text && b.append(writer.page.text, writer.page.length);
  rzHtmlWriterDestroy(&writer);
  in->output_flags = before;
  return ok ? 0 : -1;
}

extern "C" int32_t rzSaveAsHtml(RZ_INSTANCE* in, const char* file, int32_t wrap) {
  char* head = nullptr;
  char* body = nullptr;
  uint32_t head_length = 0, head_capacity = 0, body_length = 0, body_capacity = 0;
  const int switches = wrap ? 0 : 1;
  int32_t result = -1;
  if (rzGenerateHTMLTable(in, switches, switches, in->pool, in->sub, &head, &head_length, &head_capacity, &body,
                          &body_length, &body_capacity) == 0 &&
      body) {
    OS_FILE out;
    if (osFileOpenNew(in->pool, in->sub, &out, file, 0)) {
      static const char kOpen[] = "<HTML>\n<BODY>\n", kClose[] = "\n</BODY>\n</HTML>\n";
      bool ok = !wrap || osFileWrite(&out, kOpen, sizeof kOpen - 1) == sizeof kOpen - 1;
      ok = ok && (!head || osFileWrite(&out, head, head_length) == head_length);
      ok = ok && osFileWrite(&out, body, body_length) == body_length;
      ok = ok && (!wrap || osFileWrite(&out, kClose, sizeof kClose - 1) == sizeof kClose - 1);
      // The waiting bytes are written at the close, which commits only a
      // whole file.
      if (osFileClose(&out, ok) && ok) result = in->row_store->primaryCount;
    }
  }
  kvstg_fee(in->pool, head);
  kvstg_fee(in->pool, body);
  return result;
}
