// Assignments to the toolbar fields of an opened MDI frame and of its menu
// items, reaching the frame's toolbars.
#include <string.h>

#include <functional>
#include <string>

#include "shell/objcontrols/fnactive_local.h"
#include "shell/attributes/fnattr.h"
#include "shell/menus/fnmenu.h"
#include "shell/api/fnrtctx.h"
#include "frame_toolbars_fixture.h"
#include "core/api/otvalue.h"
#include "pasm.h"
#include "shell/attributes/rd_local.h"
#include "kvsysslots.h"

namespace {

// Adds 1 to a long field of w_tb.
std::string count_in(const std::string& field) {
  // The field is pushed twice, first as the target of the assignment and then as the value to add
  // to, so the order of the pushes must stay as it is.
  return "    push_this\n    push_const_ref member w_tb." + field + "\n    dot_lv 1\n"
         "    push_this\n    push_const_ref member w_tb." + field + "\n    dot 0\n"
         "    push_const_long 1\n    add_long\n    assign_long 2\n";
}

// A frame class whose toolbarmoved and resize events count their calls.
std::string frame_group(const std::string& library) {
  // il_moved is declared before il_resized, and the field numbers below rest on that order. Both
  // handlers count and then return 0.
  return "group \"" + library + "\" \"a_tb.apl\"\n"
         "class w_tb : window\n  field long il_moved\n  field long il_resized\n  event long toolbarmoved()\n" +
         count_in("il_moved") + "    push_const_long 0\n    return 1, 0\n  end\n"
         "  event long resize(unsignedlong sizetype, integer newwidth, integer newheight)\n" +
         count_in("il_resized") + "    push_const_long 0\n    return 1, 0\n  end\nendclass\n";
}

// The fields after the 41 the window class has.
constexpr uint32_t kMovedField = KV_SYSFIELDS_WINDOW, kResizedField = KV_SYSFIELDS_WINDOW + 1;
// The message object's wordparm and longparm.
constexpr uint32_t kWordParm = KV_SYSFIELD_MESSAGE_WORDPARM, kLongParm = KV_SYSFIELD_MESSAGE_LONGPARM;

// Two ways of checking share this class: run() takes a table of assignments and checks the
// toolbars after each, while the counting frame class records the events a frame receives. A test
// that calls start_counting_frames calls stop_events at its end.
class ToolbarAttributes : public FrameToolbars {
 protected:
  // Events on, and the group of the frame class w_tb that counts its
  // events assembled.
  void start_counting_frames() {
    // Events are started before the frame class is assembled and thus before a frame of it is
    // opened, so that the events of the opening itself are counted too.
    start_events();
    std::string error;
    counting_ = pasm_assemble(C, frame_group(scratch_.file("tb.kvl")), &error);
    ASSERT_TRUE(counting_.ok) << error;
  }
  OB_OBJECT* counting_frame() {
    // Each call makes a new object from the same class, so its two counters start at 0 whatever
    // earlier frames have counted.
    return ob_create_obinst(C, OB_HNDL(counting_.group_id, counting_.classes.at("w_tb")));
  }
  obtest::Scratch scratch_;
  // Kept for the whole test, since counting_frame takes the group id and the class id from it at
  // each call.
  obtest::Assembly counting_;
  // One assignment of a table (a text when given, else the value) and what
  // it shows.
  struct Change {
    // Shown in the trace of a failure, which tells the entries of one table apart.
    const char* what;
    OB_OBJECT* object;
    uint32_t field;
    // Ignored when a text is given. It is written as 16 bits to an integer field and through
    // set_enum to one of another type.
    int value;
    const char* text;
    // Runs after the messages have been pumped, so it sees the toolbar as it is after painting.
    std::function<void()> check;
  };
  // An assignment takes two steps: the object's field is written, then FN_FieldUpdate reports the
  // change. The second step is what carries it to the toolbars.
  void assign(const Change& c) {
    if (c.text)
      menutest::set_text(C, c.object, c.field, c.text);
    else if (ob_get_field_type(C, c.object, c.field) == OT_INTEGER)
      ob_set_int_field(C, c.object, c.field, (int16_t)c.value);
    else
      set_enum(c.object, c.field, c.value);
    EXPECT_EQ(FN_FieldUpdate(C, c.object, c.field, 0), 1);
  }
  std::string text(OB_OBJECT* o, uint32_t index) {
    const char* t = fn_rd_text(C, o, index);
    // A std::string must not be built from a null pointer, so a field without text reads as empty.
    return t ? t : "";
  }
  // The value is narrowed to 16 bits with its sign, which lets a negative coordinate compare as
  // negative.
  int16_t field(OB_OBJECT* o, uint32_t index) { return (int16_t)ob_get_field_data(C, o, index)->value; }
  // The group's item of a menu item, none when it has none.
  static FN_TOOLITEM* button_in(const FN_TOOLGROUP* g, OB_OBJECT* item) {
    // The group is searched afresh at each call, so the answer follows a button that has moved to
    // another toolbar or been taken away.
    for (FN_TOOLITEM* b : ListItems<FN_TOOLITEM>(g->items))
      if (b->menu_item == item) return b;
    return nullptr;
  }
  void run(std::initializer_list<Change> changes) {
    // The entries run in order on the same frame, and each starts from the state the one before
    // has left. Moving or dropping an entry can therefore change what later ones expect.
    for (const Change& c : changes) {
      SCOPED_TRACE(c.what);
      assign(c);
      // A reordered group is just invalidated, so its new layout needs the paint message to be
      // handled before the check.
      pump();
      c.check();
    }
  }
};

std::string class_of(HWND window) {
  // A null window leaves the buffer empty and gives an empty string, so the comparison fails with
  // a readable text.
  char name[32] = "";
  if (window) GetClassNameA(window, name, sizeof name);
  return name;
}

}  // namespace

TEST_F(ToolbarAttributes, AssignmentsReachTheFramesToolbarsAndButtons) {
  // Without the hook no assignment would reach a toolbar and each check below would fail, so this
  // is asked first.
  ASSERT_NE(fn_attr_toolbar_hook, nullptr) << "the library's attach lets the toolbars follow assignments";
  OB_OBJECT* save = button("Save", "Help!", 1);
  OB_OBJECT* open_item = button("Open", "Run!", 1);
  // Two buttons share bar index 1 and one has bar index 2. The first toolbar thus starts with two
  // items, on which the counts of 2 and 3 below rest.
  HWND frame = frame_with({open_item, save, button("Second", "Run!", 2)});
  ASSERT_NE(frame, nullptr);
  FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
  ASSERT_NE(tb, nullptr);
  OB_OBJECT* window = FN_CtlFromWnd(frame)->object;
  // Slots count from 0 and the bar index from 1, so slot 0 belongs to the buttons made with 1.
  const uint16_t first = data(frame)->toolbar_groups[0], second = data(frame)->toolbar_groups[1];
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, first);
  ASSERT_NE(g, nullptr);
  // The definition is held across docking and floating. The group's window is read anew in each
  // check instead, as its window class changes between the two.
  FN_TOOLBARDEF* d = g->bar;
  const auto button_of = [&](OB_OBJECT* item) { return button_in(g, item); };
  FN_TOOLITEM* save_button = button_of(save);
  ASSERT_NE(save_button, nullptr);
  const auto title = [&](uint16_t id) {
    FN_TOOLGROUPINFO info;
    EXPECT_EQ(1, FN_ToolGroupInfo(tb, id, &info));
    return std::string(info.title ? info.title : "");
  };
  // These are layout units; the checks convert them to pixels with mode 3 across and mode 4 down.
  const int x = 40, y = 30, width = 200;
  // Filled in by the floating entry and used by the two moves after it as the place they started
  // from.
  RECT window_rect{}, placed{};
  const auto moved = [&] {
    RECT r{};
    GetWindowRect(g->window, &r);
    return r;
  };
  rt_->active = 1;  // a running application's windows show their objects' fields
  run({
      {"hidden", window, FNF_WINDOW_TOOLBARVISIBLE, 0, nullptr, [&] {
         EXPECT_EQ(0, d->visible);
         // The window may be gone or just invisible; either counts as hidden.
         EXPECT_FALSE(g->window && IsWindowVisible(g->window));
       }},
      {"shown", window, FNF_WINDOW_TOOLBARVISIBLE, 1, nullptr, [&] {
         EXPECT_EQ(1, d->visible);
         EXPECT_TRUE(g->window && IsWindowVisible(g->window));
       }},
      {"docked on the left", window, FNF_WINDOW_TOOLBARALIGNMENT, FN_TB_LEFT, nullptr, [&] {
         EXPECT_EQ(FN_TB_LEFT, d->alignment);
         // A docked toolbar must take room from the frame on its side.
         EXPECT_LT(0, FN_WndToolbarSpace(C, frame, FN_TB_LEFT));
       }},
      {"the width while docked is kept for floating", window, FNF_WINDOW_TOOLBARWIDTH, width, nullptr,
       [&] { EXPECT_EQ(FN_ConvertUnits(width, 3), d->float_width); }},
      {"floating", window, FNF_WINDOW_TOOLBARALIGNMENT, FN_TB_FLOATING, nullptr, [&] {
         EXPECT_EQ(FN_TB_FLOATING, d->alignment);
         EXPECT_EQ("FNFLOATBAR70", class_of(g->window));
         // The window's screen position and the stored position are noted together, because the
         // moves are judged by how far each of them went.
         GetWindowRect(g->window, &window_rect);
         placed = RECT{d->float_x, d->float_y, 0, 0};
       }},
      {"a floating toolbar moves to x", window, FNF_WINDOW_TOOLBARX, x, nullptr, [&] {
         EXPECT_EQ(FN_ConvertUnits(x, 3), d->float_x) << "its window's move stores the place";
         // Distances are compared and not positions, so the check holds whatever origin the stored
         // coordinates count from.
         EXPECT_EQ(d->float_x - placed.left, moved().left - window_rect.left);
       }},
      {"and to y", window, FNF_WINDOW_TOOLBARY, y, nullptr, [&] {
         EXPECT_EQ(FN_ConvertUnits(y, 4), d->float_y);
         // Assigning y hands over all four fields, so the x of 40 units set just before must come
         // out the same.
         EXPECT_EQ(FN_ConvertUnits(x, 3), d->float_x);
         EXPECT_EQ(d->float_y - placed.top, moved().top - window_rect.top);
       }},
      {"docked at the top again", window, FNF_WINDOW_TOOLBARALIGNMENT, FN_TB_TOP, nullptr,
       [&] { EXPECT_EQ("FNFIXEDBAR70", class_of(g->window)); }},
      {"checked reaches the button", save, FNF_MENU_CHECKED, 1, nullptr,
       [&] { EXPECT_EQ(FN_TIS_CHECKED, save_button->state & FN_TIS_CHECKED); }},
      {"and unchecked", save, FNF_MENU_CHECKED, 0, nullptr,
       [&] { EXPECT_EQ(0, save_button->state & FN_TIS_CHECKED); }},
      {"shown down", save, FNF_MENU_TOOLBARITEMDOWN, 1, nullptr,
       [&] { EXPECT_EQ(FN_TIS_DOWN, save_button->state & FN_TIS_DOWN); }},
      {"a new button text", save, FNF_MENU_TOOLBARITEMTEXT, 0, "Keep,Keep it", [&] {
         ASSERT_NE(nullptr, save_button->text);
         // The text is kept whole, with the part after the comma.
         EXPECT_STREQ("Keep,Keep it", save_button->text);
       }},
      {"a spacer before it", save, FNF_MENU_TOOLBARITEMSPACE, 1, nullptr, [&] {
         EXPECT_EQ(1, save_button->space);
         // Open, Save and the one spacer make 3.
         EXPECT_EQ(3u, shlist_get_count(g->items)) << "the spacer is an item of its own";
       }},
      {"ordered", save, FNF_MENU_TOOLBARITEMORDER, 1, nullptr, [&] {
         EXPECT_EQ(1, save_button->order);
         EXPECT_EQ(3u, shlist_get_count(g->items)) << "its spacer stays before it";
       }},
      {"the button hidden", save, FNF_MENU_TOOLBARITEMVISIBLE, 0, nullptr, [&] {
         EXPECT_EQ(0, save_button->visible);
         // The hidden button stays in the group's list and just its spacer leaves, so 3 becomes 2.
         EXPECT_EQ(2u, shlist_get_count(g->items)) << "its spacer goes with it";
       }},
      {"a new picture", open_item, FNF_MENU_TOOLBARITEMNAME, 0, "Exit!", [&] {
         EXPECT_NE(nullptr, button_of(open_item)->picture);
         EXPECT_EQ("Exit!", text(open_item, FNF_MENU_TOOLBARITEMNAME));
       }},
      {"a picture that is not found", open_item, FNF_MENU_TOOLBARITEMNAME, 0, "no such picture", [&] {
         EXPECT_NE(nullptr, button_of(open_item)->picture) << "the stock picture";
         // The name that was not found is replaced in the menu item's field too, so the script
         // reads the name of the picture it got.
         EXPECT_EQ("NotFound!", text(open_item, FNF_MENU_TOOLBARITEMNAME));
       }},
      {"a down picture", open_item, FNF_MENU_TOOLBARITEMDOWNNAME, 0, "Run!", [&] {
         EXPECT_NE(nullptr, button_of(open_item)->down_picture);
         EXPECT_EQ("Run!", text(open_item, FNF_MENU_TOOLBARITEMDOWNNAME));
       }},
      {"a down picture that is not found", open_item, FNF_MENU_TOOLBARITEMDOWNNAME, 0, "no such picture", [&] {
         // A down picture has no stock picture to fall back on: a name that is not found leaves
         // none.
         EXPECT_EQ(nullptr, button_of(open_item)->down_picture);
         EXPECT_EQ("", text(open_item, FNF_MENU_TOOLBARITEMDOWNNAME)) << "emptied";
       }},
  });
  // The application's titles name every toolbar of the frame's set alike.
  FN_WndToolbarSetTitle(tb, "Tools", 1);
  // Both toolbars belong to the frame's set, so one call names them both, whatever their bar
  // index.
  EXPECT_EQ("Tools", title(first));
  EXPECT_EQ("Tools", title(second));
  FN_WndToolbarSetTitle(tb, "Sheets", 0);
  EXPECT_EQ("Tools", title(first)) << "the sheets' title leaves the frame's";
  // Buttons moved between the frame's toolbars by their bar index.
  const auto holds = [&](int index, OB_OBJECT* item) {
    FN_TOOLGROUP* group = FN_ToolGroupOf(tb, data(frame)->toolbar_groups[index]);
    // A slot whose toolbar has ended gives no group, which counts as not holding the button.
    if (group)
      for (FN_TOOLITEM* b : ListItems<FN_TOOLITEM>(group->items))
        if (b->menu_item == item) return true;
    return false;
  };
  run({
      {"an index out of range is put back", open_item, FNF_MENU_TOOLBARITEMBARINDEX, 17, nullptr,
       [&] {
         // The button sits in slot 0, so the value written back is 0 + 1 = 1, for 17 here and for
         // 0 in the next entry.
         EXPECT_EQ(1, field(open_item, FNF_MENU_TOOLBARITEMBARINDEX));
         EXPECT_TRUE(holds(0, open_item));
       }},
      {"and 0 too", open_item, FNF_MENU_TOOLBARITEMBARINDEX, 0, nullptr,
       [&] { EXPECT_EQ(1, field(open_item, FNF_MENU_TOOLBARITEMBARINDEX)); }},
      {"moved to the second toolbar", open_item, FNF_MENU_TOOLBARITEMBARINDEX, 2, nullptr, [&] {
         // A bar index of 2 is slot 1, which has a toolbar already, so the button joins the one
         // named Second.
         EXPECT_TRUE(holds(1, open_item));
         EXPECT_FALSE(holds(0, open_item));
         EXPECT_TRUE(holds(0, save)) << "the first keeps its other button";
       }},
      {"the last button moved away ends its toolbar", save, FNF_MENU_TOOLBARITEMBARINDEX, 3, nullptr, [&] {
         // Save is hidden by now and still counted as the last button. Once it moves the list is
         // empty, the slot is cleared and the old id no longer finds a group.
         EXPECT_EQ(0, data(frame)->toolbar_groups[0]);
         EXPECT_EQ(nullptr, FN_ToolGroupOf(tb, first));
         // Slot 2 was empty until now, so this move also covers the making of a toolbar.
         EXPECT_TRUE(holds(2, save)) << "a new toolbar of index 3";
       }},
  });
}


TEST_F(ToolbarAttributes, AToolbarsMoveFiresTheFramesToolbarMovedEventWithItsSetAndAlignment) {
  start_counting_frames();
  OB_OBJECT* object = counting_frame();
  ASSERT_NE(object, nullptr);
  HWND frame = frame_with({button("Open", "Run!", 1), button("Second", "Run!", 2)}, object);
  ASSERT_NE(frame, nullptr);
  FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
  ASSERT_NE(tb, nullptr);
  // The runtime has one message object, and the values of the last event can still be read from it
  // after the event has ended.
  OB_OBJECT* message = (OB_OBJECT*)rt_->message_object;
  const auto moved = [&] { return ob_get_long_field(C, object, kMovedField); };
  ASSERT_EQ(1, moved()) << "the build told where the first toolbar is";
  // A move of the frame's toolbars by the user, a move by an assignment,
  // and one of a toolbar of another index: each fires the event.
  const struct {
    // Each move starts from where the last one left the toolbars, so the order of the cases
    // counts.
    const char* what;
    std::function<void()> move;
    int32_t alignment;
  } cases[] = {
      {"docked on the left", [&] { FN_ToolGroupMove(tb, data(frame)->toolbar_groups[0], FN_TB_LEFT); }, FN_TB_LEFT},
      {"floated by its alignment", [&] {
         rt_->active = 1;
         set_enum(object, FNF_WINDOW_TOOLBARALIGNMENT, FN_TB_FLOATING);
         EXPECT_EQ(1, FN_FieldUpdate(C, object, FNF_WINDOW_TOOLBARALIGNMENT, 0));
       }, FN_TB_FLOATING},
      {"the second docked at the bottom",
       [&] { FN_ToolGroupMove(tb, data(frame)->toolbar_groups[1], FN_TB_BOTTOM); }, FN_TB_BOTTOM},
  };
  int32_t count = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The -1 is a mark: reading 0 afterwards shows that this move's event wrote the parameter and
    // that it is not left over from the case before.
    ob_set_long_field(C, message, kWordParm, -1);
    c.move();
    // Growth is asked for and not an exact step, since floating a toolbar can report more than one
    // move.
    EXPECT_LT(count, moved()) << "the event ran";
    count = moved();
    EXPECT_EQ(0, ob_get_long_field(C, message, kWordParm)) << "a frame toolbar";
    EXPECT_EQ(c.alignment, ob_get_long_field(C, message, kLongParm));
  }
  DestroyWindow(frame);
  stop_events();
}

// Building a window's toolbars writes the place of its first toolbar back
// into the window, in layout units, and fires the frame's toolbarmoved
// event, for a sheet's toolbars too; a window without a first toolbar
// reports nothing.
TEST_F(ToolbarAttributes, BuildingTheToolbarsReportsWhereTheFirstToolbarIs) {
  start_counting_frames();
  const struct {
    const char* what;
    // With 2 the frame has no toolbar in slot 0 and so reports nothing itself.
    int bar;        // of the frame's button
    int alignment;  // of the frame's toolbars
    bool sheet;     // a sheet with a button of the first toolbar opened in it
    int events;     // toolbarmoved events at the end
  } cases[] = {
      {"a frame's toolbar at the top", 1, FN_TB_TOP, false, 1},
      // The floating window's first placement is a move of its own.
      {"a floating frame toolbar", 1, FN_TB_FLOATING, false, 2},
      {"a frame with only a second toolbar", 2, FN_TB_TOP, false, 0},
      {"and a sheet's toolbar", 2, FN_TB_TOP, true, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A new object for each case keeps the expected number of events absolute, without a count to
    // subtract.
    OB_OBJECT* object = counting_frame();
    ASSERT_NE(object, nullptr);
    HWND frame = frame_with({button("Open", "Run!", k.bar)}, object, FN_WND_MDI, k.alignment);
    ASSERT_NE(frame, nullptr);
    FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
    ASSERT_NE(tb, nullptr);
    // The place is written into the window that owns the toolbar: the frame, unless the case opens
    // a sheet, which then takes over both variables.
    OB_OBJECT* owner = object;
    HWND window = frame;
    if (k.sheet) {
      owner = with_menu(FN_WND_MAIN, {button("Cut", "Help!", 1)});
      ASSERT_EQ(FN_WndOpenSheet(C, owner, frame, -1, FN_SHEET_CASCADED), 1);
      window = FN_CtlFromObj(C, owner)->window;
    }
    // The event is counted on the frame's object even when the toolbar is a sheet's. In the last
    // case the frame adds 0 and the sheet 1.
    EXPECT_EQ(k.events, ob_get_long_field(C, object, kMovedField));
    // No event means no toolbar in slot 0, so there would be no definition to read the places
    // from.
    if (k.events) {
      const FN_TOOLBARDEF* d = FN_ToolGroupOf(tb, data(window)->toolbar_groups[0])->bar;
      const struct {
        uint32_t field;
        int32_t pixels;
        // The conversion runs from pixels to layout units, mode 1 across and mode 2 down, the
        // reverse of modes 3 and 4 used for assignments.
        int mode;
      } places[] = {{FNF_WINDOW_TOOLBARX, d->float_x, 1},
                    {FNF_WINDOW_TOOLBARY, d->float_y, 2},
                    {FNF_WINDOW_TOOLBARWIDTH, d->float_width, 1},
                    {FNF_WINDOW_TOOLBARHEIGHT, d->float_height, 2}};
      for (const auto& p : places)
        EXPECT_EQ(FN_ConvertUnits(p.pixels, p.mode), field(owner, p.field)) << p.field;
      // A floating toolbar opened without a place gets one, and the window
      // learns it.
      EXPECT_EQ(k.alignment == FN_TB_FLOATING, field(owner, FNF_WINDOW_TOOLBARWIDTH) > 0);
      EXPECT_EQ(k.alignment, field(owner, FNF_WINDOW_TOOLBARALIGNMENT));
    }
    DestroyWindow(frame);
  }
  stop_events();
}

// No picture name gives no picture and the name stays empty: a cascading
// item's drop-down item shows its choice's picture, a button whose name is
// emptied shows none.
TEST_F(ToolbarAttributes, AnEmptyPictureNameGivesNoPictureAndStaysEmpty) {
  // The cascade is made without a picture name, while its one choice has one, so the two pictures
  // can be told apart.
  OB_OBJECT* pick = cascade("Pick", 1, true, 1, {button("Red", "Help!", 1)});
  OB_OBJECT* save = button("Save", "Help!", 1);
  HWND frame = frame_with({save, pick});
  ASSERT_NE(frame, nullptr);
  FN_TOOLGROUP* g = FN_ToolGroupOf(FN_WndToolbarManager(frame), data(frame)->toolbar_groups[0]);
  ASSERT_NE(g, nullptr);
  const auto button_of = [&](OB_OBJECT* item) { return button_in(g, item); };
  FN_TOOLITEM* dd = button_of(pick);
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ("", text(pick, FNF_MENU_TOOLBARITEMNAME));
  // The drop-down item has no picture of its own; the choice it points to supplies the one that is
  // shown.
  EXPECT_EQ(nullptr, dd->picture);
  ASSERT_NE(nullptr, dd->current_choice);
  EXPECT_NE(nullptr, dd->current_choice->picture) << "the choice's is shown";
  rt_->active = 1;
  run({
      {"a button's picture name emptied", save, FNF_MENU_TOOLBARITEMNAME, 0, "", [&] {
         EXPECT_EQ("", text(save, FNF_MENU_TOOLBARITEMNAME));
         // An empty name differs from one that cannot be found: the latter gives the stock picture
         // and changes the field, the former gives neither.
         EXPECT_EQ(nullptr, button_of(save)->picture);
       }},
  });
  DestroyWindow(frame);
}

// A frame that places its client window itself hears of every change of
// its docked bars through its size event with 0, 0: texts under pictures
// switched, a toolbar floated, docked, hidden or shown; another frame's
// toolbars leave its size event alone.
TEST_F(ToolbarAttributes, AFrameThatPlacesItsClientHearsOfToolbarChangesThroughItsSizeEvent) {
  start_counting_frames();
  // The first pass leaves the flag off and proves that the same changes then fire no size event,
  // so the events of the second pass come from the flag.
  for (const bool places_client : {false, true}) {
    SCOPED_TRACE(places_client);
    OB_OBJECT* object = counting_frame();
    ASSERT_NE(object, nullptr);
    HWND frame = frame_with({button("Open", "Run!", 1)}, object);
    ASSERT_NE(frame, nullptr);
    FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
    ASSERT_NE(tb, nullptr);
    // The flag is set after the frame has opened, and the checks compare counts before and after
    // each change, so size events of the opening do not matter.
    if (places_client) FN_ToolBarSetFlags(tb, FN_TBF_FRAME_SIZES_CLIENT);
    const uint16_t id = data(frame)->toolbar_groups[0];
    OB_OBJECT* message = (OB_OBJECT*)rt_->message_object;
    const struct {
      const char* what;
      std::function<void()> change;
    } changes[] = {
        {"texts shown", [&] { FN_ToolBarShowText(tb, 1); }},
        {"floated", [&] { FN_ToolGroupMove(tb, id, FN_TB_FLOATING); }},
        {"docked on the left", [&] { FN_ToolGroupMove(tb, id, FN_TB_LEFT); }},
        {"hidden", [&] { FN_ToolGroupShow(tb, id, 0, 0); }},
        {"shown", [&] { FN_ToolGroupShow(tb, id, 1, 0); }},
    };
    // The changes build on each other: the toolbar starts at the top, floats, docks on the left,
    // and is hidden and shown there.
    for (const auto& c : changes) {
      SCOPED_TRACE(c.what);
      // Messages left by the change before are handled first, so that a late size event is not
      // counted for this one.
      pump();
      const int32_t before = ob_get_long_field(C, object, kResizedField);
      ob_set_long_field(C, message, kWordParm, -1);
      c.change();
      // Nothing is pumped between the change and this check, so the event has to run within the
      // call itself, and exactly once.
      EXPECT_EQ(places_client ? 1 : 0, ob_get_long_field(C, object, kResizedField) - before);
      if (places_client) {
        EXPECT_EQ(0, ob_get_long_field(C, message, kWordParm)) << "with 0, 0";
      }
    }
    DestroyWindow(frame);
  }
  stop_events();
}

// A cascading item's dropdown switched off hides its drop-down item and
// frees its choices; switched on, links them again and shows it. Its
// currentitem naming one of its choices makes that choice current; naming
// another item is put back to the current choice.
TEST_F(ToolbarAttributes, ACascadingItemsDropDownFieldsReachItsDropDownItem) {
  OB_OBJECT* red = button("Red", "Help!", 1);
  OB_OBJECT* green = button("Green", "Run!", 1);
  OB_OBJECT* pick = cascade("Pick", 1, true, 1, {red, green});
  OB_OBJECT* other = button("Other", "Exit!", 1);
  HWND frame = frame_with({other, pick});
  ASSERT_NE(frame, nullptr);
  FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, data(frame)->toolbar_groups[0]);
  ASSERT_NE(g, nullptr);
  const auto button_of = [&](OB_OBJECT* item) { return button_in(g, item); };
  // An object field holds its reference in the value node; the null flag is tested first because
  // the value means something only without it.
  const auto current_item = [&] {
    OT_DATA_NODE v{};
    ob_get_field(C, pick, FNF_MENUCASCADE_CURRENTITEM, &v);
    return (v.flags & OT_FLAG_NULL) ? nullptr : (OB_OBJECT*)(uintptr_t)v.value;
  };
  // A reference to an object fits neither the number nor the text of a Change, so this helper does
  // the same two steps of writing and reporting.
  const auto name_current = [&](OB_OBJECT* o) {
    ob_set_obinst_field(C, pick, FNF_MENUCASCADE_CURRENTITEM, o);
    EXPECT_EQ(FN_FieldUpdate(C, pick, FNF_MENUCASCADE_CURRENTITEM, 0), 1);
  };
  FN_TOOLITEM* dd = button_of(pick);
  ASSERT_NE(dd, nullptr);
  // The build makes the first choice current, and the checks after dropdown is switched on again
  // expect the same.
  ASSERT_EQ(button_of(red), dd->current_choice);
  rt_->active = 1;
  run({
      {"dropdown off", pick, FNF_MENUCASCADE_DROPDOWN, 0, nullptr, [&] {
         EXPECT_EQ(0, dd->visible);
         EXPECT_EQ(nullptr, dd->current_choice);
         // The cleared command is what later tells the assignment that the item is not linked, so
         // switching dropdown on links it again.
         EXPECT_EQ(0, dd->current_command);
         EXPECT_EQ(nullptr, button_of(red)->dropdown_parent);
         // Each choice must lose its parent, the one that was not current as well.
         EXPECT_EQ(nullptr, button_of(green)->dropdown_parent);
       }},
      {"dropdown on", pick, FNF_MENUCASCADE_DROPDOWN, 1, nullptr, [&] {
         EXPECT_EQ(1, dd->visible);
         EXPECT_EQ(button_of(red), dd->current_choice);
         EXPECT_EQ(dd, button_of(green)->dropdown_parent);
         // Linking also writes the field, so a script reads the choice that the toolbar shows.
         EXPECT_EQ(red, current_item());
       }},
  });
  name_current(green);
  EXPECT_EQ(button_of(green), dd->current_choice) << "a choice named";
  // The choice and its command must change together, since the dropdown assignment goes by the
  // command.
  EXPECT_EQ(button_of(green)->command, dd->current_command);
  // Other has a button in the same toolbar, so it is found by its menu item and turned down just
  // because its parent is not this drop-down item.
  name_current(other);
  EXPECT_EQ(button_of(green), dd->current_choice) << "not a choice";
  EXPECT_EQ(green, current_item()) << "put back";
  DestroyWindow(frame);
}
