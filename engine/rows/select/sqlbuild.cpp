// The statement text of a retrieval: the stored text copied with each
// argument reference (byte 0x01) replaced by its argument, as a literal or,
// where the driver binds and the reference follows the FROM keyword, as a
// marker with a parameter record.
#include <string.h>
#include <strings.h>

#include <string>

#include "core/api/rzlibrary.h"
#include "kvdbisql.h"
#include "rows/api/rzargdialog.h"
#include "rows/api/rzcriteria.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzselect.h"
#include "rows/api/rztrans.h"

namespace {

constexpr char kReference = 0x01;
constexpr int kParamNameRoom = 40;
constexpr size_t kNumberRoom = 256;
// The list count of an argument holding one value; a list's count is read
// as unsigned 16 bits.
constexpr int16_t kSingleValue = -1;

// Whether the text (behind leading digits and blanks) calls a procedure.
bool is_procedure_call(const char* text) {
  while ((*text >= '0' && *text <= '9') || *text == ' ') ++text;
  for (const char* start : {"exec ", "execute ", "use proc "})
    if (strncasecmp(text, start, strlen(start)) == 0) return true;
  return false;
}

char* pool_copy(RZ_INSTANCE* in, const std::string& text) { return kvstg_strdup(in->pool, text.c_str(), in->sub); }

// The stored text with the criteria of query mode and their order placed,
// in the pool; null when the store holds no criteria.
char* with_criteria(RZ_INSTANCE* in, const char* stored) {
  if (!in->row_store || !in->row_store->criteria) return nullptr;
  char* where = rzQueryAddWhere(in, stored);
  if (!where) return nullptr;
  char* ordered = rzQueryAddOrderBy(in, where);
  kvstg_fee(in->pool, where);
  return ordered;
}

struct Builder {
  RZ_INSTANCE* in;
  DBI_TRANSACTION* t;
  bool procedure;
  char separator;    // the locale's decimal separator, 0 for "."
  bool numericText;  // numbers pass through the driver's numeric text
  bool numberAsText; // number parameters are bound as texts
  std::string out;

  // A number's literal text, in the locale's and the driver's form.
  std::string number_text(double value) {
    char room[kNumberRoom];
    rzNumberLiteral(value, room);
    if ((separator || numericText) && t) DBI_NumericString(t, room, kNumberRoom, separator ? separator : '.',
                                                           numericText, 0);
    return room;
  }

  // A null: "NULL", or, behind " = " outside a procedure call, "IS NULL" in
  // place of the "= ".
  void null_literal() {
    const size_t n = out.size();
    if (!procedure && n >= 3 && out.compare(n - 3, 3, " = ") == 0) {
      out.erase(n - 2);
      out += "IS NULL";
      return;
    }
    out += "NULL";
  }

  // One value of the type as a literal; false when the driver gives no
  // date text.
  bool value_literal(uint8_t type, void* value) {
    if (!value) return null_literal(), true;
    switch (type) {
      case RZ_ARG_STRING:
        out += '\'';
        for (const char* p = static_cast<const char*>(value); *p; ++p) out += *p == '\'' ? "''" : std::string(1, *p);
        out += '\'';
        return true;
      case RZ_ARG_NUMBER: out += number_text(*static_cast<double*>(value)); return true;
      default: {
        auto* time = static_cast<SH_TIME*>(value);
        if (type == RZ_ARG_DATE) time->hour = SH_NO_TIME;
        if (type == RZ_ARG_TIME) time->year = SH_NO_DATE, time->spare = 0;
        char* text = nullptr;
        if (!t) return false;
        DBI_DateString(t, time, &text);
        if (!text) return false;
        out += text;
        return true;
      }
    }
  }

  bool literal(const RZ_RETRIEVE_ARG& a) {
    if (a.listCount == kSingleValue) return value_literal(a.type, a.value);
    void** values = static_cast<void**>(a.value);
    const uint16_t count = static_cast<uint16_t>(a.listCount);
    for (uint16_t i = 0; i < count; ++i) {
      if (i) out += ',';
      if (!value_literal(a.type, values ? values[i] : nullptr)) return false;
    }
    return true;
  }

  // A parameter record for a single non-null value, with its marker.
  bool parameter(const RZ_RETRIEVE_ARG& a, const char* name, int32_t style, SH_LIST* list) {
    auto* p = static_cast<RZ_PARAM*>(kvstg_alc(t->pool, sizeof(RZ_PARAM), t->subpool));
    if (!p) return false;
    memset(p, 0, sizeof *p);
    if (a.type == RZ_ARG_STRING || (a.type == RZ_ARG_NUMBER && numberAsText)) {
      const std::string text =
          a.type == RZ_ARG_STRING ? std::string(static_cast<const char*>(a.value)) : number_text(*static_cast<double*>(a.value));
      p->value = reinterpret_cast<BYTE*>(kvstg_strdup(t->pool, text.c_str(), t->subpool));
      p->indicator = static_cast<int32_t>(text.size());
      p->textlength = static_cast<DWORD>(text.size());
      p->type = DBI_TYPE_VARCHAR;
    } else {
      const DWORD size = a.type == RZ_ARG_NUMBER ? sizeof(double) : sizeof(SH_TIME);
      p->value = static_cast<BYTE*>(kvstg_alc(t->pool, size, t->subpool));
      if (p->value) memcpy(p->value, a.value, size);
      p->type = a.type == RZ_ARG_NUMBER     ? DBI_TYPE_DOUBLE
                : a.type == RZ_ARG_DATETIME ? DBI_TYPE_DATETIME
                : a.type == RZ_ARG_DATE     ? DBI_TYPE_DATE
                                            : DBI_TYPE_TIME;
    }
    if (!p->value) return kvstg_fee(t->pool, p), false;
    p->name[0] = ':';
    strncpy(p->name + 1, name ? name : "", kParamNameRoom);
    if (style == 2) out += '?';
    else out += std::string(":") + (name ? name : "");
    shlist_insert(list, p);
    return true;
  }
};

// The offset where the FROM keyword begins outside quotes and comments, or
// the text's length without one.
size_t from_offset(DBI_TRANSACTION* t, const char* text) {
  DBI_TRANSACTION zeroed = {};
  int found = 0;
  DWORD offset = 0, length = 0;
  DBI_LookForKeyWord(t ? t : &zeroed, "from", text, &found, &offset, &length);
  return found ? offset : strlen(text);
}

bool any_list(const RZ_RETRIEVE_ARGS* args) {
  for (int16_t i = 0; i < args->count; ++i)
    if (args->entry[i].listCount != kSingleValue) return true;
  return false;
}

std::string blanks_for_line_ends(const char* text) {
  std::string s(text);
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// The text with the arguments in place of the stored text's references.
char* build_with_args(RZ_INSTANCE* in, const char* stored, const RZ_ARG_REF_LIST* refs, RZ_RETRIEVE_ARGS* args,
                      DBI_TRANSACTION* t, int32_t bindStyle, SH_LIST** params) {
  RZ_ROW_STORE* store = in->row_store;
  if (!t) bindStyle = 0;
  SH_LIST* list = nullptr;
  if (bindStyle && any_list(args)) bindStyle = 0;
  if (bindStyle && !(list = shlist_new(t->pool, t->subpool))) return nullptr;
  const char local = rzLibrary()->decimal_separator;
  Builder b{in, t, is_procedure_call(stored), local == '.' ? '\0' : local, false, false, {}};
  if (t) {
    b.numericText = rzDbAttribute(t, RZ_DBATTR_NUMERIC_STRING) != 0;
    b.numberAsText = rzDbAttribute(t, RZ_DBATTR_NUMBER_AS_TEXT) != 0;
  }
  const size_t from = from_offset(t, stored);
  const RZ_ARG_DEF_LIST* defs = store->argDefs;
  bool built = true;
  uint16_t next = 0;
  for (size_t i = 0; stored[i] && built; ++i) {
    if (stored[i] != kReference) {
      b.out += stored[i];
      continue;
    }
    const uint16_t def = next < refs->count ? refs->ref[next].def : UINT16_MAX;
    ++next;
    if (def >= args->count) {
      b.null_literal();
      continue;
    }
    const RZ_RETRIEVE_ARG& a = args->entry[def];
    const char* name = defs && def < defs->count ? defs->arg[def].name : nullptr;
    if (list && i >= from && a.listCount == kSingleValue && a.value) built = b.parameter(a, name, bindStyle, list);
    else built = b.literal(a);
  }
  if (list && (!built || shlist_get_count(list) == 0)) {
    for (void* p = shlist_get_first(list); p; p = shlist_get_next(list)) {
      kvstg_fee(t->pool, static_cast<RZ_PARAM*>(p)->value);
      kvstg_fee(t->pool, p);
    }
    shlist_delete(list);
    list = nullptr;
  }
  if (!built) return nullptr;
  *params = list;
  return pool_copy(in, b.out);
}

}  // namespace

extern "C" char* rzRetrieveSQLBuild(RZ_INSTANCE* in, const char* stored, RZ_RETRIEVE_ARGS* args, DBI_TRANSACTION* t,
                                    int32_t bindStyle, SH_LIST** params) {
  *params = nullptr;
  if (!stored) stored = "";
  // An internal select is converted to SQL by the database interface, which
  // does not offer that conversion yet: the text cannot be built.
  if (strncasecmp(stored, "KVSELECT", 8) == 0) return nullptr;
  RZ_ROW_STORE* store = in->row_store;
  // Criteria given in query mode go into the text first: their condition,
  // then the order chosen with them.
  char* working = with_criteria(in, stored);
  const char* source = working ? working : stored;
  const RZ_ARG_REF_LIST* refs = store ? store->argRefs : nullptr;
  char* text;
  if (!refs || refs->count == 0) {
    text = pool_copy(in, blanks_for_line_ends(source));
  } else if (args) {
    text = build_with_args(in, source, refs, args, t, bindStyle, params);
  } else if (RZ_RETRIEVE_ARGS* prompted = rzRetrieveArgsPrompt(in)) {
    text = build_with_args(in, source, refs, prompted, t, bindStyle, params);
    rzRetrieveArgsPromptFree(in, prompted);
  } else {
    // Missing arguments are asked of the user; none given declines the text.
    text = RZ_SQL_DECLINED;
  }
  if (working) kvstg_fee(in->pool, working);
  return text;
}
