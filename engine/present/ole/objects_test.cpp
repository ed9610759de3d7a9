// OLE objects in the control, over runtime controls holding documents of
// the test document server: the notification callback's table, deferred
// deactivation, the painter with and without an OLE server, the object's
// control made and loaded for a paint, released by a reset, opened by a
// double click and ended by a click outside, and the frame's activation and
// border passed on.
#include <string>

#include <algorithm>
#include <memory>

#include "ole_fixture.h"
#include "ole_local.h"
#include "paint_fixture.h"
#include "present/api/rzinput.h"

namespace {

using oletest::OleTest;

const char kStoredText[] = "Stored document";

struct ObjectTest : OleTest {
  void SetUp() override {
    OleTest::SetUp();
    if (HasFatalFailure()) return;
    binary_ = test_doc_blob_of(kStoredText);
    ASSERT_GT(binary_.size(), 4u);
    object_->binary = reinterpret_cast<uint8_t*>(&binary_[0]);
    UpdateWindow(control_);
    rec_.codes.clear();
  }
  void TearDown() override {
    if (object_) object_->binary = nullptr;
    OleTest::TearDown();
  }
  // The object's control made as a paint makes it.
  void* prepared(RECT r = RECT{10, 5, 90, 45}) { return rzOlePrepare(in_, &object_->h, 0, &r); }
  // The control's document active in place with its user interface, as
  // the engine then records it.
  void* active() {
    void* c = prepared();
    if (c) activate_in_place(c);
    return c;
  }
  static LONG deactivations() { return test_doc_count(KVTESTDOC_COUNT_DEACTIVATIONS); }
  // The window of the control's document while it is in place (null when
  // it is not).
  static HWND inplace_window(void* c) {
    IDataObject* data = nullptr;
    if (KVROI_ControlsysGetOleIDataObject(c, &data) != 0 || !data) return nullptr;
    IOleInPlaceObject* inplace = nullptr;
    data->lpVtbl->QueryInterface(data, &IID_IOleInPlaceObject, reinterpret_cast<void**>(&inplace));
    data->lpVtbl->Release(data);
    HWND window = nullptr;
    if (inplace) {
      inplace->lpVtbl->GetWindow(inplace, &window);
      inplace->lpVtbl->Release(inplace);
    }
    return window;
  }
  std::string binary_;
  int posted_1360() {
    int n = 0;
    MSG m;
    while (PeekMessageA(&m, control_, 1360, 1360, PM_REMOVE)) {
      ++n;
      DispatchMessageA(&m);
    }
    return n;
  }
};

TEST_F(ObjectTest, APaintMakesTheControlFromTheStoredBinaryWithTheObjectsSettings) {
  void* c = prepared();
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(kStoredText, test_doc_text(c)) << "the server loaded the stored document";
  uint32_t display_type = 9, contents_allowed = 9, link_update_options = 9;
  KVROI_ControlGetDisplayType(c, &display_type);
  KVROI_ControlGetContentsAllowed(c, &contents_allowed);
  KVROI_ControlGetLinkUpdateOptions(c, &link_update_options);
  EXPECT_EQ(1u, display_type);
  EXPECT_EQ(2u, contents_allowed);
  EXPECT_EQ(0u, link_update_options);
  EXPECT_EQ("Rowscriber", test_doc_host_app_name());
  EXPECT_EQ(object_->items[0]->control, c);
  EXPECT_NE(nullptr, site_of(c));
  EXPECT_NE(nullptr, rzOleGetControlInfo(control_));
  EXPECT_TRUE(in_->state2 & RZ_SF2_HAS_OLE);
  // The next paint keeps the control and takes the new rectangle.
  EXPECT_EQ(c, prepared(RECT{1, 2, 3, 4}));
  EXPECT_EQ(1, test_doc_live_objects());
  EXPECT_EQ(3, object_->items[0]->rect.right);
  // A reset that only marks the object changed keeps it; a releasing one
  // destroys it and lets its document go.
  rzOleReset(control_, 0);
  EXPECT_EQ(1, test_doc_live_objects());
  rzOleReset(control_, 1);
  EXPECT_EQ(0, test_doc_live_objects());
  EXPECT_EQ(0, object_->item_count);
  EXPECT_FALSE(in_->state2 & RZ_SF2_HAS_OLE);
  // Without a stored binary nothing is made.
  object_->binary = nullptr;
  EXPECT_EQ(nullptr, prepared());
}

// A stored binary the server cannot load leaves an empty control; without
// a binary there is none. Either way deactivation, reset, the frame's
// activation and its resize go on without failing.
TEST_F(ObjectTest, WhenTheStoredObjectCannotBeLoadedNothingFails) {
  rzOleReset(control_, 1);  // the control the first paint made
  static const uint8_t damaged[] = {8, 0, 0, 0, 'n', 'o', 't', ' ', 'o', 'l', 'e', '!'};
  for (const uint8_t* binary : {damaged, static_cast<const uint8_t*>(nullptr)}) {
    SCOPED_TRACE(binary ? "damaged" : "none");
    object_->binary = const_cast<uint8_t*>(binary);
    void* c = prepared();
    EXPECT_EQ(binary != nullptr, c != nullptr);
    if (c) {
      int32_t has = 1;
      KVROI_ControlHasBinary(c, &has);
      EXPECT_EQ(0, has) << "the control stays empty";
    }
    EXPECT_EQ(0, test_doc_live_objects());
    EXPECT_EQ(0, rzOleDeactivate(control_, 0, 0));
    rzOleReset(control_, 1);
    rzOleIPactivate(control_, 1);
    rzOleIPResize(control_);
  }
}

// The callback every control of the object is made with, asked each
// notice directly.
TEST_F(ObjectTest, TheNotificationTable) {
  void* c = prepared();
  ASSERT_NE(nullptr, c);
  auto notify = [&](KVROI_NOTIFY& n) { return RZ_ole_control_notify(object_, &n); };
  in_->ole_info->top_level_frame = 0;
  RECT frame_client;
  GetClientRect(host_, &frame_client);
  const struct {
    uint32_t code;
    int32_t answer;
    int value;  // -1: not looked at
  } values[] = {{55, 0, 0}, {82, 0, 1}, {84, 0, 1}, {87, 0, 1}, {60, 1, -1}, {61, 1, -1}, {62, 1, -1},
                {63, 1, -1}, {5, 0, -1}, {99, 0, -1}};
  for (const auto& v : values) {
    KVROI_NOTIFY n{v.code, 0, {}};
    n.value = -7;
    EXPECT_EQ(v.answer, notify(n)) << v.code;
    EXPECT_EQ(v.value >= 0 ? v.value : -7, n.value) << v.code;
  }
  const struct {
    uint32_t code;
    HWND window;
  } windows[] = {{49, host_}, {50, control_}, {51, host_}};
  for (const auto& w : windows) {
    KVROI_NOTIFY n{w.code, 0, {}};
    EXPECT_EQ(0, notify(n));
    EXPECT_EQ(w.window, n.window) << w.code;
  }
  // The document's place is in the frame's coordinates: its window is the
  // frame's child.
  RECT in_frame = object_->items[0]->rect;
  MapWindowPoints(control_, host_, reinterpret_cast<POINT*>(&in_frame), 2);
  for (uint32_t code : {52u, 53u}) {
    KVROI_NOTIFY n{code, 0, {}};
    notify(n);
    EXPECT_TRUE(EqualRect(&n.rect, &in_frame)) << code;
  }
  for (uint32_t code : {54u, 57u, 58u}) {
    KVROI_NOTIFY n{code, 0, {}};
    notify(n);
    EXPECT_TRUE(EqualRect(&n.rect, &frame_client)) << code;
  }
  // Border space: the control window lies 10 pixels from the left edge.
  KVROI_NOTIFY border{71, 0, {}};
  border.rect = RECT{11, 0, 0, 0};
  EXPECT_EQ(1, notify(border));
  border.rect = RECT{10, 0, 0, 0};
  EXPECT_EQ(0, notify(border));
  // Repaints: dropped while the object paints.
  ValidateRect(control_, nullptr);
  object_->ole_flags |= RZ_OLE_PAINTING;
  KVROI_NOTIFY repaint{3, 0, {}};
  notify(repaint);
  EXPECT_FALSE(window_invalid());
  object_->ole_flags &= ~RZ_OLE_PAINTING;
  notify(repaint);
  EXPECT_TRUE(window_invalid());
  // Sizetodisplay answers 0 to 82 and 84.
  object_->h.flags |= RZ_OBJF_SIZE_TO_DISPLAY;
  KVROI_NOTIFY sized{82, 0, {}};
  notify(sized);
  EXPECT_EQ(0, sized.value);
  object_->h.flags &= ~RZ_OBJF_SIZE_TO_DISPLAY;
  // In-place activation, the menus, the end of the activation and the
  // deactivation request.
  rec_.on_notice = [&](HWND window, uint16_t code) {
    if (code == 0x928) rzOleGetControlInfo(window)->menu_count = 4;
  };
  KVROI_NOTIFY began{18, 0, {}};
  notify(began);
  EXPECT_EQ(object_, in_->ole_info->active_object);
  EXPECT_EQ(c, in_->ole_info->active_control);
  EXPECT_TRUE(in_->state2 & RZ_SF2_OLE_INPLACE);
  KVROI_NOTIFY count{73, 0, {}};
  notify(count);
  EXPECT_EQ(4, count.value);
  KVROI_NOTIFY menu{74, 0, {}};
  menu.value = 0x1234;
  notify(menu);
  EXPECT_EQ(0x1234u, in_->ole_info->menu_handle);
  KVROI_NOTIFY ended{19, 0, {}};
  notify(ended);
  EXPECT_EQ((std::vector<uint16_t>{0x926, 0x928, 0x929, 0x927}), rec_.codes);
  // The deactivation request, with the document in place: the control
  // deactivates it.
  ASSERT_NO_FATAL_FAILURE(activate_in_place(c));
  const LONG before = deactivations();
  KVROI_NOTIFY deactivate{81, 0, {}};
  EXPECT_EQ(0, notify(deactivate));
  EXPECT_EQ(nullptr, in_->ole_info->active_object);
  EXPECT_EQ(before + 1, deactivations());
}

// The document activated in place through its control tells the engine
// itself: it is the active object, and its window lies at the object.
TEST_F(ObjectTest, ADocumentActiveInPlaceIsTheActiveObjectAndADeactivationEndsIt) {
  void* c = nullptr;
  ASSERT_NO_FATAL_FAILURE(c = active());
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(object_, in_->ole_info->active_object);
  EXPECT_EQ(c, in_->ole_info->active_control);
  EXPECT_TRUE(in_->state2 & RZ_SF2_OLE_INPLACE);
  EXPECT_NE(rec_.codes.end(), std::find(rec_.codes.begin(), rec_.codes.end(), 0x926));
  const HWND window = inplace_window(c);
  ASSERT_NE(nullptr, window);
  RECT object_in_host = object_->items[0]->rect, at;
  MapWindowPoints(control_, host_, reinterpret_cast<POINT*>(&object_in_host), 2);
  GetWindowRect(window, &at);
  MapWindowPoints(nullptr, host_, reinterpret_cast<POINT*>(&at), 2);
  EXPECT_EQ(host_, GetParent(window));
  EXPECT_TRUE(EqualRect(&at, &object_in_host)) << "its window lies at the object";
  const LONG before = deactivations();
  EXPECT_EQ(1, rzOleDeactivate(control_, 0, 0));
  EXPECT_EQ(before + 1, deactivations());
  EXPECT_EQ(nullptr, in_->ole_info->active_object);
  EXPECT_FALSE(in_->state2 & RZ_SF2_OLE_INPLACE);
  EXPECT_FALSE(IsWindow(window)) << "its window went";
}

TEST_F(ObjectTest, ARefusedDeactivationPostsTheRetryOnceAndTheRetryPostsNoMore) {
  ASSERT_NO_FATAL_FAILURE(active());
  ASSERT_EQ(object_, in_->ole_info->active_object);
  LONG before = deactivations();
  test_doc_mode(KVTESTDOC_MODE_REFUSE_DEACTIVATE, 2);
  EXPECT_EQ(0, rzOleDeactivate(control_, 0, 0));
  EXPECT_EQ(1, posted_1360());  // the retry, refused again, does not post
  EXPECT_EQ(before + 2, deactivations());
  EXPECT_EQ(object_, in_->ole_info->active_object);
  EXPECT_EQ(0, posted_1360());
  // Refused once: the retry deactivates; the focus goes to the frame.
  test_doc_mode(KVTESTDOC_MODE_REFUSE_DEACTIVATE, 1);
  EXPECT_EQ(0, rzOleDeactivate(control_, 0, 0));
  EXPECT_EQ(1, posted_1360());
  EXPECT_EQ(nullptr, in_->ole_info->active_object);
  EXPECT_FALSE(in_->state2 & RZ_SF2_OLE_INPLACE);
  EXPECT_EQ(host_, GetFocus());
  // Nothing active: 0; an active object without a control: 1.
  EXPECT_EQ(0, rzOleDeactivate(control_, 0, 0));
  void* kept = object_->items[0]->control;
  object_->items[0]->control = nullptr;
  in_->ole_info->active_object = object_;
  EXPECT_EQ(1, rzOleDeactivate(control_, 0, 0));
  EXPECT_EQ(0, posted_1360());
  object_->items[0]->control = kept;
  in_->ole_info->active_object = nullptr;
}

TEST_F(ObjectTest, WmCloseWaitsForTheInPlaceObjectAndClosesOnceItIsDeactivated) {
  ASSERT_NO_FATAL_FAILURE(active());
  ASSERT_EQ(object_, in_->ole_info->active_object);
  test_doc_mode(KVTESTDOC_MODE_REFUSE_DEACTIVATE, 1);
  EXPECT_EQ(1, SendMessageA(control_, WM_CLOSE, 0, 0));  // refused meanwhile
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, control_, 1360, 1360, PM_REMOVE));
  EXPECT_EQ(reinterpret_cast<LPARAM>(control_), m.lParam);
  DispatchMessageA(&m);
  EXPECT_TRUE(PeekMessageA(&m, control_, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  EXPECT_EQ(nullptr, in_->ole_info->active_object);
  EXPECT_EQ(0, SendMessageA(control_, WM_CLOSE, 0, 0));
}

TEST_F(ObjectTest, ADoubleClickOpensTheObjectAndAClickOutsideEndsIt) {
  void* c = prepared();
  ASSERT_NE(nullptr, c);
  in_->state2 |= RZ_SF2_HAS_OLE;
  test_doc_verbs_asked();
  // The server opens in place, as one without windows of its own does.
  test_doc_mode(KVTESTDOC_MODE_OPEN_IN_PLACE, 1);
  rzOnLButtonDblClk(in_, 30, 20);
  test_doc_mode(KVTESTDOC_MODE_OPEN_IN_PLACE, 0);
  EXPECT_NE(rec_.codes.end(), std::find(rec_.codes.begin(), rec_.codes.end(), 0x930));
  EXPECT_EQ("DoVerb -2 80x40 parent\n", test_doc_verbs_asked()) << "the open verb at the object's size";
  ASSERT_EQ(object_, in_->ole_info->active_object) << "the document came in place";
  // Its window is the frame's child.
  const HWND window = inplace_window(c);
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(host_, GetParent(window));
  // Inside the object's window: nothing; outside: deactivated.
  RECT inside;
  GetWindowRect(window, &inside);
  POINT p{inside.left + 1, inside.top + 1};
  ScreenToClient(control_, &p);
  EXPECT_EQ(0, rzOleClickOutside(in_, p.x, p.y));
  EXPECT_EQ(1, rzOleClickOutside(in_, 190, 95));
  rzOnLButtonUp(in_, 190, 95);
  EXPECT_EQ(nullptr, in_->ole_info->active_object);
  EXPECT_FALSE(IsWindow(window)) << "the document left its place";
}

TEST_F(ObjectTest, TheFramesActivationAndBorderReachTheActiveObject) {
  void* c = prepared();
  ASSERT_NE(nullptr, c);
  test_doc_active_notices();
  rzOleIPactivate(control_, 1);
  EXPECT_EQ("", test_doc_active_notices()) << "nothing active yet";
  ASSERT_NO_FATAL_FAILURE(activate_in_place(c));
  ASSERT_EQ(object_, in_->ole_info->active_object);
  test_doc_active_notices();
  rec_.codes.clear();
  SendMessageA(control_, WM_ACTIVATE, WA_ACTIVE, 0);
  SendMessageA(control_, WM_ACTIVATE, WA_INACTIVE, 0);
  // The control's window is the object's document window.
  EXPECT_EQ("DocActivate 1\nDocActivate 0\n", test_doc_active_notices());
  std::vector<uint16_t> frame_codes;
  for (uint16_t code : rec_.codes)
    if (code == 0x931 || code == 0x932) frame_codes.push_back(code);
  EXPECT_EQ((std::vector<uint16_t>{0x932, 0x931}), frame_codes);
  rzOleIPResize(control_);
  RECT client;
  GetClientRect(host_, &client);
  const std::string border = "ResizeBorder 0,0," + std::to_string(client.right) + "," + std::to_string(client.bottom);
  EXPECT_EQ(0u, test_doc_active_notices().find(border)) << "the frame's client rectangle";
}

TEST(OlePainter, BordersOnlyWithoutAServerAndTheDocumentsPictureWithOne) {
  const std::string source = painttest::head() +
                             "header(height=60)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
                             "table(column=(type=number name=id dbname=\"id\"))\r\n"
                             "ole(name=doc band=header x=\"10\" y=\"5\" height=\"40\" width=\"80\" border=\"2\")\r\n";
  ASSERT_EQ(0, KVROI_Init());
  ASSERT_NO_FATAL_FAILURE(register_test_doc());
  const std::string binary = test_doc_blob_of("");
  ASSERT_GT(binary.size(), 4u);
  for (bool server : {false, true}) {
    SCOPED_TRACE(server);
    // Without its server's library the document cannot be loaded.
    if (server) {
      ASSERT_NO_FATAL_FAILURE(register_test_doc());
    } else {
      ASSERT_NO_FATAL_FAILURE(set_class_value(std::string("CLSID\\") + KVTESTDOC_CLSID_TEXT + "\\InprocServer32",
                                              testing::TempDir() + "no_such_server.dll"));
    }
    painttest::Painted p(source, 200, 100);
    ASSERT_NE(nullptr, p.in()) << p.error();
    auto* object = reinterpret_cast<RZ_OLE_OBJ*>(rztest::Named(p.in(), "doc"));
    object->binary = reinterpret_cast<uint8_t*>(const_cast<char*>(binary.data()));
    p.paint();
    const RECT all{0, 0, 200, 100};
    const RECT filled = painttest::inked(p.canvas(), all, canvastest::pixel_of(KVTESTDOC_FILL));
    if (server) {
      EXPECT_EQ(10, filled.left);
      EXPECT_EQ(5, filled.top);
      // The document's picture, drawn from its saved presentation, may lose
      // its last column and row to the scaling.
      EXPECT_NEAR(89, filled.right, 1);
      EXPECT_NEAR(44, filled.bottom, 1);
    } else {
      EXPECT_GT(filled.left, filled.right);  // nothing of the document's colour
    }
    // The border is drawn either way, just outside the object.
    EXPECT_NE(canvastest::pixel_of(RGB(255, 255, 255)), p.at(9, 25));
    EXPECT_FALSE(object->ole_flags & RZ_OLE_PAINTING);
    rzOleResetInstance(p.in(), 1);
    object->binary = nullptr;
  }
  KVROI_Term();
  EXPECT_EQ(0, test_doc_live_objects());
}

}  // namespace
