// The bridge to the remote-debugging library with a stand-in library that
// logs what it receives: absent, present, released and loaded again, and
// the components handed over split at their colons.
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/instructions/otarray.h"
#include "core/native/sysfunc_fixture.h"
#include "rtdbgremote.h"
#include "core/api/rtloop.h"

namespace {

constexpr int32_t kMissing = static_cast<int32_t>(0x80004005);

class RemoteBridge : public NativeCallTest {
 protected:
  void SetUp() override {
    NativeCallTest::SetUp();
    char dir[] = "/tmp/kvdbgremoteXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    log_ = dir_ + "/calls.log";
    setenv("FAKE_REMOTE_LOG", log_.c_str(), 1);
    unsetenv("KVPATH");
    ob_set_curr_rtinst_and_return(ctx_, nullptr);
  }
  void TearDown() override {
    // Whatever a test left loaded is unloaded before the next one.
    call(rt_ostreldebugrelease, {});
    ob_unset_curr_rtinst_and_return(ctx_);
    unsetenv("KVPATH");
    unsetenv("FAKE_REMOTE_LOG");
    unlink(log_.c_str());
    rmdir(dir_.c_str());
    NativeCallTest::TearDown();
  }
  static void use_fake() { setenv("KVPATH", DEBUGREMOTE_FAKE_DIR, 1); }
  std::string ctx_text() const {
    char text[32];
    snprintf(text, sizeof text, "%p", static_cast<void*>(ctx_));
    return text;
  }
  // The lines logged since the last call of taken_lines.
  std::vector<std::string> taken_lines() {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    unlink(log_.c_str());
    return lines;
  }
  // Runs the method with the arguments as the session's argument list; its
  // answer. The return slot is NULL any before the call.
  int32_t call(int32_t(OBAPI* method)(obThis*, uint32_t), std::vector<OT_DATA_NODE> args) {
    auto* slot = ctx_->return_slot;
    if (slot) slot->item = OT_DATA_NODE{0, 0x1D01, OT_ANY};
    ot_set_arglist(ctx_, args.empty() ? nullptr : args.data(), nullptr);
    return method(ctx_, static_cast<uint32_t>(args.size()));
  }
  const OT_DATA_NODE& returned() const { return ctx_->return_slot->item; }
  static OT_DATA_NODE uintv(uint16_t v) { return OT_DATA_NODE{v, RT_FLAGS_WORD16, OT_UINT}; }

  std::string dir_, log_;
};

struct BridgeCall {
  const char* what;
  std::function<int32_t(obThis*)> run;
  int32_t answer;     // with the stand-in present
  std::string logged; // its log line, "%ctx" standing for the session
};

std::vector<BridgeCall> bridge_calls() {
  static RT_DEBUG_EVENT record{};
  static OB_VAR_INFO descriptor{};
  record.line = 12;
  descriptor.flags = 0x80;
  return {
      {"set breakpoint", [](obThis* ctx) { return dbg_setRemoteBreakpoint(ctx, &record); }, 112, "setbp %ctx line 12"},
      {"unset breakpoint", [](obThis* ctx) { return dbg_unsetRemoteBreakpoint(ctx, &record); }, 212,
       "unsetbp %ctx line 12"},
      {"set watchpoint", [](obThis*) { return dbg_setRemoteWatchpoint(&descriptor, 5, 30); }, 35, "setwp 128 5 30"},
      {"unset watchpoint", [](obThis*) { return dbg_unsetRemoteWatchpoint(9); }, 18, "unsetwp 9"},
  };
}

TEST_F(RemoteBridge, WithoutTheLibraryEveryFunctionIsMissing) {
  for (const BridgeCall& c : bridge_calls()) EXPECT_EQ(c.run(ctx_), kMissing) << c.what;
  const struct {
    const char* what;
    int32_t(OBAPI* method)(obThis*, uint32_t);
    std::vector<OT_DATA_NODE> args;
  } methods[] = {
      {"setup", rt_ostreldebugsetup, {stringv("a"), uintv(1), stringv("b"), stringv("c"), stringv("d")}},
      {"components", rt_setselectedcomponents, {}},
      {"release", rt_ostreldebugrelease, {}},
  };
  for (const auto& m : methods) {
    EXPECT_EQ(call(m.method, m.args), 0) << m.what;
    EXPECT_EQ(returned().type, OT_ANY) << m.what << ": no return value";
  }
  EXPECT_TRUE(taken_lines().empty());
}

TEST_F(RemoteBridge, ThePresentLibraryIsLoadedOnceAndItsAnswersPassBack) {
  use_fake();
  std::vector<std::string> expected = {"load"};
  for (const BridgeCall& c : bridge_calls()) {
    EXPECT_EQ(c.run(ctx_), c.answer) << c.what;
    std::string line = c.logged;
    if (line.find("%ctx") != std::string::npos) line.replace(line.find("%ctx"), 4, ctx_text());
    expected.push_back(line);
  }
  EXPECT_EQ(taken_lines(), expected);

  EXPECT_EQ(call(rt_ostreldebugsetup, {stringv("server"), uintv(41), nullv(OT_STRING), stringv("user"),
                                       stringv("")}),
            1);
  EXPECT_EQ(returned().type, OT_INTEGER);
  EXPECT_EQ(returned().value, 42u);
  EXPECT_EQ(taken_lines(), std::vector<std::string>{"init " + ctx_text() + " server 41 <null> user "});
}

TEST_F(RemoteBridge, ReleaseUnloadsAndTheNextUseLoadsAgain) {
  use_fake();
  RT_DEBUG_EVENT record{};
  record.line = 3;
  EXPECT_EQ(dbg_setRemoteBreakpoint(ctx_, &record), 103);
  EXPECT_EQ(call(rt_ostreldebugrelease, {}), 1);
  EXPECT_EQ(returned().type, OT_INTEGER);
  EXPECT_EQ(returned().value, 7u);
  EXPECT_EQ(taken_lines(), (std::vector<std::string>{"load", "setbp " + ctx_text() + " line 3",
                                                     "release " + ctx_text(), "unload"}));
  // Loaded again, the function is looked up again.
  EXPECT_EQ(dbg_unsetRemoteBreakpoint(ctx_, &record), 203);
  EXPECT_EQ(taken_lines(), (std::vector<std::string>{"load", "unsetbp " + ctx_text() + " line 3"}));
  // Released with the library out of reach: nothing found is kept.
  call(rt_ostreldebugrelease, {});
  unsetenv("KVPATH");
  EXPECT_EQ(dbg_unsetRemoteBreakpoint(ctx_, &record), kMissing);
}

// A call held inside the stand-in library until the test lets it go.
struct Gate {
  std::mutex lock;
  std::condition_variable changed;
  bool inside = false;
  bool go = false;
};
Gate g_gate;

void wait_at_gate() {
  std::unique_lock<std::mutex> hold(g_gate.lock);
  g_gate.inside = true;
  g_gate.changed.notify_all();
  g_gate.changed.wait(hold, [] { return g_gate.go; });
}

// A release while another thread's call is inside the library unloads it
// only once that call has returned.
TEST_F(RemoteBridge, ReleaseWaitsForACallInFlightToReturn) {
  {
    // A gate left open by an earlier run of this test is shut again.
    std::lock_guard<std::mutex> hold(g_gate.lock);
    g_gate.inside = false;
    g_gate.go = false;
  }
  use_fake();
  ASSERT_EQ(dbg_unsetRemoteWatchpoint(1), 2);
  {
    // The gate goes into the loaded library; this handle is given back at
    // once, so that the bridge's load is the only one.
    void* fake = dlopen(DEBUGREMOTE_FAKE_DIR "/" RT_DBG_REMOTE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(fake, nullptr);
    auto run_inside = reinterpret_cast<void (*)(void (*)(void))>(dlsym(fake, "fake_remote_run_inside"));
    ASSERT_NE(run_inside, nullptr);
    run_inside(wait_at_gate);
    dlclose(fake);
  }
  taken_lines();
  int32_t answer = 0;
  std::thread caller([&] { answer = dbg_unsetRemoteWatchpoint(4); });
  {
    std::unique_lock<std::mutex> hold(g_gate.lock);
    g_gate.changed.wait(hold, [] { return g_gate.inside; });
  }
  EXPECT_EQ(call(rt_ostreldebugrelease, {}), 1);
  EXPECT_EQ(returned().value, 7u);
  EXPECT_EQ(taken_lines(), std::vector<std::string>{"release " + ctx_text()}) << "still loaded";
  {
    std::lock_guard<std::mutex> hold(g_gate.lock);
    g_gate.go = true;
  }
  g_gate.changed.notify_all();
  caller.join();
  EXPECT_EQ(answer, 8);
  EXPECT_EQ(taken_lines(), (std::vector<std::string>{"unsetwp 4", "unload"}));
  // The next use loads it again.
  EXPECT_EQ(dbg_unsetRemoteWatchpoint(5), 10);
  EXPECT_EQ(taken_lines(), (std::vector<std::string>{"load", "unsetwp 5"}));
}

class RemoteComponents : public RemoteBridge {
 protected:
  void TearDown() override {
    for (OB_NARRAY* array : arrays_) {
      uint32_t word = NativeCallTest::word(array);
      ot_free_array(ctx_, &word);
    }
    if (chosen_.value) kvstg_fee(pool_, at<void>(chosen_.value));
    RemoteBridge::TearDown();
  }
  // An unbounded array of strings.
  OT_DATA_NODE strings(const std::vector<const char*>& texts) {
    OB_NARRAY* array = ot_array_create_unbounded(ctx_, OB_HNDL(OB_NO_GROUP, OT_STRING), 0);
    arrays_.push_back(array);
    for (uint32_t i = 0; i < texts.size(); ++i) {
      OT_DATA_NODE* e = ot_array_index(ctx_, array, i);
      e->value = word(kvstg_strdup(pool_, texts[i], ctx_->lvalue_subpool));
      e->flags = static_cast<uint16_t>(OT_WITH_STYLE(e->flags, OT_STYLE_HEAP) & ~OT_FLAG_NULL);
      e->type = OT_STRING;
    }
    return OT_DATA_NODE{word(array), 0x2D00, OT_STRING};
  }
  // The by-reference string argument, a packet to the variable chosen_.
  OT_DATA_NODE chosen_ref() {
    packet_ = OT_REFPAK{};
    packet_.kind = 0;
    packet_.group_id = OB_NO_GROUP;
    packet_.item = &chosen_;
    packet_.type = OT_STRING;
    packet_.flags = chosen_.flags;
    return OT_DATA_NODE{word(&packet_), static_cast<uint16_t>(0x0D00 | OT_PASS_REFPAK), OT_STRING};
  }
  // The stand-in loaded and its log emptied: the log then holds only the
  // calls of the case.
  void load_fake() {
    use_fake();
    dbg_unsetRemoteWatchpoint(1);
    taken_lines();
  }
  std::string element(const OT_DATA_NODE& array, uint32_t i) {
    return static_cast<const char*>(
        ot_get_valptr(ctx_, ot_array_index(ctx_, at<OB_NARRAY>(array.value), i)));
  }

  std::vector<OB_NARRAY*> arrays_;
  OT_DATA_NODE chosen_{0, 0x0D01, OT_STRING};
  OT_REFPAK packet_{};
};

TEST_F(RemoteComponents, EachElementIsSplitAtItsColonsAndTheTextComesBack) {
  load_fake();
  const struct {
    const char* what;
    std::vector<const char*> elements;
    std::vector<std::string> components;  // "first second" as logged
  } cases[] = {
      {"one token", {"billing"}, {"billing <null>"}},
      {"two tokens", {"app::orders", "app::stock"}, {"app orders", "app stock"}},
      {"runs of colons", {"a:::b", ":x::y::z", "c:d"}, {"a b", "x y", "c d"}},
      {"only colons", {"::"}, {"<null> <null>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OT_DATA_NODE array = strings(c.elements);
    const uint32_t n = static_cast<uint32_t>(c.elements.size());
    EXPECT_EQ(call(rt_setselectedcomponents, {array, chosen_ref()}), 1);
    EXPECT_EQ(returned().type, OT_INTEGER);
    EXPECT_EQ(returned().value, n * 10);
    std::vector<std::string> expected = {"components " + ctx_text() + " " + std::to_string(n)};
    for (const std::string& component : c.components) expected.push_back("component " + component);
    EXPECT_EQ(taken_lines(), expected);
    ASSERT_NE(chosen_.value, 0u);
    EXPECT_EQ(chosen_.flags & OT_FLAG_NULL, 0);
    EXPECT_STREQ(at<const char>(chosen_.value), ("chose " + std::to_string(n)).c_str());
    for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(element(array, i), c.elements[i]) << "the caller's array is kept";
  }
}

TEST_F(RemoteComponents, AnEmptyOrMissingArrayPassesNoArrays) {
  load_fake();
  for (OT_DATA_NODE array : {strings({}), nullv(OT_STRING)}) {
    EXPECT_EQ(call(rt_setselectedcomponents, {array, chosen_ref()}), 1);
    EXPECT_EQ(returned().value, 0u);
    EXPECT_EQ(taken_lines(), std::vector<std::string>{"components " + ctx_text() + " 0 no arrays"});
    EXPECT_EQ(chosen_.value, 0u) << "no text handed out, none assigned";
  }
}

}  // namespace
