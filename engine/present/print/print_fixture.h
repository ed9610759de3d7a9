// Test support of the print tests: the virtual PDF printer as the current
// printer, a control of a report with one text a row printed into a file
// of the test's state directory, the notifications it raises recorded,
// and the printed document read back by poppler's tools.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command_output.h"
#include "kvplat_base.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "paint_fixture.h"
#include "present/api/rznotify.h"
#include "present/api/rzprint.h"
#include "state_dir.h"
#include "winspool.h"

namespace printtest {

inline std::string cp932(const std::string& utf8) {
  std::vector<char> out(utf8.size() * 2 + 1);
  return kvplat_utf8_to_cp932(utf8.c_str(), -1, out.data(), static_cast<int>(out.size())) >= 0
             ? std::string(out.data())
             : "?";
}

// The PDF printer as the profile's default printer (its entries written
// first, as opening a printer does).
inline void use_pdf_printer() {
  HANDLE h = nullptr;
  if (OpenPrinterA(const_cast<LPSTR>("KV PDF"), &h, nullptr)) ClosePrinter(h);
  WriteProfileStringA("windows", "device", "KV PDF,kvpdf,FILE:");
}

inline bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// pdfinfo's page count, -1 when it cannot read the file.
inline int pdf_pages(const std::string& path) {
  const std::string out = kvtest::CommandOutput("pdfinfo '" + path + "' 2>/dev/null");
  const size_t at = out.find("Pages:");
  return at == std::string::npos ? -1 : atoi(out.c_str() + at + 6);
}

// pdftotext's text of the whole document (pages end with a form feed).
inline std::string pdf_text(const std::string& path, const char* options = "") {
  return kvtest::CommandOutput(std::string("pdftotext ") + options + " '" + path + "' - 2>/dev/null");
}

// The pages' texts, one entry a page.
inline std::vector<std::string> pdf_page_texts(const std::string& path) {
  std::vector<std::string> pages;
  const std::string all = pdf_text(path);
  size_t from = 0;
  for (size_t at; (at = all.find('\f', from)) != std::string::npos; from = at + 1) pages.push_back(all.substr(from, at - from));
  return pages;
}

// What the host saw: each notification's code and first two words.
struct Seen {
  int16_t code;
  int32_t a, b;
};

// A report in pixels: a header text, rows of 20 pixels with the row's text,
// and a footer text. extra is put before the data (more objects, groups).
inline std::string report(int rows, const std::string& head_extra = "", const std::string& extra = "",
                          int header = 20, int footer = 20) {
  const std::string font = " font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" color=\"0\"";
  std::string data;
  for (int r = 0; r < rows; ++r) data += (r ? ", \"" : "\"") + std::string("row") + std::to_string(r) + "\"";
  return painttest::head(head_extra) + "header(height=" + std::to_string(header) +
         ")\r\nsummary(height=0)\r\nfooter(height=" + std::to_string(footer) +
         ")\r\ndetail(height=20)\r\n"
         "table(column=(type=char(10) name=t dbname=\"t\"))\r\n"
         "text(band=header text=\"HEAD\" x=\"10\" y=\"2\" width=\"60\" height=\"16\"" + font +
         ")\r\ntext(band=footer text=\"FOOT\" x=\"10\" y=\"2\" width=\"60\" height=\"16\"" + font +
         ")\r\ncolumn(band=detail id=1 x=\"10\" y=\"2\" width=\"200\" height=\"16\"" + font + ")\r\n" + extra +
         (rows ? "data(" + data + ")\r\n" : std::string());
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir_));
    use_pdf_printer();
    active_ = this;
  }
  void TearDown() override {
    control_.reset();
    active_ = nullptr;
  }

  // The control of the source, printing into name.pdf of the state
  // directory, its notifications recorded and answered by on_notify.
  void open(const std::string& source, const std::string& name = "out") {
    // The control before goes first: its window's handle is not taken again
    // by the new one while the old one still names it.
    control_.reset();
    control_ = std::make_unique<painttest::Painted>(source, 600, 400);
    ASSERT_TRUE(control_->in()) << control_->error();
    path_ = dir_ + "/" + name + ".pdf";
    unlink(path_.c_str());
    modify("rowscriber.print.filename='" + path_ + "'");
    rzSetEventFlags(window(), 0xFFFFFFFFu, 0xFFFFFFFFu);
    rzSetNotifyCallback(in(), &PrintTest::callback);
  }
  RZ_INSTANCE* in() const { return control_->in(); }
  HWND window() const { return control_->window(); }
  void modify(const std::string& command) {
    char* error = rzModify(window(), command.c_str());
    EXPECT_EQ(error, nullptr) << command << ": " << (error ? error : "");
    if (error) rzStgFree(window(), error);
  }
  std::string describe(const std::string& request) {
    char* answer = rzDescribe(window(), request.c_str());
    std::string text = answer ? answer : "<null>";
    if (answer) rzStgFree(window(), answer);
    return text;
  }
  // Print through the control's window procedure, as the runtime asks.
  LRESULT print(uint32_t job = 0, HDC dc = nullptr) {
    return rzSendMessage(window(), RZ_PM_PRINT, job, reinterpret_cast<LPARAM>(dc));
  }
  std::vector<Seen> seen(int16_t code) const {
    std::vector<Seen> out;
    for (const Seen& s : seen_)
      if (s.code == code) out.push_back(s);
    return out;
  }

  std::string dir_, path_;
  std::unique_ptr<painttest::Painted> control_;
  std::vector<Seen> seen_;
  // Answers a notification (rzSetRC); may act on the control.
  std::function<uint32_t(const Seen&)> on_notify;

 private:
  static LRESULT WINAPI callback(HWND window, UINT message, WPARAM wparam, LPARAM) {
    PrintTest* t = active_;
    if (!t || message != WM_COMMAND) return 0;
    const uint32_t* words = rzGetNotifyArgs(window);
    Seen s{static_cast<int16_t>(HIWORD(wparam)), words ? static_cast<int32_t>(words[0]) : 0,
           words ? static_cast<int32_t>(words[1]) : 0};
    t->seen_.push_back(s);
    if (t->on_notify) {
      const uint32_t answer = t->on_notify(s);
      if (IsWindow(window)) rzSetRC(window, answer);
    }
    return 0;
  }
  static inline PrintTest* active_ = nullptr;
};

}  // namespace printtest
