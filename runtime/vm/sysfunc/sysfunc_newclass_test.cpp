// The class a create statement instantiates, found from the creating
// class's group or not at all.
#include <stdio.h>

#include <string>

#include "../exec/exec_fixture.h"
#include "hostfile.h"
#include "otarglist.h"

namespace {

// Looks up class names on behalf of a primary and a nested creating class, then checks both the
// outputs and the trace the search writes. The call returns 1 whether or not the class exists, so
// only the class handle and group tell the outcomes apart. The missing name appears twice because
// each row can expect just one trace line.
TEST_F(ExecTest, ACreatedClassIsFoundFromTheCreatingClasssGroup) {
  const OB_CLASS_HNDL other = declare("n_other", system("nonvisualobject"));
  const OB_CLASS_HNDL window = declare("w_main", system("window"));
  const OB_CLASS_HNDL nested = declare("cb_ok", system("commandbutton"), OB_HNDL_CLASS(window));
  const std::string path = lib_ + ".trace";
  const struct {
    const char* what;
    OB_CLASS_HNDL creator;
    const char* name;
    uint16_t found;
    const char* trace;  // a line the search writes, or null for none
  } cases[] = {
      {"from a primary class", cls_, "n_other", OB_HNDL_CLASS(other), nullptr},
      {"from a nested class", nested, "N_OTHER", OB_HNDL_CLASS(other), nullptr},
      {"a class that is gone", cls_, "n_gone", OB_NO_CLASS, "Class being instantiated no longer exists: n_gone\r\n"},
      {"searched in the ancestry", cls_, "n_gone", OB_NO_CLASS, "Search for secondary class: n_gone \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the previous row's trace, so that no line of it can satisfy this row.
    std::remove(path.c_str());
    session_->trace_to(path, {0, 22});
    // A non-null start value proves that a failed search itself sets the group to null.
    OB_GROUP* group = reinterpret_cast<OB_GROUP*>(1);
    uint16_t found = 0;
    EXPECT_EQ(ot_find_new_class(ctx_, group_of(c.creator), OB_HNDL_CLASS(c.creator), c.name, &group, &found), 1);
    // Tracing stops and its output moves off the file before the file is read.
    sh_dbg_off(trace_);
    sh_dbg_outfile(trace_, "nul");
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(group, c.found == OB_NO_CLASS ? nullptr : app_);
    const std::string trace = kvtest::read_file(path);
    EXPECT_NE(trace.find("Entering ot_find_new_class"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Leaving ot_find_new_class"), std::string::npos) << trace;
    if (c.trace) EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
    else EXPECT_EQ(trace.find("Class being instantiated"), std::string::npos) << trace;
  }
}

}  // namespace
