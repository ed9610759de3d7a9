// Test and sample data: a fixed set of series, categories and values that
// shows how a graph looks, by the data types of its axes.
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"

namespace {

const double kValues[30] = {250, 150, 200, 130, 100, 500, 450, 300, 200, 175, 689, 721, 823, 893, 949,
                            10,  20,  30,  40,  50,  10,  45,  30,  62,  17,  82,  52,  12,  61,  32};
const char* const kTestNames[3] = {"Unix", "Mac", "Windows"};
const UINT kSampleNames = 3608;
const char* const kCategories[5] = {"A", "B", "C", "D", "E"};

// A value of the kind: date-times from year 1995 + k, month c + 1, hour
// 8 + k + c; numbers the table entry; others the category letter.
BgrValue* make_value(const BgrObject& owner, BgrDisplayAttributes* attributes, uint32_t kind, int32_t k, int32_t c,
                     int32_t entry) {
  if (kind >= BGR_KIND_DATETIME && kind <= BGR_KIND_TIME) {
    SH_TIME t;
    shdtBuildTime(&t, 1995 + k, c + 1, 1, 8 + k + c, 0, 0, 0);
    if (kind == BGR_KIND_DATE) t.hour = SH_NO_TIME;
    if (kind == BGR_KIND_TIME) t.year = SH_NO_DATE;
    BgrDateTimeValue* v = BgrNew<BgrDateTimeValue>(owner, attributes, &t);
    if (v) v->Normalize();
    return v;
  }
  if (kind == BGR_KIND_NUMBER)
    return BgrNew<BgrNumberValue>(owner, attributes, kValues[entry]);
  return BgrNew<BgrTextValue>(owner, attributes, kCategories[c]);
}

}  // namespace

int32_t BgrFillData(BgrGraph* g, bool test, bool several) {
  if (g->SeriesCount() > 0) g->Reset(0);
  const int32_t count = test ? (g->family == BGR_FAMILY_PIE ? 1 : 3) : several ? 3 : 1;
  BgrAxis* categoryAxis = g->axes[1];
  BgrAxis* valueAxis = g->axes[2];
  const bool scatter = g->family == BGR_FAMILY_SCATTER;
  for (int32_t s = 0; s < count; s++) {
    char name[20];
    const char* text = kTestNames[s];
    if (!test) {
      name[0] = 0;
      LoadStringA(bgrModule(), kSampleNames + (UINT)s, name, sizeof name);
      text = name;
    }
    const int32_t position = g->CreateSeries(text, 0);
    if (position < 0) return position;
    BgrSeries* series = g->SeriesAt(position);
    const int32_t x = scatter ? s : 0;
    for (int32_t c = 0; c < 5; c++) {
      const uint32_t categoryKind = categoryAxis->scale.dataType;
      BgrValue* category = make_value(*g->categories, categoryAxis->labels, categoryKind, x, c,
                                      categoryKind == BGR_KIND_NUMBER ? 15 + 5 * x + c : -1);
      const uint32_t valueKind = valueAxis->scale.dataType;
      BgrValue* value = make_value(*series, valueAxis->labels, valueKind == BGR_KIND_TEXT ? BGR_KIND_NUMBER : valueKind,
                                   s, c, 5 * s + c);
      const int32_t at = series->InsertItem(series->Count() + 1, category, value);
      // What the category list did not keep, and the y (copied), stay ours.
      if (!scatter && category && (at < 1 || g->categories->At(at) != category)) BgrDelete(category);
      if (scatter) BgrDelete(category);
      BgrDelete(value);
    }
  }
  g->dataMode = test ? BGR_DATA_TEST : several ? BGR_DATA_SAMPLES : BGR_DATA_SAMPLE;
  return 0;
}
