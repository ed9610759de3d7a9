// Deep and shared copies of expression trees.
#include <string.h>

#include "core/exprtree/fields.h"
#include "kvstg.h"

using exprtree::field;

namespace {

// The copy's own text: a copy, with the "@"s replaced when a name is given
// and the field takes one. False when no memory was left.
bool copy_text(RZ_INSTANCE* instance, char** slot, const char* name) {
  const char* text = *slot;
  if (!text) return true;
  *slot = name ? rzSubstituteAtSign(instance, name, text) : kvstg_strdup(instance->pool, text, instance->sub);
  return *slot != nullptr;
}

bool copy_literal(RZ_INSTANCE* instance, RZ_COUNTED_TEXT** slot, const char* name) {
  RZ_COUNTED_TEXT* source = *slot;
  if (!source) return true;
  if (!name) {
    *slot = exprtree::literal_new(instance, source->text);
  } else {
    char* text = rzSubstituteAtSign(instance, name, source->text);
    *slot = text ? exprtree::literal_new(instance, text) : nullptr;
    kvstg_fee(instance->pool, text);
  }
  return *slot != nullptr;
}

// The copy's fields that it owns are cleared, so that a copy left half
// made releases only what it holds.
void clear_owned(void* node, const RZ_OPCODE_INFO* info) {
  for (uint8_t i = 0; i < info->operand_count; ++i) {
    const RZ_EXPR_OPERAND& operand = info->operands[i];
    switch (operand.form) {
      case RZ_OPERAND_NODE:
      case RZ_OPERAND_TEXT:
      case RZ_OPERAND_TEXT_AT:
      case RZ_OPERAND_COUNTED_TEXT: *field<void*>(node, operand.offset) = nullptr; break;
      case RZ_OPERAND_NODES:
        memset(field<void*>(node, operand.offset), 0, 4 * exprtree::array_slots(node, operand));
        break;
      case RZ_OPERAND_SHARED_FLAG: *field<uint16_t>(node, operand.offset) = 0; break;
      default: break;
    }
  }
}

void* copy_node(RZ_INSTANCE* instance, const void* source, const char* name, bool shared);

// The copy's fields, filled from the source's. False when no memory was
// left for a text.
bool fill(RZ_INSTANCE* instance, void* copy, const void* source, const RZ_OPCODE_INFO* info, const char* name,
          bool shared) {
  for (uint8_t i = 0; i < info->operand_count; ++i) {
    const RZ_EXPR_OPERAND& operand = info->operands[i];
    uint32_t at = operand.offset;
    switch (operand.form) {
      case RZ_OPERAND_NODE: *field<void*>(copy, at) = copy_node(instance, *field<void*>(source, at), name, shared); break;
      case RZ_OPERAND_NODES: {
        void* const* from = field<void*>(source, at);
        void** to = field<void*>(copy, at);
        for (uint32_t k = 0, n = exprtree::array_slots(source, operand); k < n; ++k)
          to[k] = copy_node(instance, from[k], name, shared);
        break;
      }
      case RZ_OPERAND_TEXT:
      case RZ_OPERAND_TEXT_AT:
        if (shared) break;
        *field<char*>(copy, at) = *field<char*>(source, at);
        if (!copy_text(instance, field<char*>(copy, at), operand.form == RZ_OPERAND_TEXT_AT ? name : nullptr))
          return false;
        break;
      case RZ_OPERAND_COUNTED_TEXT:
        *field<RZ_COUNTED_TEXT*>(copy, at) = *field<RZ_COUNTED_TEXT*>(source, at);
        if (shared) exprtree::literal_retain(*field<RZ_COUNTED_TEXT*>(copy, at));
        else if (!copy_literal(instance, field<RZ_COUNTED_TEXT*>(copy, at), name)) return false;
        break;
      default: break;  // names, distinct lists and data are taken as they are
    }
  }
  return true;
}

// Opcodes a deep copy cannot make: aggregate references (their aggregate
// lives in the instance's list) and default statements; neither copy makes
// the opcodes that are never nodes.
bool copyable(uint16_t opcode, const RZ_OPCODE_INFO* info, bool shared) {
  if (info->family == RZ_EXPR_FAMILY_UNASSIGNED || info->family == RZ_EXPR_FAMILY_NEVER) return false;
  if (shared) return true;
  return info->family != RZ_EXPR_FAMILY_AGGREF && opcode != RZX_STMT_ANY;
}

void* copy_node(RZ_INSTANCE* instance, const void* source, const char* name, bool shared) {
  if (!source) return nullptr;
  const RZ_OPCODE_INFO* info = exprtree::info_of(source);
  if (!info || !copyable(exprtree::opcode_of(source), info, shared)) return nullptr;
  uint32_t size = rzExprNodeSize(source);
  void* copy = kvstg_alc(instance->pool, size, instance->sub);
  if (!copy) return nullptr;
  memcpy(copy, source, size);
  // The copy has one holder: a shared flag stays with the source.
  clear_owned(copy, info);
  if (shared) {
    *field<uint16_t>(copy, 2) |= RZ_EXPR_SHARED_COPY;
    for (uint8_t i = 0; i < info->operand_count; ++i) {
      const RZ_EXPR_OPERAND& operand = info->operands[i];
      if (operand.form == RZ_OPERAND_TEXT || operand.form == RZ_OPERAND_TEXT_AT)
        *field<char*>(copy, operand.offset) = *field<char*>(source, operand.offset);
    }
  }
  if (!fill(instance, copy, source, info, name, shared)) {
    rzExprFree(instance, copy);
    return nullptr;
  }
  return copy;
}

}  // namespace

extern "C" void* rzExprCopy(RZ_INSTANCE* instance, const void* node, const char* name) {
  return copy_node(instance, node, name, false);
}

extern "C" void* rzExprCopyShared(RZ_INSTANCE* instance, const void* node) {
  return copy_node(instance, node, nullptr, true);
}
