// What an object sees of its container through the OLE control's site
// interfaces: in-place activation rules, border space, the window context,
// the merged menus in their groups, the control site and the dispatch
// interfaces, and a site whose control has gone.
#include <gtest/gtest.h>

#include <ole2.h>

#include <docobj.h>
#include <ocidl.h>
#include <olectl.h>
#include <oleidl.h>

#include "ole/api/kvolecontainer.h"
#include "ole/api/kvolecontrol.h"
#include "ole/kvolecontrol_local.h"
#include "ole/kvolecontrol_testsite.h"

namespace {

using olesite::OleControlTest;
using olesite::TestSite;

// Asks the control for one of its site interfaces and passes on the reference that the query took,
// so the caller owes a Release. T and iid must name the same interface, because the cast from
// void* checks nothing. A failed query is recorded but does not end the test.
template <typename T>
T* site(KVOLECONTROL* c, const IID& iid) {
  void* out = nullptr;
  EXPECT_EQ(S_OK, KVOLECONTROL_QueryInterface(c, &iid, &out));
  return static_cast<T*>(out);
}

TEST_F(OleControlTest, OnlyAnEmbeddedObjectDrawnAsContentOrADocumentIsActivatedInPlace) {
  TestSite host(window);
  KVOLECONTROL* c = make(host);
  ASSERT_NE(nullptr, c);
  auto* inplace = site<IOleInPlaceSite>(c, IID_IOleInPlaceSite);
  // The rows are written straight into the control's fields, so no real object is needed. The last
  // row shows that the document display type outweighs the rest: a linked object drawn as an icon
  // is refused in the earlier rows but gets S_OK there. A refusal is S_FALSE, which is not a
  // failure code.
  const struct {
    uint32_t kind, aspect, display;
    HRESULT expected;
  } cases[] = {
      {KVOLECONTROL_EMBEDDED, DVASPECT_CONTENT, KVOLECONTROL_CONTENT, S_OK},
      {KVOLECONTROL_LINKED, DVASPECT_CONTENT, KVOLECONTROL_CONTENT, S_FALSE},
      {KVOLECONTROL_EMPTY, DVASPECT_CONTENT, KVOLECONTROL_CONTENT, S_FALSE},
      {KVOLECONTROL_EMBEDDED, DVASPECT_ICON, KVOLECONTROL_ICON, S_FALSE},
      {KVOLECONTROL_LINKED, DVASPECT_ICON, KVOLECONTROL_DOCUMENT, S_OK},
  };
  for (const auto& k : cases) {
    c->kind = k.kind;
    c->format.dwAspect = k.aspect;
    c->display_type = k.display;
    EXPECT_EQ(k.expected, inplace->lpVtbl->CanInPlaceActivate(inplace)) << k.kind << " " << k.aspect;
  }
  // The last row left the control displayed as a document, and the steps from here run on a
  // content control. Kind and aspect keep that row's values, linked and icon.
  c->display_type = KVOLECONTROL_CONTENT;
  EXPECT_EQ(E_FAIL, inplace->lpVtbl->OnInPlaceActivate(inplace)) << "no object";
  // UI activation goes on only when the host answers 0.
  host.ui_answer = 1;
  EXPECT_EQ(E_FAIL, inplace->lpVtbl->OnUIActivate(inplace));
  EXPECT_EQ(0u, c->ui_active);
  host.ui_answer = 0;
  EXPECT_EQ(S_OK, inplace->lpVtbl->OnUIActivate(inplace));
  EXPECT_EQ(1u, c->ui_active);
  // Cleared first, so that the 1 found after OnUIDeactivate can only come from that call.
  c->cache.stale = 0;
  EXPECT_EQ(S_OK, inplace->lpVtbl->OnUIDeactivate(inplace, FALSE));
  EXPECT_EQ(0u, c->ui_active);
  EXPECT_EQ(1u, c->cache.stale) << "the picture is drawn again";
  // UI deactivation may have repainted already, so the count is taken here and OnInPlaceDeactivate
  // must add exactly one.
  const int repaints = host.invalidated;
  EXPECT_EQ(S_OK, inplace->lpVtbl->OnInPlaceDeactivate(inplace));
  EXPECT_EQ(repaints + 1, host.invalidated);
  inplace->lpVtbl->Release(inplace);
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
}

TEST_F(OleControlTest, BorderSpaceBeyondWhatTheHostHasIsRefusedAndNotSet) {
  TestSite host(window);
  KVOLECONTROL* c = make(host);
  ASSERT_NE(nullptr, c);
  auto* frame = site<IOleInPlaceFrame>(c, IID_IOleInPlaceFrame);
  // These rectangles hold border widths for the left, top, right and bottom edges, not corner
  // points. Eight at the top is granted and nine is refused, so the pair sits on either side of
  // the test host's limit.
  const RECT fits{0, 8, 0, 0}, too_wide{0, 9, 0, 0};
  EXPECT_EQ(S_OK, frame->lpVtbl->RequestBorderSpace(frame, nullptr));
  EXPECT_EQ(S_OK, frame->lpVtbl->RequestBorderSpace(frame, &fits));
  EXPECT_EQ(INPLACE_E_NOTOOLSPACE, frame->lpVtbl->RequestBorderSpace(frame, &too_wide));
  EXPECT_EQ(INPLACE_E_NOTOOLSPACE, frame->lpVtbl->SetBorderSpace(frame, &too_wide));
  // SetBorderSpace has to check the widths before it calls the host. A refused request therefore
  // leaves this counter at 0, and the fitting one below brings it to 1.
  EXPECT_EQ(0, host.frame_spaces_set);
  EXPECT_EQ(S_OK, frame->lpVtbl->SetBorderSpace(frame, &fits));
  EXPECT_EQ(1, host.frame_spaces_set);
  HWND w = nullptr;
  EXPECT_EQ(S_OK, frame->lpVtbl->GetWindow(frame, &w));
  EXPECT_EQ(window, w);
  // The frame interface is a member of the control itself, as the window context test shows, so
  // the pointer must be given back before the control is destroyed.
  frame->lpVtbl->Release(frame);
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
}

TEST_F(OleControlTest, TheWindowContextGivesTheFrameTheDocumentWindowAndTheControlsRectangles) {
  TestSite host(window);
  KVOLECONTROL* c = make(host);
  ASSERT_NE(nullptr, c);
  auto* inplace = site<IOleInPlaceSite>(c, IID_IOleInPlaceSite);
  IOleInPlaceFrame* frame = nullptr;
  IOleInPlaceUIWindow* document = nullptr;
  RECT position{}, clip{};
  OLEINPLACEFRAMEINFO info{};
  // The count already includes the reference behind inplace. If it is n here, GetWindowContext
  // makes it n + 2 by handing out the frame and the document window, and the three releases below
  // bring it to n - 1.
  const int32_t before = c->container_count;
  ASSERT_EQ(S_OK, inplace->lpVtbl->GetWindowContext(inplace, &frame, &document, &position, &clip, &info));
  // Both interfaces are parts of the control, not objects of their own, which is why their
  // references show up in the control's container_count.
  EXPECT_EQ(reinterpret_cast<IOleInPlaceFrame*>(&c->frame), frame);
  EXPECT_EQ(reinterpret_cast<IOleInPlaceUIWindow*>(&c->ui_window), document);
  EXPECT_EQ(before + 2, c->container_count);
  EXPECT_EQ(10, position.left);
  EXPECT_EQ(70, position.bottom);
  EXPECT_EQ(400, clip.right);
  // The structure went in zeroed, so its size was filled in by the call.
  EXPECT_EQ(sizeof(OLEINPLACEFRAMEINFO), info.cb);
  EXPECT_EQ(FALSE, info.fMDIApp);
  EXPECT_EQ(window, info.hwndFrame);
  EXPECT_EQ(nullptr, info.haccel) << "the host has no accelerators";
  frame->lpVtbl->Release(frame);
  document->lpVtbl->Release(document);
  inplace->lpVtbl->Release(inplace);
  EXPECT_EQ(before - 1, c->container_count);
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
}

// The container's menus go into the shared menu in their groups: the first
// menu without a group, the container group, then the window menu (its own
// group on an MDI frame, else the container's).
// The object's window answers its menu command 4711 with 77.
LRESULT CALLBACK object_window_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // The low word of wParam carries the command id. DefWindowProc answers WM_COMMAND with 0, so a
  // result of 77 proves that the message arrived at this window.
  if (m == WM_COMMAND && LOWORD(wp) == 4711) return 77;
  return DefWindowProcA(w, m, wp, lp);
}

TEST_F(OleControlTest, TheContainersMenusAreMergedInTheirGroupsAndRemovedAgain) {
  TestSite host(window);
  KVOLECONTROL* c = make(host);
  ASSERT_NE(nullptr, c);
  const char* titles[] = {"File", "Edit", "Window", "View", "Other"};
  // Paired with the titles by index. File is the first menu without a group, Edit and View are in
  // the container group 4, and Window is in group 2. Other is a second menu without a group and is
  // left out, so five menus give four items.
  const uint32_t groups[] = {0, 4, 2, 4, 0};
  for (int i = 0; i < 5; ++i) {
    KvOleContainerMenu m{};
    m.menu = CreatePopupMenu();
    strcpy(m.title, titles[i]);
    m.group = groups[i];
    host.menus.push_back(m);
  }
  auto* frame = site<IOleInPlaceFrame>(c, IID_IOleInPlaceFrame);
  // The order in the menu bar is the same in both passes and only the widths differ. Without MDI,
  // Edit, View and Window count together as 3 in the container group; with MDI that group has 2
  // and the window group has 1.
  for (int32_t mdi : {0, 1}) {
    host.mdi = mdi;
    HMENU shared = CreateMenu();
    HMENU object_menu = CreatePopupMenu();
    // The nines make every write visible: entries 0, 2 and 4 are the container's to fill, while 1,
    // 3 and 5 belong to the object and must be left alone.
    OLEMENUGROUPWIDTHS widths{{9, 9, 9, 9, 9, 9}};
    ASSERT_EQ(S_OK, frame->lpVtbl->InsertMenus(frame, shared, &widths));
    ASSERT_EQ(4, GetMenuItemCount(shared));
    const char* order[] = {"File", "Edit", "View", "Window"};
    for (int i = 0; i < 4; ++i) {
      char text[32] = {};
      GetMenuStringA(shared, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      EXPECT_STREQ(order[i], text) << mdi << " " << i;
    }
    EXPECT_EQ(1, widths.width[0]);
    EXPECT_EQ(mdi ? 2 : 3, widths.width[2]);
    EXPECT_EQ(mdi ? 1 : 0, widths.width[4]);
    EXPECT_EQ(9, widths.width[1]) << "the object's groups are the object's";
    // The object's own menu is the fifth item. RemoveMenus must take out the container's four and
    // leave this one, which is then recognised by its handle.
    AppendMenuA(shared, MF_POPUP, reinterpret_cast<UINT_PTR>(object_menu), "Object");
    EXPECT_EQ(S_OK, frame->lpVtbl->RemoveMenus(frame, shared));
    ASSERT_EQ(1, GetMenuItemCount(shared));
    EXPECT_EQ(object_menu, GetSubMenu(shared, 0));
    EXPECT_EQ(E_FAIL, frame->lpVtbl->RemoveMenus(frame, shared)) << "the container's menus are gone";
    // Destroying a menu destroys the submenus still in it, so object_menu goes too. The
    // container's popups must have been detached, not destroyed, because the second pass inserts
    // the same handles again.
    DestroyMenu(shared);
  }
  // An MDI frame without its client window takes no menu.
  HMENU shared = CreateMenu();
  // The loop ended with host.mdi at 1, so this call meets an MDI frame. It must fail without
  // setting menus_merged.
  EXPECT_EQ(E_FAIL, frame->lpVtbl->SetMenu(frame, shared, nullptr, nullptr));
  EXPECT_EQ(0u, c->menus_merged);
  host.mdi = 0;
  EXPECT_EQ(S_OK, frame->lpVtbl->SetMenu(frame, shared, nullptr, nullptr));
  EXPECT_EQ(1u, c->menus_merged);
  EXPECT_EQ(S_OK, frame->lpVtbl->SetMenu(frame, nullptr, nullptr, nullptr));
  EXPECT_EQ(0u, c->menus_merged);
  // With the object's menu descriptor, the frame's commands of the object's
  // menus reach the object's window while the menus are merged.
  HMENU object_menu = CreatePopupMenu();
  AppendMenuA(object_menu, MF_STRING, 4711, "Object command");
  AppendMenuA(shared, MF_POPUP, reinterpret_cast<UINT_PTR>(object_menu), "Object");
  // The single popup is counted in entry 1, an object group. From this the descriptor knows that
  // its commands belong to the object's window and not to the frame.
  OLEMENUGROUPWIDTHS widths{{0, 1, 0, 0, 0, 0}};
  HOLEMENU descriptor = OleCreateMenuDescriptor(shared, &widths);
  ASSERT_NE(nullptr, descriptor);
  WNDCLASSA wc{};
  wc.lpfnWndProc = object_window_proc;
  wc.lpszClassName = "KvTestObjectWindow";
  RegisterClassA(&wc);
  HWND object_window = CreateWindowExA(0, "KvTestObjectWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr);
  EXPECT_EQ(S_OK, frame->lpVtbl->SetMenu(frame, shared, descriptor, object_window));
  // SendMessage returns the result of whichever window procedure handled the command, so the 77 of
  // object_window_proc shows that the frame's message was passed on.
  EXPECT_EQ(77, SendMessageA(window, WM_COMMAND, 4711, 0)) << "to the object's window";
  EXPECT_EQ(S_OK, frame->lpVtbl->SetMenu(frame, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, SendMessageA(window, WM_COMMAND, 4711, 0)) << "the frame's own again";
  // The descriptor is destroyed only after SetMenu with nulls has ended its use. Destroying the
  // shared menu afterwards also takes the object's popup with it.
  OleDestroyMenuDescriptor(descriptor);
  DestroyWindow(object_window);
  DestroyMenu(shared);
  // These popups are in no menu bar by now, so each is destroyed exactly once here.
  for (auto& m : host.menus) DestroyMenu(m.menu);
  frame->lpVtbl->Release(frame);
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
}

TEST_F(OleControlTest, TheClientSiteHandsOutItsWindowsContainer) {
  TestSite host(window);
  KVOLECONTROL* c = make(host);
  ASSERT_NE(nullptr, c);
  auto* client = site<IOleClientSite>(c, IID_IOleClientSite);
  IOleContainer* container = nullptr;
  ASSERT_EQ(S_OK, client->lpVtbl->GetContainer(client, &container));
  EXPECT_EQ(reinterpret_cast<IOleContainer*>(KvOleWindowContainer_GetItemContainer(c->window_container)), container);
  // The value 1 is only a marker and is never followed. It shows that the failing call itself sets
  // the result to null.
  IMoniker* moniker = reinterpret_cast<IMoniker*>(1);
  EXPECT_EQ(E_FAIL, client->lpVtbl->GetMoniker(client, 0, 0, &moniker));
  EXPECT_EQ(nullptr, moniker);
  // The display type alone turns the answers round: as a document the site has neither container
  // nor moniker to give, but accepts the layout request that it fails as content.
  c->display_type = KVOLECONTROL_DOCUMENT;
  EXPECT_EQ(E_NOTIMPL, client->lpVtbl->GetContainer(client, &container));
  EXPECT_EQ(E_NOTIMPL, client->lpVtbl->GetMoniker(client, 0, 0, &moniker));
  EXPECT_EQ(S_OK, client->lpVtbl->RequestNewObjectLayout(client));
  c->display_type = KVOLECONTROL_CONTENT;
  EXPECT_EQ(E_FAIL, client->lpVtbl->RequestNewObjectLayout(client)) << "no view to ask";
  client->lpVtbl->Release(client);
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
}

TEST_F(OleControlTest, TheControlSiteAndTheDispatchInterfaces) {
  TestSite host(window);
  KVOLECONTROL* c = make(host);
  ASSERT_NE(nullptr, c);
  auto* control_site = site<IOleControlSite>(c, IID_IOleControlSite);
  EXPECT_EQ(E_NOTIMPL, control_site->lpVtbl->TranslateAccelerator(control_site, nullptr, 0));
  // HIMETRIC units are hundredths of a millimetre, so 2540 is one inch and becomes 96 pixels at 96
  // dpi, and 5080 becomes 192.
  POINTL himetric{2540, 5080};
  POINTF container{};
  EXPECT_EQ(E_POINTER, control_site->lpVtbl->TransformCoords(control_site, nullptr, &container, 0));
  EXPECT_EQ(S_OK, control_site->lpVtbl->TransformCoords(control_site, &himetric, &container,
                                                         XFORMCOORDS_HIMETRICTOCONTAINER));
  EXPECT_EQ(96.0f, container.x);
  EXPECT_EQ(192.0f, container.y);
  container = POINTF{48.7f, 96.0f};
  // Without the HIMETRIC-to-container flag the conversion runs the other way. 48.7 is cut to 48,
  // and 48 * 2540 / 96 is 1270; without the cut it would be about 1288.
  EXPECT_EQ(S_OK, control_site->lpVtbl->TransformCoords(control_site, &himetric, &container, 0));
  EXPECT_EQ(1270, himetric.x) << "the container point is truncated first";
  EXPECT_EQ(2540, himetric.y);
  IDispatch* extended = reinterpret_cast<IDispatch*>(1);
  host.design = 1;
  EXPECT_EQ(E_FAIL, control_site->lpVtbl->GetExtendedControl(control_site, &extended));
  EXPECT_EQ(nullptr, extended);
  host.design = 0;
  ASSERT_EQ(S_OK, control_site->lpVtbl->GetExtendedControl(control_site, &extended));
  EXPECT_EQ(reinterpret_cast<IDispatch*>(&c->extended_dispatch), extended);
  extended->lpVtbl->Release(extended);
  control_site->lpVtbl->Release(control_site);

  auto* ambient = site<IDispatch>(c, IID_IDispatch);
  // Taken by address and not through a query, so no reference is held and none is released at the
  // end, unlike ambient.
  auto* events = reinterpret_cast<IDispatch*>(&c->event_sink);
  DISPPARAMS none{};
  const IID other = IID_IDataObject;
  // Invoke expects IID_NULL as its interface id. The first four rows each break one rule, with the
  // rest of the call in order; the last is a proper event call that finds no routine.
  const struct {
    const char* what;
    IDispatch* target;
    const IID* iid;
    WORD flags;
    HRESULT expected;
  } cases[] = {
      {"ambient, a named interface", ambient, &other, DISPATCH_PROPERTYGET, E_INVALIDARG},
      {"ambient as a method", ambient, &IID_NULL, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND},
      {"event, a named interface", events, &other, DISPATCH_METHOD, E_INVALIDARG},
      {"event as a property", events, &IID_NULL, DISPATCH_PROPERTYGET, DISP_E_MEMBERNOTFOUND},
      {"event the control has no routine for", events, &IID_NULL, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND},
  };
  for (const auto& k : cases)
    EXPECT_EQ(k.expected, k.target->lpVtbl->Invoke(k.target, 5, k.iid, 0, k.flags, &none, nullptr, nullptr, nullptr))
        << k.what;
  // The same call got DISP_E_MEMBERNOTFOUND in the last row. S_OK now shows that the freeze count
  // is looked at before a routine is searched for.
  c->freeze_count = 1;
  EXPECT_EQ(S_OK, events->lpVtbl->Invoke(events, 5, &IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr))
      << "frozen events are dropped";
  c->freeze_count = 0;
  auto* properties = site<IPropertyNotifySink>(c, IID_IPropertyNotifySink);
  EXPECT_EQ(S_OK, properties->lpVtbl->OnRequestEdit(properties, 3)) << "no property table: nothing asked";
  properties->lpVtbl->Release(properties);
  ambient->lpVtbl->Release(ambient);
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
}

TEST_F(OleControlTest, AViewChangeWithoutAnObjectOrWhileOneIsHandledIsIgnored) {
  TestSite host(window);
  KVOLECONTROL* c = make(host);
  ASSERT_NE(nullptr, c);
  auto* sink = site<IAdviseSink>(c, IID_IAdviseSink);
  sink->lpVtbl->OnViewChange(sink, DVASPECT_CONTENT, -1);
  EXPECT_TRUE(host.notices.empty());
  sink->lpVtbl->OnSave(sink);
  sink->lpVtbl->OnRename(sink, nullptr);
  sink->lpVtbl->OnClose(sink);
  // OnSave, OnRename and OnClose give 8, 9 and 10. Comparing the whole list also proves the order
  // and that each call notifies once. The extra parentheses keep the commas in the braces from
  // splitting the macro's arguments.
  EXPECT_EQ((std::vector<uint32_t>{8, 9, 10}), host.notices);
  host.notices.clear();
  host.design = 1;
  sink->lpVtbl->OnClose(sink);
  EXPECT_TRUE(host.notices.empty()) << "no notices in design mode";
  sink->lpVtbl->Release(sink);
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
}

TEST_F(OleControlTest, ASiteWhoseControlHasGoneAnswersFailure) {
  TestSite host(window);
  KVOLECONTROL* c = make(host);
  ASSERT_NE(nullptr, c);
  auto* client = site<IOleClientSite>(c, IID_IOleClientSite);
  auto* inplace = site<IOleInPlaceSite>(c, IID_IOleInPlaceSite);
  // Only the link from the sites to the control is cut. The control's memory stays, so the two
  // pointers can still be called and must answer by themselves.
  KVOLECONTROL_DetachSites(c);
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_FAIL, client->lpVtbl->QueryInterface(client, &IID_IUnknown, &out));
  EXPECT_EQ(nullptr, out);
  // A detached site has no control to count on, so AddRef and Release both answer 0.
  EXPECT_EQ(0u, client->lpVtbl->AddRef(client));
  EXPECT_EQ(0u, client->lpVtbl->Release(client));
  EXPECT_EQ(E_FAIL, client->lpVtbl->SaveObject(client));
  EXPECT_EQ(E_FAIL, inplace->lpVtbl->CanInPlaceActivate(inplace));
  // The sites are set up again before the control is destroyed. The references behind client and
  // inplace were not given back in the usual way, so the count is written by hand.
  KVOLECONTROL_ConstructSites(c);
  c->container_count = 1;
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
}

}  // namespace
