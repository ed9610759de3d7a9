#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <kvcrt_locale.h>
#include <kvplat_responder.h>
#include <windows.h>

#include "foundation/api/rtentry.h"
#include "rtthread.h"

namespace {

// Fake hooks that record their calls; the answer of each start hook is set
// per test.
std::vector<std::string> g_calls;
int g_answers[5];
HINSTANCE g_seen_module[5];
int g_seen_word[5];

template <int N>
int KVAPI fake_start(HINSTANCE module) {
  g_calls.push_back("start" + std::to_string(N));
  g_seen_module[N] = module;
  return g_answers[N];
}

template <int N>
int KVAPI fake_end(int word) {
  g_calls.push_back("end" + std::to_string(N));
  g_seen_word[N] = word;
  return 0;
}

// The second hook's answer is not tested, like the distributed-objects hook.
const RT_LIB_HOOK kHooks[] = {
    {"h0", fake_start<0>, "e0", fake_end<0>, 1}, {"h1", fake_start<1>, "e1", fake_end<1>, 0},
    {"h2", fake_start<2>, "e2", fake_end<2>, 1}, {"h3", fake_start<3>, "e3", fake_end<3>, 1},
    {"h4", fake_start<4>, "e4", fake_end<4>, 1},
};

HINSTANCE module_handle() { return reinterpret_cast<HINSTANCE>(0x10000000); }

// The attach sequence keeps the module it was given (its string tables serve
// the whole program) and sets the C library's locale: each test gives both
// back, so that the tests after it load their texts from the program again.
class LibEntry : public ::testing::Test {
 protected:
  // What the test gives back is taken once, before SetUp (a test may call
  // SetUp again for each of its cases).
  LibEntry() : module_(rt_lib_instance()), locale_(crt_setlocale(CRT_LC_ALL, nullptr)) {}
  void SetUp() override {
    g_calls.clear();
    for (int i = 0; i < 5; ++i) g_answers[i] = 1;
    crt_setlocale(CRT_LC_ALL, "C");
  }
  void TearDown() override {
    // A sequence without hooks is the one way to hand the earlier module back.
    rt_attach_sequence(module_, kHooks, 0);
    rt_detach_sequence(0, kHooks, 0);
    crt_setlocale(CRT_LC_ALL, locale_.c_str());
  }

 private:
  HINSTANCE module_;
  std::string locale_;
};

TEST_F(LibEntry, AttachRunsHooksInOrderAndStopsAtAFailure) {
  struct Case {
    int failing;  // index of the hook answering 0, -1 for none
    std::vector<std::string> calls;
    int result;
  } cases[] = {
      {-1, {"start0", "start1", "start2", "start3", "start4"}, 1},
      {0, {"start0"}, 0},
      {1, {"start0", "start1", "start2", "start3", "start4"}, 1},  // not tested
      {3, {"start0", "start1", "start2", "start3"}, 0},
      {4, {"start0", "start1", "start2", "start3", "start4"}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.failing >= 0) g_answers[c.failing] = 0;
    EXPECT_EQ(c.result, rt_attach_sequence(module_handle(), kHooks, 5)) << c.failing;
    EXPECT_EQ(c.calls, g_calls) << c.failing;
    // The locale is set also when a hook stopped the sequence.
    EXPECT_STREQ("Japanese_Japan.932", crt_setlocale(CRT_LC_ALL, nullptr)) << c.failing;
    EXPECT_EQ(module_handle(), rt_lib_instance());
    EXPECT_EQ(1, rt_thread_slots_ready());
    rt_detach_sequence(0, kHooks, 0);
  }
  EXPECT_EQ(module_handle(), g_seen_module[0]);
}

TEST_F(LibEntry, DetachRunsEndHooksInReverseWithTheWord) {
  ASSERT_EQ(1, rt_attach_sequence(module_handle(), kHooks, 5));
  g_calls.clear();
  rt_detach_sequence(7, kHooks, 5);
  EXPECT_EQ((std::vector<std::string>{"end4", "end3", "end2", "end1", "end0"}), g_calls);
  for (int w : g_seen_word) EXPECT_EQ(7, w);
  // A non-zero word keeps the thread slots.
  EXPECT_EQ(1, rt_thread_slots_ready());
  rt_detach_sequence(0, kHooks, 5);
  EXPECT_EQ(0, rt_thread_slots_ready());
}

TEST_F(LibEntry, EntryAnswersSuccessForEveryReason) {
  g_answers[0] = 0;
  for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH})
    EXPECT_EQ(TRUE, rt_lib_main(module_handle(), reason, kHooks, 5)) << reason;
  EXPECT_EQ((std::vector<std::string>{"start0", "end4", "end3", "end2", "end1", "end0"}), g_calls);
  EXPECT_EQ(0, rt_thread_slots_ready());
}

struct Box {
  std::string caption, text;
  UINT type = 0;
  int count = 0;
};

int CALLBACK record_box(LPCSTR caption, LPCSTR text, UINT type, void* ctx) {
  Box* box = static_cast<Box*>(ctx);
  box->caption = caption ? caption : "";
  box->text = text ? text : "";
  box->type = type;
  ++box->count;
  return IDOK;
}

TEST_F(LibEntry, ExhaustedThreadSlotsAreReportedAndTheSequenceGoesOn) {
  // Leave only two thread-local indexes free.
  std::vector<DWORD> taken;
  for (DWORD index; (index = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(index);
  ASSERT_GE(taken.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    TlsFree(taken.back());
    taken.pop_back();
  }

  Box box;
  kvplat_set_responder(record_box, &box);
  EXPECT_EQ(1, rt_attach_sequence(module_handle(), kHooks, 5));
  kvplat_set_responder(nullptr, nullptr);

  EXPECT_EQ(1, box.count);
  EXPECT_EQ("Load Failure", box.caption);
  EXPECT_EQ("Could not allocate five Thread Local Storage Variables", box.text);
  EXPECT_EQ(static_cast<UINT>(MB_TASKMODAL | MB_ICONHAND), box.type);
  EXPECT_EQ(0, rt_thread_slots_ready());
  EXPECT_EQ(5u, g_calls.size());  // the hooks still ran

  // The session and task word 0 got indexes; the slots without one keep nothing.
  int marker = 0;
  rt_add_task(reinterpret_cast<obThis*>(&marker));
  EXPECT_EQ(reinterpret_cast<obThis*>(&marker), rt_get_current_this());
  EXPECT_EQ(1, rt_set_current_task_info(3, &marker));
  EXPECT_EQ(nullptr, rt_get_current_task_info(3));
  rt_free_task();

  rt_detach_sequence(0, kHooks, 5);
  for (DWORD index : taken) TlsFree(index);
}

}  // namespace
