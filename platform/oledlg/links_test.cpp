// The links dialog and the update of automatic links over a container of
// the test's own: the dialog lists the links and calls the container for
// Update Now, the update option and Break Link; the update of all links
// offers the dialog when one fails.
#include <gtest/gtest.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "commdlg.h"
#include "kvplat_responder.h"
#include "links_local.h"
#include "ole2.h"
#include "oledlg.h"
#include "state_dir.h"

namespace {

// The interface must stay the first member, because of() casts its address straight back to the
// container.
struct Container {
  IOleUILinkContainerA iface;
  // Ids begin at 1, as 0 means the end of the walk. The two automatic links stand around a manual
  // one, so a test can see it skipped.
  std::map<DWORD, DWORD> options = {{1, OLEUPDATE_ALWAYS}, {2, OLEUPDATE_ONCALL}, {3, OLEUPDATE_ALWAYS}};
  // Links without an entry here update successfully.
  std::map<DWORD, HRESULT> update_answer;
  std::string log;
};
Container* of(IOleUILinkContainerA* f) { return reinterpret_cast<Container*>(f); }
HRESULT STDMETHODCALLTYPE qi(IOleUILinkContainerA*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
// Serves as both AddRef and Release. The fixture owns the container, so no count is kept.
ULONG STDMETHODCALLTYPE ref(IOleUILinkContainerA*) { return 1; }
// upper_bound finds the first id above the given one, so the walk goes on even from a link that
// was erased: after 1 is gone, next(1) still gives 2.
DWORD STDMETHODCALLTYPE next(IOleUILinkContainerA* f, DWORD link) {
  auto& o = of(f)->options;
  auto it = link == 0 ? o.begin() : o.upper_bound(link);
  return it == o.end() ? 0 : it->first;
}
HRESULT STDMETHODCALLTYPE set_options(IOleUILinkContainerA* f, DWORD link, DWORD option) {
  // The callbacks that log add one word and a space, and the tests compare the whole text, so the
  // order and number of calls are checked too.
  of(f)->log += "set" + std::to_string(link) + "=" + std::to_string(option) + " ";
  of(f)->options[link] = option;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_options(IOleUILinkContainerA* f, DWORD link, DWORD* option) {
  auto it = of(f)->options.find(link);
  if (it == of(f)->options.end()) return E_FAIL;
  *option = it->second;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE set_source(IOleUILinkContainerA* f, DWORD link, LPSTR name, ULONG length, ULONG* eaten,
                                     BOOL validate) {
  // The length and a "v" for validation follow the name, as in
  // "source1=C:\docs\moved.kvd!item/17v".
  of(f)->log += "source" + std::to_string(link) + "=" + name + "/" + std::to_string(length) + (validate ? "v" : "") + " ";
  *eaten = length;
  return S_OK;
}
// The text must come from CoTaskMemAlloc because the dialog code releases it with CoTaskMemFree.
// The extra byte is the NUL.
LPSTR task_text(const std::string& s) {
  auto* out = static_cast<LPSTR>(CoTaskMemAlloc(s.size() + 1));
  memcpy(out, s.c_str(), s.size() + 1);
  return out;
}
// The length 17 covers "C:\docs\plan1.kvd" and stops before "!item"; it holds for ids of one
// digit.
HRESULT STDMETHODCALLTYPE get_source(IOleUILinkContainerA*, DWORD link, LPSTR* name, ULONG* length, LPSTR* full,
                                     LPSTR* type, BOOL* available, BOOL* selected) {
  *name = task_text("C:\\docs\\plan" + std::to_string(link) + ".kvd!item");
  *length = 17;
  *full = task_text("Kv Document");
  *type = task_text("Document");
  *available = TRUE;
  *selected = FALSE;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE open(IOleUILinkContainerA* f, DWORD link) {
  of(f)->log += "open" + std::to_string(link) + " ";
  return S_OK;
}
HRESULT STDMETHODCALLTYPE update(IOleUILinkContainerA* f, DWORD link, BOOL message, BOOL) {
  // The "!" marks a call that allows messages: the Update Now button passes TRUE, the update of
  // all links FALSE.
  of(f)->log += "update" + std::to_string(link) + (message ? "!" : "") + " ";
  auto it = of(f)->update_answer.find(link);
  return it == of(f)->update_answer.end() ? S_OK : it->second;
}
HRESULT STDMETHODCALLTYPE cancel(IOleUILinkContainerA* f, DWORD link) {
  of(f)->log += "break" + std::to_string(link) + " ";
  // The link leaves the container's walk as well, so a dialog opened later does not list it.
  of(f)->options.erase(link);
  return S_OK;
}
// The entries are placed by position and must follow the interface's method order; ref fills two
// neighbouring slots.
const IOleUILinkContainerAVtbl kContainer = {qi,         ref,        ref,  next,   set_options, get_options,
                                             set_source, get_source, open, update, cancel};

// Clicks a list of controls of the links dialog in order, then ends it
// with `last`; the list's lines are kept from the first look.
struct Clicks {
  explicit Clicks(std::vector<WORD> i) : ids(std::move(i)) {}
  std::vector<WORD> ids;
  // Kept between calls of click(), so one object serves one dialog from start to end.
  size_t at = 0;
  std::vector<std::string> lines;
};
// Answers one click a call, in the order of ids, and passes on other kinds of modal loop or when
// the ids are used up. The list must therefore end with a button that closes the dialog.
int CALLBACK click(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
  auto* c = static_cast<Clicks*>(ctx);
  if (loop->kind != KVPLAT_MODAL_DIALOG || c->at >= c->ids.size()) return KVPLAT_MODAL_PASS;
  // Read before the first click, so lines shows the dialog as it opened, not what the clicks made
  // of it.
  if (c->at == 0) {
    const int n = static_cast<int>(SendDlgItemMessageA(loop->hwnd, kLinksList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[256] = {};
      SendDlgItemMessageA(loop->hwnd, kLinksList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
      c->lines.push_back(buf);
    }
  }
  *value = c->ids[c->at++];
  return KVPLAT_MODAL_CLICK;
}

class LinksDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir;
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
    container_.iface.lpVtbl = &kContainer;
    request_.cbStruct = sizeof request_;
    request_.lpOleUILinkContainer = &container_.iface;
  }
  // The responders hold pointers to locals of the finished test, so they must not stay set for the
  // next one.
  void TearDown() override {
    kvplat_set_modal_responder(nullptr, nullptr);
    kvplat_set_responder(nullptr, nullptr);
  }
  Container container_;
  OLEUIEDITLINKSA request_{};
};

TEST_F(LinksDialog, ListsTheLinksAndCallsTheContainerForEachButton) {
  // No row is picked here: fill() selects the first, so all four container calls go to link 1.
  Clicks clicks({kUpdateNow, kManual, kOpenSource, kBreakLink, IDOK});
  kvplat_set_modal_responder(click, &clicks);
  EXPECT_EQ(static_cast<UINT>(OLEUI_OK), OleUIEditLinksA(&request_));
  // The 3 in "set1=3" is OLEUPDATE_ONCALL, which the Manual button stands for.
  EXPECT_EQ("update1! set1=3 open1 break1 ", container_.log);
  // Link 1 still reads Automatic, since these lines were taken before Manual was clicked.
  EXPECT_EQ((std::vector<std::string>{"C:\\docs\\plan1.kvd!item\tDocument\tAutomatic",
                                      "C:\\docs\\plan2.kvd!item\tDocument\tManual",
                                      "C:\\docs\\plan3.kvd!item\tDocument\tAutomatic"}),
            clicks.lines);
  EXPECT_EQ(0u, container_.options.count(1));

  Clicks cancel({IDCANCEL});
  kvplat_set_modal_responder(click, &cancel);
  EXPECT_EQ(static_cast<UINT>(OLEUI_CANCEL), OleUIEditLinksA(&request_));
}

// Each bad request is a fresh copy of the good one with a single field spoiled, so the code
// returned belongs to that field.
TEST_F(LinksDialog, ABadRequestIsRefusedWithItsCode) {
  EXPECT_EQ(static_cast<UINT>(OLEUI_ERR_STRUCTURENULL), OleUIEditLinksA(nullptr));
  OLEUIEDITLINKSA bad = request_;
  bad.cbStruct = 12;
  EXPECT_EQ(static_cast<UINT>(OLEUI_ERR_CBSTRUCTINCORRECT), OleUIEditLinksA(&bad));
  bad = request_;
  bad.lpOleUILinkContainer = nullptr;
  EXPECT_EQ(static_cast<UINT>(OLEUI_ERR_STRUCTUREINVALID), OleUIEditLinksA(&bad));
  bad = request_;
  bad.hWndOwner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(static_cast<UINT>(OLEUI_ERR_HWNDOWNERINVALID), OleUIEditLinksA(&bad));
}

// The file dialog's answer, and the title it was shown with.
BOOL CALLBACK choose_file(int kind, LPOPENFILENAMEA ofn, void* ctx) {
  auto* seen = static_cast<std::string*>(ctx);
  *seen = std::string(ofn->lpstrTitle ? ofn->lpstrTitle : "") + ": " + ofn->lpstrFile;
  // Overwrites the offered path in the dialog's own buffer, as a real choice would, so the path
  // must be noted first.
  strcpy(ofn->lpstrFile, "C:\\docs\\moved.kvd");
  return kind == KVPLAT_FILE_OPEN;
}
// Notes whether the button is enabled while the dialog is still open, then cancels it.
int CALLBACK grey_change_source(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
  if (loop->kind != KVPLAT_MODAL_DIALOG) return KVPLAT_MODAL_PASS;
  *static_cast<BOOL*>(ctx) = IsWindowEnabled(GetDlgItem(loop->hwnd, kChangeSource));
  *value = IDCANCEL;
  return KVPLAT_MODAL_CLICK;
}

TEST_F(LinksDialog, ChangeSourceOffersTheFileAndKeepsTheItem) {
  std::string seen;
  kvplat_set_file_dialog_responder(choose_file, &seen);
  Clicks clicks({kChangeSource, IDOK});
  kvplat_set_modal_responder(click, &clicks);
  EXPECT_EQ(static_cast<UINT>(OLEUI_OK), OleUIEditLinksA(&request_));
  // TearDown does not clear this responder, and it points to the local seen.
  kvplat_set_file_dialog_responder(nullptr, nullptr);
  EXPECT_EQ("Change Source: C:\\docs\\plan1.kvd", seen);
  // The item "!item" is carried over to the new file, and 17 is the length of "C:\docs\moved.kvd"
  // alone.
  EXPECT_EQ("source1=C:\\docs\\moved.kvd!item/17v ", container_.log);
  // Refused by the flag: the button is grey.
  BOOL enabled = TRUE;
  kvplat_set_modal_responder(grey_change_source, &enabled);
  request_.dwFlags = ELF_DISABLECHANGESOURCE;
  EXPECT_EQ(static_cast<UINT>(OLEUI_CANCEL), OleUIEditLinksA(&request_));
  EXPECT_FALSE(enabled);
}

// Counts the questions. Answering No keeps the links dialog from opening, so the test needs no
// modal responder.
int CALLBACK say_no(LPCSTR, LPCSTR, UINT, void* asked) {
  ++*static_cast<int*>(asked);
  return IDNO;
}

TEST_F(LinksDialog, UpdatingAllLinksUpdatesTheAutomaticOnesAndOffersTheDialogOnAFailure) {
  int asked = 0;
  kvplat_set_responder(say_no, &asked);
  // The limit of 3 is not reached, as only links 1 and 3 are automatic.
  EXPECT_TRUE(OleUIUpdateLinksA(&container_.iface, nullptr, const_cast<LPSTR>("Links"), 3));
  EXPECT_EQ("update1 update3 ", container_.log);
  EXPECT_EQ(0, asked);
  container_.log.clear();
  // Link 1 fails, yet link 3 is still updated and the question comes once.
  container_.update_answer[1] = E_FAIL;
  EXPECT_FALSE(OleUIUpdateLinksA(&container_.iface, nullptr, const_cast<LPSTR>("Links"), 3));
  EXPECT_EQ("update1 update3 ", container_.log);
  EXPECT_EQ(1, asked);
  EXPECT_FALSE(OleUIUpdateLinksA(nullptr, nullptr, nullptr, 0));
}

}  // namespace
