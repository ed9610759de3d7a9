// The typed values of a pipeline's retrieval arguments from the texts the
// user typed: one value per single argument, a list of items per array
// argument.
#include <string.h>

#include <vector>

#include "pipeargs.h"

namespace dp {

namespace {

struct Kind {
  BYTE kind;
  bool list;
};

// The value kind of an argument type and whether it takes a list.
Kind kind_of(BYTE type) {
  switch (type) {
    case DP_ARG_NUMBER: return {DP_VALUE_NUMBER, false};
    case DP_ARG_NUMBER_ARRAY: return {DP_VALUE_NUMBER, true};
    case DP_ARG_STRING: return {DP_VALUE_STRING, false};
    case DP_ARG_STRING_ARRAY: return {DP_VALUE_STRING, true};
    case DP_ARG_DATETIME: return {DP_VALUE_DATETIME, false};
    case DP_ARG_DATETIME_ARRAY: return {DP_VALUE_DATETIME, true};
    case DP_ARG_DATE: return {DP_VALUE_DATE, false};
    case DP_ARG_DATE_ARRAY: return {DP_VALUE_DATE, true};
    case DP_ARG_TIME: return {DP_VALUE_TIME, false};
    default: return {DP_VALUE_TIME, true};
  }
}

void* block(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, DWORD size) {
  void* b = kvstg_alc(pool, size, sub);
  if (b) memset(b, 0, size);
  return b;
}

// One value of the kind from its text. A date or time that does not parse
// stays the zero record.
void* value_of(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, BYTE kind, const char* text) {
  switch (kind) {
    case DP_VALUE_NUMBER: {
      auto* d = (double*)block(pool, sub, sizeof(double));
      if (d) *d = kvstg_atof_imp(text);
      return d;
    }
    case DP_VALUE_STRING: return kvstg_strdup(pool, text, sub);
    default: {
      auto* t = (SH_TIME*)block(pool, sub, sizeof(SH_TIME));
      const int parse = kind == DP_VALUE_DATETIME ? SHDT_DATETIME : kind == DP_VALUE_DATE ? SHDT_DATE : SHDT_TIME;
      if (t) shdtParse(t, text, parse);
      return t;
    }
  }
}

bool separator(char c) { return c == ' ' || c == ','; }

}  // namespace

std::vector<char*> list_items(char* text) {
  std::vector<char*> items;
  char* p = text;
  for (;;) {
    while (separator(*p)) ++p;
    if (!*p) break;
    const char end = *p == '\'' ? '\'' : 0;
    if (end) ++p;
    char* item = p;
    while (*p && (end ? *p != end : !separator(*p))) ++p;
    const bool more = *p != 0;
    *p = 0;
    items.push_back(item);
    if (more) ++p;
  }
  return items;
}

DP_ARGVALUES* arg_values(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const DP_ARGS* args, const ArgText& text_of) {
  const int n = args ? args->count : 0;
  auto* out = (DP_ARGVALUES*)block(pool, sub, 2u + 7u * (DWORD)(n > 0 ? n : 1));
  if (!out) return nullptr;
  out->count = (uint16_t)n;
  for (int i = 0; i < n; ++i) {
    char* text = text_of(i);
    if (!text) {
      kvstg_fee(pool, out);
      return nullptr;
    }
    const Kind k = kind_of(args->args[i].type);
    DP_ARGVALUE& v = out->values[i];
    v.kind = k.kind;
    v.count = k.list ? 0 : DP_VALUE_SINGLE;
    if (!*text) continue;
    if (!k.list) {
      v.value = value_of(pool, sub, k.kind, text);
      continue;
    }
    const std::vector<char*> items = list_items(text);
    auto** table = (void**)block(pool, sub, (DWORD)(sizeof(void*) * (items.size() ? items.size() : 1)));
    for (size_t j = 0; table && j < items.size(); ++j) table[j] = value_of(pool, sub, k.kind, items[j]);
    v.value = table;
    v.count = (int16_t)items.size();
  }
  return out;
}

}  // namespace dp
