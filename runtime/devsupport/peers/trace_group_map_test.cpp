// The trace group map over a real group: library, group, class and routine
// names and signatures, the unknown answers, and the names-only model
// session that never opens a named pipe nor loads a library as code.
#include "devsupport/peers/trace_group_map.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/api/obarray.h"
#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obliblist.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "marked_routines.h"
#include "rtthread.h"
#include "runtime_group.h"
#include "scoped_env.h"
#include "trace_bytes.h"
#include "traced_library.h"

namespace {

using tracetest::TraceBytes;

constexpr uint16_t kGroup = 1;

// The names of the trace's groups and libraries through a map made in a
// session over the runtime library's system type group.
class TraceGroupMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    obtest::bind_thread_slots();
    ASSERT_TRUE(kvtest::open_runtime_group(caller_.ctx()));
    rt_add_task(caller_.ctx());
  }
  void TearDown() override {
    trace_group_map_delete(map_);
    trace_reader_release(&reader_);
  }

  // Writes the trace and makes its map: the map's answer.
  int32_t make_map(TraceBytes& t) {
    std::string path = scratch_.file("t.trc");
    t.close().write(path);
    EXPECT_EQ(1, trace_reader_open(&reader_, path.c_str()));
    return CreateTraceGroupMap(caller_.ctx(), &reader_, &map_);
  }

  // The traced application's library (the class id of u_main kept).
  std::string write_library() {
    std::string lib = scratch_.file("app.kvl");
    class_id_ = tracetest::write_traced_library(lib);
    rt_add_task(caller_.ctx());
    return lib;
  }

  // The slot whose routine is named so (strip plus), or 0xFFFF.
  uint16_t slot_of(uint16_t group, uint16_t cls, const std::string& name) {
    for (uint16_t slot = 0; slot < 200; ++slot)
      if (name == trace_map_routine_name(map_, group, cls, slot, 1)) return slot;
    return 0xFFFF;
  }

  obtest::Scratch scratch_;
  obtest::Session caller_{kvtest::kRuntimeLibrary};
  TRACE_READER reader_ = {};
  TraceGroupMap* map_ = nullptr;
  uint16_t class_id_ = 0;
};

TEST_F(TraceGroupMapTest, NamesGroupsClassesAndRoutineSignatures) {
  std::string lib = write_library();
  TraceBytes t;
  t.group(0, "_typedef.grp").group(kGroup, "u_main.udo").library(lib);
  ASSERT_EQ(0, make_map(t));
  ASSERT_TRUE(map_);
  EXPECT_EQ(lib, trace_map_library_name(map_, kGroup));
  EXPECT_STREQ("u_main", trace_map_class_name(map_, kGroup, class_id_));
  // A class named like its group stands alone; so does a system class.
  EXPECT_STREQ("u_main", trace_map_qualified_class_name(map_, kGroup, class_id_));
  uint16_t nvo = kvtest::system_class(caller_.ctx(), "nonvisualobject");
  EXPECT_STREQ("nonvisualobject", trace_map_qualified_class_name(map_, 0, nvo));

  uint16_t f = slot_of(kGroup, class_id_, "of_f");
  ASSERT_EQ(tracetest::kOfFSlot, f);
  EXPECT_STREQ("of_f(Ref string, ReadOnly long) boolean", trace_map_routine_signature(map_, kGroup, class_id_, f, 1));
  uint16_t go = slot_of(kGroup, class_id_, "ue_go");
  ASSERT_NE(0xFFFF, go);
  EXPECT_STREQ("+ue_go", trace_map_routine_name(map_, kGroup, class_id_, go, 0));
  EXPECT_STREQ("ue_go()", trace_map_routine_signature(map_, kGroup, class_id_, go, 1));

  // What does not resolve is the unknown routine, never an index.
  struct Unknown {
    uint16_t group, cls, slot;
  };
  for (const Unknown& u : {Unknown{0xFFFF, 0xFFFF, 0xFFFF}, Unknown{40, class_id_, f}, Unknown{7, 1, 1},
                           Unknown{kGroup, class_id_, 5000}, Unknown{kGroup, 0x3FFF, f}}) {
    SCOPED_TRACE(std::to_string(u.group) + " " + std::to_string(u.cls) + " " + std::to_string(u.slot));
    EXPECT_STREQ("<unknown>", trace_map_routine_signature(map_, u.group, u.cls, u.slot, 1));
    EXPECT_STREQ("", trace_map_library_name(map_, u.group == kGroup ? 0xFFFF : u.group));
  }
}

// Model sessions over one library list come and go one after another, as
// two profile builds of one trace make them: each gets the shared system
// type group through the loader of that list and gives it back, and the
// routines bound to the group's prototypes, which the caller calls, stay
// bound.
// An array argument's signature shows its bounds as the declaration gives
// them: bounded dimensions, or "[]" for an unbounded array.
TEST_F(TraceGroupMapTest, ArrayArgumentsShowTheirBounds) {
  const std::string lib = scratch_.file("arrays.kvl");
  uint16_t cls = 0;
  {
    obtest::Session writer(kvtest::kRuntimeLibrary);
    const char* list[] = {lib.c_str(), ""};
    ASSERT_EQ(1, ob_set_liblist(writer.ctx(), list, 2));
    ASSERT_TRUE(kvtest::open_runtime_group(writer.ctx()));
    std::string error;
    obtest::Assembly a = pasm_assemble(writer.ctx(),
                                       "group \"" + lib + "\" u_main.udo\n"
                                       "class u_main : nonvisualobject\n"
                                       "endclass\n",
                                       &error);
    ASSERT_TRUE(a.ok) << error;
    cls = a.classes["u_main"];
    OB_CONPOOL* names = a.group->type_table->proto_names;
    auto definition = [&](std::initializer_list<int32_t> bounds) {
      std::vector<uint16_t> def(2 + 2 * bounds.size(), 0);
      const uint16_t dims = (uint16_t)(bounds.size() / 2);
      def[0] = (uint16_t)(dims | (dims ? 1u << OB_ARRAYDEF_KIND_SHIFT : 0u));
      if (dims) memcpy(def.data() + 2, std::data(bounds), bounds.size() * sizeof(int32_t));
      return ob_add_const_data(writer.ctx(), names, def.data(), OB_CONST_ARRAYDEF, 1, 4 + 4 * (uint32_t)bounds.size());
    };
    const OB_PARAM_DESC params[] = {
        {OB_NO_INDEX, definition({0, 5, 1, 3}), OT_LONG, (uint16_t)(OB_PARM_ARRAY | (OB_PASS_REF << OB_PARM_MODE_SHIFT))},
        {OB_NO_INDEX, definition({1, 10}), OT_STRING, OB_PARM_ARRAY},
        {OB_NO_INDEX, definition({}), OT_LONG, OB_PARM_ARRAY},
        {OB_NO_INDEX, OB_NO_INDEX, OT_STRING, 0}};
    int status = -1;
    ob_type_proto_add(writer.ctx(), a.group, cls, "of_arrays", 0, OT_LONG, OB_NO_INDEX, params, 4, OB_PKIND_SCRIPT,
                      nullptr, nullptr, 0, 0, 0, 1, 0, OB_NO_INDEX, 0, &status);
    ASSERT_EQ(0, status);
    OB_GROUP* g = a.group;
    ASSERT_EQ(1, ob_build_proto_vtable(writer.ctx(), g, ob_get_class_entry(writer.ctx(), &g, cls)));
    ASSERT_EQ(0, pasm_write_library(writer.ctx(), a.group_id));
  }
  rt_add_task(caller_.ctx());
  TraceBytes t;
  t.group(0, "_typedef.grp").group(kGroup, "u_main.udo").library(lib);
  ASSERT_EQ(0, make_map(t));
  const uint16_t slot = slot_of(kGroup, cls, "of_arrays");
  ASSERT_NE(0xFFFF, slot);
  EXPECT_STREQ("of_arrays(Ref long[0 TO 5, 3], string[10], long[], string) long",
               trace_map_routine_signature(map_, kGroup, cls, slot, 1));
}

TEST_F(TraceGroupMapTest, ModelSessionsOverOneListFollowEachOther) {
  std::string lib = write_library();
  obThis* caller = caller_.ctx();
  uint16_t nvo = kvtest::system_class(caller, "nonvisualobject");
  kvtest::MarkedRoutines routines(caller, "nonvisualobject");
  ASSERT_TRUE(routines.marked());
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TraceBytes t;
    t.group(0, "_typedef.grp").group(kGroup, "u_main.udo").library(lib);
    ASSERT_EQ(0, make_map(t));
    EXPECT_STREQ("u_main", trace_map_class_name(map_, kGroup, class_id_));
    EXPECT_STREQ("nonvisualobject", trace_map_qualified_class_name(map_, 0, nvo));
    trace_group_map_delete(map_);
    map_ = nullptr;
    trace_reader_release(&reader_);
    EXPECT_EQ(caller, rt_get_current_this());
    ASSERT_TRUE(routines.all_marked());
  }
}

// A named pipe counts as missing without being opened; a library built as
// code is read as data only: its load constructor never runs.
TEST_F(TraceGroupMapTest, NamesOnlyNeverOpensAPipeNorLoadsCode) {
  std::string dir = scratch_.file("path");
  std::filesystem::create_directories(dir);
  ASSERT_EQ(0, mkfifo((dir + "/pipe.kvl").c_str(), 0644));
  std::filesystem::copy_file(KV_CTOR_MARKER_LIBRARY, dir + "/marker.dll");
  std::string marker = scratch_.file("marker.txt");
  ScopedEnv path("KVPATH", dir);
  ScopedEnv mark("KV_CTOR_MARKER", marker);
  {
    TraceBytes t;
    t.group(0, "_typedef.grp").library("pipe.kvl");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TRACE_MAP_E_FAIL, make_map(t));
    EXPECT_EQ(nullptr, map_);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    trace_reader_release(&reader_);
  }
  {
    TraceBytes t;
    t.group(0, "_typedef.grp").group(kGroup, "u_main.udo").library("marker.dll");
    ASSERT_EQ(0, make_map(t));
    EXPECT_STREQ("<unknown>", trace_map_routine_signature(map_, kGroup, 0x8000, 21, 1));
    EXPECT_STREQ("", trace_map_group_name(map_, kGroup));
    trace_group_map_delete(map_);
    map_ = nullptr;
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
  // The marker shows when the library is loaded as code.
  void* loaded = dlopen((dir + "/marker.dll").c_str(), RTLD_NOW);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(std::filesystem::exists(marker));
  dlclose(loaded);
}

}  // namespace
