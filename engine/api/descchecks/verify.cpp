// The checks of an expression a design tool's user typed: each rebuilds the
// column-name hash from the context's entries, parses the text, judges the
// statement and leaves a failure's message in the context's error text.
// The three checks parse in a sub-pool of their own that they free at the
// end; the parse for the tool keeps its statement in the context's pool.
#include <string.h>

#include "api/api/rzinfochecks.h"
#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzmessage.h"
#include "core/api/rzparser.h"
#include "core/api/rztext.h"

namespace {

// A text that does not parse, when the parser names no cause.
constexpr uint16_t kBadExpression = 8;
// A filter whose aggregate functions it cannot hold.
constexpr uint16_t kAggregateInFilter = 9;
// A filter that gives no truth value.
constexpr uint16_t kNotTruthValued = 96;

void set_error(RZ_PARSE_CONTEXT* pc, const char* text) {
  strncpy(pc->error_text, text, sizeof pc->error_text - 1);
  pc->error_text[sizeof pc->error_text - 1] = 0;
}

void set_message(RZ_PARSE_CONTEXT* pc, uint16_t id) {
  char* message = rzFormatMessage(pc->pool, pc->sub, id);
  if (message) set_error(pc, message);
  kvstg_fee(pc->pool, message);
}

// A new column-name hash in the context's current sub-pool over the
// entries of columns 1 to count - 1, each numbered by its place. The hash
// it replaces is left to the pool that holds it.
bool rebuild_hash(RZ_PARSE_CONTEXT* pc) {
  int32_t count = pc->column_count > 0 ? pc->column_count : 1;
  pc->column_hash = shhash_new(rzHashSize(count + count / 4), rzHashKeyOfEntry, 1, SHHASH_KEY_TEXT, pc->pool, pc->sub);
  if (!pc->column_hash) return false;
  for (int32_t c = 1; c < count && pc->columns; ++c) {
    RZ_PARSE_COLUMN* entry = &pc->columns[c - 1];
    entry->number = static_cast<uint32_t>(c);
    if (entry->name) shhash_insert(pc->column_hash, entry);
  }
  return true;
}

// Rebuilds the hash and parses the text as the kind; a failure leaves the
// parser's message, or message 8 when it gave none, in the error text.
RZ_STATEMENT* parse(RZ_PARSE_CONTEXT* pc, uint16_t kind) {
  RZ_STATEMENT* s = nullptr;
  char error[256] = "";
  if (rebuild_hash(pc)) s = rzParseStatement(pc, kind, 0, error);
  if (s) return s;
  if (error[0])
    set_error(pc, error);
  else
    set_message(pc, kBadExpression);
  return nullptr;
}

// A check's own sub-pool, named after it, as the context's sub-pool while
// it runs; freed with the hash and statement made in it when the check
// ends, the context's own sub-pool put back and its hash, which lay in the
// freed sub-pool, cleared.
class CheckPool {
 public:
  CheckPool(RZ_PARSE_CONTEXT* pc, const char* name) : pc_(pc), saved_(pc->sub) {
    sub_ = kvstg_new_pool(pc->pool);
    if (!sub_) return;
    kvstg_set_pool_name(pc->pool, sub_, name);
    pc->sub = sub_;
  }
  ~CheckPool() {
    if (!sub_) return;
    kvstg_free_pool(pc_->pool, sub_);
    pc_->sub = saved_;
    pc_->column_hash = nullptr;
  }
  CheckPool(const CheckPool&) = delete;
  CheckPool& operator=(const CheckPool&) = delete;
  bool ready() const { return sub_ != nullptr; }
  KVSTG_SUBPOOL* saved() const { return saved_; }

 private:
  RZ_PARSE_CONTEXT* pc_;
  KVSTG_SUBPOOL* saved_;
  KVSTG_SUBPOOL* sub_ = nullptr;
};

}  // namespace

extern "C" KVEXPORT int32_t KVAPI rzInfoVerifyCompute(RZ_PARSE_CONTEXT* pc) {
  if (!pc) return 0;
  CheckPool pool(pc, "rzInfoVerifyCompute");
  if (!pool.ready()) return 0;
  return parse(pc, RZX_NOT_BUILTIN) ? 1 : 0;
}

extern "C" KVEXPORT int16_t KVAPI rzInfoVerifyFilter(RZ_PARSE_CONTEXT* pc) {
  if (!pc) return 0;
  CheckPool pool(pc, "rzInfoVerifyFilter");
  if (!pool.ready()) return 0;
  // Read as an expression of any result type, so that one that gives no
  // truth value is told as such rather than as an expected kind.
  RZ_STATEMENT* s = parse(pc, RZX_NOT_BUILTIN);
  if (!s) return 0;
  if (s->kind != RZX_STMT_BOOL) {
    set_message(pc, kNotTruthValued);
    return 0;
  }
  if (rzExprHasAggregate(s)) {
    set_message(pc, kAggregateInFilter);
    return 0;
  }
  return 1;
}

extern "C" KVEXPORT SH_LIST* KVAPI rzInfoVerifyStmt(RZ_PARSE_CONTEXT* pc) {
  if (!pc) return nullptr;
  CheckPool pool(pc, "rzInfoVerifyStmt");
  if (!pool.ready()) return nullptr;
  const RZ_STMT_LIST_T* members = reinterpret_cast<const RZ_STMT_LIST_T*>(parse(pc, RZX_LIST));
  if (!members) return nullptr;
  SH_LIST* list = shlist_new(pc->pool, pool.saved());
  if (!list) return nullptr;
  for (uint16_t i = 0; i < members->count; ++i) {
    char* text = kvstg_strdup(pc->pool, members->elements[i]->source, pool.saved());
    if (!text || !shlist_insert(list, text)) {
      kvstg_fee(pc->pool, text);
      shlist_deleteFree(list);
      return nullptr;
    }
  }
  return list;
}

extern "C" KVEXPORT RZ_STATEMENT* KVAPI rzInfoParseStmt(RZ_PARSE_CONTEXT* pc) {
  if (!pc) return nullptr;
  return parse(pc, RZX_LIST);
}
