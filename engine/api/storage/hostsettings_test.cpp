// The host's settings an instance keeps: the program's reference to its
// control, the text telling that a page cannot hold the fixed bands after
// the layouts that find so, and the picture loading's value.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "rows_fixture.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace {

// Rows an inch high, nothing in the fixed bands.
const char kInchRows[] =
    "release 7;\n"
    "rowscriber(units=2 processing=0)\n"
    "header(height=0)\nsummary(height=0)\nfooter(height=0)\ndetail(height=1000)\n"
    "table(column=(type=number name=n dbname=\"n\"))\n";

class HostSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(in_, nullptr) << compiled_.error;
    window_ = rzCreateWindow(nullptr, "control", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, in_);
    ASSERT_NE(window_, nullptr);
    for (int r = 0; r < 3; ++r) ASSERT_NE(nullptr, rzBufferRowAppend(in_->row_store, in_->pool, nullptr, RZ_PRIMARY));
    plain_ = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    pool_ = kvstg_begin(0);
  }
  void TearDown() override {
    if (ic_) DeleteDC(ic_);
    kvstg_end(pool_);
    DestroyWindow(plain_);
    // The window's end ends the instance; the compile's rzFree then finds
    // no live instance.
    if (window_) DestroyWindow(window_);
  }
  // A layout of pages at the printer as a print job makes it, with the
  // page this many printer pixels high; or one on the screen.
  void lay_out_printing(int32_t page_height) {
    if (!ic_) ic_ = CreateICA("WINSPOOL", "KV PDF", nullptr, nullptr);
    ASSERT_NE(ic_, nullptr);
    in_->device_dpi_x = static_cast<int16_t>(GetDeviceCaps(ic_, LOGPIXELSX));
    in_->device_dpi_y = static_cast<int16_t>(GetDeviceCaps(ic_, LOGPIXELSY));
    in_->page_height = page_height;
    in_->state1 |= RZ_SF1_PRINTER_DC;
    rzLayout(in_, ic_);
    in_->state1 &= ~RZ_SF1_PRINTER_DC;
  }
  void lay_out_on_screen() {
    in_->page_height = 0;
    rzLayout(in_, nullptr);
  }
  // The text answered, "(null)" for none; the copy is the pool's.
  std::string exceed_text() {
    char* text = rzGetExceedPageMessage(window_, pool_, nullptr);
    if (!text) return "(null)";
    std::string out = text;
    kvstg_fee(pool_, text);
    return out;
  }

  rztest::Compiled compiled_{kInchRows};
  RZ_INSTANCE* in_ = compiled_.instance;
  HWND window_ = nullptr;
  HWND plain_ = nullptr;
  KVSTG_POOL* pool_ = nullptr;
  HDC ic_ = nullptr;
};

TEST_F(HostSettings, TheProgramsReferenceIsTheInstanceOfATopLevelControl) {
  EXPECT_EQ(rzGetProgram(window_), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(in_)));
  EXPECT_EQ(rzGetProgram(plain_), 0u);
  EXPECT_EQ(rzGetProgram(nullptr), 0u);
  in_->state2 |= RZ_SF2_NESTED;
  EXPECT_EQ(rzGetProgram(window_), 0u);
  in_->state2 &= ~RZ_SF2_NESTED;
}

TEST_F(HostSettings, TheWebLoadValueIsKeptAsGiven) {
  EXPECT_EQ(in_->web_load_callback, 0u);
  EXPECT_EQ(rzSetWebLoadCallback(window_, 0xDEADBEEFu), 0);
  EXPECT_EQ(in_->web_load_callback, 0xDEADBEEFu);
  EXPECT_EQ(rzSetWebLoadCallback(window_, 0), 0);
  EXPECT_EQ(in_->web_load_callback, 0u);
  EXPECT_EQ(rzSetWebLoadCallback(plain_, 7), -5);
  EXPECT_EQ(rzSetWebLoadCallback(nullptr, 7), -5);
}

TEST_F(HostSettings, TheExceedPageTextFollowsTheLastLayoutOfPages) {
  const std::string text = rowstest::Cp932("区域の高さがページを越えています。用紙サイズを大きくしてください。");
  EXPECT_EQ(exceed_text(), "(null)");
  // A row of 300 printer pixels: a page of 299 holds it (the header list's
  // empty band counts one), one of 298 does not.
  lay_out_printing(298);
  EXPECT_EQ(exceed_text(), text);
  // The screen's layout after the job keeps what the job found.
  lay_out_on_screen();
  EXPECT_EQ(exceed_text(), text);
  // Neither the caller's pool nor a window without control get it.
  EXPECT_EQ(rzGetExceedPageMessage(window_, nullptr, nullptr), nullptr);
  EXPECT_EQ(rzGetExceedPageMessage(plain_, pool_, nullptr), nullptr);
  lay_out_printing(299);
  EXPECT_EQ(exceed_text(), "(null)");
  lay_out_printing(100);
  EXPECT_EQ(exceed_text(), text);
  lay_out_printing(3000);
  EXPECT_EQ(exceed_text(), "(null)");
}

}  // namespace
