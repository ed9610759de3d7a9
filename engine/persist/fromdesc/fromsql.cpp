// The source syntax of a new object from a select statement: the database
// describes the select's result columns on a connected transaction, and
// the syntax is made from that description with the select as the
// object's retrieve text.
// UNFINISHED: the select road's own table section (update table and key
// columns, validation rules, catalogue edit styles, unique generated names,
// column widths from the described lengths) and its layouts wait for the
// select-road generator; until then the described columns go through the
// description generator.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "core/api/rzlibrary.h"
#include "kvrzcoldesc.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "rows/api/rzresultset.h"
#include "rows/api/rzretrieve.h"

namespace {

// The engine's text for an empty select.
constexpr UINT kEmptySelect = 103;
// The error buffer's room, its terminator included.
constexpr size_t kErrorRoom = 256;

void put_error(char* errors, const char* text) {
  if (!errors) return;
  snprintf(errors, kErrorRoom, "%s", text);
}

bool blank(const char* text) {
  for (const char* p = text; p && *p; ++p)
    if (!isspace(static_cast<unsigned char>(*p))) return false;
  return true;
}

// The wait cursor while the database describes, the former one after.
struct WaitCursor {
  HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ~WaitCursor() { SetCursor(before); }
};

// The described columns as the description the syntax is made from; the
// names made fit for the syntax and kept unique.
std::vector<uint8_t> description_of(SH_LIST* columns) {
  const uint16_t count = columns ? static_cast<uint16_t>(shlist_get_count(columns)) : 0;
  std::vector<uint8_t> bytes(sizeof(RZ_COLDESC) + count * sizeof(RZ_COLDESC_ENTRY), 0);
  auto* desc = reinterpret_cast<RZ_COLDESC*>(bytes.data());
  desc->count = static_cast<int16_t>(count);
  std::set<std::string> taken;
  uint16_t i = 0;
  for (SH_LIST_NODE* n = count ? columns->first : nullptr; n && i < count;
       n = n == columns->last ? nullptr : n->next, ++i) {
    const auto& d = *static_cast<const DBI_COLUMN*>(n->item);
    RZ_COLDESC_ENTRY& e = desc->entries[i];
    char fit[RZ_RS_NAME_MAX + 1];
    rzResultSetColumnName(fit, d.name, i + 1);
    std::string name(fit, strnlen(fit, sizeof e.name - 4));
    for (int k = 2; taken.count(name); ++k) name = std::string(fit, strnlen(fit, sizeof e.name - 4)) + "_" + std::to_string(k);
    taken.insert(name);
    memcpy(e.name, name.c_str(), name.size());
    e.type = rzDbColumnType(&d);
    e.length = d.length > 0 ? d.length - 1 : 0;
    e.heading = d.name;
    e.decimals = static_cast<int16_t>(d.scale);
  }
  return bytes;
}

}  // namespace

extern "C" char* KVAPI rzSyntaxFromSQL(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, DBI_TRANSACTION* t, const char* select,
                                       const void* arguments, const char* style, char* errors) {
  if (errors) *errors = 0;
  if (blank(select)) {
    char text[kErrorRoom] = "";
    LoadStringA(rzLibrary()->module, kEmptySelect, text, sizeof text);
    put_error(errors, text);
    return nullptr;
  }
  if (!t || !pool) return nullptr;
  WaitCursor wait;
  DBI_Prepare(t, select, 1);
  SH_LIST* described = nullptr;
  if (t->error == 0) DBI_Describe(t, 1, &described);
  if (t->error != 0) {
    put_error(errors, t->message);
    DBI_CleanUpColumnList(t);
    return nullptr;
  }
  const std::vector<uint8_t> desc = description_of(t->columns);
  char* syntax = rzSyntaxFromDesc(pool, sub, reinterpret_cast<const RZ_COLDESC*>(desc.data()), select, arguments,
                                  style, errors);
  DBI_CleanUpColumnList(t);
  return syntax;
}
