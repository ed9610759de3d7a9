// Feeding a report graph from rows: the rows' series and category keys,
// their comparison, the grouping of equal keys and one data point per
// group (or per row) with the group's aggregates.
#include <string.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/api/rzeval.h"
#include "core/api/rzattrs.h"
#include "core/api/rzexpr.h"
#include "graph/api/bgrdata.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrvalue.h"
#include "report_local.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzrowstore.h"

namespace {

// One key of a row: its statement kind's value, null or not.
struct Key {
  uint16_t kind = 0;
  bool null = true;
  double number = 0;
  RZ_COUNTED_TEXT* text = nullptr;
  SH_TIME time{};
};

bool has_time(const SH_TIME& t) { return t.hour != SH_NO_TIME; }
bool has_date(const SH_TIME& t) { return t.year != SH_NO_DATE; }

Key eval_key(const RZ_STATEMENT* s, const RZ_EVAL_CONTEXT* c) {
  Key k;
  k.kind = s->kind;
  switch (s->kind) {
    case RZX_STMT_BOOL: {
      const int16_t b = rzEvalBool(s, c);
      k.null = b < 0;
      k.number = b > 0;
      break;
    }
    case RZX_STMT_NUM:
    case RZX_STMT_INT:
      k.number = rzEvalNumber(s, c);
      k.null = k.number == RZ_NULL_NUMBER;
      break;
    case RZX_STMT_STR:
    case RZX_STMT_FORMAT:
      k.text = rzEvalString(s, c);
      k.null = k.text == nullptr;
      break;
    case RZX_STMT_DATE:
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME:
      rzEvalDateTime(&k.time, s, c);
      k.null = s->kind == RZX_STMT_TIME ? !has_time(k.time) : !has_date(k.time);
      break;
    default: break;  // not evaluated: such keys never group
  }
  return k;
}

void release_key(RZ_INSTANCE* in, Key& k) {
  rzCountedTextRelease(in, k.text);
  k.text = nullptr;
}

int16_t sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }
int16_t sign16(int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// The order of two keys of one statement: nulls first, then by value; a
// text key answers the string comparison's result.
int16_t compare_keys(const Key& a, const Key& b) {
  switch (a.kind) {
    case RZX_STMT_BOOL:
    case RZX_STMT_NUM:
    case RZX_STMT_INT:
      if (a.null || b.null) return a.null && b.null ? 0 : a.null ? -1 : 1;
      return sign(a.number - b.number);
    case RZX_STMT_STR:
    case RZX_STMT_FORMAT:
      if (a.null || b.null) return a.null && b.null ? 0 : a.null ? -1 : 1;
      return static_cast<int16_t>(lstrcmpA(a.text->text, b.text->text));
    case RZX_STMT_DATE:
      if (a.null || b.null) return a.null && b.null ? 0 : a.null ? -1 : 1;
      return sign16(rzCompareDate(&a.time, &b.time));
    case RZX_STMT_TIME:
      if (a.null || b.null) return a.null && b.null ? 0 : a.null ? -1 : 1;
      return sign16(rzCompareTime(&a.time, &b.time));
    case RZX_STMT_DATETIME: {
      const bool da = has_date(a.time), db = has_date(b.time);
      if (!da || !db) {
        if (da != db) return da ? 1 : -1;
        const bool ta = has_time(a.time), tb = has_time(b.time);
        if (!ta || !tb) return ta == tb ? 0 : ta ? 1 : -1;
        return sign16(rzCompareTime(&a.time, &b.time));
      }
      if (!has_time(a.time) && !has_time(b.time)) return sign16(rzCompareDate(&a.time, &b.time));
      return sign16(rzCompareDateTime(&a.time, &b.time));
    }
    default: return -1;
  }
}

// The bytes that are equal exactly for keys compare_keys takes as equal;
// keys of a kind that never groups give none (each row its own group).
bool key_bytes(const Key& k, std::string* out) {
  out->push_back(static_cast<char>(k.null));
  switch (k.kind) {
    case RZX_STMT_BOOL:
    case RZX_STMT_NUM:
    case RZX_STMT_INT: {
      if (k.null) return true;
      const double v = k.number == 0 ? 0.0 : k.number;  // -0 equals 0
      out->append(reinterpret_cast<const char*>(&v), sizeof v);
      return true;
    }
    case RZX_STMT_STR:
    case RZX_STMT_FORMAT:
      if (!k.null) out->append(k.text->text, strlen(k.text->text) + 1);
      return true;
    case RZX_STMT_DATE:
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME: {
      if (k.null && k.kind != RZX_STMT_DATETIME) return true;
      const SH_TIME& t = k.time;
      const bool date = k.kind != RZX_STMT_TIME && has_date(t);
      const bool time = k.kind != RZX_STMT_DATE && has_time(t);
      const int32_t fields[] = {date ? t.year : SH_NO_DATE, date ? t.month : 0, date ? t.day : 0,
                                time ? t.hour : SH_NO_TIME, time ? t.minute : 0, time ? t.second : 0,
                                time ? t.microsecond : 0};
      out->append(reinterpret_cast<const char*>(fields), sizeof fields);
      return true;
    }
    default: return false;
  }
}

RZ_GRAPH_OBJ* graph_of(RZ_OBJECT* o) { return reinterpret_cast<RZ_GRAPH_OBJ*>(o); }

// The series statement of the pass (only an entry the list has), else null.
RZ_STATEMENT* series_entry(const RZ_GRAPH_OBJ* g, int32_t pass) {
  const auto* l = reinterpret_cast<const RZ_STMT_LIST_T*>(g->series);
  return l && l->kind == RZX_LIST && pass < l->count ? l->elements[pass] : nullptr;
}

bool is_scatter(RZ_INSTANCE* in, const RZ_GRAPH_OBJ* g) {
  return rz_graph_type_from_attr(static_cast<int16_t>(g->graph_type ? rzEvalAttrLong(in, g->graph_type) : 0)) == 13;
}

// One value of a data point as the graph takes it, by the statement's
// result type; null values are made as 0, the empty text or no date and
// marked.
BgrValue* point_value(const BgrObject& owner, BgrDisplayAttributes* shared, const RZ_STATEMENT* s,
                      const RZ_EVAL_CONTEXT* c, bool* null) {
  switch (rzExprResultType(s)) {
    case 1: {
      const double v = rzEvalNumber(s, c);
      *null = v == RZ_NULL_NUMBER;
      return BgrNew<BgrNumberValue>(owner, shared, *null ? 0.0 : v);
    }
    case 5:
    case 6: {
      SH_TIME t;
      rzEvalDateTime(&t, s, c);
      *null = rzExprResultType(s) == 5 ? !has_time(t) : !has_date(t);
      return BgrNew<BgrDateTimeValue>(owner, shared, &t);
    }
    default: {
      RZ_COUNTED_TEXT* text = rzEvalAsText(s, c);
      *null = text == nullptr;
      BgrValue* v = BgrNew<BgrTextValue>(owner, shared, text ? text->text : "");
      rzCountedTextRelease(c->instance, text);
      return v;
    }
  }
}

int32_t series_named(BgrGraph* graph, RZ_INSTANCE* in, const RZ_STATEMENT* s, const RZ_EVAL_CONTEXT* c) {
  RZ_COUNTED_TEXT* text = s ? rzEvalAsText(s, c) : nullptr;
  const char* name = text ? text->text : "";
  int32_t position = graph->FindSeries(name);
  if (position < 1) position = graph->CreateSeries(name, 0);
  rzCountedTextRelease(in, text);
  return position;
}

// The data point of rows [start, end): the object's aggregates over them,
// category and value at the first. A point of its own row gets a category
// of its own, even one equal to an earlier row's.
void add_point(RZ_INSTANCE* in, BgrGraph* graph, RZ_GRAPH_OBJ* g, int32_t series, const RZ_STATEMENT* category,
               const RZ_STATEMENT* value, int32_t start, int32_t end, bool ownCategory) {
  rzAggrEvalRange(in, &g->h, start, end);
  in->eval_row = start;
  const RZ_EVAL_CONTEXT c = {in, start, in->row_store};
  BgrSeries* s = graph->SeriesAt(series);
  if (!s) return;
  bool nullX = false, nullY = false;
  BgrValue* x = point_value(*s, s->valueAttributes, category, &c, &nullX);
  BgrValue* y = point_value(*s, s->valueAttributes, value, &c, &nullY);
  int32_t at = -1;
  if (x && y && ownCategory && graph->family != BGR_FAMILY_SCATTER) {
    const int32_t position = graph->categories->Insert(x, 0, false);
    at = position >= 1 ? s->SetItem(position, nullptr, y) : -1;
    if (at < 1 && position >= 1) at = position;  // the category stands; its point stays null
  } else if (x && y) {
    at = s->InsertItem(0, x, y);
  }
  // The category list keeps a category it inserted; the point copies the
  // value (and a scatter graph's x).
  if (at < 1 || graph->family == BGR_FAMILY_SCATTER || graph->categories->At(at) != x) BgrDelete(x);
  BgrDelete(y);
  if (at >= 1 && (nullX || nullY)) s->SetItemNull(at);
  if (at >= 1) graph->MarkDirty();
}

// The rows' groups by series and category key, each group standing
// together: groups in the order they first appear, each its leading run
// (the rows that follow one another once the earlier groups' rows are
// taken out), then its later rows from the last back. Keys are evaluated
// once per row. The answer holds each group's end in the new order; the
// rows' order goes to order[].
std::vector<int32_t> group_rows(RZ_INSTANCE* in, const RZ_STATEMENT* seriesKey, const RZ_STATEMENT* categoryKey,
                                bool scatter, int32_t count, std::vector<int32_t>* order,
                                std::vector<bool>* seriesStarts) {
  RZ_ROW_STORE* store = in->row_store;
  std::unordered_map<std::string, int32_t> ids;
  std::vector<std::vector<int32_t>> runs, later;
  std::vector<std::string> seriesOf;  // each group's series bytes
  int32_t highest = -1;
  std::string bytes, seriesBytes;
  for (int32_t r = 0; r < count; ++r) {
    const RZ_EVAL_CONTEXT c = {in, r, store};
    bytes.clear();
    seriesBytes.clear();
    bool groups = !scatter;
    if (seriesKey) {
      Key k = eval_key(seriesKey, &c);
      groups = key_bytes(k, &seriesBytes) && groups;
      release_key(in, k);
    }
    bytes = seriesBytes;
    bytes.push_back('\x01');
    Key k = eval_key(categoryKey, &c);
    groups = key_bytes(k, &bytes) && groups;
    release_key(in, k);
    int32_t id;
    auto found = groups ? ids.find(bytes) : ids.end();
    if (found != ids.end()) {
      id = found->second;
    } else {
      id = static_cast<int32_t>(runs.size());
      if (groups) ids.emplace(bytes, id);
      runs.emplace_back();
      later.emplace_back();
      seriesOf.push_back(seriesKey ? seriesBytes : std::string());
    }
    // A row of a later group ends the runs of every earlier one.
    if (id >= highest) {
      highest = id;
      runs[id].push_back(r);
    } else {
      later[id].push_back(r);
    }
  }
  std::vector<int32_t> ends;
  order->clear();
  order->reserve(count);
  for (size_t id = 0; id < runs.size(); ++id) {
    order->insert(order->end(), runs[id].begin(), runs[id].end());
    order->insert(order->end(), later[id].rbegin(), later[id].rend());
    ends.push_back(static_cast<int32_t>(order->size()));
    seriesStarts->push_back(id > 0 && seriesOf[id] != seriesOf[id - 1]);
  }
  return ends;
}

}  // namespace

extern "C" KVEXPORT int16_t KVAPI rzGraphSortCmp(RZ_GRAPH_SORT_CTX* context, void* rowA, void* rowB) {
  RZ_GRAPH_OBJ* g = graph_of(context->graphObject);
  RZ_INSTANCE* in = context->evalContext.instance;
  RZ_ROW_STORE* store = context->evalContext.store;
  RZ_ROW** own = store->primaryRows;
  RZ_STATEMENT* seriesKey = series_entry(g, context->pass);
  RZ_STATEMENT* keys[2] = {seriesKey, rz_graph_list_entry(g->category, context->pass)};
  int16_t result = 0;
  bool onSeries = false;
  for (RZ_STATEMENT* key : keys) {
    if (!key) continue;
    RZ_EVAL_CONTEXT c = context->evalContext;
    c.row = 0;
    RZ_ROW* row = static_cast<RZ_ROW*>(rowA);
    store->primaryRows = &row;
    Key a = eval_key(key, &c);
    row = static_cast<RZ_ROW*>(rowB);
    Key b = eval_key(key, &c);
    result = compare_keys(a, b);
    release_key(in, a);
    release_key(in, b);
    onSeries = key == seriesKey;
    if (result != 0 || key != seriesKey) break;
    onSeries = false;
  }
  store->primaryRows = own;
  context->seriesChanged = onSeries && result != 0 ? 1 : 0;
  if (result == 0 && is_scatter(in, g)) result = -1;
  return result;
}

void rz_graph_feed_series(RZ_INSTANCE* in, BgrGraph* graph, RZ_GRAPH_OBJ* g, int32_t count, int16_t pass) {
  const RZ_STATEMENT* category = rz_graph_list_entry(g->category, pass);
  const RZ_STATEMENT* value = rz_graph_list_entry(g->values, pass);
  if (!category || !value) return;
  const RZ_STATEMENT* seriesKey = series_entry(g, pass);
  const bool onePointPerRow = !(value->tree && rzExprHasAggregate(value->tree)) && !g->series;
  std::vector<int32_t> order, ends;
  std::vector<bool> seriesStarts;
  if (onePointPerRow) {
    for (int32_t r = 1; r <= count; ++r) ends.push_back(r);
    seriesStarts.assign(count, false);
  } else {
    ends = group_rows(in, seriesKey, category, is_scatter(in, g), count, &order, &seriesStarts);
    RZ_ROW** rows = in->row_store->primaryRows;
    std::vector<RZ_ROW*> arranged(count);
    for (int32_t i = 0; i < count; ++i) arranged[i] = rows[order[i]];
    memcpy(rows, arranged.data(), sizeof(RZ_ROW*) * count);
  }
  const RZ_EVAL_CONTEXT first = {in, 0, in->row_store};
  in->eval_row = 0;
  int32_t series = series_named(graph, in, seriesKey, &first);
  int32_t start = 0;
  for (size_t i = 0; i < ends.size(); ++i) {
    if (seriesStarts[i]) {
      in->eval_row = start;
      const RZ_EVAL_CONTEXT c = {in, start, in->row_store};
      series = series_named(graph, in, seriesKey, &c);
    }
    add_point(in, graph, g, series, category, value, start, ends[i], onePointPerRow);
    start = ends[i];
  }
}
