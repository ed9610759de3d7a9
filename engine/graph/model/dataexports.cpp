// The exports of a graph's text element fonts, categories, series and
// data points: thin, argument-checking fronts over the text attributes, the
// category list and the series.
#include "graph/api/bgrdataexports.h"
#include "graph/api/bgrgraph.h"
#include "kvstg.h"

namespace {

// The label of a category that is no text, until the next call.
thread_local char t_label[128];

BgrCategoryList* categories_of(BgrGraph* g) { return g ? g->categories : nullptr; }
BgrSeries* series_of(BgrGraph* g, int32_t n) { return g ? g->SeriesAt(n) : nullptr; }

// A text category answers with the pointer its value hands out; another kind is formatted into the
// thread's buffer, which the next formatted label overwrites.
const char* category_label(BgrGraph* g, int32_t n) {
  BgrCategoryList* list = categories_of(g);
  BgrValue* value = list ? list->At(n) : nullptr;
  if (!value) return nullptr;
  const char* text = nullptr;
  if (value->GetText(&text) == 0 && text) return text;
  t_label[0] = 0;
  uint32_t colour = 0;
  return value->Format(t_label, sizeof t_label, &colour);
}

// The number form of a point's value: the value's number, its position
// when it has none, 0.0 for no value.
double number_of(BgrValue* value, int32_t item) {
  if (!value) return 0.0;
  double d = 0.0;
  // A text at position 4 therefore reads as 4.0.
  return value->GetDouble(&d) == 0 ? d : (double)item;
}

// A category value from a script item on the category axis' text
// attributes, or null.
BgrValue* category_value(BgrCategoryList* list, const OT_DATA_NODE* item) {
  BgrAxis* axis = list->graph ? list->graph->Axis(1) : nullptr;
  BgrValue* value = nullptr;
  // A null axis passes null attributes on, and a failed conversion becomes null for the caller to
  // test.
  return BgrValueFromScript(list, axis ? axis->labels : nullptr, item, &value) == 0 ? value : nullptr;
}

// use(list, value) with a category value made from the item for the call:
// its answer; -1 without a category list, -2 when no value can be made.
template <class Use>
int32_t with_probe(BgrGraph* g, const OT_DATA_NODE* item, Use use) {
  BgrCategoryList* list = categories_of(g);
  if (!list) return -1;
  BgrValue* value = category_value(list, item);
  if (!value) return -2;
  const int32_t answer = use(list, *value);
  // The value lives only for the call, so the callback may compare with it but must not let the
  // list keep it. That is why inserting does not go through here.
  BgrDelete(value);
  return answer;
}

// The x (or category) and y values of a point from one or two script items
// on the series' value attributes, each kind one its axis takes: 0; -2 a
// count other than 1 or 2, 1 a null value (the point is to be emptied), -3
// or -4 no value of the first or second item, -5 a kind refused.
int32_t point_values(BgrSeries* s, const OT_DATA_NODE* items, int32_t count, BgrValue** x, BgrValue** y) {
  *x = *y = nullptr;
  if ((count != 1 && count != 2) || !items) return -2;
  // Only the last item, the y value, is tested for null. Both outputs are still null at this
  // point, so the caller has nothing to free.
  if (items[count - 1].flags & OT_FLAG_NULL) return 1;
  if (count == 2 && BgrValueFromScript(s, s->valueAttributes, &items[0], x) != 0) return -3;
  // The last item is y for either count: with one item x stays null, with two the first item is x.
  if (BgrValueFromScript(s, s->valueAttributes, &items[count - 1], y) != 0) {
    BgrDelete(*x);
    return count == 2 ? -4 : -3;
  }
  BgrGraph* g = s->graph;
  // Axis 2 judges y and axis 1 judges x, and a missing x is not judged.
  const bool taken = g->axes[2]->Accepts((*y)->Kind()) && (!*x || g->axes[1]->Accepts((*x)->Kind()));
  if (taken) return 0;
  BgrDelete(*x);
  BgrDelete(*y);
  *x = *y = nullptr;
  return -5;
}

// The point copies its values; the category list keeps a category value
// it took in at the point's position. What is left is destroyed.
int32_t release_point_values(BgrSeries* s, int32_t at, BgrValue* x, BgrValue* y) {
  BgrGraph* g = s->graph;
  // The list owns x only if this very object sits at the point's position. If a point goes in at 3
  // and the list took x as its third category, x is kept; if an equal category was already there,
  // the pointers differ and x is deleted. A failed call, with a position below 1, and a scatter
  // graph leave x to be deleted here.
  if (x && (at < 1 || g->family == BGR_FAMILY_SCATTER || g->categories->At(at) != x)) BgrDelete(x);
  BgrDelete(y);
  return at;
}

}  // namespace

extern "C" {

int32_t KVAPI BGR_ForceNoCoprocessor(int32_t) { return 0; }

int16_t KVAPI BGR_DumpStorage(BgrGraph* g, uint32_t value) {
  if (!g) return -1;
  return (int16_t)kvstg_write_debug((DWORD)(uintptr_t)g->pool, (DWORD)(uintptr_t)g->subPool, value);
}

// ---- text elements

int16_t KVAPI BGR_GetFontHeight(BgrGraph* g, int32_t element) {
  BgrDisplayAttributes* text = g ? g->TextAttributes(element) : nullptr;
  // The stored lfHeight is passed on with its sign: in GDI a negative height measures the
  // characters, a positive one the whole cell.
  return text ? (int16_t)text->font->lfHeight : (int16_t)-1;
}

int32_t KVAPI BGR_SetFontHeight(BgrGraph* g, int32_t element, int16_t height) {
  BgrDisplayAttributes* text = g ? g->TextAttributes(element) : nullptr;
  if (!text) return -1;
  text->font->lfHeight = height;
  // The height is written straight into the font record, so the graph has to be told of the change
  // here.
  g->MarkDirty();
  return 0;
}

// ---- categories

int32_t KVAPI BGR_GetCategoryCount(BgrGraph* g) {
  BgrCategoryList* list = categories_of(g);
  return list ? list->Count() : -1;
}

const char* KVAPI BGR_GetCategoryLabel(BgrGraph* g, int32_t n) { return category_label(g, n); }

int32_t KVAPI BGR_InsertCategory(BgrGraph* g, int32_t position, const char* text) {
  BgrCategoryList* list = categories_of(g);
  if (!list || position < 0) return -1;
  // Inserted as unique: a text already present answers with its existing position. In a list with
  // sort order 1 or 2 the position is ignored and the text goes to its sorted place; otherwise
  // position 0 appends.
  return list->InsertText(text, position, true);
}

int32_t KVAPI BGR_SetCategoryLabel(BgrGraph* g, int32_t n, const char* text) {
  BgrCategoryList* list = categories_of(g);
  // Replaces the category without moving data points. A number past the end appends: with 4
  // categories, 9 writes the fifth and answers 5. A number below 1 answers 0.
  return list ? list->SetText(n, text) : -1;
}

int32_t KVAPI BGR_FindCategory(BgrGraph* g, const char* text) {
  BgrCategoryList* list = categories_of(g);
  return list ? list->FindText(text) : -1;
}

int32_t KVAPI BGR_DeleteCategory(BgrGraph* g, const char* text) {
  BgrCategoryList* list = categories_of(g);
  if (!list) return -1;
  // A temporary on the stack, used only for comparison. The list deletes its own equal category,
  // and with it the data point at that position in each series.
  BgrTextValue probe(list->pool, list->subPool, nullptr, text);
  return list->Delete(probe);
}

int32_t KVAPI BGR_InsertCategoryObData(BgrGraph* g, int32_t position, const OT_DATA_NODE* item) {
  BgrCategoryList* list = categories_of(g);
  if (!list || position < 0) return -1;
  BgrValue* value = category_value(list, item);
  if (!value) return -2;
  const int32_t answer = list->Insert(value, position, true);
  // The list took the value only if it now stands at the answered position. A value equal to
  // category 2 answers 2, but the older object is there, so the new one is deleted.
  if (answer < 1 || list->At(answer) != value) BgrDelete(value);
  return answer;
}

int16_t KVAPI BGR_FindCategoryObData(BgrGraph* g, const OT_DATA_NODE* item) {
  // -1 means no category list or no match, -2 that no value could be made from the item.
  return (int16_t)with_probe(g, item, [](BgrCategoryList* list, BgrValue& v) { return list->Find(v); });
}

int32_t KVAPI BGR_DeleteCategoryObData(BgrGraph* g, const OT_DATA_NODE* item) {
  return with_probe(g, item, [](BgrCategoryList* list, BgrValue& v) { return list->Delete(v); });
}

// ---- series

int32_t KVAPI BGR_CreateSeries(BgrGraph* g, const char* name, int32_t position) {
  return g ? g->CreateSeries(name, position) : -1;
}

int32_t KVAPI BGR_DestroySeries(BgrGraph* g, int32_t n) {
  // The graph is marked only after a series has really gone.
  if (!g || g->DestroySeries(n) != 0) return -1;
  g->MarkDirty();
  return 0;
}

int32_t KVAPI BGR_GetSeriesByName(BgrGraph* g, const char* name) { return g ? g->FindSeries(name) : -1; }
BgrSeries* KVAPI BGR_GetSeriesBySequence(BgrGraph* g, int32_t n) { return series_of(g, n); }
// Without a graph this answers 0, whereas the category count answers -1.
int32_t KVAPI BGR_GetSeriesCount(BgrGraph* g) { return g ? g->SeriesCount() : 0; }

const char* KVAPI BGR_GetSeriesName(BgrGraph* g, int32_t n) {
  BgrSeries* s = series_of(g, n);
  return s && s->name ? s->name->text : nullptr;
}

int32_t KVAPI BGR_SetSeriesName(BgrGraph* g, int32_t n, const char* name) {
  BgrSeries* s = series_of(g, n);
  return s ? s->SetName(name) : -1;
}

int32_t KVAPI BGR_SetSeriesLabel(BgrGraph* g, int32_t n, const char* text) {
  BgrSeries* s = series_of(g, n);
  return s ? s->SetLabel(text) : -1;
}

// ---- data points

int32_t KVAPI BGR_GetItemCount(BgrGraph* g, int32_t n) {
  BgrSeries* s = series_of(g, n);
  return s ? s->Count() : -1;
}

int32_t KVAPI BGR_ItemIsNull(BgrGraph* g, int32_t n, int32_t i) {
  BgrSeries* s = series_of(g, n);
  BgrDataItem* item = s ? s->Item(i) : nullptr;
  // A point that does not exist counts as null, and so does one in a missing series or graph.
  return item ? (int32_t)item->isNull : 1;
}

int32_t KVAPI BGR_InsertItem(BgrGraph* g, int32_t n, int32_t position, double value, const char* category) {
  BgrSeries* s = series_of(g, n);
  if (!s) return -1;
  const int32_t answer = s->InsertItemText(position, category, value);
  // Every answer below 1 becomes -1, so callers see either a position or -1.
  return answer < 1 ? -1 : answer;
}

int32_t KVAPI BGR_InsertItemDouble(BgrGraph* g, int32_t n, int32_t position, const double* values, int32_t count) {
  // Tested before the graph and the array, so three values answer -3 whatever else was passed.
  if (count == 3) return -3;
  if (count != 2 || !values) return -2;
  BgrSeries* s = series_of(g, n);
  if (!s) return -1;
  const int32_t answer = s->InsertItemDouble(position, values[0], values[1]);
  return answer < 1 ? -1 : answer;
}

int32_t KVAPI BGR_InsertItemObData(BgrGraph* g, int32_t n, int32_t position, const OT_DATA_NODE* items,
                                   int32_t count) {
  BgrSeries* s = series_of(g, n);
  if (!s) return -1;
  BgrValue *x, *y;
  const int32_t made = point_values(s, items, count, &x, &y);
  // All the reasons point_values gives are folded into -1 here; setting a point passes them on
  // unchanged.
  if (made < 0) return -1;
  // A null value puts in an empty point. Otherwise the point is made first and the values are
  // released after it, since only the position it got tells whether the category list kept x.
  const int32_t answer =
      release_point_values(s, made == 1 ? s->InsertNullItem(position) : s->InsertItem(position, x, y), x, y);
  return answer < 1 ? -1 : answer;
}

int32_t KVAPI BGR_SetItemObData(BgrGraph* g, int32_t n, int32_t i, const OT_DATA_NODE* items, int32_t count) {
  BgrSeries* s = series_of(g, n);
  if (!s) return -1;
  BgrValue *x, *y;
  const int32_t made = point_values(s, items, count, &x, &y);
  if (made < 0) return made;
  const int32_t answer = release_point_values(s, made == 1 ? s->SetItemNull(i) : s->SetItem(i, x, y), x, y);
  // Success is a position from the series and becomes 0; zero and negative answers pass through.
  return answer > 0 ? 0 : answer;
}

int32_t KVAPI BGR_SetItem(BgrGraph* g, int32_t n, int32_t i, double value, const char* category) {
  BgrSeries* s = series_of(g, n);
  if (!s) return -1;
  const int32_t answer = s->SetItemText(i, category, value);
  return answer > 0 ? 0 : answer;
}

int32_t KVAPI BGR_SetItemDouble(BgrGraph* g, int32_t n, int32_t i, const double* values, int32_t count) {
  // A third value is allowed but not used: only the first two reach the series.
  if ((count != 2 && count != 3) || !values) return -2;
  BgrSeries* s = series_of(g, n);
  if (!s) return -1;
  const int32_t answer = s->SetItemDouble(i, values[0], values[1]);
  return answer > 0 ? 0 : answer;
}

int32_t KVAPI BGR_SetItemNull(BgrGraph* g, int32_t n, int32_t i) {
  BgrSeries* s = series_of(g, n);
  return s ? s->SetItemNull(i) : -1;
}

int32_t KVAPI BGR_DeleteItem(BgrGraph* g, int32_t n, int32_t i) {
  BgrSeries* s = series_of(g, n);
  return s ? s->DeleteItem(i) : -1;
}

double KVAPI BGR_GetItemNumber(BgrGraph* g, int32_t n, int32_t i, int32_t dimension) {
  BgrSeries* s = series_of(g, n);
  if (!s) return 0.0;
  BgrDataItem* item = s->Item(i);
  switch (dimension) {
    case 0: return item ? number_of(item->x, i) : 0.0;
    case 1: return item ? number_of(item->y, i) : 0.0;
    // The series number itself, whether or not the point exists.
    case 2: return (double)n;
    default: return 0.0;
  }
}

int32_t KVAPI BGR_GetItemDateTime(BgrGraph* g, int32_t n, int32_t i, int32_t dimension, SH_TIME* out) {
  BgrSeries* s = series_of(g, n);
  if (!s) return -1;
  // Answers the series number and leaves the time untouched, so this case comes before the test
  // for a null output.
  if (dimension == 2) return n;
  if ((dimension != 0 && dimension != 1) || !out) return -1;
  BgrDataItem* item = s->Item(i);
  BgrValue* value = item ? (dimension == 0 ? item->x : item->y) : nullptr;
  return value ? value->GetDateTime(out) : -1;
}

const char* KVAPI BGR_GetItemString(BgrGraph* g, int32_t n, int32_t i, int32_t dimension) {
  BgrSeries* s = series_of(g, n);
  if (!s) return nullptr;
  switch (dimension) {
    // The label comes from the category list at the point's position, not from the point's own x
    // value.
    case 0: return category_label(g, i);
    case 1: {
      BgrDataItem* item = s->Item(i);
      if (!item || !item->y) return nullptr;
      const char* text = nullptr;
      if (item->y->GetText(&text) == 0 && text) return text;
      uint32_t colour = 0;
      // This is the buffer category labels use too, so a caller must copy one result before asking
      // for the next on the same thread.
      t_label[0] = 0;
      return item->y->Format(t_label, sizeof t_label, &colour);
    }
    case 2: return s->name ? s->name->text : nullptr;
    default: return nullptr;
  }
}

int32_t KVAPI BGR_ValidItemDataType(BgrGraph* g, int32_t axis, uint32_t kind) {
  if (!g) return -1;
  BgrAxis* a = g->Axis(axis);
  if (!a) return 0;
  switch (axis) {
    // Axis 0 takes kind 1 and is never changed by the question.
    case 0: return kind == 1 ? 1 : 0;
    case 1:
      // A scatter graph has no text on its x axis.
      if (g->family == BGR_FAMILY_SCATTER && kind == 1) return 0;
      // A kind already in force is accepted at once, which spares the graph the reset below.
      if (a->scale.dataType == kind) return 1;
      // More than a question: an accepted new kind resets the graph and then becomes the axis'
      // data type. Refusals return before this and change nothing.
      g->Reset(2);
      break;
    default:
      if (kind < 2 || kind > 5) return 0;
      // Pie and stacked graphs take kind 2 alone, so kind 3 is refused for them though it lies
      // within 2 to 5.
      if ((g->family == BGR_FAMILY_PIE || g->stacked) && kind != 2) return 0;
      if (a->scale.dataType == kind) return 1;
      g->Reset(3);
      break;
  }
  a->SetDataType(kind);
  return 1;
}

}  // extern "C"
