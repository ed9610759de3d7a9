// Breakpoints named by class and library entry, translated to ids and back.
#include <string.h>

#include "debugstack_fixture.h"
#include "core/api/obliblist.h"

namespace {

using dbgtest::FramesTest;

// Writes the assembled group to a library file and makes that file the session's one-entry library
// list, so that an entry name can be found there. The tests then turn a class and entry name into
// a breakpoint record, read the names and numbers back out of it, and feed in names that lead
// nowhere.
class Translate : public FramesTest {
 protected:
  void SetUp() override {
    FramesTest::SetUp();
    ASSERT_EQ(pasm_write_library(ctx_, asm_.group_id), 0);
    const char* libraries[] = {lib_.c_str()};
    ASSERT_EQ(ob_set_liblist(ctx_, libraries, 1), 1);
  }
};

TEST_F(Translate, NamesBecomeIdsAndIdsNamesAgain) {
  RT_DEBUG_EVENT record;
  // The 0xAB fill makes the zero checks below meaningful: the translation has to clear the fields
  // it is not given.
  memset(&record, 0xAB, sizeof record);
  ASSERT_EQ(rt_translateStringToBreak(ctx_, "u_dbg", "u_dbg.udo", 4, 21, 77, &record), 0);
  EXPECT_EQ(+record.class_handle, handle_);
  EXPECT_EQ(+record.routine_id, 4);
  EXPECT_EQ(+record.line, 21u);
  EXPECT_EQ(+record.id, 77u);
  EXPECT_EQ(+record.condition, nullptr);
  EXPECT_EQ(+record.pass_count, 0u);
  EXPECT_EQ(+record.hit_count, 0u);
  EXPECT_EQ(+record.watchpoint, nullptr);

  const char* class_name = nullptr;
  const char* group_name = nullptr;
  uint16_t routine_id = 0;
  uint32_t line = 0, id = 0;
  EXPECT_EQ(rt_translateBreakToString(ctx_, &record, &class_name, &group_name, &routine_id, &line, &id), 0);
  EXPECT_STREQ(class_name, "u_dbg");
  EXPECT_STREQ(group_name, "u_dbg.udo");
  EXPECT_EQ(routine_id, 4);
  EXPECT_EQ(line, 21u);
  EXPECT_EQ(id, 77u);
}

TEST_F(Translate, AnUnknownClassOrEntryFails) {
  // Each row spoils one of the two names, by an unknown name or by null.
  const struct {
    const char* class_name;
    const char* entry;
  } cases[] = {{"u_none", "u_dbg.udo"}, {"u_dbg", "u_none.udo"}, {nullptr, "u_dbg.udo"}, {"u_dbg", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.class_name ? c.class_name : "-") + " in " + (c.entry ? c.entry : "-"));
    RT_DEBUG_EVENT record{};
    record.line = 5;
    EXPECT_EQ(rt_translateStringToBreak(ctx_, c.class_name, c.entry, 1, 2, 3, &record),
              static_cast<int32_t>(0x80004005));
    // The record is cleared only once the class is found, so the 5 survives a failure.
    EXPECT_EQ(+record.line, 5u) << "the record is left alone";
  }
}

}  // namespace
