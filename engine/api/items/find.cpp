// Finding rows: the first row of a range for which a boolean expression
// holds, and the next row where a group level begins.
#include <string.h>

#include "core/api/rzeval.h"
#include "core/api/rzexpr.h"
#include "core/api/rzparser.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "kvstg.h"

namespace {

// The store's compiled find expression for the text: the cached one while
// the text is the same, else the text compiled and cached in its place;
// null when the text does not compile (the cache is then kept).
RZ_STATEMENT* find_expression(RZ_INSTANCE* in, const char* text) {
  RZ_ROW_STORE* store = in->row_store;
  if (store->findExpression && store->findText && strcmp(store->findText, text) == 0) return store->findExpression;
  RZ_STATEMENT* compiled = rzParseExpr(in, text, RZX_STMT_BOOL);
  if (!compiled) return nullptr;
  char* copy = kvstg_strdup(in->pool, text, in->sub);
  if (!copy) {
    rzExprFree(in, compiled);
    return nullptr;
  }
  if (store->findExpression) rzExprFree(in, store->findExpression);
  kvstg_fee(in->pool, store->findText);
  store->findExpression = compiled;
  store->findText = copy;
  return compiled;
}

int32_t clamp_index(int32_t row, int32_t count) {
  const int64_t index = static_cast<int64_t>(row) - 1;
  if (index < 0) return 0;
  return index >= count ? count - 1 : static_cast<int32_t>(index);
}

}  // namespace

extern "C" int32_t KVAPI rzFind(HWND window, const char* expression, int32_t first, int32_t last) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store || !expression) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  RZ_STATEMENT* condition = find_expression(in, expression);
  if (!condition) return kNoInstance;
  const int32_t count = items_row_count(in);
  if (count <= 0) return 0;
  const int32_t from = clamp_index(first, count);
  const int32_t to = clamp_index(last, count);
  const int32_t step = to >= from ? 1 : -1;
  for (int32_t index = from;; index += step) {
    const RZ_EVAL_CONTEXT context{in, index, in->row_store};
    if (rzEvalBool(condition, &context) == 1) return index + 1;
    // The expression may call back into the host, which may take rows away.
    if (index == to || !rzInstanceIsLive(in) || index + step >= items_row_count(in)) return 0;
  }
}

extern "C" int32_t KVAPI rzFindGroupChange(HWND window, int32_t row, int16_t level) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  const RZ_ROW_STORE* store = in->row_store;
  const int32_t wanted = level > 1 ? level - 1 : 0;
  for (int32_t index = row > 1 ? row - 1 : 0; index < store->primaryCount; ++index) {
    RZ_ROW_LEVEL** levels = rzRowTrailer(store->primaryRows[index])->levels;
    const RZ_ROW_LEVEL* record = levels ? levels[store->levelIndex] : nullptr;
    // The break names the outermost group starting at the row; every inner
    // one starts there too.
    const RZ_GROUP* starts = record && record->groupBreak ? record->groupBreak->header : nullptr;
    if (starts && starts->level <= wanted) return index + 1;
  }
  return 0;
}
