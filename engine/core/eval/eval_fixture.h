// Test support of the evaluators: an instance over its own pool with a
// small row store, and hand-built nodes in that pool.
#ifndef KV_EVAL_FIXTURE_H
#define KV_EVAL_FIXTURE_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>
#include <string>

#include "core/api/rzeval.h"
#include "core/api/rzexpr.h"
#include "core/api/rzshapes.h"
#include "core/api/rzstatement.h"
#include "kvstg.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rzopcode_table.h"
#include "script_functions.h"

namespace evaltest {

inline SH_TIME date(int y, int m, int d) { return SH_TIME{0, static_cast<int16_t>(y - 1900), uint8_t(m - 1), uint8_t(d), SH_NO_TIME, 0, 0, 0}; }
inline SH_TIME tod(int h, int mi, int s, int32_t us = 0) {
  return SH_TIME{us, SH_NO_DATE, 0, 0, uint8_t(h), uint8_t(mi), uint8_t(s), 0};
}
inline SH_TIME datetime(int y, int m, int d, int h, int mi, int s, int32_t us = 0) {
  SH_TIME t = date(y, m, d);
  t.hour = uint8_t(h), t.minute = uint8_t(mi), t.second = uint8_t(s), t.microsecond = us;
  return t;
}

// An instance with a store of the given column types (named c1, c2, ...),
// rows appended by the test; nodes live in the instance's pool.
struct Store {
  RZ_INSTANCE instance;
  RZ_ROW_STORE* store = nullptr;

  explicit Store(std::initializer_list<uint8_t> types) {
    memset(&instance, 0, sizeof instance);
    instance.pool = kvstg_begin_nofast(0);
    store = rzRowStoreMake(instance.pool, nullptr, static_cast<int32_t>(types.size()));
    instance.row_store = store;
    int16_t c = 1;
    for (uint8_t t : types) {
      RZ_COLUMN column;
      memset(&column, 0, sizeof column);
      char name[8];
      snprintf(name, sizeof name, "c%d", c);
      column.name = kvstg_strdup(instance.pool, name, nullptr);
      column.type = t;
      column.number = c;
      column.length = t == RZ_TYPE_CHAR ? 20 : 8;
      rzRowStoreSetColumn(store, c++, &column);
    }
  }
  ~Store() { kvstg_end(instance.pool); }
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  RZ_EVAL_CONTEXT at(int32_t row) { return RZ_EVAL_CONTEXT{&instance, row, store}; }
  int32_t append() {
    rzBufferRowAppend(store, instance.pool, nullptr, RZ_PRIMARY);
    return store->primaryCount - 1;
  }
  // Sets the item (a copy of value by the column's type; null: a null item).
  void set(int32_t row, int16_t column, const void* value) {
    rzItemSet(store, instance.pool, nullptr, RZ_PRIMARY, row, column, value);
  }
  RZ_ROW_TRAILER* trailer(int32_t row) { return rzRowTrailer(store->primaryRows[row]); }
  DWORD blocks() {
    KVSTG_STAT stat{};
    kvstg_stat(instance.pool, &stat);
    return stat.blocks_in_use;
  }

  // --- nodes ---
  template <typename T>
  T* node(uint32_t size, uint16_t opcode) {
    auto* n = static_cast<T*>(kvstg_alc(instance.pool, size, nullptr));
    memset(n, 0, size);
    *reinterpret_cast<uint16_t*>(n) = opcode;
    return n;
  }
  void* num(double v) {
    auto* n = node<uint8_t>(12, RZX_CONST_NUM);
    memcpy(n + 4, &v, sizeof v);
    return n;
  }
  void* str(const char* text) {
    auto* n = node<uint8_t>(8, RZX_CONST_STR);
    RZ_COUNTED_TEXT* t = rzCountedTextNew(&instance, text, static_cast<uint32_t>(strlen(text)));
    memcpy(n + 4, &t, sizeof t);
    return n;
  }
  void* when(uint16_t opcode, const SH_TIME& v) {
    auto* n = node<uint8_t>(16, opcode);
    memcpy(n + 4, &v, sizeof v);
    return n;
  }
  void* col(uint16_t opcode, uint16_t column, int16_t offset = 0, uint16_t original = 0) {
    auto* n = node<RZ_COLUMN_REF>(sizeof(RZ_COLUMN_REF), opcode);
    n->column = column;
    n->original = original;
    n->row_offset = offset;
    return n;
  }
  // A node of the opcode with its pointer operands at +4, +8, ...
  void* op(uint16_t opcode, std::initializer_list<void*> operands = {}, uint32_t size = 0) {
    if (!size) size = static_cast<uint32_t>(4 + 4 * (operands.size() ? operands.size() : 1));
    auto* n = node<uint8_t>(size, opcode);
    uint32_t at = 4;
    for (void* p : operands) memcpy(n + at, &p, sizeof p), at += 4;
    return n;
  }
  void* list(uint16_t kind, std::initializer_list<void*> elements) {
    auto* n = node<uint8_t>(static_cast<uint32_t>(8 + 4 * elements.size()), RZX_VALUELIST);
    const uint16_t count = static_cast<uint16_t>(elements.size());
    memcpy(n + 4, &count, 2);
    memcpy(n + 6, &kind, 2);
    uint32_t at = 8;
    for (void* p : elements) memcpy(n + at, &p, sizeof p), at += 4;
    return n;
  }
  void* call(uint16_t opcode, const char* name, std::initializer_list<void*> arguments) {
    auto* n = node<uint8_t>(static_cast<uint32_t>(12 + 4 * arguments.size()), opcode);
    char* copy = kvstg_strdup(instance.pool, name, nullptr);
    const uint16_t count = static_cast<uint16_t>(arguments.size());
    memcpy(n + 4, &copy, sizeof copy);
    memcpy(n + 8, &count, 2);
    uint32_t at = 12;
    for (void* p : arguments) memcpy(n + at, &p, sizeof p), at += 4;
    return n;
  }
  template <typename T>
  T* statement(uint16_t kind, void* tree) {
    auto* s = node<T>(sizeof(T), kind);
    s->h.tree = tree;
    return s;
  }
};

// The session over the library of global functions of the tests, one for
// the whole program.
inline rztest::ScriptFunctions& functions() {
  static rztest::ScriptFunctions made(KV_SCRIPT_FUNCTIONS);
  return made;
}

// One expression, the row it is evaluated for and its answer.
template <typename Answer>
struct Case {
  std::string what;
  void* node;
  int32_t row;
  Answer answer;
};

// The expression of the detail band's compute object of the name, or null.
inline const RZ_STATEMENT* compute_expression(const RZ_INSTANCE* in, const std::string& name) {
  for (RZ_OBJECT* o = in->detail_band ? in->detail_band->first_object : nullptr; o; o = o->next)
    if (o->kind == RZ_OBJ_COMPUTE && o->name && name == o->name) return reinterpret_cast<RZ_COMPUTE_OBJ*>(o)->expression;
  return nullptr;
}

// The text of the node for the row, "<null>" for the null text; the
// text's reference is released.
inline std::string text_of(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_COUNTED_TEXT* t = rzEvalString(node, context);
  const std::string out = t ? t->text : "<null>";
  rzCountedTextRelease(context->instance, t);
  return out;
}

// Evaluates each case for its row: a first round
// lets the pool make what it keeps, the second checks the answers and that
// nothing was left behind (texts, patterns, argument values).
template <typename Cases, typename Eval>
void expect_answers(Store& s, const Cases& cases, Eval eval) {
  for (const auto& c : cases) {
    RZ_EVAL_CONTEXT context = s.at(c.row);
    eval(c.node, &context);
  }
  const DWORD before = s.blocks();
  for (const auto& c : cases) {
    RZ_EVAL_CONTEXT context = s.at(c.row);
    EXPECT_EQ(eval(c.node, &context), c.answer) << c.what;
  }
  EXPECT_EQ(s.blocks(), before) << "every block an evaluation takes is returned";
}

}  // namespace evaltest

#endif
