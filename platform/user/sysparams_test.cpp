// System metrics, the settings of SystemParametersInfoA and the names of
// window messages in traces.
#include <gtest/gtest.h>

#include <string>

#include "errhandlingapi.h"
#include "wingdi.h"
#include "winerror.h"
#include "winuser.h"
#include "wm_names.h"

namespace {

// Index 24 lies inside the table, because the higher SM_MOUSEWHEELPRESENT has a value there, so
// its 0 is a table entry; the 0 of -1 comes from the range check instead.
TEST(SystemMetrics, AnswerTheHeadlessScreensValues) {
  struct Case {
    int index;
    int value;
  } cases[] = {
      {SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768},   {SM_CXVSCROLL, 16},    {SM_CYHSCROLL, 16},
      {SM_CXFRAME, 4},     {SM_CXSIZEFRAME, 4},  {SM_CXDLGFRAME, 3},    {SM_CYCAPTION, 19},
      {SM_CYMENU, 19},     {SM_CXBORDER, 1},     {SM_CXEDGE, 2},        {SM_CXDOUBLECLK, 4},
      {SM_CXMIN, 112},     {SM_DBCSENABLED, 1},  {SM_MOUSEWHEELPRESENT, 1},
      {24, 0},  // an index without a metric
      {-1, 0},             {1000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, GetSystemMetrics(c.index)) << c.index;
}

// Reads a rectangle, a number and a flag, since each is written through pvParam as a different
// type. The work area covers the whole 1024 x 768 screen.
TEST(SystemParameters, ReadTheSettingsOfTheirKind) {
  RECT work = {};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(0, work.left);
  EXPECT_EQ(0, work.top);
  EXPECT_EQ(1024, work.right);
  EXPECT_EQ(768, work.bottom);
  UINT lines = 0;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(3u, lines);
  BOOL beep = FALSE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETBEEP, 0, &beep, 0));
  // Equality with TRUE holds because the setting is normalised with != 0 before it is stored.
  EXPECT_EQ(TRUE, beep);
  EXPECT_EQ(500u, GetDoubleClickTime());
}

// The non-client metrics: the frame's sizes as the metrics give them, every
// font the default GUI font's face and size, the captions' bold.
TEST(SystemParameters, ReadTheNonClientMetrics) {
  NONCLIENTMETRICSA m = {};
  // Has to be set before the call: with cbSize left at 0 the request would be refused.
  m.cbSize = sizeof m;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
  const struct {
    int got, metric;
  } sizes[] = {{m.iBorderWidth, SM_CXBORDER},       {m.iScrollWidth, SM_CXVSCROLL},  {m.iScrollHeight, SM_CYVSCROLL},
               {m.iCaptionWidth, SM_CXSIZE},        {m.iCaptionHeight, SM_CYSIZE},   {m.iSmCaptionWidth, SM_CXSMSIZE},
               {m.iSmCaptionHeight, SM_CYSMSIZE},   {m.iMenuWidth, SM_CXMENUSIZE},   {m.iMenuHeight, SM_CYMENUSIZE}};
  for (const auto& s : sizes) EXPECT_EQ(s.got, GetSystemMetrics(s.metric)) << s.metric;
  LOGFONTA gui = {};
  ASSERT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui), (int)sizeof gui);
  for (const LOGFONTA* f : {&m.lfMenuFont, &m.lfStatusFont, &m.lfMessageFont}) {
    EXPECT_EQ(f->lfHeight, gui.lfHeight);
    EXPECT_STREQ(f->lfFaceName, gui.lfFaceName);
  }
  EXPECT_EQ(m.lfCaptionFont.lfWeight, FW_BOLD);
  EXPECT_STREQ(m.lfCaptionFont.lfFaceName, gui.lfFaceName);
  EXPECT_EQ(m.lfSmCaptionFont.lfWeight, FW_BOLD);
}

// The 7 in value shows that refusals write nothing. For SPI_GETNONCLIENTMETRICS it is also read as
// cbSize, the structure's first field, and 7 is not the structure's size, so the call stops before
// it could write past this one UINT.
TEST(SystemParameters, RefuseWhatTheyCannotAnswer) {
  UINT value = 7;
  struct Case {
    UINT action;
    PVOID param;
  } cases[] = {{0x0069, &value}, {0x0000, &value}, {SPI_GETWHEELSCROLLLINES, nullptr},
               {SPI_GETNONCLIENTMETRICS, &value}, {SPI_GETNONCLIENTMETRICS, nullptr}};
  for (const Case& c : cases) {
    // Cleared for each case, so that the error of the case before cannot pass for this one's.
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoA(c.action, 0, c.param, 0)) << c.action;
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
  }
  EXPECT_EQ(7u, value);
}

// Some codes have two names in the Windows headers: WM_KEYFIRST equals WM_KEYDOWN and
// WM_MOUSEFIRST equals WM_MOUSEMOVE. The table fixes which one is answered, and that a code
// without a name answers null.
TEST(MessageNames, NameEachCodeByItsFirstName) {
  struct Case {
    unsigned code;
    const char* name;
  } cases[] = {{WM_NULL, "WM_NULL"},           {WM_PAINT, "WM_PAINT"},   {WM_KEYDOWN, "WM_KEYDOWN"},
               {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_MDIREFRESHMENU, "WM_MDIREFRESHMENU"},
               {WM_APP, "WM_APP"},             {0x0004, nullptr},        {0xFFFF, nullptr}};
  for (const Case& c : cases) {
    // May be null, so it is replaced by "(none)" before the comparison with a std::string, which
    // cannot take a null pointer.
    const char* name = wm_message_name(c.code);
    if (!c.name)
      EXPECT_EQ(nullptr, name) << c.code;
    else
      EXPECT_EQ(std::string(c.name), name ? name : "(none)") << c.code;
  }
}

}  // namespace
