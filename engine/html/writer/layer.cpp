// The layer writer: a style writer that also places every item, by absolute
// or relative position, in thousandths of an inch (or pixels). For its whole
// life the instance's resolutions are 1000, so that the engine's unit
// conversions give thousandths of an inch.
#include <stdio.h>
#include <string.h>

#include "core/api/rzunits.h"
#include "present/api/rzpaint.h"
#include "shgrwblk.h"
#include "writer_local.h"

namespace {

RZ_HTML_LAYER_WRITER* layer_of(RZ_HTML_WRITER* w) { return reinterpret_cast<RZ_HTML_LAYER_WRITER*>(w); }

int16_t* resolution(RZ_INSTANCE* in, int i) {
  int16_t* values[] = {&in->screen_dpi_x, &in->screen_dpi_y, &in->device_dpi_x, &in->device_dpi_y};
  return values[i];
}

void use_inch_metrics(RZ_HTML_WRITER* w) {
  RZ_HTML_LAYER_WRITER* l = layer_of(w);
  for (int i = 0; i < 4; ++i) {
    l->saved[i] = *resolution(l->style.instance, i);
    *resolution(l->style.instance, i) = 1000;
  }
}

void restore_metrics(RZ_HTML_WRITER* w) {
  RZ_HTML_LAYER_WRITER* l = layer_of(w);
  for (int i = 0; i < 4; ++i)
    if (l->saved[i] != -1) *resolution(l->style.instance, i) = l->saved[i];
}

void position_part(RZ_HTML_LAYER_WRITER* l, const RZ_HTML_ITEM* item, RZ_HTML_BUFFER* b) {
  const uint16_t units = l->style.instance->units;
  auto length = [&](const char* name, int32_t value) {
    if (value == -1) return;
    rzHtmlBufferAppendText(b, name);
    rzHtmlFormatLength(b, value, units);
  };
  if (!l->style.base.grid_style) {
    rzHtmlBufferAppendText(b, item->absolute ? "position:absolute" : "position:relative");
    length("; left:", item->left);
    length("; top:", item->top);
  }
  length("; width:", item->width);
  length("; height:", item->height);
}

void layer_item_attributes(RZ_HTML_WRITER* w, RZ_HTML_ITEM* item, int flag) {
  RZ_HTML_LAYER_WRITER* l = layer_of(w);
  rzHtmlStyleItemAttributes(w, item, flag);
  if (w->netscape) {
    char id[24];
    snprintf(id, sizeof id, "layer%lX", static_cast<unsigned long>(sh_get_next_sequence_number()));
    RZ_HTML_BUFFER* sheet = &l->style.style_sheet;
    rzHtmlBufferAppendText(sheet, "#");
    rzHtmlBufferAppendText(sheet, id);
    rzHtmlBufferAppendText(sheet, " {");
    position_part(l, item, sheet);
    rzHtmlBufferAppendText(sheet, "}\r\n");
    rzHtmlBufferAppendText(&w->page, " ID=");
    rzHtmlBufferAppendText(&w->page, id);
  } else {
    rzHtmlBufferAppendText(&w->page, " STYLE=\"");
    position_part(l, item, &w->page);
    rzHtmlBufferAppendText(&w->page, "\"");
  }
  if (flag && item->read_only) rzHtmlBufferAppendText(&w->page, " READONLY");
}

void layer_destroy(RZ_HTML_WRITER* w) {
  restore_metrics(w);
  rzBandsFreeGdi(layer_of(w)->style.instance);
  rzHtmlStyleDestroy(w);
}

const RZ_HTML_WRITER_OPS kLayerOps = {layer_destroy, use_inch_metrics, restore_metrics, rzHtmlStyleCopyOut,
                                      layer_item_attributes};

}  // namespace

extern "C" int rzHtmlLayerWriterInit(RZ_HTML_LAYER_WRITER* w, RZ_INSTANCE* instance, const char* object_name,
                                     int32_t msie, int32_t netscape, int32_t grid_style) {
  if (!rzHtmlStyleWriterStart(&w->style, instance, object_name, msie, netscape, grid_style, &kLayerOps)) return 0;
  for (int16_t& v : w->saved) v = -1;
  use_inch_metrics(&w->style.base);
  rzBandsFreeGdi(instance);
  return 1;
}

extern "C" void rzHtmlFormatLength(RZ_HTML_BUFFER* b, int32_t value, uint16_t units) {
  char text[24];
  if (units == RZ_UNITS_PIXELS) {
    snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    rzHtmlBufferAppendText(b, text);
    return;
  }
  long long thousandths = value;
  if (thousandths < 0) rzHtmlBufferAppendText(b, "-"), thousandths = -thousandths;
  const int n = snprintf(text, sizeof text, "%04lld", thousandths);
  rzHtmlBufferAppend(b, text, static_cast<uint32_t>(n - 3));
  rzHtmlBufferAppendText(b, ".");
  rzHtmlBufferAppend(b, text + n - 3, 3);
  rzHtmlBufferAppendText(b, "in");
}
