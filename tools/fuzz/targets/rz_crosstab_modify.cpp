// Crosstab lists through Modify: the input, cut at its first two line
// feeds, as the new columns, rows and values of a crosstab control that
// keeps the source rows of a computation. Each change either fails and
// leaves the crosstab's lists and design as they were, or makes the
// crosstab dynamic with a design of its own whose lists are the object's,
// computed from the kept rows into at least one column per row expression.
#include <string.h>

#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "core/api/rzcrosstab.h"
#include "core/api/rzentries.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzstatement.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "persist/api/rzcrosstabcalc.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"

namespace {

const char kSource[] =
    "release 7;\r\nrowscriber(units=1 processing=4)\r\ndetail(height=20)\r\ntable("
    "column=(type=char(10) name=region dbname=\"region\") column=(type=char(4) name=y dbname=\"y\")"
    " column=(type=number name=amount dbname=\"amount\"))\r\n"
    "crosstab(band=foreground crosstabonly=yes columns=\"y\" rows=\"region\" values=\"sum(amount for crosstab)\")\r\n";

// A source store of the displayed store's columns with a few rows,
// computed once: its rows are kept as a retrieval keeps them.
void keep_source_rows(RZ_INSTANCE* in) {
  RZ_ROW_STORE* display = in->row_store;
  RZ_ROW_STORE* source = rzRowStoreMake(in->pool, in->sub, display->cellCount - 1);
  if (!source) abort();
  for (int16_t c = 1; c < display->cellCount; ++c) {
    RZ_COLUMN column{};
    column.number = c;
    column.type = display->column[c].type;
    column.length = display->column[c].length;
    column.name = kvstg_strdup(in->pool, display->column[c].name, in->sub);
    rzRowStoreSetColumn(source, c, &column);
  }
  const char* regions[] = {"north", "south", "east"};
  const char* years[] = {"2001", "2002"};
  for (int32_t r = 0; r < 6; ++r) {
    const double amount = r * 1.5;
    rzLoadItem(source, in->pool, in->sub, r, 1, rzItemValueCopy(in->pool, in->sub, RZ_TYPE_CHAR, regions[r % 3]));
    rzLoadItem(source, in->pool, in->sub, r, 2, rzItemValueCopy(in->pool, in->sub, RZ_TYPE_CHAR, years[r % 2]));
    rzLoadItem(source, in->pool, in->sub, r, 3, rzItemValueCopy(in->pool, in->sub, RZ_TYPE_NUMBER, &amount));
  }
  in->row_store = source;
  rzCrosstabCalcData(in, display);
  if (!in->crosstab_source || !in->crosstab_source->tempStorage) {
    fprintf(stderr, "no kept rows\n");
    abort();
  }
}

std::string text_of(const RZ_STATEMENT* list) { return list && list->source ? list->source : ""; }

// The text as a quoted Modify value.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '~') out += '~';
    out += c;
  }
  return out + "'";
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText text(data, size);
  std::string parts[3];
  int part = 0;
  for (const char* p = text.get(); *p; ++p) {
    if (*p == '\n' && part < 2) ++part;
    else parts[part] += *p;
  }
  FuzzEngineStart();
  char error[RZ_COMPILE_ERROR_SIZE];
  RZ_INSTANCE* in = static_cast<RZ_INSTANCE*>(rzCompile(kSource, error, nullptr, 0));
  if (!in) abort();
  in->state2 |= RZ_SF2_NO_USER_INTERFACE;
  HWND window = rzCreateWindow(nullptr, "fuzz", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, in);
  if (!window) {
    fprintf(stderr, "no window\n");
    abort();
  }
  keep_source_rows(in);
  const char* names[] = {"columns", "rows", "values"};
  for (int k = 0; k < 3; ++k) {
    auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in));
    if (!object) abort();
    const std::string before[3] = {text_of(object->columns), text_of(object->rows), text_of(object->values)};
    RZ_INSTANCE* design = in->crosstab_definition;
    const std::string command = std::string("rowscriber.crosstab.") + names[k] + "=" + quoted(parts[k]);
    char* error = rzModify(window, command.c_str());
    object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in));
    if (!object) abort();
    const std::string after[3] = {text_of(object->columns), text_of(object->rows), text_of(object->values)};
    if (error) {
      rzStgFree(window, error);
      if (in->crosstab_definition != design) abort();
      for (int i = 0; i < 3; ++i)
        if (before[i] != after[i]) abort();
      continue;
    }
    if (!in->crosstab_definition || !object->dynamic) abort();
    auto* kept = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in->crosstab_definition));
    if (!kept || text_of(kept->rows) != after[1] || text_of(kept->values) != after[2]) abort();
    const RZ_STMT_LIST_T* rows = reinterpret_cast<const RZ_STMT_LIST_T*>(object->rows);
    if (in->row_store->primaryCount > 0 && in->row_store->cellCount < 1 + rows->count) abort();
  }
  DestroyWindow(window);
  return 0;
}
