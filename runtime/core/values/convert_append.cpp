// s = s + x in the target's own block: the text grows where it lies instead
// of being copied whole at every concatenation.
#include <string.h>

#include "convert_local.h"
#include "kvstg.h"
#include "core/api/obpcode.h"
#include "rtappend.h"
#include "core/api/rtloop.h"
#include "core/api/smopcode.h"

namespace {

bool is_null(const OT_DATA_NODE& item) { return cnv::is_null(item); }

// The three words after the instruction are read only where the running
// block has them: pop both operands, then store into an item.
bool followed_by_store(const obThis* ctx, const uint16_t* instruction) {
  const auto* block = ctx->code_block;
  if (!block || instruction < block->code || instruction + 4 > block->code + block->code_length / 2) return false;
  return instruction[1] == SM_POP_POP && instruction[2] == SM_ASSIGN_STRING && instruction[3] == RT_ACCESS_ITEM;
}

// The item the node below the operands addresses when the left operand is
// its own, growable text; null otherwise.
OT_DATA_NODE* own_text_target(obThis* ctx, const OT_STACK_NODE* top) {
  if (top - 3 < ctx->expr_base) return nullptr;
  const OT_DATA_NODE& left = top[-2].item;
  const OT_DATA_NODE& right = top[-1].item;
  auto* target = reinterpret_cast<OT_DATA_NODE*>(static_cast<uintptr_t>(top[-3].item.value));
  if (!target || is_null(left) || is_null(right) || !left.value || target->value != left.value) return nullptr;
  if (OT_STYLE(left.flags) != OT_STYLE_HEAP || OT_STYLE(target->flags) != OT_STYLE_HEAP) return nullptr;
  if (target->type != OT_STRING || (target->flags & (OT_FLAG_ARRAY | OT_FLAG_NULL))) return nullptr;
  // Only a text the item owns may grow: a read-only argument shares its
  // caller's.
  if ((target->flags & OT_FLAG_REFMASK) != OT_PASS_OWN) return nullptr;
  return target;
}

// Pieces appended are mostly short: up to this many bytes they are
// measured and copied here, longer ones by the C library.
constexpr uint32_t kShortPiece = 16;

uint32_t piece_length(const char* piece) {
  uint32_t n = 0;
  while (n < kShortPiece && piece[n]) ++n;
  return n < kShortPiece ? n : n + static_cast<uint32_t>(strlen(piece + n));
}

// The piece and its terminator.
void copy_piece(char* to, const char* piece, uint32_t length) {
  if (length >= kShortPiece) {
    memcpy(to, piece, length + 1);
    return;
  }
  for (uint32_t i = 0; i <= length; ++i) to[i] = piece[i];
}

}  // namespace

extern "C" int32_t rt_append_in_place(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* top,
                                      RT_APPEND_CHAIN* chain, OT_STACK_NODE* result) {
  if (!followed_by_store(ctx, instruction)) return 0;
  OT_DATA_NODE* target = own_text_target(ctx, top);
  if (!target) return 0;
  char* text = reinterpret_cast<char*>(static_cast<uintptr_t>(target->value));
  // A constant's text is found through its pool; any other lies where the
  // value word points.
  const OT_DATA_NODE& right = top[-1].item;
  const char* tail = OT_STYLE(right.flags) == OT_STYLE_CONST
                         ? static_cast<const char*>(ot_get_valptr(ctx, &right))
                         : reinterpret_cast<const char*>(static_cast<uintptr_t>(right.value));
  if (!tail) return 0;
  KVSTG_POOL* pool = ctx->pool;
  const bool known = chain->text == text;
  uint32_t room = known ? chain->room : kvstg_sz(pool, text);
  // A text that lies in the block itself would move with it.
  if (tail >= text && tail < text + room) return 0;
  const uint32_t la = known ? chain->length : static_cast<uint32_t>(strlen(text));
  const uint32_t lb = piece_length(tail);
  const uint32_t size = la + lb + 1;
  if (size <= la || size > UINT32_MAX / 2) return 0;  // the general path reports the length
  if (size > room) {
    room = size + size / 2;
    text = static_cast<char*>(kvstg_realc(pool, text, room, ctx->lvalue_subpool));
    if (!text) return 0;
    room = kvstg_sz(pool, text);
    target->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
  }
  copy_piece(text + la, tail, lb);
  result->item = OT_DATA_NODE{target->value, cnv::kHeapFlags, OT_STRING};
  *chain = RT_APPEND_CHAIN{text, la + lb, room};
  return 1;
}
