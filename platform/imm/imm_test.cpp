/*
 * Checks which input context a window gets and what a context remembers, using real windows and
 * the public calls. The first test follows the association of windows in two threads, through
 * removal, restoring and destruction. The second writes each piece of a context's state and reads
 * it back, then tries a handle that names no context. Both run on the thread's default context,
 * which outlives the windows, so state set in one test can be seen by a later one in the same
 * thread.
 */
#include <gtest/gtest.h>

#include <imm.h>
#include <windows.h>

#include <cstring>
#include <thread>

namespace {

HWND make_window() {
  return CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST(InputContexts, WindowsStartWithTheirThreadsDefaultContext) {
  HWND a = make_window(), b = make_window();
  HIMC ha = ImmGetContext(a);
  ASSERT_NE(nullptr, ha);
  EXPECT_EQ(ImmGetContext(b), ha) << "one default context per thread";
  EXPECT_EQ(nullptr, ImmGetContext(nullptr));

  HIMC other = nullptr;
  HWND elsewhere = nullptr;
  // The default context goes by the thread that created the window, so this thread makes its own
  // window, and destroys it too, as only the creating thread may.
  std::thread t([&] {
    elsewhere = make_window();
    other = ImmGetContext(elsewhere);
    DestroyWindow(elsewhere);
  });
  t.join();
  EXPECT_NE(nullptr, other);
  EXPECT_NE(other, ha) << "another thread has a default context of its own";

  // Association with none removes the context; associating again restores it.
  EXPECT_EQ(ImmAssociateContext(a, nullptr), ha);
  // A null association is stored as an entry of its own, found before the thread's default, so it
  // does not fall back to ha.
  EXPECT_EQ(nullptr, ImmGetContext(a));
  EXPECT_EQ(ImmGetContext(b), ha) << "the other window keeps its context";
  EXPECT_EQ(ImmAssociateContext(a, ha), nullptr);
  EXPECT_EQ(ImmGetContext(a), ha);
  // Leaves a null association behind on purpose: if destroying the window did not erase it, a new
  // window given the same handle would get no context.
  ImmAssociateContext(a, nullptr);
  DestroyWindow(a);
  // A window made afterwards starts afresh, whatever handle it is given.
  HWND c = make_window();
  EXPECT_EQ(ImmGetContext(c), ha);
  DestroyWindow(b);
  DestroyWindow(c);
}

TEST(InputContexts, KeepTheirStatusFontAndResultReading) {
  HWND w = make_window();
  HIMC h = ImmGetContext(w);
  ASSERT_NE(nullptr, h);
  EXPECT_TRUE(ImmSetOpenStatus(h, TRUE));
  EXPECT_TRUE(ImmGetOpenStatus(h));
  EXPECT_TRUE(ImmSetConversionStatus(h, IME_CMODE_NATIVE | IME_CMODE_KATAKANA, IME_SMODE_NONE));
  // The 99 shows that the call really writes the sentence mode.
  DWORD conversion = 0, sentence = 99;
  EXPECT_TRUE(ImmGetConversionStatus(h, &conversion, &sentence));
  EXPECT_EQ(conversion, (DWORD)(IME_CMODE_NATIVE | IME_CMODE_KATAKANA));
  EXPECT_EQ(sentence, (DWORD)IME_SMODE_NONE);

  LOGFONTA font = {}, back = {};
  EXPECT_FALSE(ImmGetCompositionFontA(h, &back)) << "no font set yet";
  font.lfHeight = -12;
  strcpy(font.lfFaceName, "MS Gothic");
  EXPECT_TRUE(ImmSetCompositionFontA(h, &font));
  EXPECT_TRUE(ImmGetCompositionFontA(h, &back));
  EXPECT_EQ(back.lfHeight, -12);
  EXPECT_STREQ(back.lfFaceName, "MS Gothic");

  // The result reading: its length, and copies cut to the buffer, never
  // terminated.
  ASSERT_TRUE(kvplat_imm_set_result_reading(h, "\x82\xA9\x82\xC8"));
  EXPECT_EQ(ImmGetCompositionStringA(h, GCS_RESULTREADSTR, nullptr, 0), 4);
  char buffer[8];
  memset(buffer, '#', sizeof buffer);
  // Three of the four bytes fit; the '#' left at index 3 shows that no terminator was written.
  EXPECT_EQ(ImmGetCompositionStringA(h, GCS_RESULTREADSTR, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 4), "\x82\xA9\x82#");
  memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(ImmGetCompositionStringA(h, GCS_RESULTREADSTR, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 5), "\x82\xA9\x82\xC8#");
  EXPECT_EQ(ImmGetCompositionStringA(h, GCS_COMPSTR, buffer, sizeof buffer), 0) << "no composition under way";

  // Unknown contexts fail.
  HIMC unknown = (HIMC)0x7;
  // Context handles start at 0x4004 and rise by 4, so 0x7 is never one of them.
  EXPECT_FALSE(ImmSetOpenStatus(unknown, TRUE));
  EXPECT_FALSE(ImmGetConversionStatus(unknown, &conversion, &sentence));
  EXPECT_EQ(ImmGetCompositionStringA(unknown, GCS_RESULTREADSTR, buffer, 4), IMM_ERROR_GENERAL);
  EXPECT_FALSE(kvplat_imm_set_result_reading(unknown, "x"));
  ImmSetOpenStatus(h, FALSE);
  kvplat_imm_set_result_reading(h, "");
  EXPECT_TRUE(ImmReleaseContext(w, h));
  DestroyWindow(w);
}

}  // namespace
