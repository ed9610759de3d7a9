// What the report graph's files share: the setup from the object's
// attributes and the feed from the rows.
#pragma once

#include "core/api/rzentries.h"
#include "graph/api/bgrreport.h"

struct BgrGraph;

// The graph type of a "graphtype" value: 1-14 are types 0-13, 15 and 16
// stay, 17 is the 3D pie, anything else the bar.
int32_t rz_graph_type_from_attr(int32_t value);
// Settings, axes, legend and text display attributes from the object's
// slots, at the instance's current row, for the device context.
void rz_graph_apply_settings(RZ_INSTANCE* in, RZ_GRAPH_OBJ* g, BgrGraph* graph, HDC dc);
// The nine text elements' font heights for the device context.
void rz_graph_apply_font_heights(RZ_INSTANCE* in, RZ_GRAPH_OBJ* g, BgrGraph* graph, HDC dc);
// One feed pass over the store's primary rows 0..count-1 (the range's copy).
void rz_graph_feed_series(RZ_INSTANCE* in, BgrGraph* graph, RZ_GRAPH_OBJ* g, int32_t count, int16_t pass);
// Entry min(pass, count - 1) of an expression list, null for none.
RZ_STATEMENT* rz_graph_list_entry(const RZ_STATEMENT* list, int32_t pass);
