// Test support of the comparison, conversion and built-in function
// handlers: each case is a few instructions assembled into a routine of
// one group and run in the real execution loop with runtime errors
// absorbed; the node left on top of the stack is read back in a readable
// form ("type value", "NULL " before it) together with the error raised.
#pragma once

#include <charconv>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "asm_run_fixture.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "shdt.h"

namespace casetest {

struct Case {
  const char* code;      // instructions, one a line
  const char* expected;  // show() of the top node
  int error = 0;         // runtime error raised (absorbed), 0 for none
};

class InstructionCases : public asmtest::AsmRun {
 protected:
  // Assembles every case as a routine c<n> of one class, with the locals
  // given, and runs each; the top node must read as expected.
  void check(const std::vector<Case>& cases, const std::string& locals = "") {
    std::string text = classes_ + "class u_cases : nonvisualobject\n";
    for (size_t i = 0; i < cases.size(); ++i)
      text += "  function long c" + std::to_string(i) + "()\n" + locals + "    " + indent(cases[i].code) + "\n  end\n";
    assemble(text + "endclass\n");
    empty_stack();  // the stack's first room is taken before the cases run
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].code);
      if (before_each_) before_each_("u_cases.c" + std::to_string(i));
      const DWORD before = bytes_in_use();
      EXPECT_EQ(run_case(i), RT_LOOP_DONE);
      if (balanced_) {
        EXPECT_EQ(bytes_in_use(), before) << "the pool kept what the case allocated";
      }
      EXPECT_EQ(+ctx_->rt_error_id, cases[i].error);
      ASSERT_GE(rt_stack_depth(ctx_), 1u);
      EXPECT_EQ(show(rt_stack_node(ctx_, 1)), cases[i].expected);
      clear_stack();
    }
  }
  // Set: every case must leave the session pool as it found it.
  bool balanced_ = false;
  // Classes declared before the cases' class (their ids are 32768 on, in
  // order), and what is done to each case routine before it runs (giving
  // its locals values).
  std::string classes_;
  std::function<void(const std::string& routine)> before_each_;

  // Marks a class of the assembled group autoinstantiated.
  void make_autoinstantiated(const std::string& class_name) {
    OB_GROUP* group = asm_.group;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &group, asm_.classes.at(class_name));
    ASSERT_TRUE(def && def->record);
    def->record->flags |= OB_TREC_AUTOINST;
  }

  int32_t run_case(size_t i) {
    rt_vm_state(ctx_)->errors_absorbed = 1;
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    return run("u_cases.c" + std::to_string(i));
  }

  static std::string indent(const std::string& code) {
    std::string out;
    for (char c : code) out += c == '\n' ? std::string("\n    ") : std::string(1, c);
    return out;
  }

  template <typename T>
  static std::string shortest(T value) {
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
  }
  static std::string time_text(const SH_TIME* t, uint16_t type) {
    char text[64];
    std::string out;
    if (type != OT_TIME) {
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", t->year + 1900, t->month + 1, t->day);
      out = text;
    }
    if (type != OT_DATE) {
      std::snprintf(text, sizeof text, "%s%02d:%02d:%02d.%06d", out.empty() ? "" : " ", t->hour, t->minute,
                    t->second, static_cast<int>(t->microsecond));
      out += text;
    }
    return out;
  }

  // "type value" of a node: 16-bit values from the low half, doubles and
  // decimals from the room or block the value word points at, texts
  // quoted, blobs as their length and quoted bytes; "none" for a value word
  // of 0 where data is expected.
  std::string show(const OT_STACK_NODE* node) {
    const OT_DATA_NODE& item = node->item;
    std::string out = (item.flags & OT_FLAG_NULL) ? "NULL " : "";
    if (item.flags & OT_FLAG_ARRAY) out += "array ";
    const char* name = ot_get_class_name(ctx_, nullptr, item.type);
    out += name ? name : "?";
    out += " ";
    if (item.flags & OT_FLAG_ARRAY) return out + (item.value ? "descriptor" : "none");
    if (OB_CLASS_KIND(item.type) == OB_KIND_SYSTEM || OB_CLASS_KIND(item.type) == OB_KIND_APPL) {
      const char* cls = ot_get_class_name(ctx_, ctx_->current_group, item.type);
      return (item.flags & OT_FLAG_NULL ? "NULL " : "") + std::string(cls ? cls : "?") +
             (item.value ? " instance" : " none");
    }
    switch (item.type) {
      case OT_INTEGER: return out + std::to_string(static_cast<int16_t>(item.value));
      case OT_UINT:
      case OT_CHARACTER: return out + std::to_string(static_cast<uint16_t>(item.value));
      case OT_BOOLEAN: return out + ((item.value & 0xFFFF) ? "true" : "false");
      case OT_LONG: return out + std::to_string(static_cast<int32_t>(item.value));
      case OT_ULONG: return out + std::to_string(item.value);
      case OT_REAL: {
        float f;
        std::memcpy(&f, &item.value, sizeof f);
        return out + shortest(f);
      }
      default: break;
    }
    const void* data = item.value ? ot_get_valptr(ctx_, &item) : nullptr;
    if (!data) return out + "none";
    switch (item.type) {
      case OT_DOUBLE: {
        double d;
        std::memcpy(&d, data, sizeof d);
        return out + shortest(d);
      }
      case OT_DECIMAL: {
        char text[SHDEC_TEXT_SIZE];
        return out + ConvDecimalToAscii(text, static_cast<const SH_DEC*>(data));
      }
      case OT_STRING: return out + "\"" + static_cast<const char*>(data) + "\"";
      case OT_BLOB: {
        uint32_t length;
        std::memcpy(&length, data, sizeof length);
        return out + std::to_string(length) + " \"" +
               std::string(static_cast<const char*>(data) + 4, length) + "\"";
      }
      case OT_DATE:
      case OT_TIME:
      case OT_DATETIME: return out + time_text(static_cast<const SH_TIME*>(data), item.type);
      default: return out + std::to_string(item.value);
    }
  }
};

}  // namespace casetest
