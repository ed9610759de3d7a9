// The graph(...) entry written back: the common block, the graph's slots
// and display attributes, the series, category and values axes, the range.
#include <stdio.h>
#include <string.h>

#include "entries_local.h"
#include "fjstr.h"
#include "rzkeyword_tables.h"

namespace {

// The attribute name of an axis slot behind the axis prefix, lower-cased
// from the series axis's keyword ("SERIES.AUTOSCALE" gives "autoscale").
void axis_slot_name(int slot, char* out, size_t size) {
  out[0] = '\0';
  uint16_t id = static_cast<uint16_t>(RZ_KW_GRAPH_SERIES_AUTOSCALE + slot);
  for (uint32_t i = 0; i < rzGraphKeywordsCount; ++i)
    if (rzGraphKeywords[i].id == id) {
      snprintf(out, size, "%s", rzGraphKeywords[i].text + strlen("SERIES."));
      fjstrlwr(out);
      return;
    }
}

}  // namespace

extern "C" void rzWriteGraphAxis(RZ_SYNTAX_WRITER* w, const RZ_GRAPH_AXIS* axis, const char* prefix) {
  char name[96], slot_name[48];
  for (int i = 0; i < RZ_AXIS_SLOT_COUNT; ++i) {
    axis_slot_name(i, slot_name, sizeof slot_name);
    snprintf(name, sizeof name, "%s%s", prefix, slot_name);
    rzWriteAttr(w, axis->slots[i], name);
  }
  snprintf(name, sizeof name, "%sdispattr.", prefix);
  rzWriteDispattr(w, &axis->dispattr, name);
  snprintf(name, sizeof name, "%slabeldispattr.", prefix);
  rzWriteDispattr(w, &axis->label_dispattr, name);
}

extern "C" void rzWriteGraph(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) {
  const RZ_GRAPH_OBJ* g = reinterpret_cast<const RZ_GRAPH_OBJ*>(object);
  rzWriterAppend(w, "graph(");
  rzWriteCommon(w, object);
  rzEntryWriteAttrs(w, {{g->x, "x"}, {g->y, "y"}, {g->height, "height"}, {g->width, "width"}, {g->graph_type, "graphtype"},
                  {g->title, "title"}});
  rzWriteDispattr(w, &g->title_dispattr, "title.dispattr.");
  rzWriteDispattr(w, &g->pie_dispattr, "pie.dispattr.");
  rzEntryWriteAttrs(w, {{g->back_color, "backcolor"},
                        {g->border, "border"},
                  {g->color, "color"},
                  {g->depth, "depth"},
                  {g->elevation, "elevation"},
                  {g->legend, "legend"}});
  rzWriteDispattr(w, &g->legend_dispattr, "legend.dispattr.");
  rzEntryWriteAttrs(w, {{g->overlap_percent, "overlappercent"},
                  {g->perspective, "perspective"},
                  {g->rotation, "rotation"},
                  {g->shade_color, "shadecolor"},
                  {g->spacing, "spacing"},
                  {g->series, "series"},
                  {g->series_sort, "series.sort"},
                  {g->category, "category"},
                  {g->category_sort, "category.sort"},
                  {g->values, "values"}});
  // The record holds the category axis first; the syntax starts with the
  // series axis.
  rzWriteGraphAxis(w, &g->series_axis, "series.");
  rzWriteGraphAxis(w, &g->category_axis, "category.");
  rzWriteGraphAxis(w, &g->values_axis, "values.");
  rzWriterAppend(w, " range=");
  rzWriterAppendNumber(w, g->range);
  rzWriteEntryEnd(w);
}
