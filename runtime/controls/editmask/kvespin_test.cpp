// The spin of a field: steps of numbers, dates and code tables by the arrow
// keys and by the buttons held on the virtual clock, and its painting.
#include <set>
#include <utility>

#include "kvefield_fixture.h"
#include "kvplat_clock.h"
#include "winctl.h"

namespace {

using EditMaskSpin = FieldTest;

// A field with a spin, the settings given, placed so that the spin shows.
HWND spin_field(FieldTest& t, int type, const char* mask, int increment, const char* range, const char* table = nullptr,
                DWORD flags = 0) {
  HWND w = t.field(type, mask, KVE_CREATE_SPIN);
  KVE_SetSpin(w, increment, range, table, flags);
  // The size comes last: a field with an empty rectangle gets no spin window.
  SetWindowPos(w, nullptr, 10, 10, 200, 21, SWP_NOZORDER);
  return w;
}

TEST_F(EditMaskSpin, NumbersStepByTheIncrementWithinTheRange) {
  // A step past a bound leaves the value alone, but a value already outside the range goes to the
  // opposite bound: 15 with Up gives 1, and 0 with Down gives 10. Without a range, 0 with Down
  // stays 0.
  struct Case {
    const char* range;
    int increment;
    double value;
    UINT key;
    const char* after;
  } cases[] = {
      {"1~10", 3, 9, VK_UP, "9"},  // 12 would pass 10
      {"1~10", 3, 9, VK_DOWN, "6"},
      {"1~10", 3, 2, VK_DOWN, "2"},  // -1 is below 1
      {"1~10", 1, 15, VK_UP, "1"},
      {"1~10", 1, 0, VK_DOWN, "10"},
      {nullptr, 3, 0, VK_DOWN, "0"},
      {nullptr, 3, 0, VK_UP, "3"},
      {"~5", 2, 4, VK_UP, "4"},
      {"2", 2, 0, VK_UP, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.range ? c.range : "no range") + " from " + std::to_string(c.value));
    HWND w = spin_field(*this, KVE_NUMBER, "##0", c.increment, c.range);
    KVE_FmtSetData(w, &c.value);
    focus(w);
    // Dropped so that the codes compared below come from the key and not from setting up the
    // field.
    codes().clear();
    key(c.key);
    char* got = (char*)KVE_FmtGetData(w);
    EXPECT_STREQ(c.after, got);
    // The data handed out comes from the pool, and the test has to give it back.
    kvstg_fee(pool_, got);
    // Only the last two codes are compared, so others may come before them, but there must be at
    // least two.
    EXPECT_EQ((std::vector<WORD>{0x0904, 0x0300}), std::vector<WORD>(codes().end() - 2, codes().end()));
    DestroyWindow(w);
  }
}

TEST_F(EditMaskSpin, DatePartsStepUnderTheCaret) {
  // at is the caret position that picks the part to step. A null shown leaves the field empty, and
  // a null after expects today's date. A part wraps within itself without carrying: 31 with Up
  // becomes 01 and the month stays.
  struct Case {
    const char* mask;
    const char* range;
    const char* shown;
    int at;
    UINT key;
    const char* after;
  } cases[] = {
      {"MM/DD/YY", nullptr, "01/31/04", 3, VK_UP, "01/01/04"},
      // The month step leaves the day as it is.
      {"MM/DD/YY", nullptr, "01/31/04", 0, VK_UP, "02/31/04"},
      {"MM/DD/YY", nullptr, "01/01/04", 3, VK_DOWN, "01/31/04"},
      {"MM/DD/YY", nullptr, "12/05/04", 1, VK_UP, "01/05/04"},
      {"MM/DD/YY", nullptr, "12/05/04", 7, VK_UP, "12/05/05"},
      // The empty value (shown is null): today, or the bound the step goes to.
      {"MM/DD/YY", nullptr, nullptr, 0, VK_UP, nullptr},
      {"MM/DD/YY", "01/01/00~12/31/05", nullptr, 0, VK_UP, "01/01/00"},
      {"MM/DD/YY", "01/01/00~12/31/05", nullptr, 0, VK_DOWN, "12/31/05"},
      {"MM/DD/YY", "01/01/00~12/31/05", "12/31/05", 3, VK_UP, "12/01/05"},
      {"HH:MM", nullptr, "23:59", 4, VK_UP, "23:00"},
      {"HH:MM", nullptr, "00:10", 0, VK_DOWN, "23:10"},
      {"HH:MM", "08:00~17:00", "17:00", 0, VK_UP, "08:00"},
      {"HH:MM AM/PM", nullptr, "01:05 AM", 6, VK_UP, "01:05 PM"},
      // Eras step round the era table; era years round their era. Only the
      // stepped part changes.
      {"GGNN/MM/DD", nullptr, "\x95\xBD\x90\xAC" "02/03/01", 0, VK_UP, "\x96\xBE\x8E\xA1" "02/03/01"},
      {"GGNN/MM/DD", nullptr, "\x95\xBD\x90\xAC" "02/03/01", 0, VK_DOWN, "\x8F\xBA\x98\x61" "02/03/01"},
      {"GGNN/MM/DD", nullptr, "\x8F\xBA\x98\x61" "64/01/05", 4, VK_UP, "\x8F\xBA\x98\x61" "01/01/05"},
      {"GGNN/MM/DD", nullptr, "\x8F\xBA\x98\x61" "01/12/25", 4, VK_DOWN, "\x8F\xBA\x98\x61" "64/12/25"},
      {"GGNN/MM/DD", nullptr, "\x8F\xBA\x98\x61" "10/12/25", 5, VK_UP, "\x8F\xBA\x98\x61" "11/12/25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + (c.shown ? c.shown : "empty") + " at " + std::to_string(c.at));
    // The mask's first letter is enough to tell the types apart, as the time masks in the table
    // begin with H.
    int type = c.mask[0] == 'H' ? KVE_TIME : KVE_DATE;
    // Emptiness is written as null in the table; an empty string would be a mistake in a case.
    ASSERT_TRUE(c.shown == nullptr || strlen(c.shown) > 0);
    HWND w = spin_field(*this, type, c.mask, 1, c.range);
    if (c.shown) KVE_FmtSetDataString(w, c.shown);
    focus(w);
    put_caret(w, c.at);
    SH_TIME before, after;
    // The clock is read on both sides of the key because midnight may fall between the two, and
    // either date is then right.
    shdtNow(&before);
    key(c.key);
    shdtNow(&after);
    if (c.after) {
      EXPECT_EQ(c.after, text(w));
    } else {
      // The local date read around the step.
      char a[16], b[16];
      // The month counts from 0 and the year from 1900, so a month of 0 and a year of 104 print as
      // 01 and 04.
      snprintf(a, sizeof a, "%02d/%02d/%02d", before.month + 1, before.day, (before.year + 1900) % 100);
      snprintf(b, sizeof b, "%02d/%02d/%02d", after.month + 1, after.day, (after.year + 1900) % 100);
      std::string shown = text(w);
      EXPECT_TRUE(shown == a || shown == b) << shown;
    }
    DestroyWindow(w);
  }
}

TEST_F(EditMaskSpin, CodeTablesStepThroughTheirEntriesRound) {
  // Each entry pairs a shown text with its data value, which is why setting "b" shows "B". The
  // table's end leads back to its start in both directions.
  HWND w = spin_field(*this, KVE_STRING, "X", 1, nullptr, "/A\ta/B\tb/C\tc", KVE_SPIN_CODE_TABLE);
  KVE_FmtSetData(w, "b");
  ASSERT_EQ("B", text(w));
  focus(w);
  struct Step {
    UINT key;
    const char* shown;
  } steps[] = {{VK_UP, "C"}, {VK_UP, "A"}, {VK_DOWN, "C"}, {VK_DOWN, "B"}};
  for (const Step& s : steps) {
    key(s.key);
    EXPECT_EQ(s.shown, text(w));
  }
}

TEST_F(EditMaskSpin, AHeldButtonStepsEvery150MillisecondsWhileTheMouseStaysOnIt) {
  // The virtual clock makes the number of timer ticks exact; it is switched off again at the end
  // so that later tests run on the real one.
  kvplat_clock_set_virtual(1);
  HWND w = spin_field(*this, KVE_NUMBER, "##0", 1, nullptr);
  focus(w);
  HWND spin = kveFieldFromWindow(w)->spin;
  ASSERT_TRUE(spin && IsWindowVisible(spin));
  RECT r;
  GetWindowRect(spin, &r);
  auto steps = [] { return (int)std::count(codes().begin(), codes().end(), 0x0904); };
  // Time moves in pieces of 50 ms with the queue emptied after each. Pending WM_TIMER messages
  // merge into one, so a single long jump could lose steps.
  auto hold = [](int ms) {
    for (int t = 0; t < ms; t += 50) {
      kvplat_clock_advance(50);
      pump();
    }
  };
  codes().clear();
  // Two pixels below the top edge lies in the upper half, the Up button.
  kvplat_input_mouse_move((r.left + r.right) / 2, r.top + 2);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  pump();
  hold(1000);
  // The press gives one step and the ticks at 150, 300 and so on up to 900 ms give six more.
  EXPECT_EQ(7, steps()) << "one at the press and one each 150 ms";
  EXPECT_EQ(kveSpinUp, kveFieldFromWindow(w)->state & (kveSpinUp | kveSpinDown));
  // Outside the spin on both axes; the move still reaches it through the mouse capture.
  kvplat_input_mouse_move(r.left - 30, r.top - 30);
  pump();
  EXPECT_EQ(0u, kveFieldFromWindow(w)->state & kveSpinUp) << "shown released";
  hold(600);
  EXPECT_EQ(7, steps()) << "off the spin nothing steps";
  kvplat_input_mouse_move((r.left + r.right) / 2, r.top + 2);
  pump();
  hold(300);
  // The timer was never restarted, so its ticks keep their rhythm from the press: 1000 + 600 ms
  // have passed, and the next 300 ms hold the ticks at 1650 and 1800.
  EXPECT_EQ(9, steps()) << "back on it stepping goes on";
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  pump();
  hold(600);
  // Releasing the button ends the timer, so another 600 ms add nothing.
  EXPECT_EQ(9, steps());
  char* got = (char*)KVE_FmtGetData(w);
  // Nine steps of 1 from an empty field, so the value agrees with the count of notifications.
  EXPECT_STREQ("9", got);
  kvstg_fee(pool_, got);
  kvplat_clock_set_virtual(0);
}

TEST_F(EditMaskSpin, PaintingDrawsTheArrowsOfTheFormula) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 40;
  // A negative height makes the bitmap top-down, with row 0 at the top.
  bi.bmiHeader.biHeight = -30;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 40, 30};
  // A white ground lets the loop below notice any pixel painted outside the spin.
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  RECT area = {0, 0, 30, 21};
  int w = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(w, KVE_PaintSpinOnce(&area, dc));

  // The arrows as the formula gives them.
  int left = area.right - w, h = (area.bottom - area.top + 1) / 2, middle = area.top + h;
  // The area is 21 high, so h is 11 and b is 2. The sizes are worked out here a second time, apart
  // from the painting code, so a change to the formula there has to be made here as well.
  int b = h <= 2 ? 0 : h <= 4 ? 1 : 2;
  int a1 = std::max((w - 2 * b) * 2 / 3, 2), a2 = std::max((h - 2 * b) * 2 - 1, 2);
  if ((w - 2 * b) * 2 / 3 < 3) a1 = 2;
  if ((h - 2 * b) * 2 - 1 < 3) a2 = 2;
  int size = std::min(a1, a2), width = std::max(2, size / 2 * 2 - 1);
  int x0 = left + b + (w - 2 * b - width) / 2, yoff = (h - 2 * b - size / 2 + 1) / 2;
  // Holds each pixel that must be black; the rows of the two arrows run away from the middle, one
  // up and one down.
  std::set<std::pair<int, int>> black;
  for (int k = 0; width - 2 * k > 0; ++k) {
    for (int x = x0 + k; x < x0 + width - k; ++x) {
      black.insert({x, middle - (yoff + b + 1) - k});
      black.insert({x, middle + yoff + b + k});
    }
  }
  ASSERT_FALSE(black.empty());
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      bool inside = x >= left && x < area.right && y < area.bottom;
      if (!inside) {
        EXPECT_EQ(RGB(255, 255, 255), c) << x << "," << y << " lies outside the spin";
        continue;
      }
      // The rings are left out of this comparison: b pixels along the outer edges and b on either
      // side of the middle. A few of their pixels are sampled after the loop.
      bool frame = x < left + b || x >= area.right - b || y < b || (y >= middle - b && y < middle + b) || y >= area.bottom - b;
      if (frame) continue;
      EXPECT_EQ(black.count({x, y}) ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNFACE), c) << x << "," << y;
    }
  }
  // The raised frame of the upper half.
  EXPECT_EQ(GetSysColor(COLOR_3DLIGHT), GetPixel(dc, left, 0));
  // The lower right corner of the upper half belongs to the dark edge, which is drawn after the
  // light one.
  EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), GetPixel(dc, area.right - 1, middle - 1));
  if (b == 2) {
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), GetPixel(dc, left + 1, 1));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), GetPixel(dc, area.right - 2, middle - 2));
  }
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_F(EditMaskSpin, SpinsComeAndGoWithoutChangingTheText) {
  // Created without KVE_CREATE_SPIN, so the spin made below is the field's first and the flag has
  // reason to stay clear.
  HWND w = field(KVE_STRING, "###");
  // KVE_CreateSpin makes no window for a field with an empty rectangle, so the size has to be set
  // first.
  SetWindowPos(w, nullptr, 10, 10, 200, 21, SWP_NOZORDER);
  KVE_FmtSetDataString(w, "12");
  KVE_CreateSpin(w);
  KVE_FIELD* f = kveFieldFromWindow(w);
  ASSERT_TRUE(f->spin);
  EXPECT_EQ(f, kveFieldFromWindow(f->spin)) << "the spin shares the record";
  EXPECT_FALSE(f->state & kveHasSpin) << "the spin flag stays";
  EXPECT_EQ("12", text(w));
  KVE_SetSpin(w, 0, "1~2", "/a\tb", 0);
  // An increment of 0 is taken as 1.
  EXPECT_EQ(1u, f->spin_increment);
  KVE_DestroySpin(w);
  EXPECT_EQ(nullptr, f->spin);
  // The range and the code table set above are released by the spin's WM_DESTROY, not by
  // KVE_DestroySpin directly.
  EXPECT_EQ(nullptr, f->spin_range) << "freed with the spin";
  EXPECT_EQ(nullptr, f->code_table);
  EXPECT_EQ("12", text(w));
}

}  // namespace
