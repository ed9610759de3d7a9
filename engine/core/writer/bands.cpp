// The band entries: header, summary, footer and detail, or in the
// rich-text presentation the texts of its detail, header and footer parts.
#include "core/api/rzwriter.h"

extern "C" {

void rzWriteBand(RZ_SYNTAX_WRITER* w, const char* name, const RZ_BAND* band) {
  if (band == nullptr) return;
  rzWriterAppend(w, name);
  rzWriterAppend(w, "(height=");
  rzWriterAppendNumber(w, band->height);
  rzWriterAppendChar(w, ' ');
  rzWriteAttr(w, (const RZ_STATEMENT*)band->color, "color");
  rzWriteAttr(w, (const RZ_STATEMENT*)band->pointer, "pointer");
  if (band->height_autosize) rzWriterAppend(w, " height.autosize=yes");
  rzWriterAppend(w, ")\r\n");
}

// One part of the rich-text presentation. The texts are those the settings
// keep: the engine has no rich-text control to ask.
static void writeRichTextPart(RZ_SYNTAX_WRITER* w, const char* opening, const char* text) {
  rzWriterAppend(w, opening);
  rzWriterAppendChar(w, '"');
  rzWriterAppendQuoted(w, text);
  rzWriterAppend(w, "\")\r\n");
}

void rzWriteBands(RZ_SYNTAX_WRITER* w) {
  const RZ_INSTANCE* in = w->instance;
  if (in->presentation_style == RZ_STYLE_RICHTEXT) {
    const RZ_RICHTEXT_SETTINGS* rt = in->richtext;
    writeRichTextPart(w, " detail(text=", rt ? rt->detail_text : nullptr);
    writeRichTextPart(w, " header(text=", rt ? rt->header_text : nullptr);
    writeRichTextPart(w, " footer(text=", rt ? rt->footer_text : nullptr);
    return;
  }
  const RZ_BAND* page = in->header_bands;
  if (page && page->next == nullptr) {
    rzWriteBand(w, "header", page);
  } else {
    // Several headers: each under its number, the page header as header[1].
    for (const RZ_BAND* b = page; b; b = b->next) {
      rzWriterAppend(w, "header[");
      rzWriterAppendNumber(w, b->header_index + 1);
      rzWriteBand(w, "]", b);  // the name's closing bracket, then the band
    }
  }
  rzWriteBand(w, "summary", in->summary_band);
  rzWriteBand(w, "footer", in->footer_band);
  rzWriteBand(w, "detail", in->detail_band);
}

}  // extern "C"
