// Test support of the date-time evaluator: records compared byte for byte
// and shown as text, and one evaluation into a record whose every byte the
// evaluator must write.
#ifndef KV_DATE_FIXTURE_H
#define KV_DATE_FIXTURE_H

#include <stdio.h>
#include <string.h>

#include <ostream>

#include "core/api/rzeval.h"
#include "shdt.h"

inline bool operator==(const SH_TIME& a, const SH_TIME& b) { return memcmp(&a, &b, sizeof a) == 0; }
inline void PrintTo(const SH_TIME& t, std::ostream* os) {
  char s[80];
  snprintf(s, sizeof s, "%d-%02d-%02d %d:%02d:%02d.%06d/%d", t.year == SH_NO_DATE ? -1 : t.year + 1900, t.month + 1,
           t.day, t.hour, t.minute, t.second, t.microsecond, t.spare);
  *os << s;
}

namespace evaltest {

inline SH_TIME eval_time(void* node, const RZ_EVAL_CONTEXT* context) {
  SH_TIME t;
  memset(&t, 0x5A, sizeof t);
  rzEvalDateTime(&t, node, context);
  return t;
}

}  // namespace evaltest

#endif
