// The group entry: a group level with its by-expressions, its sort text,
// its page options and its own header and trailer bands.
#include <string.h>

#include "core/api/rzcompile.h"
#include "core/api/rzexpr.h"
#include "core/api/rzkeyword.h"
#include "kvstg.h"
#include "ordered.h"
#include "rows/api/rzrowstore.h"
#include "rzkeyword_tables.h"

namespace {

// The by array grows by this many entries.
constexpr uint16_t kByStep = 5;

// The values of one entry while it is read. It starts zeroed, so a level of 0 or a null by means
// not given. The by array and the sort text belong to it and are freed by rzCompileGroup; the
// statements in the array pass to the group.
struct GroupValues {
  RZ_STATEMENT** by;
  uint16_t by_count;
  int32_t level;
  int32_t header_height, trailer_height;
  RZ_STATEMENT *header_color, *header_pointer, *trailer_color, *trailer_pointer;
  uint16_t new_page, reset_page_count;
  char* sort;
};

RZ_STATEMENT* shared_value(RZ_COMPILE_STATE* cs, uint16_t* error, uint16_t kind) {
  return rzStatementIntern(cs, rzCompileValue(cs, error, kind));
}

bool read_value(RZ_COMPILE_STATE* cs, uint16_t id, GroupValues* g) {
  uint16_t error = 0;
  switch (id) {
    case RZ_KW_GROUP_BY:
      // A repeated by replaces the earlier list. When the new one fails, by becomes null, so the
      // old array is not freed again at the end.
      if (g->by) kvstg_fee(cs->pool, g->by);
      g->by = rzCompileGroupBy(cs, &g->by_count);
      return g->by != nullptr;
    case RZ_KW_GROUP_HEADER_COLOR: g->header_color = shared_value(cs, &error, RZX_STMT_INT); break;
    case RZ_KW_GROUP_HEADER_POINTER: g->header_pointer = shared_value(cs, &error, RZX_STMT_POINTER); break;
    case RZ_KW_GROUP_TRAILER_COLOR: g->trailer_color = shared_value(cs, &error, RZX_STMT_INT); break;
    case RZ_KW_GROUP_TRAILER_POINTER: g->trailer_pointer = shared_value(cs, &error, RZX_STMT_POINTER); break;
    case RZ_KW_GROUP_HEADER_HEIGHT: rzCompileInteger(cs, &g->header_height, &error); break;
    case RZ_KW_GROUP_TRAILER_HEIGHT: rzCompileInteger(cs, &g->trailer_height, &error); break;
    case RZ_KW_GROUP_LEVEL: rzCompileInteger(cs, &g->level, &error); break;
    case RZ_KW_GROUP_NEWPAGE: g->new_page = rzCompileYesNo(cs, &error); break;
    case RZ_KW_GROUP_RESETPAGECOUNT: g->reset_page_count = rzCompileYesNo(cs, &error); break;
    case RZ_KW_GROUP_SORT:
      kvstg_fee(cs->pool, g->sort);
      g->sort = rzCompileString(cs);
      return g->sort != nullptr;
    default: return false;
  }
  return !error;
}

bool read_attributes(RZ_COMPILE_STATE* cs, GroupValues* g) {
  uint16_t id;
  for (;;) {
    int next = rzCompileAttribute(cs, rzGroupKeywords, rzGroupKeywordsCount, &id);
    if (next <= 0) return next == 0;
    if (!read_value(cs, id, g)) return false;
  }
}

RZ_BAND* group_band(RZ_COMPILE_STATE* cs, int32_t height, RZ_STATEMENT* color, RZ_STATEMENT* pointer) {
  RZ_BAND* band = static_cast<RZ_BAND*>(kvstg_alc(cs->pool, sizeof(RZ_BAND), cs->instance->sub));
  if (!band) return nullptr;
  memset(band, 0, sizeof *band);
  band->height = height;
  band->color = color;
  band->pointer = pointer;
  return band;
}

// The sort text as read: one key holding it as an unresolved string
// statement, parsed into sort keys by the finishing pass.
RZ_SORT_KEYS* sort_text(RZ_COMPILE_STATE* cs, char* text) {
  RZ_PARSE_CONTEXT* pc = rzCompileParseContext(cs);
  if (!pc) return nullptr;
  RZ_SORT_KEYS* keys = static_cast<RZ_SORT_KEYS*>(kvstg_alc(cs->pool, sizeof(RZ_SORT_KEYS), cs->instance->sub));
  if (!keys) return nullptr;
  // The text is lent to the parse context for this one call only and taken out again, because
  // rzCompileGroup frees it afterwards.
  pc->text = text;
  RZ_STATEMENT* s = rzMakeDefaultStatement(pc, RZX_STMT_STR);
  pc->text = nullptr;
  if (!s) {
    kvstg_fee(cs->pool, keys);
    return nullptr;
  }
  s->flags |= RZ_STMTF_UNRESOLVED;
  memset(keys, 0, sizeof *keys);
  keys->count = 1;
  keys->keys[0].statement = s;
  return keys;
}

RZ_GROUP* make_group(RZ_COMPILE_STATE* cs, const GroupValues* v) {
  RZ_INSTANCE* in = cs->instance;
  // RZ_GROUP already holds room for one by entry, so a list of three adds two pointers. This
  // relies on by_count being at least 1, which rzCompileGroupBy ensures by returning a list only
  // after storing an item.
  uint32_t size = sizeof(RZ_GROUP) + (v->by_count - 1) * sizeof(RZ_STATEMENT*);
  RZ_GROUP* group = static_cast<RZ_GROUP*>(kvstg_alc(cs->pool, size, in->sub));
  if (!group) return nullptr;
  memset(group, 0, size);
  group->level = static_cast<uint16_t>(v->level);
  group->by_count = v->by_count;
  memcpy(group->by, v->by, v->by_count * sizeof(RZ_STATEMENT*));
  group->header = group_band(cs, v->header_height, v->header_color, v->header_pointer);
  group->trailer = group_band(cs, v->trailer_height, v->trailer_color, v->trailer_pointer);
  group->new_page = static_cast<uint8_t>(v->new_page);
  group->reset_page_count = static_cast<uint8_t>(v->reset_page_count);
  if (v->sort) group->sort_keys = sort_text(cs, v->sort);
  if (!group->header || !group->trailer || (v->sort && !group->sort_keys)) return nullptr;
  return group;
}

}  // namespace

extern "C" RZ_STATEMENT** rzCompileGroupBy(RZ_COMPILE_STATE* cs, uint16_t* count) {
  RZ_PARSE_CONTEXT* pc = rzCompileParseContext(cs);
  if (!pc || !shtokenCheck(cs->tokens, SH_TOKEN_LPAREN)) return nullptr;
  RZ_STATEMENT** items = nullptr;
  uint16_t n = 0, capacity = 0;
  for (;;) {
    uint16_t error = 0;
    int32_t column = 0;
    RZ_STATEMENT* item;
    // Each item is tried as an integer first; when that gives an error it is read as a value, so
    // numbers and quoted names can be mixed.
    rzCompileInteger(cs, &column, &error);
    if (!error) {
      // A column by its number, from 1 to the table's column count.
      int32_t columns = cs->instance->row_store ? cs->instance->row_store->cellCount - 1 : 0;
      // For a table of two columns cellCount is 3, so 1 and 2 are accepted and 0 and 3 give a null
      // item, which ends the list as a failure. Without a row store no number passes.
      item = column >= 1 && column <= columns ? rzMakeColumnRef(pc, static_cast<uint32_t>(column)) : nullptr;
    } else {
      error = 0;
      item = rzCompileValue(cs, &error, RZX_NOT_BUILTIN);
    }
    // n stops at 65535 before it can wrap. The capacity grows by 5 and reaches exactly 65535 after
    // 13107 steps, so it does not wrap either.
    if (!item || n == 0xFFFF) break;
    if (n == capacity) {
      capacity = static_cast<uint16_t>(capacity + kByStep);
      void* grown = kvstg_realc(cs->pool, items, capacity * sizeof(RZ_STATEMENT*), cs->sub);
      if (!grown) break;
      items = static_cast<RZ_STATEMENT**>(grown);
    }
    items[n++] = item;
    // After a comma another item must follow, so a closing parenthesis there fails in the next
    // round. Without a comma the list either ends here or goes on with the next item.
    if (!rzCompileComma(cs) && shtokenCheck(cs->tokens, SH_TOKEN_RPAREN)) {
      *count = n;
      return items;
    }
  }
  kvstg_fee(cs->pool, items);
  return nullptr;
}

extern "C" uint16_t rzCompileGroup(RZ_COMPILE_STATE* cs) {
  RZ_INSTANCE* in = cs->instance;
  if (!in->row_store) return 1;
  GroupValues v;
  memset(&v, 0, sizeof v);
  // A level that was not given is 0 and fails here. The upper bound lets make_group narrow the
  // level to 16 bits without loss.
  bool ok = read_attributes(cs, &v) && v.by && v.level >= 1 && v.level <= 0xFFFF;
  RZ_GROUP* group = ok ? make_group(cs, &v) : nullptr;
  kvstg_fee(cs->pool, v.by);
  kvstg_fee(cs->pool, v.sort);
  if (!group) return 1;
  // Linking comes last, so a failed entry leaves the list and both counts as they were.
  rzLinkOrdered(&in->groups, group, [](const RZ_GROUP* g) { return g->level; });
  in->group_count += 1;
  rzCompileParseContext(cs)->group_count += 1;
  return 0;
}
