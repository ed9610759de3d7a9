// The graph object: construction with the built-in defaults or from a graph
// control's definition record, copies, destruction of its parts, the type
// change with its family and defaults, and the text elements.
#include <string.h>

#include <initializer_list>

#include "bgrgraphtypes.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"
#include "graph/api/bgrtypes.h"

namespace {

// Element numbers 1 to 9 are added to kExpressionBase, giving 3501 to 3509; the pie legend's 3510
// lies just past them.
const UINT kNoneText = 1008, kGeneralFormat = 1006, kExpressionBase = 3500, kPieLegendExpression = 3510;

// The type of a graph under construction, before its first type change.
const uint32_t kNoType = 0xFFFFFFFFu;

// Kept per thread: a thread that has not remembered a graph gets null from BgrLastGraph.
thread_local BgrGraph* t_last;

// For values from 0 up, halves go up: 0.08 * 320 is 25.6 and gives 26.
int32_t round_half(double v) { return (int32_t)(v + 0.5); }

// A resource text cut on whole characters into buffer.
void load(UINT id, char* buffer, int size) {
  // Emptied first, so a text that cannot be loaded reads as "" and callers can test the first
  // character.
  buffer[0] = 0;
  LoadStringA(bgrModule(), id, buffer, size);
}

// The own copy must come first, as colouring a shared background would show in each element using
// it.
void make_private_transparent(BgrElement* e) {
  if (BgrStyle* own = e ? e->OwnStyle() : nullptr) own->background->SetColor(BGR_COLOR_TRANSPARENT);
}

}  // namespace

BgrGraph* BgrLastGraph() { return t_last; }
void BgrRememberGraph(BgrGraph* graph) { t_last = graph; }

// ---- BgrLegend

BgrLegend::BgrLegend(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrStyle* shared, BgrDisplayAttributes& text)
    : BgrElement(p, s, shared), legendPosition(4) {
  // The legend gets attributes and a style of its own, so later changes to its text do not reach
  // the graph's defaults.
  legendText = BgrNew<BgrDisplayAttributes>(*this, text, nullptr);
  if (legendText) legendText->OwnStyle();
}

BgrLegend::BgrLegend(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrLegend& source, BgrStyle* target)
    : BgrElement(p, s, source, target), legendPosition(source.legendPosition) {
  legendText = source.legendText ? BgrNew<BgrDisplayAttributes>(*this, *source.legendText, target) : nullptr;
}

// ---- construction

BgrGraph::BgrGraph(KVSTG_POOL* p, KVSTG_SUBPOOL* s, obThis* C, HWND owner, int32_t w, int32_t h)
    : BgrElement(p, s, nullptr) {
  window = owner;
  session = C;
  allowDataTypeChange = 1;
  // Has to run before CreateParts, which derives the title's height from the default font.
  BgrSetDefaultFontHeight(h);
  width = w;
  height = h;
  marginX = round_half(0.08 * w);
  marginY = round_half(0.08 * h);
  // The scene comes before the style, whose constructor takes it.
  BgrScene* made = BgrNew<BgrScene>(*this, this);
  scene = made;
  style = BgrNew<BgrStyle>(*this, made, 0u, 0xFFFFFFu, 0x7F7F7Fu, 0u);
  ownsStyle = style != nullptr;
  // No real type matches this value, so the first SetType cannot stop early with answer 1.
  type = kNoType;
  CreateParts();
  SetDefaults();
  anchorOwned = 1;
  dirty = 1;
}

BgrGraph::BgrGraph(KVSTG_POOL* p, KVSTG_SUBPOOL* s, obThis* C, const BgrGraphSettings& r)
    : BgrElement(p, s, nullptr) {
  window = r.window;
  session = C;
  allowDataTypeChange = 1;
  BgrSetDefaultFontHeight(r.height);
  width = r.width;
  height = r.height;
  marginX = round_half(0.08 * width);
  marginY = round_half(0.08 * height);
  BgrScene* made = BgrNew<BgrScene>(*this, this);
  scene = made;
  // Halves the three colour bytes and keeps the top one. The mask drops bits that slide into the
  // next byte: 0x00FF01 shifted is 0x007F80 and becomes 0x007F00.
  const uint32_t shadeWord =
      r.use_defaults ? (((r.back_colour >> 1) & 0x7F7F7Fu) | (r.back_colour & 0xFF000000u)) : r.shade_colour;
  style = BgrNew<BgrStyle>(*this, made, r.text_colour, r.back_colour, shadeWord, 0u);
  ownsStyle = style != nullptr;
  type = kNoType;
  CreateParts();
  if (r.use_defaults) {
    SetDefaults();
  } else {
    // The type has to be set before the record's fields: it writes its own elevation, rotation,
    // perspective, depth and legend position, which the lines below replace.
    SetType(r.graph_type, false);
    border = r.border;
    if (legend) legend->legendPosition = r.legend;
    // Percentages become factors, so 50 is stored as 0.5.
    overlap = (int16_t)r.overlap_percent * 0.01;
    gap = (int16_t)r.spacing * 0.01;
    elevation = (int16_t)r.elevation;
    rotation = (int16_t)r.rotation;
    perspective = (int16_t)r.perspective;
    depth = (int16_t)r.depth * 0.01;
    if (title) title->SetText(r.title ? r.title : "");
    if (textDefaults) textDefaults->SetExchange(&r.legend_dispattr, 1);
    if (legend && legend->legendText) legend->legendText->SetExchange(&r.legend_dispattr, 1);
    if (title && title->attributes) title->attributes->SetExchange(&r.title_dispattr, 1);
    const BgrAxisSettings* records[3] = {&r.series, &r.category, &r.values};
    for (int i = 0; i < 3; i++)
      if (axes[i]) axes[i]->SetExchange(records[i]);
    if (categories) categories->SetSortOrder(r.category_sort);
    seriesSort = r.series_sort;
    if (labelText) labelText->SetExchange(&r.pie_dispattr, 1);
  }
  // Fills in only the expressions that are still empty, so texts taken from the record survive.
  SetDefaultLabelExpressions();
  anchorWindow = nullptr;
  anchorOwned = 1;
  dirty = 1;
  dataMode = BGR_DATA_SUPPLIED;
}

BgrGraph::BgrGraph(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph& source, obThis* C) : BgrElement(p, s, nullptr) {
  window = source.window;
  session = C ? C : source.session;
  width = source.width;
  height = source.height;
  BgrScene* made = BgrNew<BgrScene>(*this, this);
  scene = made;
  BgrStyle* from = source.style;
  // The copy gets a style in its own scene first; the attributes and the legend below are then
  // built on that style, not on the source's.
  style = BgrCopyStyle(*this, from, made);
  ownsStyle = style != nullptr;
  if (source.textDefaults) textDefaults = BgrNew<BgrDisplayAttributes>(*this, *source.textDefaults, style);
  if (source.labelText) labelText = BgrNew<BgrDisplayAttributes>(*this, *source.labelText, style);
  for (BgrDisplayAttributes* a : {textDefaults, labelText}) (void)(a && a->OwnStyle());
  marginX = source.marginX;
  marginY = source.marginY;
  type = source.type;
  family = source.family;
  border = source.border;
  overlap = source.overlap;
  gap = source.gap;
  is3D = source.is3D;
  solid = source.solid;
  stacked = source.stacked;
  elevation = source.elevation;
  rotation = source.rotation;
  perspective = source.perspective;
  depth = source.depth;
  allowDataTypeChange = source.allowDataTypeChange;
  for (int i : {1, 2, 0})
    if (source.axes[i]) axes[i] = BgrNew<BgrAxis>(*this, this, *source.axes[i]);
  if (source.categories) categories = BgrNew<BgrCategoryList>(*this, this, *source.categories);
  seriesList = BgrNew<BgrPtrVector>(*this, 25);
  if (source.title) title = BgrNew<BgrTextValue>(*this, *source.title);
  // The title is copied without a target style, so it has to be moved into this graph's scene
  // separately.
  if (title) title->MoveToGraph(nullptr, nullptr, scene);
  layoutRects = BgrNew<BgrLayoutRects>(*this);
  if (source.legend) legend = BgrNew<BgrLegend>(*this, *source.legend, style);
  if (legend) BgrMoveToScene(legend->legendText, scene);
  seriesSort = source.seriesSort;
  // Series are numbered from 1 and stored under the source's number, so a gap in the source does
  // not shift those after it.
  for (int32_t i = 1; seriesList && i <= source.SeriesCount(); i++)
    if (BgrSeries* from_series = source.SeriesAt(i))
      seriesList->Set(i, BgrNew<BgrSeries>(*this, this, *from_series));
  dataMode = source.dataMode;
  // Neither the bitmap nor the layout rectangles come from the source, so the copy starts dirty.
  dirty = 1;
}

// The style must exist by now, since the parts borrow it. A part that cannot be made stays null,
// which is why later code tests each one.
void BgrGraph::CreateParts() {
  textDefaults = BgrNew<BgrDisplayAttributes>(*this, style);
  labelText = BgrNew<BgrDisplayAttributes>(*this, style);
  for (BgrDisplayAttributes* a : {textDefaults, labelText}) {
    if (!a) continue;
    a->horizontalAlignment = 0;
    a->verticalAlignment = 1;
    make_private_transparent(a);
  }
  // The legend copies textDefaults, so this follows the loop that sets up its alignment and
  // background.
  if (textDefaults) legend = BgrNew<BgrLegend>(*this, style, *textDefaults);
  for (int i : {1, 2, 0}) axes[i] = BgrNew<BgrAxis>(*this, this, (uint32_t)i, style, textDefaults);
  categories = BgrNew<BgrCategoryList>(*this, this);
  seriesList = BgrNew<BgrPtrVector>(*this, 25);
  BgrDisplayAttributes* own = BgrNew<BgrDisplayAttributes>(*this, style);
  title = BgrNew<BgrTextValue>(*this, own, "");
  // Only a title that was made takes ownership of own; otherwise own is deleted here, and the test
  // on title below keeps it from being used afterwards.
  if (title && own) title->ownsAttributes = 1;
  else BgrDelete(own);
  layoutRects = BgrNew<BgrLayoutRects>(*this);
  if (own && title) {
    // One and a half times the default height, cut toward zero: -17 gives -25.5 and is stored as
    // -25.
    own->fontRecord.lfHeight = (int16_t)(int32_t)(1.5 * BgrDefaultFont()->lfHeight);
    own->fontRecord.lfWeight = 700;
    own->horizontalAlignment = 1;
    own->verticalAlignment = 0;
    make_private_transparent(own);
  }
}

void BgrGraph::SetDefaults() {
  const uint32_t saved = laidOut;
  laidOut = 0;
  // If the graph already has type 6 this returns early without applying the type's settings; the
  // assignments below run either way.
  SetType(6, false);
  overlap = 0;
  gap = 1.0;
  border = 1;
  seriesSort = 1;
  if (categories) categories->sortOrder = 1;
  char none[20];
  load(kNoneText, none, sizeof none);
  if (title) title->SetText(none);
  for (BgrAxis* a : axes)
    if (a && a->title) a->title->SetText(none);
  laidOut = saved;
  ResetLabelExpressions();
  if (labelText) {
    make_private_transparent(labelText);
    labelText->verticalAlignment = 1;
    labelText->horizontalAlignment = 0;
  }
}

// Order matters: the series go before their list, and the scene goes last because the style and
// the parts were made with a pointer to it.
BgrGraph::~BgrGraph() {
  laidOut = 0;
  DropBitmap();
  DestroyOwnedAnchor();
  for (int32_t i = SeriesCount(); i >= 1; i--) BgrDelete(SeriesAt(i));
  BgrDelete(seriesList);
  BgrDelete(textDefaults);
  BgrDelete(labelText);
  for (int i : {1, 2, 0}) BgrDelete(axes[i]);
  BgrDelete(title);
  BgrDelete(categories);
  BgrDelete(layoutRects);
  BgrDelete(legend);
  Release();
  BgrDelete(scene);
  scene = nullptr;
}

// ---- what the projection reads

int32_t BgrGraph::ChartWidth() const {
  const RECT& r = layoutRects->rects[2];
  return r.right - r.left;
}

int32_t BgrGraph::ChartHeight() const {
  const RECT& r = layoutRects->rects[2];
  return r.bottom - r.top;
}

int32_t BgrGraph::DepthPixels() const {
  const RECT& r = layoutRects->rects[6];
  // depth is a factor of the rectangle's width: 100 pixels at 0.5 give 50.
  return round_half((r.right - r.left) * depth);
}

// ---- settings

bool BgrGraph::AllowsOverlays() const {
  return family != BGR_FAMILY_LINE && family != BGR_FAMILY_PIE && family != BGR_FAMILY_SCATTER;
}

// Elements 2 to 4 are the titles of axes 0 to 2, and 5 to 7 their labels. 0 and 8 are the same
// legend text, so a change through one shows in the other. Null is a normal answer for a missing
// part or an unknown number.
BgrDisplayAttributes* BgrGraph::TextAttributes(int32_t element) const {
  switch (element) {
    case 0: case 8: return legend ? legend->legendText : nullptr;
    case 1: return title ? title->attributes : nullptr;
    case 2: case 3: case 4: {
      const BgrAxis* a = axes[element - 2];
      return a && a->title ? a->title->attributes : nullptr;
    }
    case 5: case 6: case 7: return axes[element - 5] ? axes[element - 5]->labels : nullptr;
    case 9: return labelText;
    default: return nullptr;
  }
}

// Overwrites existing expressions, unlike SetDefaultLabelExpressions. Counting starts at 1 because
// element 0 is the legend text, reached again as 8.
void BgrGraph::ResetLabelExpressions() {
  char text[256];
  for (int32_t n = 1; n <= 9; n++) {
    BgrDisplayAttributes* a = TextAttributes(n);
    if (!a) continue;
    load(kExpressionBase + n, text, sizeof text);
    a->SetDisplayExpression(text);
  }
}

void BgrGraph::SetDefaultLabelExpressions() {
  char text[256];
  for (int32_t n = 1; n <= 9; n++) {
    BgrDisplayAttributes* a = TextAttributes(n);
    // An expression that is missing or empty counts as unset.
    if (!a || (a->displayExpression && a->displayExpression->text && *a->displayExpression->text)) continue;
    load(n == 8 && family == BGR_FAMILY_PIE ? kPieLegendExpression : kExpressionBase + n, text, sizeof text);
    a->SetDisplayExpression(text);
  }
}

// Reads family, so SetType must store it first. For a type without settings it answers -1 and
// changes nothing.
int32_t BgrGraph::ApplyTypeDefaults() {
  BgrGraphTypeInfo info;
  if (BgrGraphTypeSettings(type, &info) != 0) return -1;
  elevation = info.elevation;
  rotation = info.rotation;
  perspective = info.perspective;
  is3D = info.is3D;
  depth = info.depth;
  stacked = info.stacked;
  solid = info.solid;
  const bool pie = family == BGR_FAMILY_PIE;
  if (legend) {
    // Position 0 is kept through a type change; any other, even one chosen by the user, goes back
    // to 1 for pies and 4 for the rest.
    if (legend->legendPosition != 0) legend->legendPosition = pie ? 1 : 4;
    char text[64];
    load(pie ? kPieLegendExpression : kExpressionBase + 8, text, sizeof text);
    if (legend->legendText) legend->legendText->SetDisplayExpression(text);
  }
  for (BgrAxis* a : axes)
    if (a) a->ApplyOrientation();
  return 0;
}

// Answers 1 and does nothing when the type is the same; otherwise it stores type and family before
// applying the defaults that depend on them.
int32_t BgrGraph::SetType(uint32_t newType, bool withTestData) {
  if (newType == type) return 1;
  MarkDirty();
  DestroyOwnedAnchor();
  // True only when the change enters or leaves type 13: from 6 to 13 or back, but not from 6 to 7.
  // The category labels then return to the general format, unless that text is empty.
  if ((newType == 13) != (type == 13) && axes[1] && axes[1]->labels) {
    char* buffer = (char*)Allocate(4097);
    if (buffer) {
      load(kGeneralFormat, buffer, 4097);
      if (*buffer) axes[1]->labels->SetFormat(buffer, 0, true);
      Free(buffer);
    }
  }
  type = newType;
  const int32_t f = BgrGraphTypeFamily(newType);
  // An unknown type has a negative family and keeps the previous one.
  if (f >= 0) family = (uint32_t)f;
  ApplyTypeDefaults();
  // Each series takes its style anew from its number.
  for (int32_t i = 1; i <= SeriesCount(); i++) SeriesAt(i)->ResetStyle(i);
  if (withTestData) {
    BgrFillData(this, true, true);
    return 0;
  }
  RefreshSampleData();
  return 0;
}

// The same width answers 1 and keeps the bitmap; a new one discards it, as it was drawn for the
// old size.
int32_t BgrGraph::SetWidth(int32_t w) {
  if (w == width) return 1;
  width = w;
  DropBitmap();
  return 0;
}

int32_t BgrGraph::SetHeight(int32_t h) {
  if (h == height) return 1;
  height = h;
  DropBitmap();
  return 0;
}

// Can be called repeatedly, since the handle is cleared after deletion. The graph becomes dirty
// even when there was no bitmap.
void BgrGraph::DropBitmap() {
  if (bitmap) DeleteObject(bitmap);
  bitmap = nullptr;
  dirty = 1;
}
