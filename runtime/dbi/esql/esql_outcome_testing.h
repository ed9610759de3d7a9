// Test support: the outcome fields of a transaction object, and the texts
// of the runtime's message resources.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>

#include "esql_local.h"
#include "foundation/api/rtentry.h"

namespace esqltest {

struct Outcome {
  int32_t sqlcode, sqldbcode, sqlnrows;
  std::string sqlerrtext;
  bool operator==(const Outcome&) const = default;
};

// The fields as a failing expectation shows them.
inline void PrintTo(const Outcome& o, std::ostream* out) {
  *out << "{" << o.sqlcode << ", " << o.sqldbcode << ", " << o.sqlnrows << ", \"" << o.sqlerrtext << "\"}";
}

inline Outcome outcome_of(obThis* ctx, OB_OBJECT* t) {
  return {esql::long_field(ctx, t, RT_TRANS_SQLCODE), esql::long_field(ctx, t, RT_TRANS_SQLDBCODE),
          esql::long_field(ctx, t, RT_TRANS_SQLNROWS), esql::text_field(ctx, t, RT_TRANS_SQLERRTEXT)};
}

// A message resource's text as the runtime loads it.
inline std::string message(int id) {
  char text[1001] = "";
  LoadStringA(rt_lib_instance(), static_cast<UINT>(id), text, sizeof text);
  return text;
}

}  // namespace esqltest
