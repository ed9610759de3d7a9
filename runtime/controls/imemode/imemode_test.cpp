/*
 * Drives the input-method functions against a real edit window and checks the results through the
 * platform's own calls on the same context. The fixture gets that context before each test and
 * puts it into a known state, closed and in hiragana, so a test can tell a change made by the
 * function from what was there before. Later steps within a test build on the state left by
 * earlier ones, so their order counts.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <imm.h>

#include <cstring>
#include <string>

#include "kvime.h"

namespace {

constexpr DWORD kNative = IME_CMODE_NATIVE, kKana = IME_CMODE_KATAKANA, kFull = IME_CMODE_FULLSHAPE,
                kRoman = IME_CMODE_ROMAN;

class InputMode : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    edit_ = CreateWindowExA(0, "edit", "", WS_CHILD, 0, 0, 50, 20, parent_, nullptr, nullptr, nullptr);
    context_ = ImmGetContext(edit_);
    ASSERT_NE(nullptr, context_);
    // The thread's default context, which both windows start with, closed
    // in hiragana.
    ImmSetOpenStatus(context_, FALSE);
    // The sentence mode differs from zero so that conversion() can notice a call that drops it.
    ImmSetConversionStatus(context_, kRoman | kNative | kFull, IME_SMODE_PHRASEPREDICT);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    ImmReleaseContext(edit_, context_);
  }
  DWORD conversion() const {
    DWORD c = 0, s = 0;
    ImmGetConversionStatus(context_, &c, &s);
    EXPECT_EQ(s, (DWORD)IME_SMODE_PHRASEPREDICT) << "the sentence mode is kept";
    return c;
  }
  HWND parent_ = nullptr, edit_ = nullptr;
  HIMC context_ = nullptr;
};

// Modes 4 to 8 open the input method, set their conversion bits and keep
// the others, and read back as themselves.
TEST_F(InputMode, ConversionModesRoundTrip) {
  // Each row starts from bits its mode has to clear or add: 6 starts from full-width hiragana and
  // must lose full and gain katakana. The last row carries 0x100, outside the three bits the modes
  // touch, to see it come through.
  const struct {
    int mode;
    DWORD from, want;
  } cases[] = {
      {4, kRoman | kKana, kRoman | kNative | kFull},
      {5, kRoman, kRoman | kNative | kKana | kFull},
      {6, kRoman | kNative | kFull, kRoman | kNative | kKana},  // hiragana to half-width katakana
      {7, kRoman | kNative | kKana, kRoman | kFull},
      {8, kRoman | kNative | kKana | kFull, kRoman},
      {8, 0x100 | kNative, 0x100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Closed again for each row, since the row before left it open and opening is part of what is
    // tested.
    ImmSetOpenStatus(context_, FALSE);
    ImmSetConversionStatus(context_, c.from, IME_SMODE_PHRASEPREDICT);
    EXPECT_EQ(SetIMEModeToIMM(edit_, c.mode), 1);
    EXPECT_TRUE(ImmGetOpenStatus(context_));
    EXPECT_EQ(conversion(), c.want);
    EXPECT_EQ(GetIMEModeFromIMM(edit_), c.mode);
  }
}

// How the conversion bits of an open input method read.
TEST_F(InputMode, ReadingMapsTheConversionBits) {
  // Katakana without native makes no kana mode: with full it reads as 7, without it as 8.
  const struct {
    BOOL open;
    DWORD conversion;
    int want;
  } cases[] = {
      {FALSE, kNative | kFull, 2},       {TRUE, kNative | kKana | kFull, 5}, {TRUE, kNative | kFull, 4},
      {TRUE, kKana | kFull, 7},          {TRUE, kFull, 7},                   {TRUE, kNative | kKana, 6},
      {TRUE, kNative, 8},                {TRUE, kKana, 8},                   {TRUE, 0, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.open << " " << c.conversion);
    ImmSetOpenStatus(context_, c.open);
    ImmSetConversionStatus(context_, c.conversion, IME_SMODE_PHRASEPREDICT);
    EXPECT_EQ(GetIMEModeFromIMM(edit_), c.want);
  }
}

TEST_F(InputMode, OnAndOffAnswerWhetherACallWasMade) {
  // The fixture left it closed, so turning it off makes no call and the answer stays 0.
  EXPECT_EQ(SetIMEModeToIMM(edit_, 2), 0) << "already closed";
  EXPECT_EQ(SetIMEModeToIMM(edit_, 1), 1);
  EXPECT_TRUE(ImmGetOpenStatus(context_));
  EXPECT_EQ(SetIMEModeToIMM(edit_, 1), 0) << "already open: nothing to change";
  EXPECT_EQ(conversion(), kRoman | kNative | kFull) << "mode 1 leaves the conversion";
  EXPECT_EQ(SetIMEModeToIMM(edit_, 2), 1);
  EXPECT_FALSE(ImmGetOpenStatus(context_));
  EXPECT_EQ(GetIMEModeFromIMM(edit_), 2);
  // A mode above 8 opens and leaves the conversion 0.
  EXPECT_EQ(SetIMEModeToIMM(edit_, 9), 1);
  EXPECT_EQ(conversion(), 0u);
}

// Mode 3 detaches the window's context; a later mode takes the parent's.
TEST_F(InputMode, DisablingDetachesAndALaterModeTakesTheParentsContext) {
  EXPECT_EQ(SetIMEModeToIMM(edit_, 3), 1);
  EXPECT_EQ(nullptr, ImmGetContext(edit_));
  EXPECT_EQ(GetIMEModeFromIMM(edit_), 3) << "no context";
  EXPECT_EQ(SetIMEModeToIMM(edit_, 3), 1) << "already without one";
  char buffer[4] = "###";
  EXPECT_EQ(GetComposionString(edit_, buffer, 3), 0);
  LOGFONTA font = {};
  EXPECT_EQ(SetIMECompFont(edit_, &font), 0);

  // The parent's context is taken again.
  ImmAssociateContext(parent_, context_);
  EXPECT_EQ(SetIMEModeToIMM(edit_, 1), 1);
  EXPECT_EQ(ImmGetContext(edit_), context_);
  EXPECT_TRUE(ImmGetOpenStatus(context_));

  // Without a parent's context a mode cannot be set.
  SetIMEModeToIMM(edit_, 3);
  // With both windows detached, the search for a context ends at the parent and the call answers 0
  // before touching anything.
  ImmAssociateContext(parent_, nullptr);
  EXPECT_EQ(SetIMEModeToIMM(edit_, 4), 0);
  EXPECT_EQ(nullptr, ImmGetContext(edit_));
  ImmAssociateContext(parent_, context_);
}

TEST_F(InputMode, TheCompositionCopyIsCutAndUnterminated) {
  ASSERT_TRUE(kvplat_imm_set_result_reading(context_, "\x83\x4A\x83\x69"));
  char buffer[8];
  // The filler shows where the copy ended: a size of 3 cuts the four bytes inside the second pair
  // and the fourth buffer byte stays '#'.
  memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(GetComposionString(edit_, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 4), "\x83\x4A\x83#");
  memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(GetComposionString(edit_, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 5), "\x83\x4A\x83\x69#") << "not terminated";
  kvplat_imm_set_result_reading(context_, "");
  EXPECT_EQ(GetComposionString(edit_, buffer, sizeof buffer), 0);

  LOGFONTA font = {}, back = {};
  font.lfHeight = -16;
  EXPECT_EQ(SetIMECompFont(edit_, &font), 1);
  ASSERT_TRUE(ImmGetCompositionFontA(context_, &back));
  EXPECT_EQ(back.lfHeight, -16);
}

}  // namespace
