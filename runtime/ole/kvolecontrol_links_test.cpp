// The link container of a control holding a link to a document of the test
// server: one link, its source and types as multibyte texts, its options,
// a new source, the links dialog over it, a broken link and the update of
// an automatic link with the broken-link box.
#include "oleobject_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "cp932_text.h"
#include "kvplat_responder.h"
#include "ole/api/kvroicontrol.h"
#include "ole/kvoleobject_local.h"
#include "testdoc_server.h"

namespace {

struct LinkContainer : oletest::ControlFixture {
  std::string dir, file;
  IOleUILinkContainerA* links() { return reinterpret_cast<IOleUILinkContainerA*>(&c->link_container); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(register_test_doc());
    ControlFixture::SetUp();
    char name[] = "/tmp/kvolelinksXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(name));
    dir = name;
    file = dir + "/letter.kvd";
    std::ofstream(file) << KVTESTDOC_FILE_HEADER "\nfirst=Hello\nsecond=World\n";
  }
  void TearDown() override {
    kvplat_set_modal_responder(nullptr, nullptr);
    kvplat_set_responder(nullptr, nullptr);
    KVROI_ControlDestroy(c);
    c = nullptr;
    std::filesystem::remove_all(dir);
    ControlFixture::TearDown();
  }
  void link() {
    c->link_update_option = 1;  // manual: no update at the link's set-up
    ASSERT_EQ(0, KvOleCreateFromFile(c, file.c_str(), nullptr, 1));
    ASSERT_NE(nullptr, c->link);
  }
};

TEST_F(LinkContainer, OneLinkWithItsSourceAndTypesInMultibyteText) {
  ASSERT_NO_FATAL_FAILURE(link());
  IOleUILinkContainerA* l = links();
  EXPECT_EQ(1u, l->lpVtbl->GetNextLink(l, 0));
  EXPECT_EQ(0u, l->lpVtbl->GetNextLink(l, 1));
  LPSTR name = nullptr, full = nullptr, type = nullptr;
  ULONG file_part = 0;
  BOOL available = TRUE, selected = TRUE;
  ASSERT_EQ(S_OK, l->lpVtbl->GetLinkSource(l, 1, &name, &file_part, &full, &type, &available, &selected));
  EXPECT_STREQ(file.c_str(), name);
  EXPECT_EQ(file.size(), file_part);
  EXPECT_STREQ(KVTESTDOC_USER_TYPE, full);
  EXPECT_STREQ(KVTESTDOC_SHORT_TYPE, type);
  EXPECT_FALSE(available);
  EXPECT_FALSE(selected);
  for (LPSTR t : {name, full, type}) CoTaskMemFree(t);

  DWORD option = 0;
  EXPECT_EQ(S_OK, l->lpVtbl->SetLinkUpdateOptions(l, 1, OLEUPDATE_ALWAYS));
  EXPECT_EQ(S_OK, l->lpVtbl->GetLinkUpdateOptions(l, 1, &option));
  EXPECT_EQ(static_cast<DWORD>(OLEUPDATE_ALWAYS), option);
  EXPECT_EQ(S_OK, l->lpVtbl->UpdateLink(l, 1, TRUE, FALSE));

  // Every operation on link 2 fails.
  EXPECT_EQ(E_FAIL, l->lpVtbl->SetLinkUpdateOptions(l, 2, OLEUPDATE_ALWAYS));
  EXPECT_EQ(E_FAIL, l->lpVtbl->GetLinkUpdateOptions(l, 2, &option));
  EXPECT_EQ(E_FAIL, l->lpVtbl->GetLinkSource(l, 2, &name, &file_part, &full, &type, nullptr, nullptr));
  EXPECT_EQ(E_FAIL, l->lpVtbl->UpdateLink(l, 2, TRUE, FALSE));
  EXPECT_EQ(E_FAIL, l->lpVtbl->CancelLink(l, 2));
}

TEST_F(LinkContainer, TheFilePartOfALinkToAnItem) {
  c->link_update_option = 1;
  ASSERT_EQ(0, KvOleCreateFromFile(c, file.c_str(), "second", 1));
  IOleUILinkContainerA* l = links();
  LPSTR name = nullptr, full = nullptr, type = nullptr;
  ULONG file_part = 0;
  ASSERT_EQ(S_OK, l->lpVtbl->GetLinkSource(l, 1, &name, &file_part, &full, &type, nullptr, nullptr));
  EXPECT_EQ(file + "!second", name);
  EXPECT_EQ(file.size(), file_part);
  for (LPSTR t : {name, full, type}) CoTaskMemFree(t);
}

TEST_F(LinkContainer, ANewSourceWithAnItemAndABrokenLink) {
  ASSERT_NO_FATAL_FAILURE(link());
  IOleUILinkContainerA* l = links();
  // Without validation: the file part, then the item after one delimiter.
  std::string source = dir + "/other.kvd!second";
  ULONG eaten = 0;
  EXPECT_EQ(S_FALSE, l->lpVtbl->SetLinkSource(l, 1, source.data(), static_cast<ULONG>(dir.size() + 10), &eaten, FALSE));
  LPOLESTR wide = nullptr;
  ASSERT_EQ(S_OK, c->link->lpVtbl->GetSourceDisplayName(c->link, &wide));
  const std::string expected = dir + "/other.kvd\\second";
  EXPECT_EQ(std::u16string(expected.begin(), expected.end()), std::u16string(wide));
  CoTaskMemFree(wide);
  // Only a file part: the display name itself.
  std::string plain = dir + "/third.kvd";
  EXPECT_EQ(S_FALSE, l->lpVtbl->SetLinkSource(l, 1, plain.data(), static_cast<ULONG>(plain.size()), &eaten, FALSE));
  ASSERT_EQ(S_OK, c->link->lpVtbl->GetSourceDisplayName(c->link, &wide));
  EXPECT_EQ(std::u16string(plain.begin(), plain.end()), std::u16string(wide));
  CoTaskMemFree(wide);
  // Validated against the file that is there: the source is available.
  EXPECT_EQ(S_OK, l->lpVtbl->SetLinkSource(l, 1, file.data(), static_cast<ULONG>(file.size()), &eaten, TRUE));
  EXPECT_EQ(file.size(), eaten);
  EXPECT_EQ(1u, c->link_source_available);

  EXPECT_EQ(S_OK, l->lpVtbl->CancelLink(l, 1));
  IMoniker* moniker = reinterpret_cast<IMoniker*>(1);
  c->link->lpVtbl->GetSourceMoniker(c->link, &moniker);
  EXPECT_EQ(nullptr, moniker);
}

// The links dialog lists the control's one link and the broken-link box
// leads to it only by its links button.
struct Dialogs {
  std::vector<std::pair<std::string, int>> script;  // caption, button to click
  std::vector<std::string> seen;
  std::vector<std::string> lines;
};
int CALLBACK answer_dialog(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
  auto* d = static_cast<Dialogs*>(ctx);
  if (loop->kind != KVPLAT_MODAL_DIALOG) return KVPLAT_MODAL_PASS;
  char caption[128] = "";
  GetWindowTextA(loop->hwnd, caption, sizeof caption);
  d->seen.push_back(caption);
  if (d->seen.size() > 20) return KVPLAT_MODAL_END;  // a dialog that will not close
  HWND list = FindWindowExA(loop->hwnd, nullptr, "ListBox", nullptr);
  if (list != nullptr && d->lines.empty()) {
    const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char line[512] = "";
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
      d->lines.push_back(line);
    }
  }
  for (auto& s : d->script)
    if (s.first == caption && s.second != 0) {
      *value = s.second;
      if (s.first != "Orders") s.second = 0;
      return KVPLAT_MODAL_CLICK;
    }
  return KVPLAT_MODAL_CANCEL;
}

TEST_F(LinkContainer, TheLinksDialogListsTheControlsLink) {
  ASSERT_NO_FATAL_FAILURE(link());
  Dialogs d;
  d.script = {{"Links", IDOK}};
  kvplat_set_modal_responder(answer_dialog, &d);
  OLEUIEDITLINKSA request{};
  request.cbStruct = sizeof request;
  request.lpOleUILinkContainer = links();
  EXPECT_EQ(static_cast<UINT>(OLEUI_OK), OleUIEditLinksA(&request));
  EXPECT_EQ((std::vector<std::string>{file + "\t" KVTESTDOC_SHORT_TYPE "\tManual"}), d.lines);
}

TEST_F(LinkContainer, AnAutomaticLinkThatCannotUpdateOffersTheBrokenLinkBox) {
  ASSERT_NO_FATAL_FAILURE(link());
  IOleUILinkContainerA* l = links();
  ASSERT_EQ(S_OK, l->lpVtbl->SetLinkUpdateOptions(l, 1, OLEUPDATE_ALWAYS));
  host.control_window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  // The source is there: the update succeeds and no box is shown.
  Dialogs quiet;
  kvplat_set_modal_responder(answer_dialog, &quiet);
  EXPECT_EQ(0, KVOLECONTROL_UpdateLinksDialog(c));
  EXPECT_TRUE(quiet.seen.empty());
  // The source gone: the box; OK ends it, its links button leads to the
  // links dialog.
  std::filesystem::remove(file);
  ASSERT_EQ(S_OK, c->link->lpVtbl->SetSourceDisplayName(c->link, u"/nowhere/gone.kvd"));
  struct Case {
    int button;
    std::vector<std::string> seen;
  };
  const std::string broken = testsupport::Cp932("無効なリンク");
  Case cases[] = {{IDOK, {broken}}, {2133, {broken, "Links"}}};
  for (const Case& k : cases) {
    Dialogs d;
    // The update's own question whether to edit the links is answered no.
    d.script = {{"Orders", IDNO}, {broken, k.button}, {"Links", IDOK}};
    kvplat_set_modal_responder(answer_dialog, &d);
    EXPECT_EQ(0, KVOLECONTROL_UpdateLinksDialog(c));
    std::vector<std::string> seen;
    for (const std::string& s : d.seen)
      if (s != "Orders") seen.push_back(s);
    EXPECT_EQ(k.seen, seen) << k.button;
  }
  DestroyWindow(host.control_window);
}

TEST_F(LinkContainer, AnEmbeddedControlHasNoLinkToOffer) {
  KvOleInsertClassRecord record{};
  strcpy(record.class_name, KVTESTDOC_PROGID);
  ASSERT_EQ(0, KVROI_ControlInsertClass(c, &record));
  IOleUILinkContainerA* l = links();
  DWORD option = 0;
  EXPECT_EQ(E_FAIL, l->lpVtbl->GetLinkUpdateOptions(l, 1, &option));
  EXPECT_EQ(E_FAIL, l->lpVtbl->CancelLink(l, 1));
  Dialogs d;
  kvplat_set_modal_responder(answer_dialog, &d);
  EXPECT_EQ(0, KVOLECONTROL_UpdateLinksDialog(c));
  EXPECT_TRUE(d.seen.empty());
}

}  // namespace
