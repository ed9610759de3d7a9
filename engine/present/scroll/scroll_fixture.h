// A control over numbered inline rows in a visible host window, for the
// scrolling tests: its pixels read back after the window painted what a
// scroll left invalid, and again after a full repaint of the same state.
#ifndef KV_SCROLL_FIXTURE_H
#define KV_SCROLL_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap_pixels.h"
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "kvplat_screenshot.h"
#include "kvrzentries.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace scrolltest {

// Numbered rows: "r1" to "rn" with the numbers beside them.
inline std::string numbered(int n) {
  std::string data;
  for (int i = 1; i <= n; ++i) data += (i > 1 ? ", " : "") + std::string("\"r") + std::to_string(i) + "\", " + std::to_string(i);
  return data;
}

inline const char kFont[] =
    " font.face=\"Arial\" font.height=\"-9\" background.mode=\"0\" background.color=\"16777215\" color=\"0\"";

// A source in pixels: a header, the detail band of the height with the text
// column and a coloured number column at the x positions, the rows.
inline std::string source(int rows, int detail, const std::string& extra = "", int header = 24, int number_x = 90,
                          const std::string& bands = "summary(height=0)\r\nfooter(height=0)\r\n") {
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=" + std::to_string(header) +
         " color=\"12632256\")\r\n" + bands + "detail(height=" + std::to_string(detail) +
         " color=\"16777215\")\r\n"
         "table(column=(type=char(10) name=a dbname=\"a\") column=(type=number name=n dbname=\"n\"))\r\n"
         "data(" + numbered(rows) + ")\r\n"
         "text(band=header name=title x=\"4\" y=\"4\" width=\"120\" height=\"16\" text=\"title\"" + kFont + ")\r\n"
         "column(band=detail id=1 name=a x=\"4\" y=\"2\" width=\"80\" height=\"16\" tabsequence=10" + kFont + ")\r\n"
         "column(band=detail id=2 name=n x=\"" + std::to_string(number_x) + "\" y=\"2\" width=\"60\" height=\"16\" "
         "tabsequence=20 format=\"0\" font.face=\"Arial\" font.height=\"-9\" background.mode=\"0\" "
         "background.color=\"65535\" color=\"255\")\r\n" + extra;
}

// The notification codes the host saw.
inline std::vector<uint16_t>& notices() {
  static std::vector<uint16_t> codes;
  return codes;
}

inline LRESULT CALLBACK host_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND) notices().push_back(HIWORD(wp));
  return DefWindowProcA(w, m, wp, lp);
}

class Control : public ::testing::Test {
 protected:
  void make(const std::string& text, int width, int height, DWORD style) {
    static const bool registered = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = host_proc;
      wc.lpszClassName = "scroll_test_host";
      RegisterClassA(&wc);
      return true;
    }();
    (void)registered;
    char error[RZ_COMPILE_ERROR_SIZE] = {};
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(text.c_str(), error, nullptr, 0));
    ASSERT_NE(in_, nullptr) << error;
    host_ = CreateWindowExA(0, "scroll_test_host", "host", WS_POPUP | WS_VISIBLE, 0, 0, width + 40, height + 40,
                            nullptr, nullptr, nullptr, nullptr);
    window_ = rzCreateWindow(nullptr, "control", WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, host_,
                             reinterpret_cast<HMENU>(5), nullptr, in_);
    ASSERT_TRUE(window_);
    ASSERT_EQ(in_, rzInstanceFromWindow(window_));
    rzSetEventFlags(window_, 0xFFFFFFFFu, 0xFFFFFFFFu);
    notices().clear();
    RECT client{};
    GetClientRect(window_, &client);
    SendMessageA(window_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    repaint();
  }
  void TearDown() override {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    if (host_) DestroyWindow(host_);
  }
  int32_t rows() const { return in_->row_store->primaryCount; }
  int32_t top(int32_t row) const {
    const RZ_ROW_STORE* s = in_->row_store;
    return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex]->top;
  }
  // The client area's pixels as the window shows them now.
  std::vector<uint32_t> pixels() {
    HBITMAP b = kvplat_screen_bitmap(window_);
    std::vector<uint32_t> px = bitmap_pixels(b);
    if (b) DeleteObject(b);
    return px;
  }
  void repaint() {
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
  }
  // The pixels after the window painted what is invalid, and after a full
  // repaint; the first differing pixel's index, -1 when they agree.
  int32_t differs_from_full_repaint(std::vector<uint32_t>* shown = nullptr) {
    UpdateWindow(window_);
    const std::vector<uint32_t> scrolled = pixels();
    repaint();
    const std::vector<uint32_t> full = pixels();
    if (shown) *shown = full;
    if (scrolled.size() != full.size() || full.empty()) return -2;
    for (size_t i = 0; i < full.size(); ++i)
      if (scrolled[i] != full[i]) {
        return static_cast<int32_t>(i);
      }
    return -1;
  }
  void vscroll(int code, int thumb = 0) { SendMessageA(window_, WM_VSCROLL, MAKEWPARAM(code, thumb), 0); }
  void hscroll(int code, HWND bar = nullptr, int thumb = 0) {
    SendMessageA(window_, WM_HSCROLL, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(bar));
  }
  // The thumb's page of the vertical bar.
  int32_t vpage() const { return rzScrollPage(in_->detail_area_height, in_->vscroll_max); }

  RZ_INSTANCE* in_ = nullptr;
  HWND host_ = nullptr, window_ = nullptr;
};

}  // namespace scrolltest

#endif
