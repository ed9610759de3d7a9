// The print dialog driven through the responders: the choices written as
// the control's print settings, a print file's name kept exactly as it was
// chosen, the object's modified state untouched, and the file forgotten
// when the dialog opens again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commdlg.h"
#include "core/api/rzwindow.h"
#include "dialog_driver.h"
#include "kvplat_responder.h"
#include "kvrzentries.h"
#include "present/api/rzpreview.h"
#include "prprint.h"
#include "rzcompile_fixture.h"

namespace {

constexpr int kCopies = 3111, kCurrentPage = 3113, kGivenPages = 3114, kPageList = 3115, kParity = 3116,
              kPrinterName = 3110, kToFile = 3119, kCollate = 3120;
constexpr UINT kPrintPrompt = 1366;

const char kSource[] =
    "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "detail(height=20)\r\ntable(column=(type=char(10) name=t dbname=\"t\"))\r\n"
    "column(band=detail id=1 x=\"10\" y=\"2\" width=\"200\" height=\"16\")\r\ndata(\"a\", \"b\", \"c\")\r\n";

// Drives the print dialog, known by its page list.
struct DialogDriver : kvtest::DialogDriver {
  explicit DialogDriver(std::function<int(HWND, LONG_PTR*)> s) : kvtest::DialogDriver(kPageList, std::move(s)) {}
};

// The save dialog answered with a name (or cancelled without one).
struct FileChooser {
  const char* name;
  std::string title;
  DWORD flags = 0;
  bool hooked = false;
  explicit FileChooser(const char* n) : name(n) { kvplat_set_file_dialog_responder(&FileChooser::answer, this); }
  ~FileChooser() { kvplat_set_file_dialog_responder(nullptr, nullptr); }
  static BOOL CALLBACK answer(int kind, LPOPENFILENAMEA ofn, void* ctx) {
    auto* c = static_cast<FileChooser*>(ctx);
    c->title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    c->flags = ofn->Flags;
    c->hooked = ofn->lpfnHook == RZ_Print_Filename_Proc;
    if (kind != KVPLAT_FILE_SAVE || !c->name) return FALSE;
    snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", c->name);
    return TRUE;
  }
};

class PrintDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProfileStringA("devices", "KV PDF", "kvpdf,FILE:"));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "KV PDF,kvpdf,FILE:"));
    ASSERT_EQ(1, PRP_SetPrinter(const_cast<char*>("KV PDF")));
    char error[RZ_COMPILE_ERROR_SIZE] = {};
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(kSource, error, nullptr, 0));
    ASSERT_NE(in_, nullptr) << error;
    window_ = rzCreateWindow(nullptr, "control", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, in_);
    ASSERT_TRUE(window_);
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
  }
  std::string describe(const std::string& text) {
    char* answer = rzDescribe(window_, text.c_str());
    std::string out = answer ? answer : "(null)";
    rzStgFree(window_, answer);
    return out;
  }
  void modify(const std::string& text) { rzStgFree(window_, rzModify(window_, text.c_str())); }
  static std::string text_of(HWND dialog, int id) {
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }

  RZ_INSTANCE* in_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(PrintDialog, TheChoicesBecomeThePrintSettingsAndTheFileNameIsKeptExactly) {
  // A name holding both quotes, the tilde that escapes in the syntax and
  // an equals sign: none of it may leak into other settings.
  const char kName[] = "C:\\tmp\\a'b \"c~=.prn";
  for (const char* modified : {"no", "yes"}) {
    modify(std::string("rowscriber.syntax.modified=") + modified);
    std::string printer, copies;
    bool current_enabled = true, given_checked = false, collate_checked = false;
    DialogDriver driver([&](HWND dialog, LONG_PTR* value) {
      printer = text_of(dialog, kPrinterName);
      copies = text_of(dialog, kCopies);
      current_enabled = IsWindowEnabled(GetDlgItem(dialog, kCurrentPage));
      collate_checked = IsDlgButtonChecked(dialog, kCollate) == BST_CHECKED;
      SetDlgItemTextA(dialog, kCopies, "2");
      // Typing the pages chooses the radio of given pages.
      SetDlgItemTextA(dialog, kPageList, "2,5");
      given_checked = IsDlgButtonChecked(dialog, kGivenPages) == BST_CHECKED;
      SendDlgItemMessageA(dialog, kParity, CB_SETCURSEL, 1, 0);
      CheckDlgButton(dialog, kToFile, BST_CHECKED);
      *value = IDOK;
      return KVPLAT_MODAL_CLICK;
    });
    FileChooser chooser(kName);
    EXPECT_EQ(1, rzPrintDialogRun(in_, window_));
    EXPECT_NE(std::string::npos, printer.find("KV PDF")) << printer;
    EXPECT_EQ("1", copies);
    EXPECT_FALSE(current_enabled) << "without preview there is no page shown";
    EXPECT_TRUE(collate_checked);
    EXPECT_TRUE(given_checked);
    EXPECT_TRUE(chooser.hooked);
    EXPECT_EQ(0x883Eu, chooser.flags & 0x883Eu);
    // Kept exactly; Describe answers it escaped.
    ASSERT_TRUE(in_->print.file_name);
    EXPECT_STREQ(kName, in_->print.file_name);
    EXPECT_EQ("C:~\\tmp~\\a'b ~\"c~~=.prn", describe("rowscriber.print.filename"));
    EXPECT_EQ("2", describe("rowscriber.print.copies"));
    EXPECT_EQ("2,5", describe("rowscriber.print.page.range"));
    EXPECT_EQ("1", describe("rowscriber.print.page.rangeinclude")) << "even pages only";
    EXPECT_EQ("yes", describe("rowscriber.print.collate"));
    EXPECT_EQ(modified, describe("rowscriber.syntax.modified"));
  }
}

TEST_F(PrintDialog, ReopeningForgetsTheFileAndCancelPrintsNothing) {
  modify("rowscriber.print.filename=\"old.prn\" rowscriber.syntax.modified=no");
  std::string seen;
  DialogDriver driver([&](HWND dialog, LONG_PTR*) {
    seen = describe("rowscriber.print.filename");
    return KVPLAT_MODAL_CANCEL;
  });
  EXPECT_EQ(0, SendMessageA(window_, kPrintPrompt, 0, 0));
  EXPECT_EQ("", seen) << "the name left from before is cleared when the dialog opens";
  EXPECT_EQ("", describe("rowscriber.print.filename"));
  EXPECT_EQ("no", describe("rowscriber.syntax.modified"));
}

TEST_F(PrintDialog, CancellingTheFileDialogPrintsNothing) {
  DialogDriver driver([&](HWND dialog, LONG_PTR* value) {
    CheckDlgButton(dialog, kToFile, BST_CHECKED);
    SetDlgItemTextA(dialog, kCopies, "x");
    *value = IDOK;
    return KVPLAT_MODAL_CLICK;
  });
  FileChooser chooser(nullptr);
  EXPECT_EQ(0, rzPrintDialogRun(in_, window_));
  EXPECT_EQ("1", describe("rowscriber.print.copies")) << "a copies field that is no number prints one";
  EXPECT_EQ("", describe("rowscriber.print.page.range")) << "all pages";
  EXPECT_EQ("", describe("rowscriber.print.filename"));
}

TEST_F(PrintDialog, InPreviewTheCurrentPageIsThePageOfItsFirstRow) {
  modify("rowscriber.print.preview=yes");
  bool enabled = false;
  DialogDriver driver([&](HWND dialog, LONG_PTR* value) {
    enabled = IsWindowEnabled(GetDlgItem(dialog, kCurrentPage));
    CheckRadioButton(dialog, 3112, kGivenPages, kCurrentPage);
    *value = IDOK;
    return KVPLAT_MODAL_CLICK;
  });
  EXPECT_EQ(1, rzPrintDialogRun(in_, window_));
  EXPECT_TRUE(enabled);
  EXPECT_EQ("1", describe("rowscriber.print.page.range"));
}

}  // namespace
