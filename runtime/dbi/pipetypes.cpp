// Column types of a pipeline: the bind form of a type code, the choice of a
// DBMS type from the driver's type list, and the values a not-null
// destination column gets for a null.
#include <stdio.h>
#include <string.h>

#include <string>

#include "pipeint.h"

using namespace dp;

namespace {

const DBI_DBMS_TYPE* first_entry(SH_LIST* types) {
  return types ? (const DBI_DBMS_TYPE*)shlist_get_first(types) : nullptr;
}

template <typename F>
const DBI_DBMS_TYPE* find_entry(SH_LIST* types, F wanted) {
  return walk<const DBI_DBMS_TYPE>(types, wanted);
}

bool has(SH_LIST* types, int32_t code) {
  return find_entry(types, [&](const DBI_DBMS_TYPE* e) { return (int32_t)e->type == code; }) != nullptr;
}

// The first code of the list of codes the type list has, else the code of
// the type list's first entry (0 for an empty list).
int32_t first_of(SH_LIST* types, std::initializer_list<int32_t> codes) {
  for (int32_t code : codes)
    if (has(types, code)) return code;
  const DBI_DBMS_TYPE* e = first_entry(types);
  return e ? (int32_t)e->type : 0;
}

int32_t substitute_floating(SH_LIST* types) { return first_of(types, {3, 4, 21, 22, 5, 6, 11, 17, 20, 19, 16}); }
int32_t substitute_text(SH_LIST* types) { return first_of(types, {2, 1, 14}); }

// The code a column of this type code gets on a DBMS whose type list lacks it.
int32_t substitute(SH_LIST* types, DP_COLUMN* c, int32_t code) {
  switch (code) {
    case 3: case 4: case 16: case 19: case 20:
      return substitute_floating(types);
    case 5: case 6: case 11: case 21: case 22: {
      // Only forward along the order: a long never becomes an int.
      static const int32_t order[] = {11, 6, 5, 22, 21, 3};
      size_t i = 0;
      while (order[i] != code) ++i;
      for (; i < sizeof order / sizeof *order; ++i)
        if (has(types, order[i])) return order[i];
      return substitute_floating(types);
    }
    case 7: case 8: case 9:
      if (has(types, 9)) return 9;
      if (has(types, 7)) return 7;
      return substitute_text(types);
    case 17:
      return has(types, 4) ? 4 : substitute_floating(types);
    case 18:
      c->buflen = 32;
      c->width = 31;
      return substitute_text(types);
    default:
      return substitute_text(types);
  }
}

char* type_text(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const DBI_DBMS_TYPE* e, const DP_COLUMN* c, int withwidth) {
  std::string text = e->name;
  if (withwidth == 1 && e->takeswidth) {
    char suffix[40];
    snprintf(suffix, sizeof suffix, "(%i", (int)c->width);
    text += suffix;
    if (e->takesscale) snprintf(suffix, sizeof suffix, ",%i", (int)c->scale), text += suffix;
    text += ")";
  }
  return kvstg_strdup(pool, text.c_str(), sub);
}

void take_entry(DP_COLUMN* c, const DBI_DBMS_TYPE* e) {
  c->type = (int32_t)e->type;
  c->nativetype = (int32_t)e->nativetype;
  c->widthgiven = e->takeswidth;
  c->scalegiven = e->takesscale;
}

template <typename T>
void* value_block(DP_PIPE* pipe, const T& value) {
  void* block = alloc(pipe, sizeof(T));
  memcpy(block, &value, sizeof(T));
  return block;
}

}  // namespace

void KVAPI DP_SetBindType(DP_COLUMN* c, int32_t type) {
  switch (type) {
    case 1: case 2: case 14: c->bindtype = 1; break;
    case 3: case 16: c->bindtype = 3; break;
    case 4: case 17: c->bindtype = 4; break;
    case 5: case 6: case 11: case 22: c->bindtype = 22; break;
    case 19: case 20: c->bindtype = 20; break;
    default: c->bindtype = type; break;  // 7, 8, 9, 18, 21 and the blob keep their code
  }
}

int KVAPI DP_MatchTypeName(SH_LIST* types, DP_COLUMN* c, int mode, int keepwidth) {
  int found = 0;
  if (c->dbtype) {
    const char* open = mode == 1 ? nullptr : strchr(c->dbtype, '(');
    const std::string base(c->dbtype, open ? (size_t)(open - c->dbtype) : strlen(c->dbtype));
    const DBI_DBMS_TYPE* e = find_entry(types, [&](const DBI_DBMS_TYPE* e) {
      return strcmp(e->takeswidth ? base.c_str() : c->dbtype, e->name) == 0;
    });
    if (e) {
      take_entry(c, e);
      if (!keepwidth && open) c->dbtype[open - c->dbtype] = 0;
      found = 1;
    }
  }
  DP_SetBindType(c, c->type);
  return found;
}

int KVAPI DP_MatchKVtype(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, SH_LIST* types, DP_COLUMN* c, int32_t type,
                         int withwidth) {
  const int32_t chosen = has(types, type) ? type : substitute(types, c, type);
  if (c->dbtype && DP_MatchTypeName(types, c, 0, withwidth)) return 1;
  const int32_t earlier = c->nativetype;
  const DBI_DBMS_TYPE* e = find_entry(types, [&](const DBI_DBMS_TYPE* e) { return (int32_t)e->type == chosen; });
  if (!e) return 0;
  // A later entry of the code with the column's earlier native type wins.
  if (earlier != 0 && (int32_t)e->nativetype != earlier) {
    const DBI_DBMS_TYPE* same = find_entry(
        types, [&](const DBI_DBMS_TYPE* x) { return (int32_t)x->type == chosen && (int32_t)x->nativetype == earlier; });
    if (same) e = same;
  }
  take_entry(c, e);
  if (c->dbtype) kvstg_fee(pool, c->dbtype);
  c->dbtype = type_text(pool, sub, e, c, withwidth);
  DP_SetBindType(c, c->type);
  return 1;
}

char* KVAPI DP_SetDefaultText(DP_PIPE* pipe, int32_t type) {
  switch (type) {
    case 3: case 4: case 5: case 6: case 11: case 16: case 17: case 19: case 20: case 21: case 22:
      return copy(pipe, "0");
    case 7: case 8: case 9:
      return copy(pipe, "today");
    default:
      return copy(pipe, "spaces");
  }
}

void* KVAPI DP_SetDefaultBind(DP_PIPE* pipe, int32_t bindtype, const char* text) {
  if (!text || strcmp(text, "none") == 0) return nullptr;
  switch (bindtype) {
    case 1: return copy(pipe, strcmp(text, "spaces") == 0 ? " " : text);
    case 3: return value_block(pipe, (double)kvstg_atof_imp(text));
    case 4: {
      SH_DEC d{};
      return ConvAsciiToDecimal(&d, text) ? value_block(pipe, d) : nullptr;
    }
    case 7: case 8: case 9: {
      SH_TIME when{};
      if (strcmp(text, "today") == 0) {
        // "today" holds the moment the default is made: a date keeps no
        // time, a time no date.
        shdtNow(&when);
        if (bindtype == 7) when.hour = SH_NO_TIME, when.minute = when.second = 0, when.microsecond = 0;
        if (bindtype == 8) when.year = SH_NO_DATE;
      } else if (shdtParse(&when, text, bindtype == 7 ? SHDT_DATE : bindtype == 8 ? SHDT_TIME : SHDT_DATETIME) != 0) {
        return nullptr;
      }
      return value_block(pipe, when);
    }
    case 20: return value_block(pipe, (uint32_t)kvstg_atof_imp(text));
    case 21: return value_block(pipe, (float)kvstg_atof_imp(text));
    case 22: return value_block(pipe, (int32_t)kvstg_atol_imp(text));
    default: return copy(pipe, text);
  }
}
