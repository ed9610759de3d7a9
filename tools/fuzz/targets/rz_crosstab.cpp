// The texts a crosstab reads from its definition: the first byte chooses
// the reader, the rest is its text. 'n': the source names, each name of an
// accepted list a valid one and none repeated without regard to case.
// Otherwise: crosstab-data lines (one a line) for a store of one row column
// and six value columns, with the byte's low bits as the number of values;
// an accepted table gives every value column one label per line.
#include <string.h>

#include <string>
#include <vector>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "core/api/rzcrosstab.h"
#include "core/api/rzentries.h"
#include "core/api/rzgeometry.h"
#include "core/api/rztable.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "persist/api/rzcrosstabcalc.h"
#include "rows/api/rzrowstore.h"
#include "kvcrt.h"
#include "shlist.h"

namespace {

const char kSource[] =
    "release 7;\r\nrowscriber(units=1 processing=4)\r\ndetail(height=20)\r\ntable("
    "column=(type=char(10) name=a dbname=\"a\") column=(type=number name=b dbname=\"b\")"
    " column=(type=number name=c dbname=\"c\") column=(type=number name=d dbname=\"d\")"
    " column=(type=number name=e dbname=\"e\") column=(type=number name=f dbname=\"f\")"
    " column=(type=number name=g dbname=\"g\"))\r\n"
    "crosstab(band=foreground crosstabonly=yes columns=\"a\" rows=\"a\" values=\"sum(b for crosstab)\")\r\n";

bool lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

void check_names(RZ_INSTANCE* in, const char* text) {
  auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in));
  if (!object) abort();
  char* saved = object->source_names;
  object->source_names = const_cast<char*>(text);
  SH_LIST* list = rzBuildCrosstabSourceList(in);
  std::vector<std::string> seen;
  for (char* name = list ? static_cast<char*>(shlist_get_first(list)) : nullptr; name;
       name = static_cast<char*>(shlist_get_next(list))) {
    const size_t n = strlen(name);
    if (n == 0 || n > 42 || strchr(name, ',') || strchr(name, ' ')) abort();
    for (size_t i = 0; i < n; ++i)
      if (lead(static_cast<unsigned char>(name[i]))) ++i;
    for (const std::string& other : seen)
      if (_stricmp(other.c_str(), name) == 0) abort();
    seen.push_back(name);
  }
  rzDeleteCrosstabSourceList(in, list);
  rzRefreshCrosstabSourceList(in);
  object->source_names = saved;
}

void check_labels(RZ_INSTANCE* in, const char* text, int values) {
  RZ_ROW_STORE* store = in->row_store;
  std::vector<std::string> lines;
  for (const char* p = text;;) {
    const char* end = strchr(p, '\n');
    lines.emplace_back(p, end ? static_cast<size_t>(end - p) : strlen(p));
    if (!end || lines.size() == 8) break;
    p = end + 1;
  }
  RZ_CROSSTAB_DATA* data = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    char* line = kvstg_strdup(in->pool, lines[i].c_str(), in->sub);
    RZ_CROSSTAB_DATA* grown = rzCrosstabDataSet(in->pool, in->sub, data, static_cast<int32_t>(i), line);
    if (!grown) {
      kvstg_fee(in->pool, line);
      break;
    }
    data = grown;
  }
  store->crosstabData = data;
  const int answer = rzCrosstabLoadLabels(in, 1, static_cast<int16_t>(values));
  if (answer != 0 && answer != 1) abort();
  if (answer == 0) {
    const RZ_CROSSTAB_COLUMNS* map = in->crosstab_columns;
    if (!map || map->count != store->cellCount) abort();
    for (int c = 2; c < store->cellCount; ++c) {
      const RZ_CROSSTAB_LABELS* labels = map->column[c].labels;
      if (!labels || labels->count != data->count) abort();
      for (uint16_t k = 0; k < labels->count; ++k)
        if (!labels->text[k]) abort();
      if (map->column[c].group < 1 || map->column[c].group > values) abort();
    }
  }
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzEngineStart();
  if (size == 0) return 0;
  FuzzText text(data + 1, size - 1);
  char error[RZ_COMPILE_ERROR_SIZE];
  RZ_INSTANCE* in = static_cast<RZ_INSTANCE*>(rzCompile(kSource, error, nullptr, 0));
  if (!in) abort();
  if (data[0] == 'n') check_names(in, text.get());
  else check_labels(in, text.get(), 1 + (data[0] & 3));
  rzFree(in);
  return 0;
}
