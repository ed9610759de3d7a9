// The positioned-layer form generator: every band a positioned SPAN below
// the one before, every object of the band a positioned element inside it;
// old Netscape layer browsers get an ILAYER instead of the form.
#include <stdio.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "core/api/rzunits.h"
#include "html/api/rzhtmlgen.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr uint32_t kTransparent = 0x20000000u;
// A mask of two bits, 0x40000000 and the 0x20000000 of kTransparent; a colour with either one set
// counts as no colour.
constexpr uint32_t kNoColor = 0x60000000u;

// The CSS names of the system colours; any other gives "transparent".
struct SystemColor {
  uint32_t value;
  const char* name;
};
const SystemColor kSystemColors[] = {
    {0x10000000u, "appworkspace"}, {0x08000000u, "scrollbar"},      {0x08000004u, "menu"},
    {0x08000006u, "windowframe"},  {0x08000007u, "menutext"},       {0x0800000Au, "activeborder"},
    {0x0800000Bu, "inactiveborder"}, {0x0800000Du, "highlight"},    {0x0800000Eu, "highlighttext"},
    {0x08000010u, "buttonshadow"}, {0x08000012u, "buttontext"},     {0x08000014u, "buttonhighlight"},
    {0x04000000u, "buttonface"},   {0x02000000u, "windowtext"},
};

const char* system_color_name(uint32_t color) {
  for (const SystemColor& c : kSystemColors)
    if (c.value == color) return c.name;
  return "transparent";
}

// The lowest byte is red and the third is blue, so 0x00FF8000 becomes "#0080ff". The result takes
// 8 bytes with its terminator.
void rgb(char* out, size_t size, uint32_t color) {
  snprintf(out, size, "#%02lx%02lx%02lx", static_cast<unsigned long>(color & 0xFF),
           static_cast<unsigned long>((color >> 8) & 0xFF), static_cast<unsigned long>((color >> 16) & 0xFF));
}

// A band without a colour expression gives 0, which has no transparent bit set.
uint32_t band_color(RZ_INSTANCE* in, RZ_BAND* band) {
  return band->color ? static_cast<uint32_t>(rzEvalAttrLong(in, static_cast<RZ_STATEMENT*>(band->color))) : 0;
}

// An item still at the -1 defaults of fill gives -2, which cannot widen a band because max_width
// starts at 0.
int32_t right_edge(const RZ_HTML_ITEM& item) { return item.left + item.width; }

// One band for one row: the band's SPAN with its objects.
struct LayerBandRenderer : RZ_BAND_RENDERER {
  RZ_HTML_LAYER_GENERATOR* generator;
  RZ_INSTANCE* instance;
  RZ_BAND* band;
  // Scratch for one object's text, overwritten by each fill, so an object must be rendered before
  // the next one is filled.
  std::vector<char> text;

  LayerBandRenderer(RZ_HTML_LAYER_GENERATOR* g, RZ_BAND* b) : generator(g), instance(g->instance), band(b) {
    text.resize(static_cast<size_t>(rzTextScratchSize(instance)) + 1);
  }

  void fill(RZ_OBJECT* object, RZ_HTML_ITEM* item, int32_t row, uint32_t color) {
    memset(item, 0, sizeof *item);
    item->left = item->top = item->width = item->height = -1;
    item->tab_index = RZ_HTML_NO_TAB;
    text[0] = 0;
    rzHtmlFillItem(generator, object, item, text.data(), row, color);
  }

  void Generate(int32_t row, int32_t flag, int32_t limit) override {
    RZ_HTML_GENERATOR* g = generator;
    RZ_HTML_WRITER* w = g->writer();
    const uint32_t color = band_color(instance, band);
    RZ_HTML_ITEM band_item{};
    band_item.left = 0;
    // The band starts where the earlier ones ended: with bands 24 pixels high and no extra height,
    // the tops are 0, 24 and 48.
    band_item.top = generator->running_height;
    band_item.width = -1;
    band_item.height = rzUnitsToPixelsY(instance, band->height);
    band_item.back_color = color;
    band_item.tab_index = RZ_HTML_NO_TAB;
    band_item.transparent = band->height == 0 || (color & kTransparent);
    generator->running_height += band_item.height;
    RZ_HTML_BUFFER events{};
    g->regionEvents(&events, band);
    // The band is as wide as its widest object, and no narrower than the
    // bands before it.
    int32_t width = generator->max_width;
    RZ_HTML_ITEM item;
    // This pass only measures. The SPAN tag carries the width and is written ahead of the objects,
    // so the second pass has to fill each item again to render it.
    for (RZ_OBJECT* o = band->first_object; o; o = o->next) {
      fill(o, &item, row, color);
      if (right_edge(item) > width) width = right_edge(item);
    }
    band_item.width = width;
    rzHtmlTagSPAN(w, events.text, &band_item, nullptr);
    rzHtmlBufferFree(&events);
    // Zeroed before the objects are written and read after them, so the sum below takes in only
    // what arises during this band.
    generator->band_extra_height = 0;
    int32_t offset = -1;
    for (RZ_OBJECT* o = band->first_object; o; o = o->next) {
      if (o->kind == RZ_OBJ_COLUMN) {
        // Rows across: a column further right in the band shows a later row.
        const int32_t at = reinterpret_cast<RZ_COLUMN_OBJ*>(o)->row_in_detail;
        // With row 5, limit 7 and columns at 0, 1 and 2, the first starts no row, the second
        // begins row 6, and the third begins row 7 but is skipped because 7 reaches the limit.
        // Objects that are not columns bypass this test.
        if (offset >= 0 && at > offset) g->BeginRow(row + at, 0);
        offset = at;
        if (row + at >= limit) continue;
      }
      fill(o, &item, row, color);
      // Kept for the bands that follow and for the outer element in Finish. A column skipped by
      // the limit widens its own band's SPAN above but not this maximum.
      if (right_edge(item) > generator->max_width) generator->max_width = right_edge(item);
      rzHtmlWriteEscaped(w, "     ", 0);
      g->renderObject(o, &item, text.data());
      rzHtmlNewLine(w);
    }
    // Only a flag of 0 lets the extra height push the following bands down.
    if (flag == 0) generator->running_height += generator->band_extra_height;
    rzHtmlTagSPANEnd(w);
  }
};

bool old_netscape(const RZ_HTML_CONTEXT* c) { return c->netscape && c->browser_version < 6; }

// The background of the page's outer element; MSIE knows the system
// colours' names.
void background_part(std::string& out, const RZ_HTML_CONTEXT* c, uint32_t color, bool span) {
  char text[16];
  // No colour adds nothing to the style, except that the MSIE SPAN states transparency outright.
  if (color & kNoColor) {
    if (span && c->msie) out += ";background-color:transparent";
    return;
  }
  out += ";background-color:";
  // A set high byte marks a system colour: 0x0800000D becomes "highlight" in the MSIE SPAN and
  // "silver" elsewhere.
  if (color & 0xFF000000u)
    out += span && c->msie ? system_color_name(color) : "silver";
  else
    rgb(text, sizeof text, color), out += text;
}

void append_length(std::string& out, int32_t value, uint16_t units) {
  RZ_HTML_BUFFER b{};
  rzHtmlFormatLength(&b, value, units);
  if (b.text) out += b.text;
  rzHtmlBufferFree(&b);
}

}  // namespace

RZ_HTML_LAYER_GENERATOR::RZ_HTML_LAYER_GENERATOR(RZ_HTML_CONTEXT* context) : RZ_HTML_GENERATOR(context) {}

RZ_HTML_LAYER_GENERATOR::~RZ_HTML_LAYER_GENERATOR() = default;

void RZ_HTML_LAYER_GENERATOR::Prepare() {
  if (old_netscape(context)) {
    // The base Prepare is not called on this path, so the run marks and the control script are
    // handled here.
    clearRunMarks();
    const uint32_t color = static_cast<uint32_t>(instance->background_color);
    char text[16] = "";
    if (!(color & kNoColor)) {
      if (color & 0xFF000000u)
        strcpy(text, "silver");
      else
        rgb(text, sizeof text, color);
    }
    rzHtmlTagILAYER(writer(), text[0] ? text : nullptr);
    if (context->htmlrz) {
      current_row = -1;
      if (context->generate_script) writeControlScript();
    }
  } else {
    RZ_HTML_GENERATOR::Prepare();
  }
  // Both paths start again at the top with no width; the band renderers add to these values and
  // Finish reads them.
  running_height = 0;
  max_width = 0;
}

RZ_BAND_RENDERER* RZ_HTML_LAYER_GENERATOR::CreateBandGenerator(RZ_BAND* band) {
  return band ? new (std::nothrow) LayerBandRenderer(this, band) : nullptr;
}

// The outer SPAN or DIV is composed only now, because its height and width are known once all
// bands have been written. It goes into the buffer first and the base Finish follows it. The
// ILAYER needs no size, so Prepare could already open it in the writer.
void RZ_HTML_LAYER_GENERATOR::Finish(void* out) {
  auto* buffer = static_cast<RZ_HTML_BUFFER*>(out);
  RZ_HTML_BUFFER local{};
  // With no output buffer given, the same steps run on a local one that is freed at the end; a
  // caller's buffer is left for the caller to free.
  if (!buffer) buffer = &local;
  rzHtmlBufferAppendText(buffer, "\r\n");
  const uint32_t color = static_cast<uint32_t>(instance->background_color);
  std::string head;
  // True for everything but Netscape below version 6: Netscape 6 gets a DIV, and browsers not
  // marked as Netscape get a SPAN.
  if (!context->netscape || !old_netscape(context)) {
    const bool span = !context->netscape;
    head = span ? "<SPAN STYLE=\"position:relative; height:" : "<DIV STYLE=\"position:relative; height:";
    append_length(head, running_height, instance->units);
    head += "; width:";
    // A width of 0 means no written object reached past the left edge, so the element takes the
    // full width instead.
    if (max_width)
      append_length(head, max_width, instance->units);
    else
      head += "100%";
    background_part(head, context, color, span);
    head += "\" >\r\n";
    rzHtmlBufferAppendText(buffer, head.c_str());
    RZ_HTML_GENERATOR::Finish(buffer);
    rzHtmlBufferAppendText(buffer, span ? "</SPAN>" : "</DIV>");
  } else {
    // Runs under the same two conditions as the script in Prepare, and must reach the writer
    // before its content is copied out.
    if (context->htmlrz && context->generate_script) writeControlCompletion();
    rzHtmlCopyOut(writer(), buffer);
    rzHtmlBufferAppendText(buffer, "</ILAYER>");
  }
  rzHtmlBufferAppendText(buffer, "\r\n");
  rzHtmlBufferFree(&local);
}
