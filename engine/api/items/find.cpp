// Finding the first row of a range for which a boolean expression holds.
#include "kvrzentries.h"
#include "core/api/rzeval.h"
#include "core/api/rzexpr.h"
#include "core/api/rzparser.h"
#include "items_local.h"

namespace {

// The answer of an expression that does not compile.
constexpr int32_t kBadExpression = -1;

}  // namespace

extern "C" int32_t KVAPI rzFind(HWND window, const char* expression, int32_t first, int32_t last) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store) return kNoInstance;
  ItemsNested nested(in);
  if (!nested.ok()) return kNoInstance;
  if (!expression || !*expression) return kBadExpression;
  RZ_STATEMENT* condition = rzParseExpr(in, expression, RZX_STMT_BOOL);
  if (!condition) return kBadExpression;
  const int32_t count = items_row_count(in);
  if (first < 1) first = 1;
  if (last > count) last = count;
  int32_t found = 0;
  for (int32_t row = first; row <= last && !found; ++row) {
    const RZ_EVAL_CONTEXT context{in, row - 1, in->row_store};
    if (rzEvalBool(condition, &context) == 1) found = row;
  }
  rzExprFree(in, condition);
  return found;
}
