// The session of the build tests: its system type group from the built
// runtime library, its search list the test's library, and no compiler
// library before and after each test.
#ifndef KV_BUILD_SESSION_TEST_H
#define KV_BUILD_SESSION_TEST_H

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "compiler_standin.h"
#include "ob_section_test.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/rtvmstate.h"
#include "ob_session.h"
#include "shlist.h"

#define KV_LIBCHECK KV_TOOLS_DIR "/libcheck/libcheck.py"

// The entry names the independent library checker lists, sorted; one line
// "damaged: ..." when it refuses the file.
inline std::vector<std::string> listed_entries(const std::string& library) {
  std::string out = kvtest::CommandOutput("python3 " KV_LIBCHECK " " + library + " --list 2>&1; echo rc=$?");
  std::vector<std::string> names;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("rc=", 0) == 0) {
      if (line != "rc=0") return {"damaged: " + out};
      continue;
    }
    names.push_back(line.substr(0, line.find('\t')));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The texts of the session's build message list.
inline std::vector<std::string> build_messages(obThis* ctx) {
  std::vector<std::string> texts;
  SH_LIST* list = ctx->link_errors;
  for (void* t = list ? shlist_get_first(list) : nullptr; t; t = shlist_get_next(list))
    texts.push_back(static_cast<const char*>(t));
  return texts;
}

// A session over the built runtime library whose errors raise no box.
struct BuildSession : obtest::Session {
  BuildSession() : Session(KV_BIN_DIR "/kvvm70j.dll") {
    obtest::bind_thread_slots();
    rt_vm_state(ctx())->error_no_box = 1;
  }
};

class BuildSessionTest : public SessionTest {
 protected:
  BuildSessionTest() : SessionTest(KV_BIN_DIR "/kvvm70j.dll") {}

  void SetUp() override {
    SessionTest::SetUp();
    obtest::bind_thread_slots();
    const char* libraries[] = {lib_.c_str()};
    ASSERT_EQ(ob_set_liblist(ctx_, libraries, 1), 1);
    ASSERT_EQ(ob_open_system_type_group(ctx_), 1);
    obtest::use_compiler_standin(nullptr);
  }
  void TearDown() override {
    obtest::use_compiler_standin(nullptr);
    SessionTest::TearDown();
  }
};

#endif
