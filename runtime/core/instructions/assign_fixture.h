// Test support of the store instructions: one assembled group with a
// routine per case and access mode, run in the real loop. Each routine has
// a by-reference argument (the target in mode 1, reached through a packet
// the test builds over an item of its own), the target variable (modes 0
// and 2) and a source variable. Every run is followed by the release of all
// data the items hold, and the pool must be back where it was.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "asm_run_fixture.h"
#include "core/instances/refpak_local.h"
#include "core/api/obnarray.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"

namespace assigntest {

using asmtest::pointer_of;
using asmtest::word_of;

inline std::string hex(const void* data, size_t n) {
  std::string out;
  char two[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", static_cast<const uint8_t*>(data)[i]);
    out += two;
  }
  return out;
}

// The value of an item as text: NULL, numbers in decimal, strings as they
// are, blobs and date-time records as their bytes in hex.
inline std::string render(obThis* ctx, const OT_DATA_NODE& item) {
  if (item.flags & OT_FLAG_NULL) return "NULL";
  if (item.flags & OT_FLAG_ARRAY) {
    OB_NARRAY* array = pointer_of<OB_NARRAY>(item.value);
    if (!array) return "[?]";
    std::string out = "[";
    const uint32_t count = ot_array_num_items(ctx, array);
    for (uint32_t i = 0; i < count; ++i) out += (i ? "," : "") + render(ctx, *ot_array_index(ctx, array, i));
    return out + "]";
  }
  const void* data = ot_get_valptr(ctx, &item);
  char text[64] = "";
  switch (item.type) {
    case OT_INTEGER:
      return std::to_string(static_cast<int16_t>(item.value));
    case OT_UINT:
    case OT_BOOLEAN:
      return std::to_string(static_cast<uint16_t>(item.value));
    case OT_CHARACTER:
      return std::string(1, static_cast<char>(item.value));
    case OT_LONG:
      return std::to_string(static_cast<int32_t>(item.value));
    case OT_ULONG:
      return std::to_string(item.value);
    case OT_REAL: {
      float f;
      std::memcpy(&f, &item.value, sizeof f);
      std::snprintf(text, sizeof text, "%.9g", f);
      return text;
    }
    case OT_DOUBLE: {
      double d = 0;
      if (data) std::memcpy(&d, data, sizeof d);
      std::snprintf(text, sizeof text, "%.17g", d);
      return text;
    }
    case OT_DECIMAL:
      return data ? ConvDecimalToAscii(text, static_cast<const SH_DEC*>(data)) : "?";
    case OT_STRING:
      return data ? static_cast<const char*>(data) : "?";
    case OT_BLOB: {
      if (!data) return "?";
      uint32_t n;
      std::memcpy(&n, data, sizeof n);
      return hex(static_cast<const uint8_t*>(data) + 4, n);
    }
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      return data ? hex(data, 12) : "?";
    default:
      return "type " + std::to_string(item.type);
  }
}

// Local entries of every routine: the by-reference argument, the target
// variable, the source variable.
enum : uint16_t { kArg = 0, kTarget = 1, kSource = 2 };

// One store: the target's type and initial value, a source variable, the
// instructions that push the value, the store instruction ("{m}" stands for
// the access mode) and the target's value afterwards (or the runtime error).
struct StoreCase {
  std::string type;
  std::function<OT_DATA_NODE()> target;
  std::string source_type;
  std::function<OT_DATA_NODE()> source;
  std::string push;
  std::string op;
  std::string expected;
  int error = 0;
};

class StoreRun : public asmtest::AsmRun {
 protected:
  void SetUp() override {
    AsmRun::SetUp();
    rt_vm_state(ctx_)->error_no_suspend = 1;
  }

  static std::string routine_name(size_t index, uint16_t mode) {
    return "u_store.of_c" + std::to_string(index) + "_m" + std::to_string(mode);
  }

  // One routine per case and mode in one class.
  void assemble_cases(const std::vector<StoreCase>& cases) {
    std::string text = "class u_store\n";
    for (size_t i = 0; i < cases.size(); ++i) {
      const StoreCase& c = cases[i];
      for (uint16_t mode = 0; mode <= 2; ++mode) {
        static const char* const kTargetPush[] = {"push_local_var_lv lv_t", "push_local_argref_rp ar_t",
                                                  "push_local_var_rp lv_t"};
        std::string op = c.op;
        op.replace(op.find("{m}"), 3, std::to_string(mode));
        text += "  function long " + routine_name(i, mode).substr(8) + "(ref " + c.type + " ar_t)\n";
        text += "    local " + c.type + " lv_t\n";
        text += "    local " + (c.source_type.empty() ? std::string("long") : c.source_type) + " lv_s\n";
        text += std::string("    ") + kTargetPush[mode] + "\n    " + c.push + "\n    " + op + "\n  end\n";
      }
    }
    assemble(text + "endclass\n");
    empty_stack();  // the expression stack's room is made once, before any accounting
  }

  // Runs the case in the mode and checks the target; then frees what the
  // items hold and checks that the pool is back where it was.
  void run_case(const StoreCase& c, size_t index, uint16_t mode) {
    const std::string name = routine_name(index, mode);
    SCOPED_TRACE(name + ": " + c.op + " of " + c.type);
    drop_error_text();
    const DWORD before = bytes_in_use();
    OT_DATA_NODE item = c.target();
    OT_REFPAK* packet = nullptr;
    if (mode == RT_ACCESS_REFPAK) {
      packet = ot_build_simple_refpak(ctx_, &item, OB_NO_GROUP);
      local(name, kArg) = OT_DATA_NODE{word_of(packet), static_cast<uint16_t>(item.flags | OT_PASS_REFPAK), item.type};
    } else {
      local(name, kTarget) = item;
    }
    if (c.source) local(name, kSource) = c.source();
    ctx_->rt_error_id = 0;
    const int32_t rc = run(name);
    EXPECT_EQ(+ctx_->rt_error_id, c.error);
    EXPECT_EQ(rc, c.error && !rt_vm_state(ctx_)->errors_absorbed ? RT_LOOP_STOPPED : RT_LOOP_DONE);
    OT_DATA_NODE& result = mode == RT_ACCESS_REFPAK ? item : local(name, kTarget);
    EXPECT_EQ(render(ctx_, result), c.expected);
    clear_stack();
    ctx_->stop = 0;
    refpak::drop_value(ctx_, &result);
    refpak::drop_value(ctx_, &local(name, kSource));
    ot_release_refpak(ctx_, packet);
    drop_error_text();
    EXPECT_EQ(bytes_in_use(), before);
  }
  // The text of the last runtime error is kept in the pool until the next.
  void drop_error_text() {
    if (rt_vm_state(ctx_)->rt_error_text) kvstg_fee(session_.pool(), rt_vm_state(ctx_)->rt_error_text);
    rt_vm_state(ctx_)->rt_error_text = nullptr;
  }

  void run_all(const std::vector<StoreCase>& cases) {
    assemble_cases(cases);
    for (size_t i = 0; i < cases.size(); ++i)
      for (uint16_t mode = 0; mode <= 2; ++mode) run_case(cases[i], i, mode);
  }

  // Initial values, data in the lvalue sub-pool.
  static OT_DATA_NODE word(uint32_t value, uint16_t type, uint16_t flags = RT_FLAGS_WORD32) {
    return {value, flags, type};
  }
  OT_DATA_NODE dec(const char* text, int places) {
    OT_DATA_NODE d = dec_item(text);
    d.flags = static_cast<uint16_t>(0x0C00u | ((places < 0 ? OT_SCALE_NONE : places) << 1));
    return d;
  }
  // A bounded array of longs.
  OT_DATA_NODE long_array(std::vector<int32_t> values) {
    const OB_ARRAY_DIM bounds{1, static_cast<int32_t>(values.size())};
    OB_NARRAY* array = ot_array_create_bounded(ctx_, static_cast<uint32_t>(values.size()),
                                               OB_HNDL(ctx_->system_group_id, OT_LONG), 0, 1, &bounds);
    for (size_t i = 0; i < values.size(); ++i) {
      OT_DATA_NODE* element = ot_array_index(ctx_, array, static_cast<uint32_t>(i));
      element->value = static_cast<uint32_t>(values[i]);
      element->flags &= static_cast<uint16_t>(~OT_FLAG_NULL);
    }
    return {word_of(array), static_cast<uint16_t>(OT_FLAG_ARRAY | 0x0C00), OT_LONG};
  }
  OT_DATA_NODE fixed_blob(const std::string& bytes) {
    OT_DATA_NODE b = blob_item(bytes);
    b.flags = static_cast<uint16_t>(0x0C00u | (OT_BLOB_FIXED << 1));
    return b;
  }
};

}  // namespace assigntest
