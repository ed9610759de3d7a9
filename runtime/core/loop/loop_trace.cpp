// The trace hook of the debug copy: each instruction with its operands, or
// each new source line, which the activity trace records when it is begun
// with lines on.
#include "core/api/obtrace.h"
#include "core/api/rtloop.h"
#include "shdbg.h"
#include "core/api/smopcode.h"

namespace {

// By operand count: the program counter, the name, the operands, the line.
const char* const kInstructionFormats[] = {
    "Executing pcode #%d (%s) at line %d\n",
    "Executing pcode #%d (%s %d) at\tline %d\n",
    "Executing pcode #%d (%s %d\t%d)\tat line\t%d\n",
    "Executing pcode #%d (%s %d\t%d %d) at line %d\n",
    "Executing pcode #%d (%s %d\t%d %d %d) at line %d\n",
    "Executing pcode #%d (%s %d\t%d %d %d %d) at line %d\n",
};

void trace_instruction_line(obThis* ctx, int32_t category, const uint16_t* ins, int32_t line) {
  const uint32_t words = rt_semfun_args_index(ins[0]);
  const char* name = rt_pcode_name_index(ins[0]);
  if (!name) name = "?";
  const int pc = static_cast<int>(ctx->pc);
  const char* format = kInstructionFormats[words <= 5 ? words : 0];
  switch (words) {
    case 1: _sh_dbg_out(category, format, pc, name, ins[1], line); break;
    case 2: _sh_dbg_out(category, format, pc, name, ins[1], ins[2], line); break;
    case 3: _sh_dbg_out(category, format, pc, name, ins[1], ins[2], ins[3], line); break;
    case 4: _sh_dbg_out(category, format, pc, name, ins[1], ins[2], ins[3], ins[4], line); break;
    case 5: _sh_dbg_out(category, format, pc, name, ins[1], ins[2], ins[3], ins[4], ins[5], line); break;
    default: _sh_dbg_out(category, format, pc, name, line); break;
  }
}

}  // namespace

extern "C" OBEXPORT void OBAPI rt_trace_instruction(obThis* ctx, int32_t category, const uint16_t* instruction) {
  const int32_t line = rt_get_current_line(ctx);
  auto* trace = ctx->trace;
  if (trace && sh_dbg_query(trace, category)) {
    trace_instruction_line(ctx, category, instruction, line);
  } else if (line != rt_get_last_trace_line(ctx)) {
    _sh_dbg_out(RT_TRACE_LINES, "Executing instruction at line %d\n", line);
    if (ob_trace_wants(ctx, OB_ACT_LINE)) ob_trace_event(ctx, OB_ACT_LINE, OB_ACT_ATOMIC, static_cast<uint32_t>(line));
  }
  rt_set_last_trace_line(ctx, static_cast<uint16_t>(line));
}
