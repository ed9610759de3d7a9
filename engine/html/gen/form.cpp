// The control as an HTML form with its client script: the page text and the
// style text handed to the caller in the control's pool.
#include <stdlib.h>

#include "core/api/rztext.h"
#include "html/api/rzhtmlgen.h"
#include "kvrzentries.h"
#include "kvstg.h"

namespace {

// The presentation whose instance is refused before anything else.
constexpr uint16_t kGraph = RZ_STYLE_GRAPH;

int32_t generate(RZ_INSTANCE* in, char** syntax, char** style, const char* action, int32_t startRow, int32_t endRow,
                 int16_t firstColumn, int16_t lastColumn) {
  auto* context = static_cast<RZ_HTML_CONTEXT*>(calloc(1, sizeof(RZ_HTML_CONTEXT)));
  if (!context || !rzHtmlContextInit(context, in)) {
    free(context);
    return -5;
  }
  context->input_form = 1;
  context->action = action;
  context->htmlrz = 0;
  context->start_row = startRow >= 1 ? startRow - 1 : -1;
  context->end_row = endRow >= 1 ? endRow : -1;
  if (!rzHtmlGeneratable(in, context)) {
    rzHtmlContextFree(context);
    free(context);
    return -5;
  }
  if (firstColumn < 1) firstColumn = 0;
  if (lastColumn < 1) lastColumn = 1000;
  RZ_HTML_GENERATOR* g = rzHtmlChooseGenerator(context, firstColumn, lastColumn);
  if (!g) {
    rzHtmlContextFree(context);
    free(context);
    return -5;
  }
  // The page is made in the control's pool and handed out as it is.
  RZ_HTML_BUFFER page{};
  page.pool = in->pool, page.sub = in->sub;
  rzHtmlRunGenerator(g, in, &page);
  delete g;
  *syntax = page.text ? page.text : kvstg_strdup(in->pool, "", in->sub);
  page.text = nullptr;
  *style = kvstg_strdup(in->pool, "  ", in->sub);
  if (*syntax && *style) return 0;
  kvstg_fee(in->pool, *syntax);
  kvstg_fee(in->pool, *style);
  *syntax = *style = nullptr;
  return -5;
}

}  // namespace

extern "C" int32_t KVAPI rzGenerateHTMLForm(HWND window, char** syntax, char** style, const char* action,
                                            int32_t startRow, int32_t endRow, int16_t firstColumn,
                                            int16_t lastColumn, int16_t) {
  if (syntax) *syntax = nullptr;
  if (style) *style = nullptr;
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !syntax || !style || in->presentation_style == kGraph) return -5;
  const uint16_t before = in->output_flags;
  in->output_flags |= RZ_OUT_HTML;
  const int32_t result = generate(in, syntax, style, action, startRow, endRow, firstColumn, lastColumn);
  in->output_flags = before;
  return result;
}
