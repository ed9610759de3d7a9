// The parser's own steps, shared by its sources: the parse state's
// tokens, stacks and error, node building, and the readers of operands,
// operator sequences, names and function calls.
#ifndef KV_RZ_PARSER_LOCAL_H
#define KV_RZ_PARSER_LOCAL_H

#include <stdint.h>
#include <string.h>

#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzparser.h"
#include "shtoken.h"

namespace rzparse {

// --- the state of one parse ---
// A state over the text with the context's pool and session; false without
// memory.
bool begin(RZ_PARSE_STATE* st, RZ_PARSE_CONTEXT* context, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text);
// Ends the tokenizer and frees the stacks (the error text stays the
// caller's to copy and free).
void end(RZ_PARSE_STATE* st);
// Records the message as the parse's error unless one is recorded already.
void fail(RZ_PARSE_STATE* st, uint16_t id);
inline bool failed(const RZ_PARSE_STATE* st) { return st->error_id != 0; }
// Copies the error text into the 256-byte buffer (when given) and frees it.
void take_error(RZ_PARSE_STATE* st, char* buffer);

// --- tokens ---
SH_TOKEN_VALUE* take(RZ_PARSE_STATE* st, SH_TOKEN_TYPE type);
void push_back(RZ_PARSE_STATE* st, SH_TOKEN_VALUE* value, SH_TOKEN_TYPE type);
void release(RZ_PARSE_STATE* st, SH_TOKEN_VALUE* value);
// Takes the next token when it has the type; the value is dropped.
bool take_type(RZ_PARSE_STATE* st, SH_TOKEN_TYPE type);
// Takes the next name token when it is the word (without regard to case).
bool take_word(RZ_PARSE_STATE* st, const char* word);
// Takes the next symbol token when it is the text exactly.
bool take_symbol(RZ_PARSE_STATE* st, const char* text);
// The code of the token's text in the name table: the token is taken (its
// value released) when found, else pushed back and RZX_NOT_BUILTIN given.
uint16_t lookup(RZ_PARSE_STATE* st, SH_TOKEN_VALUE* value, SH_TOKEN_TYPE type, const RZ_NAME_TOKEN* table,
                int16_t count);
// Whether the next token is "(" (left pending).
bool at_lparen(RZ_PARSE_STATE* st);
// Whether the next token has the type (left pending).
bool at_type(RZ_PARSE_STATE* st, SH_TOKEN_TYPE type);

// --- stacks ---
bool push(RZ_PARSE_STATE* st, RZ_PARSE_STACK* stack, void* node);
// The operand on top of the current frame; message 19 when there is none.
void* pop_operand(RZ_PARSE_STATE* st);
// The operator on top of the current frame; message 20 when there is none.
void* pop_operator(RZ_PARSE_STATE* st);
// A new frame on both stacks; the old bases are kept in the two words.
void open_frame(RZ_PARSE_STATE* st, int16_t saved[2]);
// Reduces what is left in the frame, takes its one operand (message 15
// when the frame holds more than one) and restores the old frame.
void* close_frame(RZ_PARSE_STATE* st, const int16_t saved[2]);
// The number of operands of the current frame.
inline int frame_operands(const RZ_PARSE_STATE* st) { return st->operands.top - st->operands.base + 1; }

// --- nodes ---
// A zero-filled node of the size with its opcode (rzExprNodeAlloc); null
// without memory, message 19 then recorded.
void* node(RZ_PARSE_STATE* st, uint16_t opcode, uint32_t size);
inline uint16_t op(const void* n) { return *static_cast<const uint16_t*>(n); }
inline void set_op(void* n, uint16_t opcode) { *static_cast<uint16_t*>(n) = opcode; }
inline void* ptr(const void* n, uint32_t offset) {
  void* p;
  memcpy(&p, static_cast<const char*>(n) + offset, sizeof p);
  return p;
}
inline void set_ptr(void* n, uint32_t offset, const void* value) {
  memcpy(static_cast<char*>(n) + offset, &value, sizeof value);
}
inline void set_u16(void* n, uint32_t offset, uint16_t value) {
  memcpy(static_cast<char*>(n) + offset, &value, sizeof value);
}
inline uint16_t u16(const void* n, uint32_t offset) {
  uint16_t v;
  memcpy(&v, static_cast<const char*>(n) + offset, sizeof v);
  return v;
}
// The result kind of a node (8 for null).
uint16_t kind(const void* n);
// The message that names the result kind as expected: 26 string, 25
// number, 23 boolean, 27 time, 24 date.
uint16_t expected_message(uint16_t kind);
// A list node (RZX_VALUELIST) of the operands pushed after the mark, which
// are popped; its element kind is the first element's (8 when empty).
void* value_list(RZ_PARSE_STATE* st, int16_t mark);

// Result kinds.
enum : uint16_t { KIND_STRING = 0, KIND_NUMBER = 1, KIND_BOOL = 3, KIND_TIME = 5, KIND_DATE = 6, KIND_BITMAP = 7, KIND_UNKNOWN = 8 };

// --- expressions ---
// One whole expression up to the next ")" or "," or the end; null when
// there is none or an error is recorded.
void* subexpr(RZ_PARSE_STATE* st);
// An expression of any kind, with a "," before it when asked (message 22).
void* any_arg(RZ_PARSE_STATE* st, bool comma_before);
// An expression that must be of the kind (its message otherwise), with a
// "," before it when asked (message 22).
void* typed_arg(RZ_PARSE_STATE* st, uint16_t kind, bool comma_before);
// The operator-operand pairs after the left operand (read when null);
// false when no operand came.
bool operators(RZ_PARSE_STATE* st, void* left);
// Reduces the frame's operators of no lower precedence than the new one
// (none: all), then pushes the new one.
void reduce(RZ_PARSE_STATE* st, void* new_operator);
// The precedence of an operator's opcode; 0 for none.
int precedence(uint16_t opcode);
void* unary(RZ_PARSE_STATE* st);
void* primary(RZ_PARSE_STATE* st);
void* column_ref(RZ_PARSE_STATE* st);
void* compute_ref(RZ_PARSE_STATE* st);
void* argument_ref(RZ_PARSE_STATE* st);
// A function call at its name (built-in or script function).
void* function(RZ_PARSE_STATE* st);
// The built-in function code of the name token, or RZX_NOT_BUILTIN with
// the token pushed back.
uint16_t function_name(RZ_PARSE_STATE* st);
void* script_call(RZ_PARSE_STATE* st);
void* aggregate(RZ_PARSE_STATE* st, uint16_t code);
void* case_form(RZ_PARSE_STATE* st);

// One whole text as an expression: what is left after it must be the end
// of the input (message 8). Null for an empty text or on error.
void* whole(RZ_PARSE_STATE* st);

// --- statements ---
// The statement of the requested kind for the tree (message and null when
// the kind does not take the tree's result).
RZ_STATEMENT* make_statement(RZ_PARSE_STATE* st, void* tree, uint16_t requested);
// The element statement of a list or sort key for its tree, with its own
// source text (message 29 for a kind no list takes).
RZ_STATEMENT* element_statement(RZ_PARSE_STATE* st, void* tree, const char* from, const char* to);
// Where the tokenizer stands in the main text: the current character, or
// the end of the text.
const char* position(const RZ_PARSE_STATE* st);

}  // namespace rzparse

#endif
