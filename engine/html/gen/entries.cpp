// The HTML table of a control (Describe of the data as HTML, the HTML
// save-as formats) and the generator the entry points choose: the preset
// grid for grid and crosstab presentations, the layer form when the page
// may use layers, else the table-cell generator over a column range.
#include <stdlib.h>
#include <string.h>

#include <new>

#include "core/api/rztext.h"
#include "html/api/rzhtmlgen.h"
#include "html/api/rzhtmltable.h"
#include "rows/api/rzsaveas.h"

namespace {

// The OLE presentation, which has no HTML form.
constexpr uint16_t kOlePresentation = 6;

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
};

}  // namespace

RZ_HTML_GENERATOR* rzHtmlChooseGenerator(RZ_HTML_CONTEXT* context, int32_t firstColumn, int32_t lastColumn) {
  if (context->grid_style) return new (std::nothrow) RZ_HTML_GRID_STYLE_GENERATOR(context);
  if (context->layers) return new (std::nothrow) RZ_HTML_LAYER_GENERATOR(context);
  return new (std::nothrow) RZ_HTML_GRID_GENERATOR(context, firstColumn, lastColumn, 8, 8, 1);
}

int rzHtmlGeneratable(const RZ_INSTANCE* in, const RZ_HTML_CONTEXT* context) {
  if (in->named_objects == 0) return 0;
  switch (in->presentation_style) {
    case RZ_STYLE_GRAPH: case RZ_STYLE_COMPOSITE: case kOlePresentation: case RZ_STYLE_RICHTEXT: return 0;
    default: break;
  }
  // The object name becomes script, class, form and function names.
  return rzHtmlIsIdentifier(context->object_name);
}

int rzHtmlRunGenerator(RZ_HTML_GENERATOR* generator, RZ_INSTANCE* in, RZ_HTML_BUFFER* out) {
  RZ_GEN_RUN run;
  rzGenRunnerInit(&run, generator, in);
  rzRunGenerator(&run, out);
  rzGenRunnerDone(&run);
  return out->text != nullptr;
}

extern "C" int32_t rzGenerateHTMLTable(RZ_INSTANCE* in, int32_t noInputForm, int32_t noHtmlrz, KVSTG_POOL* pool,
                                       KVSTG_SUBPOOL* sub, char** head, uint32_t* headLength,
                                       uint32_t* headCapacity, char** body, uint32_t* bodyLength,
                                       uint32_t* bodyCapacity) {
  if (!in) return -1;
  Growing h{pool, sub, head, headLength, headCapacity}, b{pool, sub, body, bodyLength, bodyCapacity};
  const uint16_t before = in->output_flags;
  in->output_flags |= RZ_OUT_HTML;
  auto* context = static_cast<RZ_HTML_CONTEXT*>(calloc(1, sizeof(RZ_HTML_CONTEXT)));
  bool ok = context && rzHtmlContextInit(context, in);
  if (!ok) {
    free(context);
    in->output_flags = before;
    return -1;
  }
  if (noInputForm) context->input_form = 0;
  if (noHtmlrz) context->htmlrz = 0;
  if (!context->htmlrz) {
    const char* title = in->message_title ? in->message_title : "";
    RZ_HTML_BUFFER text{};
    ok = rzHtmlBufferAppendText(&text, "<title>");
    rzHtmlTextEscapeTo(&text, title, 0);
    ok = ok && rzHtmlBufferAppendText(&text, "</title>\r\n") && h.append(text.text, text.length);
    rzHtmlBufferFree(&text);
  }
  // The page is made in the caller's pool, so that it can become the body
  // text as it is.
  RZ_HTML_BUFFER produced{};
  produced.pool = pool, produced.sub = sub;
  if (!rzHtmlGeneratable(in, context)) {
    // What no generator can write is the plain table of all rows and
    // columns, without a style sheet.
    context->generate_css = 0;
    RZ_HTML_GRID_GENERATOR* plain = new (std::nothrow) RZ_HTML_GRID_GENERATOR(context, -1, -1, 8, 8, 1);
    if (plain) {
      plain->Begin(in);
      plain->writeDataTable();
      rzHtmlCopyOut(plain->writer(), &produced);
      delete plain;
    } else {
      rzHtmlContextFree(context);
      free(context);
      ok = false;
    }
  } else if (RZ_HTML_GENERATOR* g = rzHtmlChooseGenerator(context, -1, -1)) {
    rzHtmlRunGenerator(g, in, &produced);
    delete g;
  } else {
    rzHtmlContextFree(context);
    free(context);
    ok = false;
  }
  if (ok && produced.text && (!*body || *bodyLength == 0)) {
    kvstg_fee(pool, *body);
    *body = produced.text, *bodyLength = produced.length, *bodyCapacity = produced.capacity;
    produced.text = nullptr;
  }
  ok = ok && (!produced.text || b.append(produced.text, produced.length));
  rzHtmlBufferFree(&produced);
  in->output_flags = before;
  return ok ? 0 : -1;
}
