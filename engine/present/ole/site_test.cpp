// The site objects of OLE cells and OLE objects, given to runtime controls
// holding documents of the test document server: the interface query and
// reference count, repaint requests held back while painting or hidden,
// the cell's data-changed notices, border space, rectangles, the in-place
// activation state and the menu negotiation.
#include <stdlib.h>
#include <string.h>

#include "ole_fixture.h"

namespace {

using oletest::OleTest;

KvOleSiteCallbacks* as_site(RZ_OLE_SITE* site) { return reinterpret_cast<KvOleSiteCallbacks*>(site); }

// The site's slot 3 (a repaint) and its one-value notices (slots 5-12), as
// the control calls them; the status word is given back.
HRESULT invalidate(KvOleSiteCallbacks* site, int32_t* status = nullptr) {
  int32_t s = -1;
  const HRESULT hr = site->lpVtbl->Invalidate(site, &s);
  if (status) *status = s;
  return hr;
}
HRESULT notice(KvOleSiteCallbacks* site, int slot, uint32_t value = 0, int32_t* status = nullptr) {
  int32_t s = -1;
  const HRESULT hr = site->lpVtbl->NotifyContainer[slot - 5](site, value, &s);
  if (status) *status = s;
  return hr;
}

struct CellSiteTest : OleTest {
  RZ_OLE_CELL cell{};
  void* control = nullptr;
  KvOleSiteCallbacks* site = nullptr;
  void SetUp() override {
    OleTest::SetUp();
    if (HasFatalFailure()) return;
    cell.instance = in_;
    cell.window = control_;
    cell.rect = RECT{3, 4, 53, 34};
    control = make_control();
    ASSERT_NE(nullptr, control);
    site = as_site(rzOleCellSiteCreate(malloc(sizeof(RZ_OLE_SITE)), &cell, control));
    ASSERT_EQ(site, site_of(control));  // the control holds the one reference
    UpdateWindow(control_);
    rec_.codes.clear();  // what creating and showing the control raised
  }
  int saves() const {
    int n = 0;
    for (size_t i = 0; i < rec_.control_messages.size(); ++i)
      if (rec_.control_messages[i] == 1352 && rec_.control_lparams[i] == reinterpret_cast<LPARAM>(&cell)) ++n;
    return n;
  }
};

struct ObjectSiteTest : OleTest {
  void* control = nullptr;
  KvOleSiteCallbacks* site = nullptr;
  RZ_OLE_ITEM* item = nullptr;
  void SetUp() override {
    OleTest::SetUp();
    if (HasFatalFailure()) return;
    // Made as the engine makes an object's control: its notices go to the
    // object.
    KVROI_CONTROLCREATE record{};
    record.notify = RZ_ole_control_notify;
    record.notify_value = object_;
    control = make_control(record);
    ASSERT_NE(nullptr, control);
    UpdateWindow(control_);  // before the item: a paint would move it
    item = give_item(control, RECT{20, 30, 120, 70});
    ASSERT_NE(nullptr, rzole_info());
    site = as_site(rzOleObjectSiteCreate(malloc(sizeof(RZ_OLE_SITE)), object_, control));
    ASSERT_EQ(site, site_of(control));
    rec_.codes.clear();  // what creating and showing the control raised
  }
  RZ_OLE_INFO* rzole_info() {
    if (!in_->ole_info) {
      in_->ole_info = static_cast<RZ_OLE_INFO*>(kvstg_alc(in_->pool, sizeof(RZ_OLE_INFO), nullptr));
      *in_->ole_info = RZ_OLE_INFO{};
    }
    return in_->ole_info;
  }
};

TEST_F(CellSiteTest, AnswersItsOwnInterfaceAndIUnknownWithItselfAndNothingElse) {
  const IID other = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  const struct {
    const IID* iid;
    HRESULT answer;
  } cases[] = {{&IID_IUnknown, S_OK}, {&IID_KvOleSiteCallbacks, S_OK}, {&other, E_NOINTERFACE}};
  for (const auto& c : cases) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(c.answer, site->lpVtbl->QueryInterface(site, c.iid, &out));
    EXPECT_EQ(c.answer == S_OK ? site : nullptr, out);
    if (out) {
      EXPECT_EQ(1u, site->lpVtbl->Release(site));  // the query added one
    }
  }
  EXPECT_EQ(2u, site->lpVtbl->AddRef(site));
  EXPECT_EQ(1u, site->lpVtbl->Release(site));
}

TEST_F(CellSiteTest, ARepaintWhileTheCellPaintsIsDroppedAndAfterItInvalidates) {
  cell.flags = RZ_OLECELL_PAINTING;
  EXPECT_EQ(S_OK, invalidate(site));
  EXPECT_EQ(S_OK, notice(site, 5));
  EXPECT_FALSE(window_invalid());
  cell.flags = 0;
  int32_t status = -1;
  EXPECT_EQ(S_OK, invalidate(site, &status));
  EXPECT_EQ(0, status);
  EXPECT_TRUE(window_invalid());
}

TEST_F(CellSiteTest, DataChangedNoticesSaveTheCellAndSlot9StillAnswersUnsupported) {
  const struct {
    int slot;
    HRESULT answer;
    int saves;
    bool repaints;
  } cases[] = {{12, S_OK, 1, false}, {10, S_OK, 1, true}, {9, E_NOTIMPL, 0, true}, {11, S_OK, 0, true}};
  for (const auto& c : cases) {
    ValidateRect(control_, nullptr);
    const int before = saves();
    int32_t status = -1;
    EXPECT_EQ(c.answer, notice(site, c.slot, 0, &status)) << c.slot;
    EXPECT_EQ(0, status);
    EXPECT_EQ(c.saves, saves() - before) << c.slot;
    EXPECT_EQ(c.repaints, window_invalid()) << c.slot;
  }
}

TEST_F(CellSiteTest, GivesTheWindowAndTheCellRectangleAndLeavesInPlaceWorkOut) {
  HWND window = nullptr;
  int32_t status = -1;
  EXPECT_EQ(S_OK, site->lpVtbl->GetContainerWindow(site, &window, &status));
  EXPECT_EQ(control_, window);
  EXPECT_EQ(S_OK, site->lpVtbl->GetControlWindow(site, &window, &status));
  EXPECT_EQ(control_, window);
  for (int i = 0; i < 2; ++i) {
    RECT r{};
    EXPECT_EQ(S_OK, site->lpVtbl->GetControlRect[i](site, &r, &status));
    EXPECT_TRUE(EqualRect(&r, &cell.rect));
  }
  int32_t value = -1;
  EXPECT_EQ(S_OK, site->lpVtbl->GetDesignFlag(site, &value, &status));
  EXPECT_EQ(0, value);
  EXPECT_EQ(S_OK, site->lpVtbl->QueryActivateWhenVisible(site, &value, &status));
  EXPECT_EQ(1, value);
  status = -1;
  EXPECT_EQ(E_NOTIMPL, site->lpVtbl->UIActivated(site, &status));
  EXPECT_EQ(0, status);
  EXPECT_EQ(E_NOTIMPL, site->lpVtbl->GetFrameWindow(site, &window, &status));
  RECT widths{1, 1, 1, 1};
  EXPECT_EQ(E_NOTIMPL, site->lpVtbl->SetFrameBorderSpace(site, &widths, &status));
  EXPECT_EQ(E_NOTIMPL, site->lpVtbl->GetForeColor(site, 0, &status));
  EXPECT_TRUE(rec_.codes.empty());
}

TEST_F(CellSiteTest, TheDestructorPutsItsTableBackAndFreesOnlyWithBitZero) {
  RZ_OLE_SITE copy = *reinterpret_cast<RZ_OLE_SITE*>(site);
  const KvOleSiteCallbacksVtbl* table = copy.vtbl;
  EXPECT_EQ(&copy, site->lpVtbl->Destroy(reinterpret_cast<KvOleSiteCallbacks*>(&copy), 0));
  EXPECT_EQ(table, copy.vtbl);
}

TEST_F(ObjectSiteTest, ARepaintIsDroppedWhileTheWindowIsHiddenOrTheObjectPaints) {
  object_->ole_flags |= RZ_OLE_PAINTING;
  invalidate(site);
  EXPECT_FALSE(window_invalid());
  object_->ole_flags &= ~RZ_OLE_PAINTING;
  ShowWindow(control_, SW_HIDE);
  notice(site, 7);
  EXPECT_FALSE(window_invalid());
  ShowWindow(control_, SW_SHOW);
  UpdateWindow(control_);
  EXPECT_EQ(S_OK, notice(site, 12));
  EXPECT_TRUE(window_invalid());
}

TEST_F(ObjectSiteTest, BorderSpaceWithoutTheTopLevelFrameTestsTheRoomBesideTheWindow) {
  // The control window lies 10 pixels from the host's left client edge.
  const struct {
    RECT widths;
    int32_t status;
  } cases[] = {{{11, 0, 0, 0}, 1}, {{10, 0, 0, 0}, 0}, {{0, 21, 0, 0}, 1}, {{0, 20, 0, 0}, 0},
               {{0, 0, 400, 0}, 1}, {{0, 0, 0, 300}, 1}};
  RECT before;
  GetWindowRect(control_, &before);
  for (const auto& c : cases) {
    RECT widths = c.widths;
    int32_t status = -1;
    EXPECT_EQ(S_OK, site->lpVtbl->SetFrameBorderSpace(site, &widths, &status));
    EXPECT_EQ(c.status, status) << widths.left << " " << widths.top;
  }
  RECT after;
  GetWindowRect(control_, &after);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(ObjectSiteTest, BorderSpaceWithTheTopLevelFramePlacesTheInPlaceWindowInsideTheFrame) {
  in_->ole_info->top_level_frame = 1;
  RECT widths{4, 5, 6, 7};
  int32_t status = -1;
  EXPECT_EQ(S_OK, site->lpVtbl->SetFrameBorderSpace(site, &widths, &status));  // no in-place window: nothing
  EXPECT_EQ(0, status);
  HWND inplace = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, host_, nullptr, nullptr, nullptr);
  in_->ole_info->inplace_window = inplace;
  RECT client;
  GetClientRect(host_, &client);
  void* activex = make_activex_control();
  ASSERT_NE(nullptr, activex);
  for (int32_t ocx : {1, 0}) {
    item->control = ocx ? activex : control;  // the object's control tells which it holds
    EXPECT_EQ(S_OK, site->lpVtbl->SetFrameBorderSpace(site, &widths, &status));
    EXPECT_EQ(0, status);
    RECT r;
    GetWindowRect(inplace, &r);
    MapWindowPoints(nullptr, host_, reinterpret_cast<POINT*>(&r), 2);
    const int grow = ocx ? 0 : 1;  // a document is placed 1 further out on each side
    EXPECT_EQ(4 - grow, r.left);
    EXPECT_EQ(5 - grow, r.top);
    EXPECT_EQ(client.right - 4 - 6 + 2 * grow, r.right - r.left);
    EXPECT_EQ(client.bottom - 5 - 7 + 2 * grow, r.bottom - r.top);
  }
  DestroyWindow(inplace);
}

// A document's position is the item's rectangle in the frame's client
// coordinates (the control window sits at 10, 20 in the host), whether or
// not it has sizetodisplay or is active in place: its window is the
// frame's child. An ActiveX control keeps the item's rectangle.
TEST_F(ObjectSiteTest, ADocumentsPositionIsInTheFramesCoordinatesAnActiveXControlsInItsControls) {
  int32_t status = -1;
  RECT r{};
  const RECT moved{30, 50, 130, 90};
  for (uint32_t flags : {0u, (uint32_t)RZ_OBJF_SIZE_TO_DISPLAY})
    for (uint32_t active : {0u, RZ_SF2_OLE_INPLACE}) {
      object_->h.flags = (object_->h.flags & ~RZ_OBJF_SIZE_TO_DISPLAY) | flags;
      in_->state2 = (in_->state2 & ~RZ_SF2_OLE_INPLACE) | active;
      for (int k : {0, 1}) {
        EXPECT_EQ(S_OK, site->lpVtbl->GetControlRect[k](site, &r, &status));
        EXPECT_TRUE(EqualRect(&r, &moved)) << r.left << "," << r.top << " flags " << flags << " active " << active;
      }
    }
  // sizetodisplay and active in place: the clip rectangle is the frame's
  // client rectangle shrunk by 1.
  RECT client, clip;
  GetClientRect(host_, &client);
  EXPECT_EQ(S_OK, site->lpVtbl->GetClipRect(site, &clip, &status));
  InflateRect(&client, -1, -1);
  EXPECT_TRUE(EqualRect(&clip, &client));
  void* activex = make_activex_control();
  ASSERT_NE(nullptr, activex);
  item->control = activex;
  EXPECT_EQ(S_OK, site->lpVtbl->GetControlRect[0](site, &r, &status));
  EXPECT_TRUE(EqualRect(&r, &item->rect));
  item->control = control;
  int32_t value = -1;
  EXPECT_EQ(S_OK, site->lpVtbl->IsDesignMode[0](site, &value, &status));
  EXPECT_EQ(0, value);  // sizetodisplay
  object_->h.flags &= ~RZ_OBJF_SIZE_TO_DISPLAY;
  EXPECT_EQ(S_OK, site->lpVtbl->IsDesignMode[1](site, &value, &status));
  EXPECT_EQ(1, value);
}

TEST_F(ObjectSiteTest, TheWindowsAndTheFrameAnswers) {
  HWND window = nullptr;
  int32_t status = -1, value = -1;
  EXPECT_EQ(S_OK, site->lpVtbl->GetContainerWindow(site, &window, &status));
  EXPECT_EQ(host_, window);
  EXPECT_EQ(E_NOTIMPL, site->lpVtbl->GetControlWindow(site, &window, &status));
  EXPECT_EQ(control_, window);
  EXPECT_EQ(S_OK, site->lpVtbl->GetFrameWindow(site, &window, &status));
  EXPECT_EQ(host_, window);
  EXPECT_EQ(S_OK, site->lpVtbl->IsMDIFrame(site, &value, &status));
  EXPECT_EQ(0, value);
  in_->ole_info->top_level_frame = 1;
  EXPECT_EQ(S_OK, site->lpVtbl->IsMDIFrame(site, &value, &status));
  EXPECT_EQ(1, value);
  RECT r, client;
  GetClientRect(host_, &client);
  EXPECT_EQ(S_OK, site->lpVtbl->GetDocBorder(site, &r, &status));
  EXPECT_TRUE(EqualRect(&r, &client));
  for (int i = 0; i < 4; ++i) {
    KvOleSiteValueOp ambient[] = {site->lpVtbl->GetForeColor, site->lpVtbl->GetBackColor, site->lpVtbl->GetFont,
                                  site->lpVtbl->GetTextAlign};
    status = 0;
    EXPECT_EQ(S_OK, ambient[i](site, 0, &status));
    EXPECT_EQ(1, status);
  }
}

TEST_F(ObjectSiteTest, InPlaceActivationNotifiesTheHostThenRecordsTheActiveObject) {
  rec_.on_notice = [&](HWND, uint16_t code) {
    if (code == 0x926) {
      EXPECT_EQ(nullptr, in_->ole_info->active_object);  // not yet
    }
  };
  int32_t status = -1;
  EXPECT_EQ(S_OK, site->lpVtbl->UIActivated(site, &status));
  EXPECT_EQ(std::vector<uint16_t>{0x926}, rec_.codes);
  EXPECT_EQ(object_, in_->ole_info->active_object);
  EXPECT_EQ(control, in_->ole_info->active_control);
  EXPECT_EQ(control_, in_->ole_info->control_window);
  EXPECT_EQ(in_, in_->ole_info->instance);
  EXPECT_TRUE(in_->state2 & RZ_SF2_OLE_INPLACE);
  EXPECT_EQ(S_OK, site->lpVtbl->UIDeactivated(site, &status));
  EXPECT_EQ((std::vector<uint16_t>{0x926, 0x927}), rec_.codes);
  // The document, come in place through its control, asks to be
  // deactivated: the control deactivates it.
  rec_.on_notice = nullptr;
  KVROI_ControlSetDisplayType(control, object_->display_type);  // its content, as the engine sets it
  ASSERT_NO_FATAL_FAILURE(activate_in_place(control));
  EXPECT_EQ(object_, in_->ole_info->active_object);
  const LONG deactivations = test_doc_count(KVTESTDOC_COUNT_DEACTIVATIONS);
  EXPECT_EQ(S_OK, site->lpVtbl->DeactivateInPlace(site, &status));
  EXPECT_EQ(nullptr, in_->ole_info->active_object);
  EXPECT_FALSE(in_->state2 & RZ_SF2_OLE_INPLACE);
  EXPECT_EQ(deactivations + 1, test_doc_count(KVTESTDOC_COUNT_DEACTIVATIONS));
}

TEST_F(ObjectSiteTest, TheMenuHandleIsStoredBeforeTheHostHearsOfItAndTheCountComesFromTheHost) {
  uint32_t seen = 0;
  rec_.on_notice = [&](HWND window, uint16_t code) {
    RZ_OLE_INFO* info = rzOleGetControlInfo(window);
    if (code == 0x929) seen = info->menu_handle;
    if (code == 0x928) info->menu_count = 3;
  };
  int32_t status = -1, count = -1;
  EXPECT_EQ(S_OK, site->lpVtbl->GetContainerMenus(site, 0xBEEF, &status));
  EXPECT_EQ(0xBEEFu, seen);
  EXPECT_EQ(S_OK, site->lpVtbl->CountContainerMenus(site, &count, &status));
  EXPECT_EQ(3, count);
  EXPECT_EQ((std::vector<uint16_t>{0x929, 0x928}), rec_.codes);
}

TEST_F(ObjectSiteTest, ReleasedAsOftenAsReferencedTheSiteDeletesItselfOnce) {
  EXPECT_EQ(2u, site->lpVtbl->AddRef(site));
  EXPECT_EQ(1u, site->lpVtbl->Release(site));
  // The control's own reference is the last: destroying the control
  // releases it, and the site frees itself (a second free, or none, shows
  // under ASan).
  object_->items = nullptr;
  object_->item_count = 0;
  EXPECT_EQ(0, destroy_control(control));
}

}  // namespace
