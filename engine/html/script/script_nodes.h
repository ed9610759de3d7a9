// Test support of the translator: expression nodes and statements built by
// hand in the node format, freed with the builder, and a translation run
// with its body, the value's script and null condition and the sections
// it recorded.
#ifndef KV_HTML_SCRIPT_NODES_H
#define KV_HTML_SCRIPT_NODES_H

#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzstatement.h"
#include "html/api/rzexprscript.h"
#include "rzopcode_table.h"
#include "shdt.h"

namespace scripttest {

struct Nodes {
  std::vector<void*> blocks;
  ~Nodes() {
    for (void* b : blocks) free(b);
  }
  template <typename T = uint8_t>
  T* raw(uint32_t size, uint16_t opcode) {
    void* b = calloc(1, size < 40 ? 40 : size);
    blocks.push_back(b);
    memcpy(b, &opcode, 2);
    return static_cast<T*>(b);
  }
  void* col(uint16_t opcode, uint16_t column, int16_t offset = 0, uint16_t original = 0) {
    auto* n = raw<RZ_COLUMN_REF>(sizeof(RZ_COLUMN_REF), opcode);
    n->column = column, n->original = original, n->row_offset = offset;
    return n;
  }
  void* num(double v) {
    uint8_t* n = raw(12, RZX_CONST_NUM);
    memcpy(n + 4, &v, 8);
    return n;
  }
  // A text constant; null: one without text.
  void* str(const char* text) {
    uint8_t* n = raw(8, RZX_CONST_STR);
    if (text) {
      auto* t = static_cast<RZ_COUNTED_TEXT*>(calloc(1, sizeof(RZ_COUNTED_TEXT) + strlen(text) + 1));
      blocks.push_back(t);
      t->count = 1;
      strcpy(t->text, text);
      memcpy(n + 4, &t, sizeof t);
    }
    return n;
  }
  void* when(uint16_t opcode, const SH_TIME& v) {
    uint8_t* n = raw(16, opcode);
    memcpy(n + 4, &v, sizeof v);
    return n;
  }
  void* op(uint16_t opcode, std::initializer_list<const void*> operands = {}) {
    uint8_t* n = raw(static_cast<uint32_t>(4 + 4 * operands.size()), opcode);
    uint32_t at = 4;
    for (const void* p : operands) memcpy(n + at, &p, sizeof p), at += 4;
    return n;
  }
  void* list(uint16_t kind, std::initializer_list<const void*> items) {
    uint8_t* n = raw(static_cast<uint32_t>(8 + 4 * items.size()), RZX_VALUELIST);
    const uint16_t count = static_cast<uint16_t>(items.size());
    memcpy(n + 4, &count, 2);
    memcpy(n + 6, &kind, 2);
    uint32_t at = 8;
    for (const void* p : items) memcpy(n + at, &p, sizeof p), at += 4;
    return n;
  }
  // A computed-field reference; null: one without a name.
  void* cref(uint16_t opcode, const char* name) {
    uint8_t* n = raw(12, opcode);
    if (name) {
      char* copy = strdup(name);
      blocks.push_back(copy);
      memcpy(n + 4, &copy, sizeof copy);
    }
    return n;
  }
  RZ_STATEMENT* stmt(uint16_t kind, const void* tree, const char* source = "x") {
    auto* s = raw<RZ_STATEMENT>(40, kind);
    s->tree = const_cast<void*>(tree);
    s->source = const_cast<char*>(source);
    return s;
  }
};

// One translation of a whole statement.
struct Body {
  bool ok = false;
  std::string text;
  std::vector<std::string> sections;
};
inline std::vector<std::string> names(const RZ_SCRIPT_SECTION_LIST& list) {
  std::vector<std::string> out;
  for (const RZ_SCRIPT_SECTION* s = list.head; s; s = s->next) out.push_back(s->name);
  return out;
}
inline Body translate(int32_t kind, const void* statement, bool script40 = true) {
  RZ_SCRIPT_EXPR_CTX ctx;
  rzScriptCtxInit(&ctx, script40);
  RZ_SCRIPT_SECTION_LIST list{nullptr, nullptr};
  const char* text = rzExprToScript(&ctx, kind, statement, "result", &list);
  Body b;
  b.ok = text != nullptr;
  if (text) b.text = text;
  b.sections = names(list);
  rzScriptSectionsFree(&list);
  rzScriptCtxFree(&ctx);
  return b;
}

// One node through a dispatcher: the statements it wrote, its script and
// its null condition.
struct Fragment {
  bool ok = false;
  std::string output, e, n;
  std::vector<std::string> sections;
};
template <typename Dispatcher>
Fragment fragment(Dispatcher dispatch, const void* node, bool script40 = true) {
  RZ_SCRIPT_EXPR_CTX ctx;
  rzScriptCtxInit(&ctx, script40);
  RZ_SCRIPT_SECTION_LIST list{nullptr, nullptr};
  ctx.sections = &list;
  RZ_HTML_BUFFER e{}, n{};
  dispatch(&ctx, node, &e, &n);
  Fragment f;
  f.ok = !ctx.failed;
  f.output = ctx.output.text ? ctx.output.text : "";
  f.e = e.text ? e.text : "";
  f.n = n.text ? n.text : "";
  f.sections = names(list);
  rzHtmlBufferFree(&e);
  rzHtmlBufferFree(&n);
  rzScriptSectionsFree(&list);
  rzScriptCtxFree(&ctx);
  return f;
}

// The lines of a body joined with CR LF, each ending in one.
inline std::string lines(std::initializer_list<const char*> ls) {
  std::string out;
  for (const char* l : ls) out += std::string(l) + "\r\n";
  return out;
}

}  // namespace scripttest

#endif
