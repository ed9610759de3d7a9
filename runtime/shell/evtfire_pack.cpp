// The arguments of an event, packed from its message by the event's
// signature kind: the halves of wParam and lParam as the declared types,
// coordinates in layout units, key flags and texts copied for the script.
#include <string.h>

#include "evtfire_local.h"
#include "fnwindow.h"
#include "kvstg.h"
#include "otvalue.h"

namespace {

// Where an argument's value comes from.
enum Source : uint8_t { kW, kWLow, kWHigh, kWByte, kL, kLLow, kLHigh, kX, kY, kKeyFlags, kText };

// The declared type of an argument.
enum Arg : uint8_t { kBool, kULong, kLong, kChar, kUInt, kInt, kKeyCode };

struct Slot {
  Arg arg;
  Source source;
};

struct Kind {
  uint8_t count;
  Slot slots[3];
};

constexpr uint16_t kFlags16 = 0x0500;
constexpr uint16_t kFlags32 = 0x1D00;
constexpr uint16_t kKeyCodeType = 0x4000 + 42;
// A text the routine reads as shared data: the call's own copy.
constexpr uint16_t kSharedText = 0x0D00 | OT_PASS_SHARED;

// The kinds whose arguments are numbers taken from the message, by kind.
// UNFINISHED: the kinds of texts by reference, rectangles, window
// positions, drag events and the notifications of the common controls
// (23, 24, 29 to 31, 36 to 45) pack no arguments yet; their events come with
// the controls that fire them.
const Kind* simple_kind(uint32_t kind) {
  static const struct {
    uint32_t kind;
    Kind shape;
  } kTable[] = {
      {1, {1, {{kBool, kWLow}}}},
      {2, {1, {{kULong, kW}}}},
      {3, {1, {{kChar, kWByte}}}},
      {4, {1, {{kLong, kL}}}},
      {5, {1, {{kLong, kW}}}},
      {6, {2, {{kLong, kW}, {kLong, kL}}}},
      {7, {2, {{kULong, kW}, {kLong, kL}}}},
      {8, {2, {{kULong, kW}, {kBool, kLLow}}}},
      {9, {2, {{kBool, kWLow}, {kULong, kL}}}},
      {10, {2, {{kULong, kW}, {kUInt, kLLow}}}},
      {11, {2, {{kBool, kWLow}, {kBool, kLLow}}}},
      {12, {2, {{kUInt, kWLow}, {kBool, kLLow}}}},
      {13, {2, {{kUInt, kLLow}, {kUInt, kLHigh}}}},
      {14, {3, {{kLong, kW}, {kUInt, kLLow}, {kInt, kLHigh}}}},
      {15, {3, {{kLong, kW}, {kUInt, kLLow}, {kUInt, kLHigh}}}},
      {16, {3, {{kLong, kW}, {kUInt, kLLow}, {kBool, kLHigh}}}},
      {17, {3, {{kBool, kWLow}, {kUInt, kLLow}, {kUInt, kLHigh}}}},
      {18, {2, {{kBool, kWLow}, {kLong, kL}}}},
      {19, {2, {{kLong, kW}, {kBool, kLLow}}}},
      {20, {1, {{kLong, kText}}}},
      {21, {2, {{kULong, kW}, {kLong, kText}}}},
      {22, {2, {{kBool, kWLow}, {kLong, kText}}}},
      {25, {1, {{kChar, kWByte}}}},
      {26, {2, {{kKeyCode, kWLow}, {kULong, kKeyFlags}}}},
      {27, {3, {{kULong, kW}, {kInt, kX}, {kInt, kY}}}},
      {28, {2, {{kInt, kX}, {kInt, kY}}}},
      {32, {3, {{kUInt, kWLow}, {kUInt, kWHigh}, {kLong, kL}}}},
      {33, {3, {{kUInt, kWLow}, {kUInt, kWHigh}, {kLong, kL}}}},
      {34, {2, {{kLong, kW}, {kLong, kL}}}},
      {35, {2, {{kUInt, kWLow}, {kUInt, kWHigh}}}},
      {46, {3, {{kLong, kL}, {kUInt, kWLow}, {kUInt, kWHigh}}}},
  };
  for (const auto& row : kTable)
    if (row.kind == kind) return &row.shape;
  return nullptr;
}

uint32_t value_of(Source source, WPARAM wparam, LPARAM lparam) {
  const uint32_t w = (uint32_t)wparam, l = (uint32_t)lparam;
  switch (source) {
    case kW: return w;
    case kWLow: return w & 0xFFFF;
    case kWHigh: return w >> 16;
    case kWByte: return w & 0xFF;
    case kL: return l;
    case kLLow: return l & 0xFFFF;
    case kLHigh: return l >> 16;
    case kX: return (uint32_t)FN_ConvertUnits((int16_t)(l & 0xFFFF), 1);
    case kY: return (uint32_t)FN_ConvertUnits((int16_t)(l >> 16), 2);
    case kKeyFlags: return (GetKeyState(VK_SHIFT) < 0 ? 1u : 0u) | (GetKeyState(VK_CONTROL) < 0 ? 2u : 0u);
    case kText: return l;
  }
  return 0;
}

}  // namespace

FnPackedArgs::FnPackedArgs(obThis* C, uint32_t kind, WPARAM wparam, LPARAM lparam) : C_(C) {
  const Kind* shape = simple_kind(kind);
  if (!shape) return;
  for (uint8_t k = 0; k < shape->count; ++k) {
    const Slot& s = shape->slots[k];
    const uint32_t v = value_of(s.source, wparam, lparam);
    if (s.source == kText) {
      add_text((const char*)(uintptr_t)v);
      continue;
    }
    switch (s.arg) {
      case kBool: add(v ? 1 : 0, kFlags16, OT_BOOLEAN); break;
      case kULong: add(v, kFlags32, OT_ULONG); break;
      case kLong: add(v, kFlags32, OT_LONG); break;
      case kChar: add(v, kFlags16, OT_CHARACTER); break;
      case kUInt: add(v & 0xFFFF, kFlags16, OT_UINT); break;
      case kInt: add(v & 0xFFFF, kFlags16, OT_INTEGER); break;
      case kKeyCode: add(v, kFlags16, kKeyCodeType); break;
    }
  }
}

void FnPackedArgs::add(uint32_t value, uint16_t flags, uint16_t type) { items_[count_++] = {value, flags, type}; }

// A copy of the text in the interpreter's value sub-pool; a null string
// when there is none.
void FnPackedArgs::add_text(const char* text) {
  if (!text) return add(0, 0x0D01, OT_STRING);
  const size_t n = strlen(text) + 1;
  char* copy = (char*)kvstg_alc((KVSTG_POOL*)C_->pool, (DWORD)n, (KVSTG_SUBPOOL*)C_->value_subpool);
  if (copy) memcpy(copy, text, n);
  add((uint32_t)(uintptr_t)copy, copy ? kSharedText : 0x0D01, OT_STRING);
  if (copy) texts_[text_count_++] = copy;
}

FnPackedArgs::~FnPackedArgs() {
  for (uint32_t k = 0; k < text_count_; ++k) kvstg_fee((KVSTG_POOL*)C_->pool, texts_[k]);
}
