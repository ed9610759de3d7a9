// rzModify: a text of commands run over a live control, the refresh that
// follows it, and the one syntax message (93) at the tokenizer's line and
// column that every failure gives.
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzmessage.h"
#include "core/api/rzparser.h"
#include "kvrzentries.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr uint16_t kSyntaxError = 93;

}  // namespace

extern "C" KVEXPORT char* KVAPI rzModify(HWND window, const char* text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !text) return nullptr;
  // UNFINISHED: a nested child switching to the child of its outer's
  // current row, and a crosstab's commands going to its definition
  // instance, wait for the nested context and the crosstab generator.
  in->state1 |= RZ_SF1_CHANGED;
  RZ_MODIFY_CONTEXT c{};
  c.pool = in->pool;
  c.target = c.caller = in;
  c.work = kvstg_new_pool(in->pool);
  if (!c.work) return nullptr;
  kvstg_set_pool_name(in->pool, c.work, "rzModify");
  if (!in->parse_context) rzInitParseContext(in);
  c.parse_context = in->parse_context;
  c.tokens = shtokenInit(in->pool, c.work, text);
  if (c.tokens) {
    if (rzModifyRun(&c) > 0)
      c.error = rzFormatMessage(c.caller->pool, c.caller->sub, kSyntaxError, shtokenLine(c.tokens),
                                shtokenColumn(c.tokens));
    shtokenEnd(c.tokens);
  }
  // UNFINISHED: the grid visibility check of a leading "visible" command and
  // the refresh of edit controls, aggregates, the label layout and the grid
  // column table wait for the object setters that ask for them.
  if (c.relayout) {
    rzLayout(in, 0);
    rzScrollBarsUpdate(in);
    rzVisibleRowsCompute(in);
    InvalidateRect(window, nullptr, TRUE);
  } else if (c.scroll_bars) {
    rzScrollBarsUpdate(in);
  }
  kvstg_free_pool(in->pool, c.work);
  // A preview whose pages shrank below the page shown goes back to the
  // first page.
  // UNFINISHED: a dynamic crosstab (bit 16 of the second flag word) is
  // left alone here too; it waits for the crosstab generator.
  if (!(in->state2 & RZ_SF2_NESTED) && (in->state1 & RZ_SF1_PRINT_PREVIEW) && in->preview_record > in->page_last) {
    in->preview_record = in->preview_sub_page = in->preview_sheet_base = 0;
    rzVisibleRowsCompute(in);
  }
  UpdateWindow(window);
  return c.error;
}
