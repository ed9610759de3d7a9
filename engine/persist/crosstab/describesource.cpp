// The crosstab's source store made from its retrieval statement without
// fetching rows: the statement is prepared with default arguments and its
// result described, as a redefinition or the definition dialog needs the
// source columns before the first retrieval.
#include <ctype.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "kvdbi.h"
#include "kvdbicat.h"
#include "kvdbisql.h"
#include "kvrzentries.h"
#include "persist/api/rzcrosstabmodify.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzselect.h"
#include "xtab_local.h"

namespace {

bool starts_no_case(const char* text, const char* word) { return strncasecmp(text, word, strlen(word)) == 0; }

// The stored statement with each argument reference (a 0x01 byte standing
// for the next reference of the list) written as its name again.
std::string statement_text(const RZ_ROW_STORE* store) {
  const RZ_ARG_REF_LIST* refs = store->argRefs;
  const uint16_t count = refs ? refs->count : 0;
  std::string text;
  uint16_t next = 0;
  for (const char* p = store->select; *p; ++p) {
    if (*p == '\x01' && next < count) {
      text += refs->ref[next++].name;
    } else {
      text += *p;
    }
  }
  return text;
}

}  // namespace

extern "C" RZ_ROW_STORE* rzCrosstabDescribeSource(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in ? in->row_store : nullptr;
  DBI_TRANSACTION* t = store ? store->transaction : nullptr;
  if (!t || !store->select) return nullptr;
  std::string working = statement_text(store);
  if (starts_no_case(working.c_str(), "KVSELECT")) {
    char* converted = nullptr;
    DBI_KVToSQL(working.c_str(), in->pool, in->sub, t, &converted);
    t->error = 0;
    if (!converted) return nullptr;
    working = converted;
    kvstg_fee(in->pool, converted);
  }
  for (char& c : working)
    if (c == '\r' || c == '\n') c = ' ';
  const std::vector<unsigned char> declarations = rzxtab::argument_list(store);
  int16_t unused = 0;
  char* defaulted = rzDefaultArgs(in->pool, working.c_str(), t, declarations.data(), &unused);
  if (!defaulted) return nullptr;
  const bool procedure = starts_no_case(defaulted, "execute") || starts_no_case(defaulted, "exec ") ||
                         isdigit(static_cast<unsigned char>(*defaulted));
  if (procedure)
    rzProcPrepare(t, defaulted);
  else
    DBI_Prepare(t, defaulted, 0);
  SH_LIST* columns = nullptr;
  if (!DBI_ErrorSQL(t)) DBI_Describe(t, 0, &columns);
  int32_t tables = 1;
  bool ok = !DBI_ErrorSQL(t);
  if (ok && !procedure) {
    SH_LIST* list = nullptr;
    int correlated = 0;
    DBI_ParseFrom(t, defaulted, &list, &correlated);
    ok = !DBI_ErrorSQL(t) && list;
    if (list) {
      tables = static_cast<int32_t>(shlist_get_count(list));
      DBI_FreePrepList(t, list);
    }
  }
  rzDefaultArgsFree(in->pool, defaulted);
  return ok ? rzXtabSourceColumns(in, t, tables > 0 ? tables : 1) : nullptr;
}
