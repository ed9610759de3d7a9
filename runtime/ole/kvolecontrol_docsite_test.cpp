// An active document of the test document server in an OLE control: the
// document site is handed out for display type 2 in run mode only; the
// document asks it to show its view, which is kept, placed at the
// control's rectangle and shown; the view's saved state goes with the
// control's object data and comes back to the view of the reloaded
// document.
#include "kvolecontrol_docfixture.h"

#include <docobj.h>

#include <string>

#include "ole/kvolecontrol_local.h"
#include "kvtestdoc_viewstate.h"

namespace {

// The document window of the server below the window, or null.
BOOL CALLBACK find_document_window(HWND child, LPARAM arg) {
  char name[64] = "";
  GetClassNameA(child, name, sizeof name);
  if (std::string(name) != "KvTestDocWindow") return TRUE;
  *reinterpret_cast<HWND*>(arg) = child;
  return FALSE;
}
HWND document_window(HWND parent) {
  HWND found = nullptr;
  EnumChildWindows(parent, find_document_window, reinterpret_cast<LPARAM>(&found));
  return found;
}

struct DocumentSite : oletest::DocumentControls {
  HWND container = nullptr;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DocumentControls::SetUp());
    container = CreateWindowExA(0, "STATIC", "container", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(nullptr, container);
    host.container_window = host.control_window = container;
    view_state(KVTESTDOC_VIEW_SAVED, 0);
    view_state(KVTESTDOC_VIEW_APPLIED, 0);
  }
  void TearDown() override {
    DocumentControls::TearDown();
    if (container) DestroyWindow(container);
  }
  static DWORD view_state(DWORD which, DWORD value) {
    auto set = server_entry<KvTestDocViewStateFn>(KVTESTDOC_LIBRARY, KVTESTDOC_VIEW_STATE);
    return set ? set(which, value) : 0;
  }
  // The document inserted into the control as an active document.
  void insert_document(KVOLECONTROL* into) {
    into->display_type = KVOLECONTROL_DOCUMENT;
    KvOleInsertClassRecord record{};
    strcpy(record.class_name, KVTESTDOC_PROGID);
    ASSERT_EQ(0, KVROI_ControlInsertClass(into, &record));
    ASSERT_NE(nullptr, into->object);
  }
};

TEST_F(DocumentSite, TheDocumentSiteIsAnActiveDocumentsInRunModeOnly) {
  const struct {
    uint32_t display;
    int32_t design;
    HRESULT expected;
  } cases[] = {{KVOLECONTROL_CONTENT, 0, E_NOINTERFACE},
               {KVOLECONTROL_ICON, 0, E_NOINTERFACE},
               {KVOLECONTROL_DOCUMENT, 1, E_NOINTERFACE},
               {KVOLECONTROL_DOCUMENT, 0, S_OK}};
  for (const auto& k : cases) {
    c->display_type = k.display;
    host.design = k.design;
    KVOLECONTROL_DesignMode(c);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(k.expected, KVOLECONTROL_QueryInterface(c, &IID_IOleDocumentSite, &out)) << k.display << " " << k.design;
    if (out != nullptr) static_cast<IUnknown*>(out)->lpVtbl->Release(static_cast<IUnknown*>(out));
  }
}

// The document shows its view through the site: kept, UI-active and placed
// at the control's rectangle; asked again without a view, the site shows
// the one it keeps.
TEST_F(DocumentSite, TheDocumentsViewIsKeptAndShownAtTheControlsRectangle) {
  ASSERT_NO_FATAL_FAILURE(insert_document(c));
  ASSERT_NE(nullptr, c->document_view) << "the document activated itself through the site";
  HWND shown = document_window(container);
  ASSERT_NE(nullptr, shown);
  EXPECT_TRUE(IsWindowVisible(shown));
  RECT at{};
  GetWindowRect(shown, &at);
  MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&at), 2);
  EXPECT_EQ(host.control_rect.left, at.left);
  EXPECT_EQ(host.control_rect.top, at.top);
  EXPECT_EQ(host.control_rect.right, at.right);
  EXPECT_EQ(host.control_rect.bottom, at.bottom);
  IOleDocumentSite* site = nullptr;
  ASSERT_EQ(S_OK, KVOLECONTROL_QueryInterface(c, &IID_IOleDocumentSite, reinterpret_cast<void**>(&site)));
  IOleDocumentView* kept = c->document_view;
  host.control_rect = RECT{30, 40, 230, 140};
  EXPECT_EQ(S_OK, site->lpVtbl->ActivateMe(site, nullptr));
  EXPECT_EQ(kept, c->document_view);
  GetWindowRect(shown, &at);
  MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&at), 2);
  EXPECT_EQ(30, at.left);
  EXPECT_EQ(140, at.bottom);
  site->lpVtbl->Release(site);
}

// Without a view given or kept the site asks the document for a new one:
// a control without object fails, and a document that makes no second
// view answers that it had no room for it.
TEST_F(DocumentSite, WithoutAViewTheSiteAsksTheDocumentForOne) {
  other->display_type = KVOLECONTROL_DOCUMENT;
  KVOLECONTROL_DesignMode(other);
  IOleDocumentSite* empty = nullptr;
  ASSERT_EQ(S_OK, KVOLECONTROL_QueryInterface(other, &IID_IOleDocumentSite, reinterpret_cast<void**>(&empty)));
  EXPECT_EQ(E_FAIL, empty->lpVtbl->ActivateMe(empty, nullptr));
  EXPECT_EQ(nullptr, other->document_view);
  empty->lpVtbl->Release(empty);
  ASSERT_NO_FATAL_FAILURE(insert_document(c));
  ASSERT_NE(nullptr, c->document_view);
  c->document_view->lpVtbl->Release(c->document_view);
  c->document_view = nullptr;
  IOleDocumentSite* site = nullptr;
  ASSERT_EQ(S_OK, KVOLECONTROL_QueryInterface(c, &IID_IOleDocumentSite, reinterpret_cast<void**>(&site)));
  EXPECT_EQ(E_OUTOFMEMORY, site->lpVtbl->ActivateMe(site, nullptr)) << "the document's one view is taken";
  EXPECT_EQ(nullptr, c->document_view);
  site->lpVtbl->Release(site);
}

// The view's state is saved with the object data in run mode and given
// back to the view of the document loaded from it.
TEST_F(DocumentSite, TheViewsStateGoesWithTheObjectDataAndBackToTheView) {
  ASSERT_NO_FATAL_FAILURE(insert_document(c));
  ASSERT_NE(nullptr, c->document_view);
  view_state(KVTESTDOC_VIEW_SAVED, 4242);
  void* blob = nullptr;
  ASSERT_EQ(0, KvOleSaveToBlob(c, session.ctx(), &blob));
  ASSERT_NE(nullptr, blob);
  other->display_type = KVOLECONTROL_DOCUMENT;
  ASSERT_EQ(0, KvOleLoadFromBlob(other, blob));
  ASSERT_NE(nullptr, other->object);
  EXPECT_NE(nullptr, other->document_view);
  EXPECT_EQ(4242u, view_state(KVTESTDOC_VIEW_APPLIED, 0)) << "the reloaded view applied the saved state";
  EXPECT_EQ(text_of(c), text_of(other));
}

}  // namespace
