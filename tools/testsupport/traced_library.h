// Test support: the library of a traced application, assembled in a session
// of its own over the runtime library's system type group: the group
// u_main.udo with the class u_main : nonvisualobject, its function
// of_f(ref string, readonly long) returning boolean and its event ue_go.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>

#include "core/api/obliblist.h"
#include "pasm.h"
#include "runtime_group.h"

namespace tracetest {

// The virtual-table slot of of_f: it follows the 21 slots of
// nonvisualobject.
constexpr uint16_t kOfFSlot = 21;

// Writes the library; the class id of u_main.
inline uint16_t write_traced_library(const std::string& lib) {
  obtest::Session writer(kvtest::kRuntimeLibrary);
  // A list of its own, so that the loader of the writer's groups is not
  // the one a reader of the same library gets.
  const char* list[] = {lib.c_str(), ""};
  EXPECT_EQ(1, ob_set_liblist(writer.ctx(), list, 2));
  EXPECT_TRUE(kvtest::open_runtime_group(writer.ctx()));
  std::string error;
  obtest::Assembly a = pasm_assemble(writer.ctx(),
                                     "group \"" + lib + "\" u_main.udo\n"
                                     "class u_main : nonvisualobject\n"
                                     "  function boolean of_f(ref string as_a, readonly long al_b)\n"
                                     "    return 0, 0\n"
                                     "  end\n"
                                     "  event void ue_go()\n"
                                     "    return 0, 0\n"
                                     "  end\n"
                                     "endclass\n",
                                     &error);
  EXPECT_TRUE(a.ok) << error;
  EXPECT_EQ(0, pasm_write_library(writer.ctx(), a.group_id));
  return a.classes["u_main"];
}

// A test suite over the traced application's library: written once, before
// any session of a test opens the runtime library's system type group, and
// by a session that is gone by then.
class TracedLibrarySuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    obtest::bind_thread_slots();
    library_dir_ = new obtest::Scratch;
    lib_ = library_dir_->file("app.kvl");
    class_id_ = write_traced_library(lib_);
  }
  static void TearDownTestSuite() {
    delete library_dir_;
    library_dir_ = nullptr;
  }

  static inline obtest::Scratch* library_dir_ = nullptr;
  static inline std::string lib_;
  static inline uint16_t class_id_ = 0;  // of u_main
};

}  // namespace tracetest
