// Test helpers of the layout exports: a compiled source attached to a
// control window of its own, the control's rows and their layout records,
// and a count of the paints the window receives.
#ifndef KV_LAYOUT_FIXTURE_H
#define KV_LAYOUT_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "present/api/rzcontrol.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace layouttest {

// The release line and head of every fixture, with the units given.
inline std::string Head(int units) {
  return "release 7;\r\nrowscriber(units=" + std::to_string(units) + " processing=0 )\r\n";
}

// An inline data entry of n rows of one text column and one long column:
// row k (1-based) holds the text given by make(k) and the number k.
template <typename F>
std::string Rows(int n, F make) {
  if (n == 0) return "";
  std::string data = "data(";
  for (int k = 1; k <= n; ++k) {
    if (k > 1) data += ", ";
    data += "\"" + make(k) + "\", " + std::to_string(k);
  }
  return data + ")\r\n";
}

// The compiled source in a shown control window of 300 by 200 pixels, its
// client size known to the instance; the window and the instance it holds
// end with it. Every WM_PAINT the window receives is counted on its way to
// the control's procedure.
class Control {
 public:
  explicit Control(const std::string& source, DWORD style = 0) : compiled_(source.c_str()) {
    if (!compiled_.instance) return;
    window_ = rzCreateWindow(nullptr, "layout", style | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                             compiled_.instance);
    if (!window_) return;
    SetPropA(window_, "layouttest", this);
    procedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongA(window_, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(&Control::counting))));
    // The client extent and the bands placed in it, as the presentation's
    // size handling keeps them.
    RECT client;
    GetClientRect(window_, &client);
    rzSetExtent(compiled_.instance, static_cast<int16_t>(client.right), static_cast<int16_t>(client.bottom));
    UpdateWindow(window_);
    paints = 0;
  }
  ~Control() {
    if (window_) DestroyWindow(window_);
  }
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  RZ_INSTANCE* instance() const { return compiled_.instance; }
  const std::string& error() const { return compiled_.error; }
  HWND window() const { return window_; }
  RZ_ROW_STORE* store() const { return compiled_.instance->row_store; }
  // The layout record of row r (0-based) at the control's level.
  RZ_ROW_LEVEL* level(int32_t r) const {
    RZ_ROW_STORE* s = store();
    return rzRowTrailer(s->primaryRows[r])->levels[s->levelIndex];
  }
  // Whether part of the window waits to be painted.
  bool invalid() const {
    RECT r;
    return GetUpdateRect(window_, &r, FALSE) != 0;
  }

  int paints = 0;

 private:
  static LRESULT CALLBACK counting(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    Control* self = static_cast<Control*>(GetPropA(w, "layouttest"));
    if (message == WM_PAINT) self->paints += 1;
    return CallWindowProcA(self->procedure_, w, message, wparam, lparam);
  }

  rztest::Compiled compiled_;
  HWND window_ = nullptr;
  WNDPROC procedure_ = nullptr;
};

}  // namespace layouttest

#endif
