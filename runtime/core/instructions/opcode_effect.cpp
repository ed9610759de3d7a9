// Stack effects of single instructions, as their handlers really change the
// stack, with the operand-dependent effects resolved, so that a maximum
// computed from these effects never leaves the stack too small.
#include "osfile.h"
#include "shdbg.h"
#include "core/api/smopcode.h"

extern "C" OBEXPORT int32_t OBAPI ob_get_pcode_stack_effect(obThis* /*ctx*/,
                                                            const uint16_t* instruction) {
  const uint16_t op = instruction[0];
  // Operand words W1..W4 follow the opcode.
  auto w = [instruction](int i) { return static_cast<int32_t>(instruction[i]); };
  // Fixed effects are the table's, which follow what the handlers do.
  const int32_t effect = rt_pcode_stack_effect(op);
  if (effect != SM_EFFECT_VARIES) return effect;
  switch (op) {
    // A return marked as missing its value (W2) pops nothing, even with W1.
    case SM_RETURN:
      return w(1) != 0 && w(2) == 0 ? -1 : 0;
    // Without a packet to build (W1 0) the field lvalue pushes nothing.
    case SM_DOT_LV:
      return w(1) != 0 ? -1 : -2;
    case SM_DBOPEN:
    case SM_DBEXECUTE:
      return -2 - w(1);
    case SM_DBDELETE:
    case SM_DBUPDATE:
    case SM_DBINSERT:
    case SM_DBEXECUTEDYN:
      return -1 - w(3);
    case SM_DBFETCH:
    case SM_DBOPENDYN:
    case SM_DBEXECDYNPROC:
    case SM_DBUPDATEBLOB:
    case SM_DBDELETEWITHCURS:
    case SM_DBUPDATEWITHCURS:
      return -2 - w(3);
    case SM_DBSELECT:
    case SM_DBSELECTBLOB:
      return -1 - w(3) - w(4);
    case SM_POP_N_TIMES:
      return 1 - w(1);
    case SM_TRANSFORM_BOUNDED_TO_BOUNDED:
    case SM_TRANSFORM_UNBOUNDED_TO_BOUNDED:
    case SM_TRANSFORM_ANY_TO_BOUNDED:
      return -2 * w(2);
    case SM_CALC_COMPLEX_ARRAY_BOUND:
      return w(3) != 0 ? -3 : -2;
    case SM_BUILD_UNBOUNDED_ARRAYLIST:
    case SM_BUILD_BOUNDED_ARRAYLIST:
      return 1 - w(3);
    case SM_LOWERBOUND:
    case SM_UPPERBOUND:
      return w(1) == 2 ? -1 : 0;
    default:
      _sh_dbg_out(0, "Internal Error: Missing case in ob_get_pcode_stack_effect\n");
      osAssert("Missing case in ob_get_pcode_stack_effect", "rtengine", __LINE__);
      return SM_EFFECT_VARIES;
  }
}
