// Importing a graph's points from tab-separated rows (the clipboard's text,
// a text, or a file read by the engine's own readers): series, category and
// value of each row converted by the axes' data types.
#include <errno.h>
#include <string.h>

#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "rows/api/rzimport.h"

namespace {

// Series names are at most 255 bytes.
const size_t kNameRoom = 256;
const char kEndOfFile = 26;

// The item just read, taken over from the reader (freed by the caller).
char* take_item(RZ_IMPORT_CONTEXT* c) {
  char* item = c->item;
  c->item = nullptr;
  return item;
}

}  // namespace

int32_t BgrImportTextValue(BgrGraph* graph, BgrDisplayAttributes* attributes, const char* text, BgrValue** out,
                           uint32_t kind) {
  *out = nullptr;
  if (!text) return -1;
  if (kind == BGR_KIND_NUMBER) {
    char* end = nullptr;
    errno = 0;
    const double d = kvstg_strtod_imp(text, &end);
    if (!end || end == text || *end || errno == ERANGE) return -1;
    *out = BgrNew<BgrNumberValue>(*graph, attributes, d);
  } else if (kind >= BGR_KIND_DATETIME && kind <= BGR_KIND_TIME) {
    SH_TIME t{};
    t.year = SH_NO_DATE;
    t.hour = SH_NO_TIME;
    SH_TIME parsed = t;
    if (strchr(text, ':') && shdtParse(&parsed, text, SHDT_TIME) == 0) {
      parsed.year = SH_NO_DATE;
    } else if ((parsed = t, shdtParse(&parsed, text, SHDT_DATE) == 0)) {
      parsed.hour = SH_NO_TIME;
    } else if ((parsed = t, shdtParse(&parsed, text, SHDT_DATETIME) != 0)) {
      return -1;
    }
    BgrDateTimeValue* v = BgrNew<BgrDateTimeValue>(*graph, attributes, &parsed);
    if (v) v->Normalize();
    *out = v;
  } else {
    *out = BgrNew<BgrTextValue>(*graph, attributes, text);
  }
  return *out ? 0 : -1;
}

int32_t BgrGraph::Import(RZ_IMPORT_REQUEST* request) {
  request->lastColumn = 0;
  request->firstTarget = 1;
  RZ_IMPORT_CONTEXT c;
  int32_t answer = rzImportOpenCells(&c, pool, window, subPool, request, 4);
  if (answer < 0) {
    // A refused open ran no reader: nothing to end.
    return answer;
  }
  const int32_t first = c.firstRow > 0 ? c.firstRow : 1;
  const int32_t limit = c.lastRow - first + 1;
  int32_t count = 0;
  char name[kNameRoom];
  answer = 0;
  while (count < limit && answer == 0) {
    for (int32_t col = 1; col < c.firstColumn && answer == 0; col++) {
      answer = c.getItem(&c);
      Free(take_item(&c));
    }
    if (answer != 0) break;
    if ((answer = c.getItem(&c)) != 0) break;
    char* item = take_item(&c);
    const size_t length = item ? strlen(item) : 0;
    if (length >= kNameRoom) {
      // A series name over 255 bytes refuses its row.
      Free(item);
      answer = -2;
      break;
    }
    memcpy(name, item ? item : "", length + 1);
    Free(item);
    if (name[0] == kEndOfFile) break;
    int32_t position = FindSeries(name);
    if (position < 1) position = CreateSeries(name, 0);
    BgrSeries* series = SeriesAt(position);
    if (!series) {
      answer = -4;
      break;
    }
    BgrValue *category = nullptr, *value = nullptr;
    if ((answer = c.getItem(&c)) != 0) break;
    item = take_item(&c);
    const int32_t made = BgrImportTextValue(this, series->valueAttributes, item, &category, axes[1]->scale.dataType);
    Free(item);
    if (made != 0) {
      answer = -1;
      break;
    }
    if ((answer = c.getItem(&c)) != 0) {
      BgrDelete(category);
      break;
    }
    item = take_item(&c);
    const int32_t madeValue =
        BgrImportTextValue(this, series->valueAttributes, item, &value, axes[2]->scale.dataType);
    Free(item);
    if (madeValue != 0 || !EnsureDataType(1, (uint32_t)category->Kind()) ||
        !EnsureDataType(2, (uint32_t)value->Kind())) {
      BgrDelete(category);
      BgrDelete(value);
      answer = -1;
      break;
    }
    // The data-type admission may have cleared the series.
    series = SeriesAt(FindSeries(name) > 0 ? FindSeries(name) : CreateSeries(name, 0));
    const int32_t at = series ? series->InsertItem(0, category, value) : -1;
    // The category list keeps the category it inserted; the point copies
    // the value (and a scatter graph's x).
    if (at < 1 || family == BGR_FAMILY_SCATTER || categories->At(at) != category) BgrDelete(category);
    BgrDelete(value);
    if (at < 1) {
      answer = -4;
      break;
    }
    count++;
    answer = c.nextRow(&c);
  }
  Free(take_item(&c));
  c.end(&c);
  if (count > 0) MarkDirty();
  return answer == 0 || answer == -1 ? count : answer;
}

extern "C" KVEXPORT int32_t KVAPI BGR_Import(BgrGraph* graph, RZ_IMPORT_REQUEST* request) {
  return graph && request ? graph->Import(request) : -1;
}
