// The OLE control object of the runtime: its two counts, its site
// interfaces as its QueryInterface answers them, the window container that
// lists it with the item container and the enumerators over the controls
// (also after the container has ended), and its thin operations without an
// object.
#include <gtest/gtest.h>

#include <string.h>

#include <thread>
#include <vector>

#include <comclass.h>
#include <ocidl.h>
#include <ole2.h>

#include "kvoleguids.h"
#include "kvunknwn.h"
#include "ole/api/kvolecontainer.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvolehimetric.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvolevariant.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroicontrol.h"
#include "ole/kvolecontrol_local.h"
#include "ole/kvolecontrol_testsite.h"

namespace {

using olesite::OleControlTest;
using olesite::TestSite;

// The test takes a control through its whole life and reads both sides of it: the control's fields
// and the site's reference count. The handle count decides when it ends, and the window's
// container goes with its last control.
TEST_F(OleControlTest, AControlLivesUntilItsLastCreatorLetsItGoAndLeavesItsWindowContainerThen) {
  TestSite site(window);
  KVOLECONTROL* control = make(site);
  ASSERT_NE(nullptr, control);
  EXPECT_EQ(KVOLECONTROL_USABLE, control->status);
  EXPECT_EQ(uint32_t{KVOLECONTROL_ALIVE}, control->life);
  EXPECT_EQ(uint32_t{KVOLECONTROL_EMPTY}, control->kind);
  EXPECT_EQ(uint32_t{KVOLECONTROL_CONTENT}, control->display_type);
  EXPECT_STREQ("picture", control->container_object_name.text);
  EXPECT_STREQ("the application", control->container_app_name.text);
  // The site starts with one reference of its own, so 2 means exactly one further holder.
  EXPECT_EQ(2, site.refs) << "the control holds the host's callbacks";
  // Without a script object the control made its own automation client.
  ASSERT_NE(nullptr, control->automation);
  EXPECT_EQ(control, control->automation->owner);
  KvOleWindowContainer* container = container_of(window);
  ASSERT_NE(nullptr, container);
  // Places in the list count from 1, so the only control is found at 1.
  EXPECT_EQ(1, KvOleControlList_Find(container, control));

  // Raising the count by hand stands in for a second creator. The first destroy then only gives
  // one handle back and answers a non-zero code; the second ends the control and answers 0.
  ++control->handle_count;
  EXPECT_EQ(static_cast<int32_t>((1u << 16) | 0xFFF7u), KVROI_ControlDestroy(control));
  EXPECT_EQ(2, site.refs) << "still alive";
  EXPECT_EQ(1, KvOleControlList_Count(container));
  EXPECT_EQ(0, KVROI_ControlDestroy(control));
  EXPECT_EQ(1, site.refs);
  // This was the window's last control, so the thread no longer lists a container for the window.
  EXPECT_EQ(KVOLE_E_DOCWINDOW_ABSENT, KVROIAPPLICATION_FindDocWindow(KVROI_ThreadTableFind(), window));
}

// Clearing a control that is already empty still makes both host calls once. The control itself
// stays alive and empty afterwards, so it needs its own destroy.
TEST_F(OleControlTest, ClearingTellsTheHostTheObjectIsGoneAndRepaints) {
  TestSite site(window);
  KVOLECONTROL* control = make(site);
  ASSERT_NE(nullptr, control);
  EXPECT_EQ(0, KVROI_ControlClear(control));
  EXPECT_EQ(1, site.cleared);
  EXPECT_EQ(1, site.invalidated);
  EXPECT_EQ(uint32_t{KVOLECONTROL_EMPTY}, control->kind);
  EXPECT_EQ(0, KVROI_ControlDestroy(control));
}

// The OLE state belongs to a thread: the fixture's setup on the main thread gives this one
// nothing. Creating a control is enough to start the state, even from a zeroed record without site
// callbacks.
TEST_F(OleControlTest, ASecondThreadsFirstControlStartsItsOleState) {
  int32_t answer = -1;
  // Both flags start as the opposite of what is expected, so a step that did not run cannot pass.
  bool had_state = true, has_state = false;
  std::thread other([&] {
    had_state = KVROI_GetOleState() != nullptr;
    KVROI_CONTROLCREATE record{};
    void* control = nullptr;
    answer = KVROI_ControlCreate(&record, &control);
    has_state = KVROI_GetOleState() != nullptr;
    KVROI_ControlDestroy(control);
    // The state must be ended on the thread that owns it, after its control is gone.
    KVROI_Term();
  });
  // The thread writes the locals above by reference, so they may be read only after the join.
  other.join();
  EXPECT_FALSE(had_state);
  EXPECT_EQ(0, answer);
  EXPECT_TRUE(has_state);
}

TEST_F(OleControlTest, TheSiteInterfacesItsQueryAnswersAndTheirCount) {
  TestSite site(window);
  KVOLECONTROL* control = make(site);
  ASSERT_NE(nullptr, control);
  // Each row sets the display type and the design flag before the query, and a null expected
  // pointer means a refusal. The document site is answered only for display type 2 with the design
  // flag 0: type 1, type 0, and type 2 in design mode are all refused.
  const struct {
    const char* name;
    const IID* iid;
    uint32_t display_type, design;
    const KvOleSiteObject* expected;
  } cases[] = {
      {"IUnknown", &IID_IUnknown, 1, 1, &control->client_site},
      {"IOleClientSite", &IID_IOleClientSite, 1, 1, &control->client_site},
      {"IAdviseSink", &IID_IAdviseSink, 1, 1, &control->advise_sink},
      {"IOleInPlaceFrame", &IID_IOleInPlaceFrame, 1, 1, &control->frame},
      {"IOleInPlaceUIWindow", &IID_IOleInPlaceUIWindow, 1, 1, &control->ui_window},
      {"IOleInPlaceSite", &IID_IOleInPlaceSite, 1, 1, &control->inplace_site},
      {"IOleControlSite", &IID_IOleControlSite, 1, 1, &control->control_site},
      {"IPropertyNotifySink", &IID_IPropertyNotifySink, 1, 1, &control->property_sink},
      {"IDispatch", &IID_IDispatch, 1, 1, &control->ambient_dispatch},
      {"ISimpleFrameSite", &IID_ISimpleFrameSite, 1, 1, &control->simple_frame_site},
      {"IOleDocumentSite as content", &IID_IOleDocumentSite, 1, 0, nullptr},
      {"IOleDocumentSite as icon", &IID_IOleDocumentSite, 0, 0, nullptr},
      {"IOleDocumentSite in design mode", &IID_IOleDocumentSite, 2, 1, nullptr},
      {"IOleDocumentSite in run mode", &IID_IOleDocumentSite, 2, 0, &control->document_site},
      {"IDataObject is not the container's", &IID_IDataObject, 1, 0, nullptr},
  };
  for (const auto& c : cases) {
    // The fields are written directly because the query decides from their values at the time of
    // the call. One control can therefore serve all rows.
    control->display_type = c.display_type;
    control->design_mode = c.design;
    const int32_t before = control->container_count;
    // The seed of 1 shows that a refused query clears the out pointer instead of leaving it as it
    // was.
    void* out = reinterpret_cast<void*>(1);
    const HRESULT hr = KVOLECONTROL_QueryInterface(control, c.iid, &out);
    EXPECT_EQ(c.expected, out) << c.name;
    EXPECT_EQ(c.expected ? S_OK : E_NOINTERFACE, hr) << c.name;
    if (!c.expected) continue;
    // A site interface has no count of its own to check here: its references show up in the
    // control's container_count, which is separate from the handle count.
    EXPECT_EQ(before + 1, control->container_count) << c.name;
    // The interface answers for the others through the control; the frame
    // and the document window are their own IUnknown and IOleWindow.
    IUnknown* unknown = static_cast<IUnknown*>(out);
    // These two answer IUnknown with themselves. Elsewhere IUnknown leads to client_site, the one
    // identity by which COM compares objects.
    const bool window = c.expected == &control->frame || c.expected == &control->ui_window;
    void* again = nullptr;
    EXPECT_EQ(S_OK, unknown->lpVtbl->QueryInterface(unknown, &IID_IUnknown, &again));
    EXPECT_EQ(window ? c.expected : &control->client_site, again) << c.name;
    // The second query took a reference too, so two releases are needed before the count is back
    // at its old value.
    static_cast<IUnknown*>(again)->lpVtbl->Release(static_cast<IUnknown*>(again));
    unknown->lpVtbl->Release(unknown);
    EXPECT_EQ(before, control->container_count) << c.name;
  }
  EXPECT_EQ(0, KVROI_ControlDestroy(control));
}

// Three controls of one window, seen through the item container their
// objects are given.
TEST_F(OleControlTest, TheItemContainerAndTheEnumeratorsOverThreeControls) {
  TestSite site(window);
  KVOLECONTROL* controls[3] = {make(site, "a"), make(site, "b"), make(site, "c")};
  for (KVOLECONTROL* c : controls) ASSERT_NE(nullptr, c);
  KvOleWindowContainer* container = container_of(window);
  ASSERT_NE(nullptr, container);
  EXPECT_EQ(3, KvOleControlList_Count(container));
  // Adding controls[1] again answers its existing place, 2, and not a new place 4.
  EXPECT_EQ(2, KvOleControlList_Add(container, controls[1])) << "a listed control keeps its place";
  auto* items = reinterpret_cast<IOleItemContainer*>(KvOleWindowContainer_GetItemContainer(container));
  ASSERT_NE(nullptr, items);
  // The container hands out the same item container on each call, so pointers to it can be
  // compared.
  EXPECT_EQ(items, reinterpret_cast<IOleItemContainer*>(KvOleWindowContainer_GetItemContainer(container)));
  for (int i = 0; i < 3; ++i) {
    // The answers are fixed numbers and not a running count: every round gives 999 and then 0. A
    // caller must not read the 0 as the end of the object, which is used further below.
    EXPECT_EQ(999u, items->lpVtbl->AddRef(items));
    EXPECT_EQ(0u, items->lpVtbl->Release(items));
  }
  void* getter = nullptr;
  void* getter_again = nullptr;
  ASSERT_EQ(S_OK, items->lpVtbl->QueryInterface(items, &IID_IVBGetControl, &getter));
  ASSERT_EQ(S_OK, items->lpVtbl->QueryInterface(items, &IID_IVBGetControl, &getter_again));
  ASSERT_NE(nullptr, getter);
  EXPECT_EQ(getter, getter_again);
  void* none = reinterpret_cast<void*>(1);
  // While the container lives, asking for an item by name is refused with this code and the out
  // pointer is cleared. Once the container has ended the code is E_FAIL, as checked at the end of
  // the test.
  EXPECT_EQ(E_OUTOFMEMORY, items->lpVtbl->GetObject(items, nullptr, 0, nullptr, &IID_IUnknown, &none));
  EXPECT_EQ(nullptr, none);

  // Forward: five wanted, three there.
  void* forward_out = nullptr;
  ASSERT_EQ(S_OK, items->lpVtbl->EnumObjects(items, 0, &forward_out));
  auto* forward = static_cast<IEnumUnknown*>(forward_out);
  IUnknown* got[5] = {};
  // The seed of 9 proves that the count is written by the call.
  ULONG fetched = 9;
  // S_FALSE means fewer than asked for, not a failure: the three entries in got are valid and
  // fetched tells how many there are.
  EXPECT_EQ(S_FALSE, forward->lpVtbl->Next(forward, 5, got, &fetched));
  ASSERT_EQ(3u, fetched);
  for (int i = 0; i < 3; ++i) {
    // An element is the control's client site, its COM identity, and carries a reference that the
    // caller has to release.
    EXPECT_EQ(reinterpret_cast<IUnknown*>(&controls[i]->client_site), got[i]) << i;
    got[i]->lpVtbl->Release(got[i]);
  }
  EXPECT_EQ(S_FALSE, forward->lpVtbl->Next(forward, 5, got, &fetched));
  EXPECT_EQ(0u, fetched);
  // A null count pointer is allowed only when one element is wanted, since the return code alone
  // cannot tell how many of two arrived. The clone below asks for one and may pass null.
  EXPECT_EQ(E_POINTER, forward->lpVtbl->Next(forward, 2, got, nullptr));
  EXPECT_EQ(S_OK, forward->lpVtbl->Reset(forward));
  EXPECT_EQ(S_FALSE, forward->lpVtbl->Skip(forward, 3));
  IEnumUnknown* clone = nullptr;
  ASSERT_EQ(S_OK, forward->lpVtbl->Clone(forward, &clone));
  EXPECT_EQ(S_OK, clone->lpVtbl->Next(clone, 1, got, nullptr)) << "a clone starts at the start";
  EXPECT_EQ(reinterpret_cast<IUnknown*>(&controls[0]->client_site), got[0]);
  got[0]->lpVtbl->Release(got[0]);
  // The clone has a count of its own, so its release ends it and leaves the source usable.
  EXPECT_EQ(0u, clone->lpVtbl->Release(clone));

  // Reverse, through the getter of sibling controls.
  auto* vb = static_cast<IVBGetControl*>(getter);
  IEnumUnknown* reverse = nullptr;
  // The direction flag turns the order round: index 0 of the result is controls[2] and index 2 is
  // controls[0].
  ASSERT_EQ(S_OK, vb->lpVtbl->EnumControls(vb, 0, GC_WCH_FREVERSEDIR, &reverse));
  // The second round shows that a reset takes a reverse enumerator back to the last control, not
  // to the first.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(S_FALSE, reverse->lpVtbl->Next(reverse, 5, got, &fetched));
    ASSERT_EQ(3u, fetched);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(reinterpret_cast<IUnknown*>(&controls[2 - i]->client_site), got[i]) << round << " " << i;
      got[i]->lpVtbl->Release(got[i]);
    }
    EXPECT_EQ(S_OK, reverse->lpVtbl->Reset(reverse));
  }

  // The controls end and their container with them: what an object still
  // holds finds nothing and reads no freed container.
  for (KVOLECONTROL* c : controls) EXPECT_EQ(0, KVROI_ControlDestroy(c));
  // From here on the enumerators, the item container and the getter outlive the window container.
  // Each call has to notice this by itself, because the objects that hold these pointers are not
  // told.
  EXPECT_EQ(nullptr, container_of(window));
  // A reset still succeeds without a container. Only fetching or skipping shows that nothing is
  // left.
  EXPECT_EQ(S_OK, forward->lpVtbl->Reset(forward));
  EXPECT_EQ(S_FALSE, forward->lpVtbl->Next(forward, 1, got, &fetched));
  EXPECT_EQ(0u, fetched);
  EXPECT_EQ(S_FALSE, reverse->lpVtbl->Skip(reverse, 1));
  void* late = reinterpret_cast<void*>(1);
  // Opening a new enumerator fails outright, whereas one opened earlier just reports its end.
  EXPECT_EQ(E_FAIL, items->lpVtbl->EnumObjects(items, 0, &late));
  EXPECT_EQ(nullptr, late);
  EXPECT_EQ(E_FAIL, items->lpVtbl->GetObject(items, nullptr, 0, nullptr, &IID_IUnknown, &late));
  IEnumUnknown* late_enum = reinterpret_cast<IEnumUnknown*>(1);
  EXPECT_EQ(E_FAIL, vb->lpVtbl->EnumControls(vb, 0, 0, &late_enum));
  // Each enumerator had a single holder, and the last release works although the container went
  // first.
  EXPECT_EQ(0u, reverse->lpVtbl->Release(reverse));
  EXPECT_EQ(0u, forward->lpVtbl->Release(forward));
}

TEST_F(OleControlTest, TheThreadsContainersAreKeptByWindow) {
  KVROIAPPLICATION* app = KVROI_ThreadTableFind();
  ASSERT_NE(nullptr, app);
  // The handle is made up and belongs to no real window; the table takes it as a key.
  HWND other = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(KVOLE_E_DOCWINDOW_ABSENT, KVROIAPPLICATION_FindDocWindow(app, window));
  const int32_t first = KVROIAPPLICATION_AddDocWindow(app, window);
  const int32_t second = KVROIAPPLICATION_AddDocWindow(app, other);
  // Places start at 1, which lets container_of treat anything not above 0 as absent.
  EXPECT_GE(first, 1);
  EXPECT_EQ(first + 1, second);
  // A window has one entry: adding it again answers the old place.
  EXPECT_EQ(first, KVROIAPPLICATION_AddDocWindow(app, window));
  EXPECT_EQ(window, KVROIAPPLICATION_GetDocWindow(app, first)->window);
  EXPECT_EQ(nullptr, KVROIAPPLICATION_GetDocWindow(app, second + 1));
  EXPECT_EQ(0, KVROIAPPLICATION_RemoveDocWindow(app, window));
  EXPECT_EQ(KVOLE_E_DOCWINDOW_ABSENT, KVROIAPPLICATION_RemoveDocWindow(app, window));
  // Removing an entry closes the gap. With first = 1 and second = 2, the other window is now found
  // at 1, so a place must not be kept across a removal.
  EXPECT_EQ(first, KVROIAPPLICATION_FindDocWindow(app, other)) << "the later one moved up";
  EXPECT_EQ(0, KVROIAPPLICATION_RemoveDocWindow(app, other));
}

// An empty control answers each operation that needs an object with a code, while settings and
// callbacks work without one.
TEST_F(OleControlTest, WithoutAnObjectTheThinOperationsAnswerTheirCodes) {
  TestSite site(window);
  KVOLECONTROL* control = make(site);
  ASSERT_NE(nullptr, control);
  char* text = nullptr;
  EXPECT_EQ(KVOLE_E_NO_CONTROL, control->ops->GetClassLongName(control, nullptr, &text));
  EXPECT_EQ(KVOLE_E_NO_CONTROL, control->ops->GetClassShortName(control, nullptr, &text));
  EXPECT_EQ(KVOLE_E_HOST_NAMES, control->ops->SetHostNames(control));
  EXPECT_EQ(nullptr, text);
  // Only what the control's getter handed out is taken back.
  EXPECT_EQ(KVOLE_E_NO_OBJECT, control->ops->ReleaseNativePointer(control, nullptr));
  // The site's own address serves as the foreign pointer, so a mistaken release would show in
  // site.refs.
  IUnknown* foreign = reinterpret_cast<IUnknown*>(&site);
  EXPECT_EQ(-1, control->ops->ReleaseNativePointer(control, foreign));
  EXPECT_EQ(2, site.refs) << "a foreign value is not released";
  // The host's callbacks can be exchanged; each is held once.
  TestSite replacement(window);
  EXPECT_EQ(0, KVROI_ControlSetIROIClientSite(control, &replacement.face));
  // The exchange releases the old callbacks (2 to 1) and takes one reference on the new ones (1 to
  // 2).
  EXPECT_EQ(1, site.refs);
  EXPECT_EQ(2, replacement.refs);
  KvOleSiteCallbacks* kept = nullptr;
  EXPECT_EQ(0, KVROI_ControlGetIROIControlSite(control, &kept));
  EXPECT_EQ(&replacement.face, kept);
  // The getter adds a reference for its caller, which has to be released below.
  EXPECT_EQ(3, replacement.refs);
  kept->lpVtbl->Release(kept);
  // Settings read back as stored; an unchanged drop-target flag does nothing.
  EXPECT_EQ(0, KVROI_ControlSetContentsAllowed(control, 2));
  EXPECT_EQ(0, KVROI_ControlSetLinkUpdateOptions(control, 1));
  uint32_t value = 9;
  EXPECT_EQ(0, KVROI_ControlGetContentsAllowed(control, &value));
  EXPECT_EQ(2u, value);
  EXPECT_EQ(0, KVROI_ControlGetLinkUpdateOptions(control, &value));
  EXPECT_EQ(1u, value);
  EXPECT_EQ(0, KVROI_ControlSetIsDropTarget(control, 0));
  // The name is kept; an empty control has no object to tell it.
  EXPECT_EQ(KVOLE_E_HOST_NAMES, KVROI_ControlSetDisplayName(control, "renamed"));
  // The error code does not mean that nothing happened: the name is stored even though no object
  // could be told.
  EXPECT_STREQ("renamed", control->container_object_name.text);
  EXPECT_EQ(0, KVROI_ControlDestroy(control));
  // The destroy gives back the reference on the callbacks held last, leaving only the test's own.
  EXPECT_EQ(1, replacement.refs);
}

// Texts copied into a caller's buffer keep whole characters and their NUL.
TEST(OleTexts, AWideTextIntoABufferIsCutBeforeACharacterThatDoesNotFit) {
  const struct {
    const WCHAR* text;
    uint32_t size;
    const char* expected;
  } cases[] = {
      {u"abc", 8, "abc"},
      {u"abc", 3, "ab"},
      {u"a\u3042", 4, "a\x82\xA0"},
      {u"a\u3042", 3, "a"},
      {u"\u3042", 2, ""},
      {nullptr, 4, ""},
  };
  for (const auto& c : cases) {
    char buffer[8];
    // The filler makes sure that a NUL found in the buffer was written by the call.
    memset(buffer, 'x', sizeof buffer);
    const uint32_t used = KVOLE_WideToBuffer(c.text, buffer, c.size);
    EXPECT_STREQ(c.expected, buffer) << c.size;
    // The answer is the number of bytes written without the NUL, 3 for "abc".
    EXPECT_EQ(strlen(c.expected), used) << c.size;
  }
}

// At the screen's 96 dots per inch an inch is 96 pixels and 2540 HIMETRIC;
// an object of 7620 by 5080 HIMETRIC covers 288 by 192 pixels.
TEST(OleHimetric, PixelsAndHimetricAtTheDevicesResolution) {
  HDC screen = GetDC(nullptr);
  // The expected numbers below hold only at 96 dots per inch, so the test stops at another
  // resolution.
  ASSERT_EQ(96, GetDeviceCaps(screen, LOGPIXELSX));
  // A null device context must give the same results as the screen's. One pixel is 2540 / 96 =
  // 26.46, stored as 26; the way back is 26 * 96 / 2540 = 0.98, which has to round to 1, as
  // cutting it off would lose the pixel.
  const struct {
    HDC dc;
    int32_t pixels_x, pixels_y, himetric_x, himetric_y;
  } cases[] = {
      {nullptr, 96, 96, 2540, 2540},
      {screen, 96, 96, 2540, 2540},
      {nullptr, 288, 192, 7620, 5080},
      {screen, 1, 1, 26, 26},
      {nullptr, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.himetric_x, KVOLE_PixelsToHimetricX(c.dc, c.pixels_x)) << c.pixels_x;
    EXPECT_EQ(c.himetric_y, KVOLE_PixelsToHimetricY(c.dc, c.pixels_y)) << c.pixels_y;
    EXPECT_EQ(c.pixels_x, KVOLE_HimetricToPixelsX(c.dc, c.himetric_x)) << c.himetric_x;
    EXPECT_EQ(c.pixels_y, KVOLE_HimetricToPixelsY(c.dc, c.himetric_y)) << c.himetric_y;
  }
  // 80 * 96 / 2540 is 3.02.
  EXPECT_EQ(3, KVOLE_HimetricToPixelsX(nullptr, 80)) << "rounded to the nearest pixel";
  ReleaseDC(nullptr, screen);
}

TEST_F(OleControlTest, TheInformationRecordTellsWhetherTheControlHasAnAutomationClient) {
  TestSite site(window);
  KVOLECONTROL* control = make(site);
  ASSERT_NE(nullptr, control);
  // All words are seeded with 7 so that a write to any other word is noticed.
  uint32_t record[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(0, KVROI_FillInInitInfo(control, record));
  // The word works the other way round from what one may expect: 0 with an automation client, 1
  // without.
  EXPECT_EQ(0u, record[3]);
  KvOleDispatcher* client = control->automation;
  control->automation = nullptr;
  EXPECT_EQ(0, KVROI_FillInInitInfo(control, record));
  EXPECT_EQ(1u, record[3]);
  // The client is put back before the destroy, so that the control ends with the client it made.
  control->automation = client;
  for (int i : {0, 1, 2, 4, 5}) EXPECT_EQ(7u, record[i]) << "only the fourth word is written";
  EXPECT_EQ(-1, KVROI_FillInInitInfo(nullptr, record));
  EXPECT_EQ(-1, KVROI_FillInInitInfo(control, nullptr));
  EXPECT_EQ(0, KVROI_ControlDestroy(control));
}

}  // namespace
