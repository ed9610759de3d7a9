// The writer's framework: the order of the entries and the pieces every
// entry writer appends with.
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rzwriter.h"

#include "core/api/rzentries.h"
#include "core/api/rztext.h"
#include "shlist.h"

extern "C" {

void rzWriterAppend(RZ_SYNTAX_WRITER* w, const char* text) {
  rzTextAppend(w->out_pool, w->out_sub, &w->text, &w->capacity, &w->length, text);
}

void rzWriterAppendChar(RZ_SYNTAX_WRITER* w, char c) {
  rzTextAppendChar(w->out_pool, w->out_sub, &w->text, &w->capacity, &w->length, c);
}

void rzWriterAppendNumber(RZ_SYNTAX_WRITER* w, int32_t value) {
  char digits[12];
  char* p = digits + sizeof digits;
  *--p = '\0';
  // The magnitude as unsigned, so that the most negative value has one.
  uint32_t rest = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
  do {
    *--p = (char)('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) *--p = '-';
  rzWriterAppend(w, p);
}

void rzWriterAppendQuoted(RZ_SYNTAX_WRITER* w, const char* text) {
  char* quoted = rzSyntaxQuote(w->temp_pool, w->temp_sub, text);
  if (quoted == nullptr) return;
  rzWriterAppend(w, quoted);
  kvstg_fee(w->temp_pool, quoted);
}

void rzWriterAppendValue(RZ_SYNTAX_WRITER* w, const char* name, const char* text) {
  rzWriterAppend(w, name);
  rzWriterAppend(w, "=\"");
  rzWriterAppendQuoted(w, text);
  rzWriterAppendChar(w, '"');
}

void rzWriteAttr(RZ_SYNTAX_WRITER* w, const RZ_STATEMENT* slot, const char* name) {
  if (slot == nullptr) return;
  rzWriterAppendValue(w, name, slot->source);
  rzWriterAppendChar(w, ' ');
}

// The objects band by band: the background band, the header list, the
// summary, footer and detail bands, the foreground band, then each group's
// header and trailer bands.
static void writeAllObjects(RZ_SYNTAX_WRITER* w) {
  const RZ_INSTANCE* in = w->instance;
  if (in->background_band) rzWriteObjects(w, in->background_band->first_object);
  for (const RZ_BAND* b = in->header_bands; b; b = b->next) rzWriteObjects(w, b->first_object);
  const RZ_BAND* fixed[] = {in->summary_band, in->footer_band, in->detail_band, in->foreground_band};
  for (const RZ_BAND* b : fixed)
    if (b) rzWriteObjects(w, b->first_object);
  for (const RZ_GROUP* g = in->groups; g; g = g->next) {
    if (g->header) rzWriteObjects(w, g->header->first_object);
    if (g->trailer) rzWriteObjects(w, g->trailer->first_object);
  }
}

// The compute entries of the rich-text presentation in reading order: the
// reader puts each new compute at the front of the list, so the list is
// written from its end; written from the front, every write and compile
// would turn their order round.
static void writeRichTextComputes(RZ_SYNTAX_WRITER* w) {
  const RZ_RICHTEXT_SETTINGS* rt = w->instance->richtext;
  const RZ_OBJECT* last = rt ? static_cast<const RZ_OBJECT*>(rt->compute_list) : nullptr;
  while (last && last->next) last = last->next;
  for (const RZ_OBJECT* o = last; o; o = o->previous) rzWriteRichTextCompute(w, o);
}

void rzWriteSyntax(RZ_SYNTAX_WRITER* w) {
  if (w->text != nullptr) rzWriterAppendChar(w, '\n');
  // Whatever release the object was read with, it is written as it is now.
  rzWriterAppend(w, "release 7;\r\n");
  rzWriteHead(w);
  rzWriteBands(w);
  rzWriteTable(w);
  rzWriteGroups(w);
  // The rich-text presentation keeps its fields in the rich-text settings,
  // not as objects: its syntax ends with their short entries.
  if (w->instance->presentation_style == RZ_STYLE_RICHTEXT) {
    const RZ_RICHTEXT_SETTINGS* rt = w->instance->richtext;
    for (auto* c = rt ? static_cast<const RZ_OBJECT*>(rt->column_list) : nullptr; c; c = c->next)
      rzWriteRichTextColumn(w, c);
    writeRichTextComputes(w);
    return;
  }
  writeAllObjects(w);
  rzWriteSparse(w);
  rzWriteHtmlTable(w, static_cast<const RZ_HTMLTABLE*>(w->instance->html_table));
  rzWriteHtmlGen(w, static_cast<const RZ_HTMLGEN*>(w->instance->html_gen));
}

}  // extern "C"
