// The names and payload sizes of the trace file's activity kinds, sub-kinds
// and timer kinds, as the text dump prints them.
#include "devsupport/api/trformat.h"

namespace {

struct KindRow {
  const char* name;
  uint32_t words;
};

constexpr KindRow kKinds[OB_ACT_LAST + 1] = {
    {"INVALID", 0}, {"Routine", 3},        {"Line", 1},           {"Pcode", 2}, {"ESQL", 1},  {"Object Create", 2},
    {"Object Destroy", 2}, {"User", 2},    {"Error", 0},          {"Begin", 0}, {"Garbage Collect", 0},
};

constexpr const char* kSubKinds[] = {"INVALID", "Entry", "Exit", ""};

constexpr const char* kTimers[] = {"INVALID", "OB_TIMER_NONE", "OB_TIMER_CLOCK", "OB_TIMER_PROCESS", "OB_TIMER_THREAD"};

}  // namespace

extern "C" {

uint32_t trace_payload_words(uint32_t kind) { return kind <= OB_ACT_LAST ? kKinds[kind].words : 0; }

const char* trace_kind_name(uint32_t kind) { return kind <= OB_ACT_LAST ? kKinds[kind].name : nullptr; }

const char* trace_sub_kind_name(uint32_t sub_kind) {
  return sub_kind < sizeof kSubKinds / sizeof *kSubKinds ? kSubKinds[sub_kind] : kSubKinds[0];
}

const char* trace_timer_name(uint32_t timer_kind) {
  return timer_kind < sizeof kTimers / sizeof *kTimers ? kTimers[timer_kind] : kTimers[0];
}

const char* trace_platform_name(uint32_t) { return "WINTEL32"; }

}  // extern "C"
