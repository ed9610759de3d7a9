// A value pushed from a variable shares the variable's data: freeing the
// node (a free instruction, an expression statement, a pair that frees
// both) leaves the variable's block where it is, for each type whose push
// marks the node as shared data.
#include <string.h>

#include <string>
#include <vector>

#include "core/instructions/asm_run_fixture.h"

namespace {

using asmtest::pointer_of;

class SharedFree : public asmtest::AsmRun {};

TEST_F(SharedFree, FreeingANodePushedFromAVariableLeavesTheVariablesData) {
  const struct {
    const char* type;
    const char* push;  // of the local ll_v
  } types[] = {
      {"string", "push_local_var ll_v"},
      {"double", "push_local_var ll_v"},
      {"decimal", "push_local_var ll_v"},
      {"blob", "push_local_var ll_v"},
  };
  const struct {
    const char* what;
    const char* code;  // after one push (two for the pair)
    bool pair;
  } frees[] = {
      {"free", "free", false},
      {"expression statement", "lvalue_expr", false},
      {"free_free", "free_free", true},
  };
  // warm() makes the expression stack that the cases' runs then share.
  std::string text = "class u_shared : nonvisualobject\n  function long warm()\n    push_const_long 1\n"
                     "    return 1, 0\n  end\n";
  for (size_t t = 0; t < sizeof types / sizeof types[0]; ++t)
    for (size_t f = 0; f < sizeof frees / sizeof frees[0]; ++f) {
      const std::string push = std::string(types[t].push) + "\n";
      text += "  function long r" + std::to_string(t) + "_" + std::to_string(f) + "()\n    local " + types[t].type +
              " ll_v\n" + push + (frees[f].pair ? push : "") + frees[f].code +
              "\n    push_const_long 1\n    return 1, 0\n  end\n";
    }
  assemble(text + "endclass\n");
  ASSERT_EQ(run("u_shared.warm"), RT_LOOP_DONE);
  clear_stack();
  for (size_t t = 0; t < sizeof types / sizeof types[0]; ++t) {
    for (size_t f = 0; f < sizeof frees / sizeof frees[0]; ++f) {
      SCOPED_TRACE(std::string(types[t].type) + ", " + frees[f].what);
      const std::string name = "u_shared.r" + std::to_string(t) + "_" + std::to_string(f);
      const std::string type = types[t].type;
      OT_DATA_NODE value = type == "string"   ? text_item("kept")
                           : type == "double" ? double_item(2.5)
                           : type == "decimal" ? dec_item("-3.125")
                                               : blob_item("kept");
      const uint32_t size = type == "string" ? 5 : type == "double" ? 8 : type == "decimal" ? 16 : 9;
      const std::vector<char> before(pointer_of<char>(value.value), pointer_of<char>(value.value) + size);
      local(name, 0) = value;
      const DWORD bytes = bytes_in_use();
      ASSERT_EQ(run(name), RT_LOOP_DONE);
      EXPECT_EQ(bytes_in_use(), bytes) << "nothing freed";
      EXPECT_EQ(local(name, 0).value, value.value);
      EXPECT_EQ(std::vector<char>(pointer_of<char>(value.value), pointer_of<char>(value.value) + size), before);
      clear_stack();
      ot_free_val_ptr(ctx_, &local(name, 0));
    }
  }
}

}  // namespace
