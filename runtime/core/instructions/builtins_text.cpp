// Built-in functions of a string or blob argument (character code, blob of
// a text, length, trimming, case conversion), the validity tests and the
// NULL test. The argument is the top node; W1 nonzero marks a temporary
// whose data is freed once it has been read.
#include <cstring>

#include "builtins_local.h"
#include "fjstr.h"
#include "kvstg.h"
#include "foundation/api/mbtext.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/otvalue.h"
#include "core/api/rtinspect.h"
#include "shdt.h"

namespace {

using namespace builtin;

// The argument's text (null when missing or NULL).
struct Argument {
  OT_STACK_NODE* node;
  bool null;
  const char* text;
};
Argument argument(obThis* ctx) {
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  const bool null = is_null(node);
  const char* text = null || !node->item.value ? nullptr : static_cast<const char*>(ot_get_valptr(ctx, &node->item));
  return Argument{node, null, text};
}
void release(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* node) {
  if (instruction[1]) ot_free_val_ptr(ctx, &node->item);
}

void set_boolean(OT_STACK_NODE* node, bool truth, bool null) {
  node->item.value = truth && !null ? 1u : 0u;
  set_result(node, RT_FLAGS_WORD16, OT_BOOLEAN, null);
}

// A new text in the session pool of the piece of the argument's text that
// piece_of gives; a NULL argument gives a NULL string with value word 0.
template <typename PieceOf>
int32_t new_text(obThis* ctx, const uint16_t* instruction, PieceOf piece_of) {
  const Argument a = argument(ctx);
  char* copy = nullptr;
  if (!a.null) {
    const char* text = a.text ? a.text : "";
    const mbtext::Piece p = piece_of(text);
    const size_t length = static_cast<size_t>(p.length);
    copy = static_cast<char*>(kvstg_alc(ob_pool(ctx), static_cast<DWORD>(length + 1), nullptr));
    if (copy) {
      std::memcpy(copy, text + p.start, length);
      copy[length] = '\0';
    }
  }
  release(ctx, instruction, a.node);
  a.node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy));
  set_result(a.node, kHeapFlags, OT_STRING, a.null);
  return 1;
}

mbtext::Piece whole(const char* text) { return mbtext::Piece{0, static_cast<int32_t>(std::strlen(text))}; }

// A long result: the length, -1 for a NULL or missing argument.
void set_length(OT_STACK_NODE* node, int32_t length, bool null) {
  node->item.value = static_cast<uint32_t>(length);
  set_result(node, RT_FLAGS_WORD32, OT_LONG, null);
}

// The date and time tests: true when the parser takes the text.
int32_t parses_as(obThis* ctx, const uint16_t* instruction, int kind) {
  const Argument a = argument(ctx);
  const bool truth = rtinspect::text_is(a.text, kind);
  release(ctx, instruction, a.node);
  set_boolean(a.node, truth, a.null);
  return 1;
}

}  // namespace

extern "C" {

// The code of the first byte (a double-byte character's lead byte); -1
// for a NULL argument.
SM_HANDLER(sm_asc) {
  const Argument a = argument(ctx);
  const int32_t code = a.null ? -1 : (a.text ? static_cast<uint8_t>(a.text[0]) : 0);
  release(ctx, instruction, a.node);
  a.node->item.value = static_cast<uint16_t>(code);
  set_result(a.node, RT_FLAGS_WORD16, OT_INTEGER, a.null);
  return 1;
}

// A blob of the text's bytes without the closing zero.
SM_HANDLER(sm_blob) {
  const Argument a = argument(ctx);
  void* body = nullptr;
  if (!a.null) {
    const char* text = a.text ? a.text : "";
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    body = ob_realloc_blob(ctx, nullptr, length);
    if (body) std::memcpy(static_cast<uint8_t*>(body) + sizeof length, text, length);
  }
  release(ctx, instruction, a.node);
  a.node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(body));
  set_result(a.node, kHeapFlags, OT_BLOB, a.null);
  return 1;
}

// Bytes, so that a double-byte character counts two.
SM_HANDLER(sm_len_string) {
  const Argument a = argument(ctx);
  const int32_t length = a.text ? static_cast<int32_t>(std::strlen(a.text)) : -1;
  release(ctx, instruction, a.node);
  set_length(a.node, length, a.null);
  return 1;
}

SM_HANDLER(sm_len_binary) {
  const Argument a = argument(ctx);
  int32_t length = -1;
  if (a.text) std::memcpy(&length, a.text, sizeof length);
  release(ctx, instruction, a.node);
  set_length(a.node, length, a.null);
  return 1;
}

// Only the blank (character 32) is trimmed.
SM_HANDLER(sm_lefttrim) {
  return new_text(ctx, instruction, [](const char* t) { return mbtext::trim(t, true, false, false); });
}
SM_HANDLER(sm_righttrim) {
  return new_text(ctx, instruction, [](const char* t) { return mbtext::trim(t, false, true, false); });
}
SM_HANDLER(sm_trim) {
  return new_text(ctx, instruction, [](const char* t) { return mbtext::trim(t, true, true, false); });
}

// Double-byte characters are left as they are.
SM_HANDLER(sm_lower) {
  const int32_t done = new_text(ctx, instruction, whole);
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  if (node->item.value) fjstrlwr(reinterpret_cast<char*>(static_cast<uintptr_t>(node->item.value)));
  return done;
}
SM_HANDLER(sm_upper) {
  const int32_t done = new_text(ctx, instruction, whole);
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  if (node->item.value) fjstrupr(reinterpret_cast<char*>(static_cast<uintptr_t>(node->item.value)));
  return done;
}

SM_HANDLER(sm_isdate) { return parses_as(ctx, instruction, SHDT_DATE); }
SM_HANDLER(sm_istime) { return parses_as(ctx, instruction, SHDT_TIME); }

// A number under the current decimal and thousands separators.
SM_HANDLER(sm_isnumber) {
  const Argument a = argument(ctx);
  const bool truth = rtinspect::text_is_number(a.text);
  release(ctx, instruction, a.node);
  set_boolean(a.node, truth, a.null);
  return 1;
}

// The NULL flag itself; the result is never NULL.
SM_HANDLER(sm_isnull) {
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  set_boolean(node, is_null(node), false);
  return 1;
}

SM_HANDLER(sm_isvalid) {
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  const bool null = is_null(node);
  set_boolean(node, node->item.value != 0, null);
  return 1;
}

}  // extern "C"
