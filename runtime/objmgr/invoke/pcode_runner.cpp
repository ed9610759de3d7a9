// The interpreter's block runner, installed by the virtual machine.
#include <atomic>

#include "obinvoke.h"
#include "invoke_local.h"

namespace {
std::atomic<OB_PCODE_RUNNER> g_runner{nullptr};
}

OBEXPORT OB_PCODE_RUNNER OBAPI ob_set_pcode_runner(OB_PCODE_RUNNER runner) { return g_runner.exchange(runner); }

OB_PCODE_RUNNER invoke_pcode_runner() { return g_runner.load(std::memory_order_acquire); }
