// The select road's layouts that are one object rather than one object per
// column: the graph, the OLE object, and the rich-text report whose
// document holds each column's label and input field.
#include <string.h>

#include <string>

#include "kvdbi.h"
#include "kvrzrte.h"
#include "syntaxgen_local.h"

int rzSynLayoutGraph(RZ_SYNTAXGEN* ctx) {
  if (!rzSynWriteTable(ctx)) return 0;
  rzSynWriteGraph(ctx);
  return 1;
}

int rzSynLayoutOle(RZ_SYNTAXGEN* ctx) {
  if (!rzSynWriteTable(ctx)) return 0;
  rzSynWriteOle(ctx);
  return 1;
}

namespace {

// The column's name as the rich-text layout gives it.
char* richName(RZ_SYNTAXGEN* ctx, const DBI_COLUMN* c, int16_t n) {
  return rzSynGenName(ctx, c, 0, 1, 1, static_cast<int16_t>(ctx->tableCount), 0, n);
}

}  // namespace

char* rzSynRichTextBody(RZ_SYNTAXGEN* ctx) {
  HWND window = rzSynRichTextOpen(ctx);
  if (!window) return nullptr;
  for (int i = 0; i < ctx->columnCount; ++i) {
    const DBI_COLUMN* c = ctx->described[i];
    const int16_t n = static_cast<int16_t>(i + 1);
    SendMessageA(window, RZRTE_MSG_SELECT, 0, n);
    char* name = richName(ctx, c, n);
    std::string label;
    if (c->label) {
      label = std::string(c->label) + " ";
    } else {
      char* copy = kvstg_strdup(ctx->pool, c->name ? c->name : "", ctx->subpool);
      if (copy) {
        label = std::string(kvstg_str_wordcap(copy)) + ": ";
        kvstg_fee(ctx->pool, copy);
      }
    }
    rzSynRichTextPaste(window, label.c_str());
    SendMessageA(window, RZRTE_MSG_SELECT, label.size(), n);
    if (name) {
      CharUpperA(name);
      SendMessageA(window, RZRTE_MSG_INSERT_FIELD, 0x20, reinterpret_cast<LPARAM>(name));
      kvstg_fee(ctx->pool, name);
    }
    rzSynRichTextPaste(window, "\r\n");
  }
  return rzSynRichTextClose(ctx, window);
}

namespace {

// The column entries of the rich-text report, one per described column.
void richTextColumns(RZ_SYNTAXGEN* ctx) {
  for (int i = 0; i < ctx->columnCount; ++i) {
    const DBI_COLUMN* c = ctx->described[i];
    const int16_t n = static_cast<int16_t>(i + 1);
    char* name = richName(ctx, c, n);
    // The format goes into the quotes escaped like every quoted text.
    const int tab = ctx->updatable && c->type != DBI_TYPE_TIMESTAMP ? 1 : 0;
    rzSynAppendf(ctx,
                 "\r\ncolumn(name=%s id=%d visible=\"%d\" lineremove=%s multiline=%s width.autosize=%s width=\"%d\" "
                 "alignment=\"%d\" tabsequence=%d format=\"",
                 name ? name : "", n, 1, "no", "no", "yes", 0, 0, tab);
    rzSynAppendEscaped(ctx, c->displayformat ? c->displayformat : "[general]");
    rzSynAppend(ctx, "\" )");
    if (name) kvstg_fee(ctx->pool, name);
  }
}

}  // namespace

int rzSynLayoutRichText(RZ_SYNTAXGEN* ctx) {
  return rzSynRunRichTextLayout(ctx, rzSynWriteTable, rzSynRichTextBody, richTextColumns);
}
