// OLE objects in the control: the notification callback's table, deferred
// deactivation, the painter with and without an OLE control, the object's
// control made and loaded for a paint, released by a reset, opened by a
// double click and ended by a click outside, and the frame's activation and
// border passed on.
#include <string>

#include <algorithm>
#include <memory>

#include "fake_servers.h"
#include "ole_fixture.h"
#include "ole_local.h"
#include "paint_fixture.h"
#include "present/api/rzinput.h"

namespace {

using oletest::OleTest;

// A counted block of the object's stored binary.
const uint8_t kBinary[] = {3, 0, 0, 0, 'd', 'o', 'c'};

struct ObjectTest : OleTest {
  void SetUp() override {
    OleTest::SetUp();
    object_->binary = const_cast<uint8_t*>(kBinary);
    UpdateWindow(control_);
    rec_.codes.clear();
  }
  void TearDown() override {
    object_->binary = nullptr;
    OleTest::TearDown();
  }
  // The object's control made as a paint makes it.
  fakeole::Control* prepared(RECT r = RECT{10, 5, 90, 45}) {
    return static_cast<fakeole::Control*>(rzOlePrepare(in_, &object_->h, 0, &r));
  }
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
  fakeole::Control* c = prepared();
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(std::vector<uint8_t>({'d', 'o', 'c'}), c->binary);
  EXPECT_EQ(1, c->display_type);
  EXPECT_EQ(2, c->contents_allowed);
  EXPECT_EQ(0, c->link_update_options);
  EXPECT_STREQ("Rowscriber", c->record.container_name);
  EXPECT_EQ(reinterpret_cast<void*>(RZ_ole_control_notify), reinterpret_cast<void*>(c->record.notify));
  EXPECT_EQ(object_, c->record.notify_value);
  EXPECT_NE(nullptr, c->site);
  EXPECT_NE(nullptr, rzOleGetControlInfo(control_));
  EXPECT_TRUE(in_->state2 & RZ_SF2_HAS_OLE);
  // The next paint keeps the control and takes the new rectangle.
  EXPECT_EQ(c, prepared(RECT{1, 2, 3, 4}));
  EXPECT_EQ(1, fake_.live());
  EXPECT_EQ(3, object_->items[0]->rect.right);
  // A reset that only marks the object changed keeps it; a releasing one
  // destroys it.
  rzOleReset(control_, 0);
  EXPECT_EQ(1, fake_.live());
  rzOleReset(control_, 1);
  EXPECT_EQ(0, fake_.live());
  EXPECT_EQ(0, object_->item_count);
  EXPECT_FALSE(in_->state2 & RZ_SF2_HAS_OLE);
  // Without a stored binary nothing is made.
  object_->binary = nullptr;
  EXPECT_EQ(nullptr, prepared());
}

TEST_F(ObjectTest, WhenNoControlCanBeMadeNothingFails) {
  rzOleReset(control_, 1);  // the control the first paint made
  fake_.fail_next(KVROI_PACKED(-4004));
  EXPECT_EQ(nullptr, prepared());
  EXPECT_EQ(0, fake_.live());
  EXPECT_EQ(0, rzOleDeactivate(control_, 0, 0));
  rzOleReset(control_, 1);
  rzOleIPactivate(control_, 1);
  rzOleIPResize(control_);
}

TEST_F(ObjectTest, TheNotificationTable) {
  fakeole::Control* c = prepared();
  ASSERT_NE(nullptr, c);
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
    EXPECT_EQ(v.answer, c->notify(n)) << v.code;
    EXPECT_EQ(v.value >= 0 ? v.value : -7, n.value) << v.code;
  }
  const struct {
    uint32_t code;
    HWND window;
  } windows[] = {{49, host_}, {50, control_}, {51, host_}};
  for (const auto& w : windows) {
    KVROI_NOTIFY n{w.code, 0, {}};
    EXPECT_EQ(0, c->notify(n));
    EXPECT_EQ(w.window, n.window) << w.code;
  }
  // The document's place is in the frame's coordinates: its window is the
  // frame's child.
  RECT in_frame = object_->items[0]->rect;
  MapWindowPoints(control_, host_, reinterpret_cast<POINT*>(&in_frame), 2);
  for (uint32_t code : {52u, 53u}) {
    KVROI_NOTIFY n{code, 0, {}};
    c->notify(n);
    EXPECT_TRUE(EqualRect(&n.rect, &in_frame)) << code;
  }
  for (uint32_t code : {54u, 57u, 58u}) {
    KVROI_NOTIFY n{code, 0, {}};
    c->notify(n);
    EXPECT_TRUE(EqualRect(&n.rect, &frame_client)) << code;
  }
  // Border space: the control window lies 10 pixels from the left edge.
  KVROI_NOTIFY border{71, 0, {}};
  border.rect = RECT{11, 0, 0, 0};
  EXPECT_EQ(1, c->notify(border));
  border.rect = RECT{10, 0, 0, 0};
  EXPECT_EQ(0, c->notify(border));
  // Repaints: dropped while the object paints.
  ValidateRect(control_, nullptr);
  object_->ole_flags |= RZ_OLE_PAINTING;
  KVROI_NOTIFY repaint{3, 0, {}};
  c->notify(repaint);
  EXPECT_FALSE(window_invalid());
  object_->ole_flags &= ~RZ_OLE_PAINTING;
  c->notify(repaint);
  EXPECT_TRUE(window_invalid());
  // Sizetodisplay answers 0 to 82 and 84.
  object_->h.flags |= RZ_OBJF_SIZE_TO_DISPLAY;
  KVROI_NOTIFY sized{82, 0, {}};
  c->notify(sized);
  EXPECT_EQ(0, sized.value);
  object_->h.flags &= ~RZ_OBJF_SIZE_TO_DISPLAY;
  // In-place activation, the menus, the end of the activation and the
  // deactivation request.
  rec_.on_notice = [&](HWND window, uint16_t code) {
    if (code == 0x928) rzOleGetControlInfo(window)->menu_count = 4;
  };
  KVROI_NOTIFY began{18, 0, {}};
  c->notify(began);
  EXPECT_EQ(object_, in_->ole_info->active_object);
  EXPECT_EQ(c, in_->ole_info->active_control);
  EXPECT_TRUE(in_->state2 & RZ_SF2_OLE_INPLACE);
  KVROI_NOTIFY count{73, 0, {}};
  c->notify(count);
  EXPECT_EQ(4, count.value);
  KVROI_NOTIFY menu{74, 0, {}};
  menu.value = 0x1234;
  c->notify(menu);
  EXPECT_EQ(0x1234u, in_->ole_info->menu_handle);
  KVROI_NOTIFY ended{19, 0, {}};
  c->notify(ended);
  EXPECT_EQ((std::vector<uint16_t>{0x926, 0x928, 0x929, 0x927}), rec_.codes);
  KVROI_NOTIFY deactivate{81, 0, {}};
  EXPECT_EQ(0, c->notify(deactivate));
  EXPECT_EQ(nullptr, in_->ole_info->active_object);
  EXPECT_EQ(1, c->deactivations);
}

TEST_F(ObjectTest, ARefusedDeactivationPostsTheRetryOnceAndTheRetryPostsNoMore) {
  fakeole::Control* c = prepared();
  ASSERT_NE(nullptr, c);
  KVROI_NOTIFY began{18, 0, {}};
  c->notify(began);
  const int32_t later = KVROI_PACKED(KVROI_E_DEACTIVATE_LATER);
  c->deactivate_answers = {later, later};
  EXPECT_EQ(0, rzOleDeactivate(control_, 0, 0));
  EXPECT_EQ(1, posted_1360());  // the retry, refused again, does not post
  EXPECT_EQ(2, c->deactivations);
  EXPECT_EQ(object_, in_->ole_info->active_object);
  EXPECT_EQ(0, posted_1360());
  // Refused once: the retry deactivates; the focus goes to the frame.
  c->deactivate_answers = {later};
  EXPECT_EQ(0, rzOleDeactivate(control_, 0, 0));
  EXPECT_EQ(1, posted_1360());
  EXPECT_EQ(nullptr, in_->ole_info->active_object);
  EXPECT_FALSE(in_->state2 & RZ_SF2_OLE_INPLACE);
  EXPECT_EQ(host_, GetFocus());
  // Nothing active: 0; another failure: 1.
  EXPECT_EQ(0, rzOleDeactivate(control_, 0, 0));
  c->notify(began);
  c->deactivate_answers = {KVROI_PACKED(-4001)};
  EXPECT_EQ(1, rzOleDeactivate(control_, 0, 0));
  EXPECT_EQ(0, posted_1360());
}

TEST_F(ObjectTest, WmCloseWaitsForTheInPlaceObjectAndClosesOnceItIsDeactivated) {
  fakeole::Control* c = prepared();
  ASSERT_NE(nullptr, c);
  KVROI_NOTIFY began{18, 0, {}};
  c->notify(began);
  c->deactivate_answers = {KVROI_PACKED(KVROI_E_DEACTIVATE_LATER)};
  EXPECT_EQ(1, SendMessageA(control_, WM_CLOSE, 0, 0));  // refused meanwhile
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, control_, 1360, 1360, PM_REMOVE));
  EXPECT_EQ(reinterpret_cast<LPARAM>(control_), m.lParam);
  DispatchMessageA(&m);
  EXPECT_TRUE(PeekMessageA(&m, control_, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  EXPECT_EQ(0, SendMessageA(control_, WM_CLOSE, 0, 0));
}

TEST_F(ObjectTest, ADoubleClickOpensTheObjectAndAClickOutsideEndsIt) {
  fakeole::Control* c = prepared();
  ASSERT_NE(nullptr, c);
  in_->state2 |= RZ_SF2_HAS_OLE;
  rzOnLButtonDblClk(in_, 30, 20);
  EXPECT_NE(rec_.codes.end(), std::find(rec_.codes.begin(), rec_.codes.end(), 0x930));
  ASSERT_NE(nullptr, c->child);
  const HWND opened_in = c->activated.window;  // a packed field: read by value
  EXPECT_EQ(host_, opened_in);                 // the control window's parent
  EXPECT_EQ(host_, GetParent(c->child));
  KVROI_NOTIFY began{18, 0, {}};
  c->notify(began);
  // Inside the object's window: nothing; outside: deactivated.
  RECT inside;
  GetWindowRect(c->child, &inside);
  POINT p{inside.left + 1, inside.top + 1};
  ScreenToClient(control_, &p);
  EXPECT_EQ(0, rzOleClickOutside(in_, p.x, p.y));
  EXPECT_EQ(1, rzOleClickOutside(in_, 190, 95));
  rzOnLButtonUp(in_, 190, 95);
  EXPECT_EQ(nullptr, in_->ole_info->active_object);
  EXPECT_EQ(nullptr, c->child);
}

TEST_F(ObjectTest, TheFramesActivationAndBorderReachTheActiveObject) {
  fakeole::Control* c = prepared();
  ASSERT_NE(nullptr, c);
  rzOleIPactivate(control_, 1);
  EXPECT_EQ(-1, c->window_activated);  // nothing active yet
  KVROI_NOTIFY began{18, 0, {}};
  c->notify(began);
  rec_.codes.clear();
  SendMessageA(control_, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(1, c->window_activated);
  SendMessageA(control_, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(0, c->window_activated);
  std::vector<uint16_t> frame_codes;
  for (uint16_t code : rec_.codes)
    if (code == 0x931 || code == 0x932) frame_codes.push_back(code);
  EXPECT_EQ((std::vector<uint16_t>{0x932, 0x931}), frame_codes);
  rzOleIPResize(control_);
  RECT client;
  GetClientRect(host_, &client);
  EXPECT_EQ(0, c->resize_top_level);
  EXPECT_TRUE(EqualRect(&client, &c->resize_border));
}

TEST(OlePainter, BordersOnlyWithoutAServerAndTheControlsPictureWithOne) {
  const std::string source = painttest::head() +
                             "header(height=60)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
                             "table(column=(type=number name=id dbname=\"id\"))\r\n"
                             "ole(name=doc band=header x=\"10\" y=\"5\" height=\"40\" width=\"80\" border=\"2\")\r\n";
  for (bool server : {false, true}) {
    SCOPED_TRACE(server);
    std::unique_ptr<fakeole::Installer> fake(server ? new fakeole::Installer : nullptr);
    painttest::Painted p(source, 200, 100);
    ASSERT_NE(nullptr, p.in()) << p.error();
    auto* object = reinterpret_cast<RZ_OLE_OBJ*>(rztest::Named(p.in(), "doc"));
    object->binary = const_cast<uint8_t*>(kBinary);
    p.paint();
    const RECT all{0, 0, 200, 100};
    const RECT filled = painttest::inked(p.canvas(), all, canvastest::pixel_of(fakeole::kShowColour));
    if (server) {
      EXPECT_EQ(10, filled.left);
      EXPECT_EQ(5, filled.top);
      EXPECT_EQ(89, filled.right);
      EXPECT_EQ(44, filled.bottom);
      EXPECT_EQ(1, fake->made()[0]->shows);
    } else {
      EXPECT_GT(filled.left, filled.right);  // nothing of the control's colour
    }
    // The border is drawn either way, just outside the object.
    EXPECT_NE(canvastest::pixel_of(RGB(255, 255, 255)), p.at(9, 25));
    EXPECT_FALSE(object->ole_flags & RZ_OLE_PAINTING);
    rzOleResetInstance(p.in(), 1);
    object->binary = nullptr;
  }
}

}  // namespace
