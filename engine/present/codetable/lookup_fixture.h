// Test support of the look-up tests: a compiled source made a control
// window of its own (its inline rows enter the primary buffer), quiet
// about expressions, with its objects found by name.
#ifndef KV_LOOKUP_FIXTURE_H
#define KV_LOOKUP_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "core/api/rzwindow.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace lookuptest {

// A source in pixels with the bands, the table entry and the objects.
inline std::string Source(const std::string& table, const std::string& objects) {
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=20)\r\nsummary(height=0)\r\n"
         "footer(height=0)\r\ndetail(height=20)\r\n" +
         table + objects;
}

class Control {
 public:
  // A popup of its own, or a child of the parent given.
  explicit Control(const std::string& source, HWND parent = nullptr) : compiled_(source.c_str()) {
    RZ_INSTANCE* in = compiled_.instance;
    if (!in) return;
    window_ = rzCreateWindow(nullptr, "lookup", parent ? WS_CHILD : WS_POPUP, 0, 0, 400, 300, parent, nullptr, nullptr,
                             in);
    in->state2 |= RZ_SF2_NO_USER_INTERFACE;
  }
  ~Control() {
    if (window_) DestroyWindow(window_);
  }
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  RZ_INSTANCE* in() const { return compiled_.instance; }
  HWND window() const { return window_; }
  const std::string& error() const { return compiled_.error; }
  RZ_OBJECT* named(const char* name) const { return rztest::Named(in(), name); }
  int32_t rows() const { return in()->row_store->primaryCount; }

 private:
  rztest::Compiled compiled_;
  HWND window_ = nullptr;
};

}  // namespace lookuptest

#endif
