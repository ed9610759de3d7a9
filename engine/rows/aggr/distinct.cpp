// The distinct filter: a row is kept when the key of its distinct values
// is new in the range. Each part of a key is its text prefixed with the
// text's length, so that two rows whose values only concatenate alike
// ("ab", "c" and "a", "bc") keep different keys.
#include <stdio.h>
#include <string.h>

#include <string>

#include "aggr_local.h"
#include "core/api/rztext.h"

namespace {

// The exact text of a value for the key: numbers with every digit that
// tells two doubles apart, date-times by all their fields. False for a
// null value and for a type without a key.
bool part_of(RZ_EVAL_CONTEXT* context, const void* expression, uint16_t type, std::string* out) {
  char buffer[64];
  switch (type) {
    case 0: {
      RZ_COUNTED_TEXT* t = rzEvalString(expression, context);
      if (!t) return false;
      out->assign(t->text);
      rzCountedTextRelease(context->instance, t);
      return true;
    }
    case 1: {
      const double v = rzEvalNumber(expression, context);
      if (v == RZ_NULL_NUMBER) return false;
      snprintf(buffer, sizeof buffer, "%.17g", v == 0 ? 0.0 : v);
      break;
    }
    case 5:
    case 6: {
      SH_TIME t = rzaggr::null_time();
      rzEvalDateTime(&t, expression, context);
      if (type == 5 ? !rzaggr::has_time(t) : !rzaggr::has_date(t)) return false;
      snprintf(buffer, sizeof buffer, "%d-%u-%u %u:%u:%u.%ld", t.year, t.month, t.day, t.hour, t.minute, t.second,
               static_cast<long>(t.microsecond));
      break;
    }
    default: return false;
  }
  out->assign(buffer);
  return true;
}

void append_part(std::string* key, const std::string& part) {
  *key += std::to_string(part.size());
  *key += ':';
  *key += part;
}

}  // namespace

extern "C" void rzAggrDistinctBegin(RZ_AGGR_DISTINCT* state, RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node,
                                    int32_t first, int32_t end) {
  state->context = context;
  state->node = node;
  state->keys = nullptr;
  if (!node || !node->distinct) return;
  RZ_INSTANCE* in = context->instance;
  state->keys = shhash_new(rzHashSize(end > first ? end - first : 0), nullptr, 1, SHHASH_KEY_TEXT, in->pool, in->sub);
}

extern "C" int rzAggrDistinctTest(RZ_AGGR_DISTINCT* state) {
  if (!state->keys) return 1;
  const RZ_AGGR_NODE* node = state->node;
  const auto* list = static_cast<const RZ_AGGR_DISTINCT_LIST*>(node->distinct);
  std::string key, part;
  if (list->count == 0) {
    const bool ranked = node->opcode >= RZX_LARGE_NUM && node->opcode <= RZX_SMALL_TIME;
    const void* own = ranked ? node->order : node->value;
    if (!part_of(state->context, own, rzExprResultType(own), &part)) return 1;
    append_part(&key, part);
  } else {
    for (uint16_t i = 0; i < list->count; ++i) {
      if (!part_of(state->context, list->entries[i], rzExprResultType(list->entries[i]), &part)) return 1;
      append_part(&key, part);
    }
  }
  RZ_INSTANCE* in = state->context->instance;
  char* text = kvstg_strdup(in->pool, key.c_str(), in->sub);
  if (!text) return 1;
  if (shhash_insert(state->keys, text) == SHHASH_INSERTED) return 1;
  kvstg_fee(in->pool, text);
  return 0;
}

extern "C" void rzAggrDistinctEnd(RZ_AGGR_DISTINCT* state) {
  if (!state->keys) return;
  RZ_INSTANCE* in = state->context->instance;
  for (void* key = shhash_get_first(state->keys); key; key = shhash_get_next(state->keys)) kvstg_fee(in->pool, key);
  shhash_delete(state->keys);
  state->keys = nullptr;
}
