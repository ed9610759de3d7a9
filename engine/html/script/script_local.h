// What the translator's files share: reading node operands, appending to
// the context's buffers, and the table-driven script forms.
#ifndef KV_HTML_SCRIPT_LOCAL_H
#define KV_HTML_SCRIPT_LOCAL_H

#include <stdint.h>
#include <string.h>

#include "html/api/rzexprscript.h"

namespace rzscript {

inline uint16_t opcode(const void* node) { return *static_cast<const uint16_t*>(node); }
// The pointer operand at +4 + 4 * index.
inline const void* operand(const void* node, int index) {
  const void* p;
  memcpy(&p, static_cast<const char*>(node) + 4 + 4 * index, sizeof p);
  return p;
}

// Appends the text (a null buffer takes nothing); no memory marks the
// translation failed.
void put(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* buffer, const char* text);
void putInt(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* buffer, long value);
// "null" to e and "true" joined to n: a value that is always null.
void alwaysNull(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n);
// Sets failed; nothing is appended after it.
inline void fail(RZ_SCRIPT_EXPR_CTX* ctx) { ctx->failed = 1; }

// A script form: pieces of text with operand markers "{Xk}" (X the
// dispatcher: N number, S text, D date-time, B boolean, A any type; k the
// operand, 1 to 4), translated in the order they stand. When the optional
// operand is given and the node lacks it, the short form is used. Sections
// are recorded before any operand is translated.
struct Form {
  uint16_t opcode;
  const char* text;
  const char* sections[3];
  uint8_t needs_script40;
  uint8_t optional;  // operand number, 0 for none
  const char* short_text;
};
// Translates the node by the form of its opcode in the table: false when
// the table has none.
bool applyForm(RZ_SCRIPT_EXPR_CTX* ctx, const Form* forms, size_t count, const void* node, RZ_HTML_BUFFER* e,
               RZ_HTML_BUFFER* n);

typedef void (*Dispatcher)(RZ_SCRIPT_EXPR_CTX*, const void*, RZ_HTML_BUFFER*, RZ_HTML_BUFFER*);
// The conditional value of IF (condition, value, value) with the values'
// dispatcher.
void conditional(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, Dispatcher values, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n);

// The script forms by value type: false when the opcode is none of theirs.
bool numberForm(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n);
bool boolForm(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n);
bool stringForm(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n);
bool dateForm(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n);

// A buffer freed when it goes out of scope.
struct Buf {
  RZ_HTML_BUFFER b{};
  ~Buf() { rzHtmlBufferFree(&b); }
  RZ_HTML_BUFFER* operator&() { return &b; }
  const char* text() const { return b.text ? b.text : ""; }
  bool empty() const { return b.length == 0; }
  void clear() {
    b.length = 0;
    if (b.text) b.text[0] = 0;
  }
};

}  // namespace rzscript

#endif
