// The largest expression-stack depth a code can reach: every path from the
// start is walked with the stack effects of its instructions.
#include <algorithm>
#include <utility>
#include <vector>

#include "pasm.h"
#include "pasm_internal.h"
#include "core/api/smopcode.h"

namespace pasm {

int max_stack(obThis* ctx, const uint16_t* code, uint32_t bytes, uint32_t* bad_pc) {
  // Depth on entry of each instruction seen so far (-1: not reached yet).
  std::vector<int> entry(bytes / 2 + 1, -1);
  // Where instructions start, read one after the other: a jump must land on one.
  std::vector<bool> starts(bytes / 2 + 1, false);
  for (uint32_t pc = 0; pc < bytes && rt_pcode_info(code[pc / 2]);) {
    starts[pc / 2] = true;
    pc += 2u + 2u * rt_semfun_args_index(code[pc / 2]);
  }
  std::vector<std::pair<uint32_t, int>> work;
  int deepest = 0;
  if (bytes) work.push_back({0u, 0});
  auto fail = [&](uint32_t pc) {
    if (bad_pc) *bad_pc = pc;
    return -1;
  };
  while (!work.empty()) {
    auto [pc, depth] = work.back();
    work.pop_back();
    if (pc >= bytes || (pc & 1u) || !starts[pc / 2]) return fail(pc);
    if (entry[pc / 2] >= depth) continue;  // reached before with at least this depth
    if (depth > 0xFFFF) return fail(pc);   // a loop that grows the stack without end
    entry[pc / 2] = depth;
    const uint16_t* ins = code + pc / 2;
    if (!rt_pcode_info(*ins)) return fail(pc);
    uint32_t next = pc + 2u + 2u * rt_semfun_args_index(*ins);
    if (next > bytes) return fail(pc);
    int32_t effect = ob_get_pcode_stack_effect(ctx, ins);
    if (effect == SM_EFFECT_VARIES || depth + effect < 0) return fail(pc);
    // A call's result takes the place of the nodes it pops: they must all be
    // this routine's, or the result lands below its stack.
    if (*ins == SM_POP_N_TIMES && depth < ins[1]) return fail(pc);
    int after = depth + effect;
    deepest = std::max({deepest, depth, after});
    switch (*ins) {
      case SM_RETURN:
      case SM_HALT:
        break;
      case SM_JUMP:
        work.push_back({ins[1], after});
        break;
      case SM_JUMPTRUE:
      case SM_JUMPFALSE:
        work.push_back({ins[1], after});
        if (next < bytes) work.push_back({next, after});
        break;
      default:
        if (next < bytes) work.push_back({next, after});
    }
  }
  return deepest;
}

}  // namespace pasm

int pasm_max_stack(obThis* ctx, const uint16_t* code, uint32_t code_bytes) {
  return pasm::max_stack(ctx, code, code_bytes, nullptr);
}
