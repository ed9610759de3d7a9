// Whole texts of expressions: lists (graph series and values, crosstab
// columns, OLE targets) and sort texts, each element a statement
// with its own source text.
#include <string.h>

#include "core/api/rzexprtree.h"
#include "kvcrt.h"
#include "parser.h"

namespace rzparse {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The element's own text: from..to without the separator and blanks
// before it and without trailing "," and blanks, at least one character.
char* element_text(RZ_PARSE_STATE* st, const char* from, const char* to) {
  while (from < to && (*from == ',' || is_blank(*from))) ++from;
  while (to > from && (to[-1] == ',' || is_blank(to[-1]))) --to;
  if (to == from && *from) ++to;
  size_t length = static_cast<size_t>(to - from);
  char* text = static_cast<char*>(kvstg_alc(st->pool, static_cast<uint32_t>(length + 1), st->sub));
  if (!text) return nullptr;
  memcpy(text, from, length);
  text[length] = 0;
  return text;
}

// A statement over a ready tree with its source text (the list's elements
// have no constant part).
RZ_STATEMENT* wrap(RZ_PARSE_STATE* st, void* tree, char* source) {
  uint16_t k = kind(tree);
  uint16_t statement_kind;
  switch (k) {
    case KIND_STRING: statement_kind = RZX_STMT_STR; break;
    case KIND_NUMBER: statement_kind = RZX_STMT_NUM; break;
    case KIND_BOOL: statement_kind = RZX_STMT_BOOL; break;
    case KIND_TIME: statement_kind = RZX_STMT_TIME; break;
    case KIND_DATE: statement_kind = RZX_STMT_DATETIME; break;
    default: fail(st, 29); return nullptr;
  }
  RZ_STATEMENT* s = make_statement(st, tree, statement_kind);
  if (!s) return nullptr;
  s->source = source;
  s->tree = tree;
  if (statement_kind != RZX_STMT_BOOL) reinterpret_cast<RZ_STMT_INT_T*>(s)->dynamic = 1;
  return s;
}

// The text of a sort key without a trailing direction letter ("a" or "d"
// after a blank).
void cut_direction(char* text) {
  size_t n = strlen(text);
  if (n >= 2 && is_blank(text[n - 2]) && strchr("aAdD", text[n - 1])) {
    text[n - 1] = 0;
    for (n -= 1; n > 0 && is_blank(text[n - 1]); --n) text[n - 1] = 0;
  }
}

// Whether the name is a direction word; descending then set.
bool direction(RZ_PARSE_STATE* st, uint8_t* descending) {
  static const struct {
    const char* word;
    uint8_t descending;
  } kWords[] = {{"a", 0}, {"\x8f\xb8\x8f\x87", 0}, {"Ascending", 0},
                {"d", 1}, {"\x8d\x7e\x8f\x87", 1}, {"Descending", 1}};
  SH_TOKEN_VALUE* v = take(st, SH_TOKEN_NAME);
  if (!v) return false;
  for (const auto& w : kWords)
    if (_mbsicmp(reinterpret_cast<const unsigned char*>(v->text), reinterpret_cast<const unsigned char*>(w.word)) == 0) {
      release(st, v);
      *descending = w.descending;
      return true;
    }
  push_back(st, v, SH_TOKEN_NAME);
  return false;
}

}  // namespace

RZ_STATEMENT* element_statement(RZ_PARSE_STATE* st, void* tree, const char* from, const char* to) {
  char* source = element_text(st, from, to);
  if (!source) {
    fail(st, 19);
    return nullptr;
  }
  RZ_STATEMENT* s = wrap(st, tree, source);
  if (!s) kvstg_fee(st->pool, source);
  return s;
}

}  // namespace rzparse

extern "C" RZ_STATEMENT* rzParseExprList(RZ_PARSE_CONTEXT* context, char* error) {
  using namespace rzparse;
  if (error) error[0] = 0;
  const char* text = context->text ? context->text : "";
  RZ_PARSE_STATE st;
  if (!begin(&st, context, context->pool, context->sub, text)) return nullptr;
  int16_t mark = st.operands.top;
  const char* from = text;
  while (!failed(&st) && !at_type(&st, SH_TOKEN_END)) {
    void* tree = subexpr(&st);
    if (!tree) {
      fail(&st, 8);
      break;
    }
    const char* to = position(&st);
    RZ_STATEMENT* element = element_statement(&st, tree, from, to);
    if (!element || !push(&st, &st.operands, element)) break;
    take_symbol(&st, ",");
    from = to;
  }
  uint16_t count = static_cast<uint16_t>(st.operands.top - mark);
  RZ_STMT_LIST_T* list = nullptr;
  if (!failed(&st) && count) {
    list = static_cast<RZ_STMT_LIST_T*>(kvstg_alc(context->pool, 12 + 4u * count, context->sub));
    char* copy = kvstg_strdup(context->pool, text, context->sub);
    if (list && copy) {
      memset(list, 0, 12 + 4u * count);
      list->kind = RZX_LIST;
      list->source = copy;
      list->count = count;
      for (uint16_t i = 0; i < count; ++i)
        list->elements[i] = static_cast<RZ_STATEMENT*>(st.operands.entries[mark + 1 + i]);
      context->display_width = 0;
      RZ_STATEMENT* first = list->elements[0];
      uint16_t k = kind(first->tree);
      context->value_class = k == KIND_NUMBER ? 2 : k == KIND_TIME ? 5 : k == KIND_DATE ? 3 : 1;
    } else {
      kvstg_fee(context->pool, list);
      kvstg_fee(context->pool, copy);
      list = nullptr;
      fail(&st, 19);
    }
  }
  take_error(&st, error);
  end(&st);
  return reinterpret_cast<RZ_STATEMENT*>(list);
}

extern "C" RZ_SORT_KEYS* rzParseSortKeys(const RZ_SORT_SOURCE* source) {
  using namespace rzparse;
  RZ_PARSE_STATE st;
  RZ_PARSE_CONTEXT* context = source->context;
  const char* text = source->text ? source->text : "";
  if (!begin(&st, context, source->pool, source->sub, text)) return nullptr;
  // Keys collect on the operand stack as pairs: statement, direction.
  int16_t mark = st.operands.top;
  const char* from = text;
  bool discard = false;
  bool comma = true;
  for (;;) {
    void* tree = subexpr(&st);
    if (!tree) {
      // Missing at the start or after a ","; text that follows a key
      // without a "," and is no key spoils the list.
      discard = !comma || !source->allow_empty;
      break;
    }
    const char* to = position(&st);
    uint8_t descending = 0;
    direction(&st, &descending);
    RZ_STATEMENT* key = element_statement(&st, tree, from, to);
    if (!key) break;
    cut_direction(key->source);
    if (!*key->source) break;
    if (!push(&st, &st.operands, key) ||
        !push(&st, &st.operands, reinterpret_cast<void*>(static_cast<uintptr_t>(descending)))) {
      discard = true;
      break;
    }
    from = position(&st);
    // The "," between keys is optional: the next key may follow a blank.
    comma = take_symbol(&st, ",");
    if (!comma && at_type(&st, SH_TOKEN_END)) break;
  }
  uint16_t count = static_cast<uint16_t>((st.operands.top - mark) / 2);
  RZ_SORT_KEYS* keys = nullptr;
  if (!discard && count) {
    keys = static_cast<RZ_SORT_KEYS*>(
        kvstg_alc(source->pool, sizeof(RZ_SORT_KEYS) + (count - 1u) * sizeof(RZ_SORT_KEY), source->sub));
    if (keys) {
      keys->count = count;
      for (uint16_t i = 0; i < count; ++i) {
        keys->keys[i].statement = static_cast<RZ_STATEMENT*>(st.operands.entries[mark + 1 + 2 * i]);
        keys->keys[i].descending =
            static_cast<uint8_t>(reinterpret_cast<uintptr_t>(st.operands.entries[mark + 2 + 2 * i]));
      }
    }
  }
  take_error(&st, nullptr);
  end(&st);
  return keys;
}
