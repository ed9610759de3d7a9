// Assignments reaching live windows: fields of controls on an opened window
// written and their update notification given, as a script's assignment
// does, and the windows read back.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include <string>

#include "shell/api/fnactive.h"
#include "fnattr.h"
#include "shell/toolbars/fnpicture.h"
#include "shell/api/fnrtctx.h"
#include "commctrl.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/menus/fnmenu.h"
#include "shell/windows/wndcontrols_fake.h"
#include "wndfields_local.h"
#include "shell/api/fnwindow.h"
#include "core/api/fnsysevt.h"
#include "shell/menus/menu_fixture.h"
#include "shell/objcontrols/opened_window_fixture.h"
#include "ob_session.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "pasm.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "sysfunc/api/sfwindow.h"

namespace {

// Checks that a field assignment reaches the live window, the control's record and, where a value
// is corrected, the object again. A test adds objects, opens the window, assigns fields through
// the fixture's helpers and reads the results back through window calls and FN_CtlFromObj. Larger
// tests list Change rows and give them to run, which assigns each row, calls its check and expects
// no runtime error. Rows share one window and run in order, so later ones often rely on the state
// left by earlier ones. Hooks and window classes that a test replaces are global and are put back
// by it.
class AttributeUpdates : public OpenedWindowTest {
 public:
  // One assignment of a table and what it shows; a text field's value is
  // the text when given.
  struct Change {
    const char* what;
    OB_OBJECT* object;
    uint32_t field;
    uint32_t value;
    const char* text;
    // The checks capture the test's locals by reference, so a table must be used while those
    // locals are alive.
    std::function<void()> check;
  };
  // The array is taken by reference so that N is deduced from the table, and a new row needs no
  // count to be changed.
  template <size_t N>
  void run(const Change (&changes)[N]) {
    for (const Change& c : changes) {
      SCOPED_TRACE(c.what);
      assign_value(c.object, c.field, c.value, c.text);
      c.check();
      // The unary plus turns the member into a plain value, which EXPECT_EQ can take where it
      // could not bind a reference to the member itself, as with a bit-field or packed member.
      EXPECT_EQ(+C->rt_error_id, 0);
    }
  }
};

// Each text must arrive twice, in the window and in the control's record. The last step clears the
// active flag, on which mapped_class returns null: the update still reports 1, but no applier
// runs, so the edit goes on showing "edited" while its object holds the newer text.
TEST_F(AttributeUpdates, TextReachesTheWindowAndNothingChangesWithoutAnApplication) {
  OB_OBJECT* sle = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 40);
  OB_OBJECT* button = add(KV_SYSCLASS_COMMANDBUTTON, 40, 200);
  OB_OBJECT* check = add(KV_SYSCLASS_CHECKBOX, 40, 360);
  open();
  const struct {
    OB_OBJECT* object;
    uint32_t field;
    const char* text;
  } cases[] = {
      {sle, FNF_SINGLELINEEDIT_TEXT, "edited"},
      {button, FNF_COMMANDBUTTON_TEXT, "&Save"},
      {check, FNF_CHECKBOX_TEXT, "ticked"},
      {window_, FNF_WINDOW_TITLE, "new title"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The window is one of the cases, and its handle comes from window() rather than from the
    // lookup used for its controls.
    HWND w = c.object == window_ ? window() : hwnd(C, c.object);
    assign_text(c.object, c.field, c.text);
    EXPECT_EQ(text_of(w), c.text);
    EXPECT_STREQ(FN_CtlFromObj(C, c.object)->text, c.text);
  }
  // Without an application object only the object changes.
  rt_->active = 0;
  assign_text(sle, FNF_SINGLELINEEDIT_TEXT, "object only");
  EXPECT_EQ(text_of(hwnd(C, sle)), "edited");
}

// Horizontally one pixel is four layout units here: 200 units give 50 pixels and read back as 200,
// while 5 units give 1 pixel and read back as 4. The vertical case takes its expected numbers from
// FN_ConvertUnits, to pixels with 4 and back to units with 2.
TEST_F(AttributeUpdates, GeometryInLayoutUnitsMovesInPixelsAndWritesBackWhatThePixelsGive) {
  OB_OBJECT* button = add(KV_SYSCLASS_COMMANDBUTTON, 40, 40);
  open();
  const struct {
    uint32_t field;
    int16_t units;
    int32_t pixel;
    int16_t kept;
  } cases[] = {
      {FNF_DRAGOBJECT_X, 200, 50, 200},
      {FNF_DRAGOBJECT_X, 5, 1, 4},
      {FNF_DRAGOBJECT_Y, 200, FN_ConvertUnits(200, 4), (int16_t)FN_ConvertUnits(FN_ConvertUnits(200, 4), 2)},
      {FNF_DRAGOBJECT_WIDTH, 800, 200, 800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    assign(button, c.field, (uint16_t)c.units);
    RECT r;
    GetWindowRect(hwnd(C, button), &r);
    // Mapping two points converts the whole rectangle from screen coordinates to the window's
    // client area, in which a control's position is given.
    MapWindowPoints(nullptr, window(), (POINT*)&r, 2);
    const int32_t got[] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    // The field's distance from FNF_DRAGOBJECT_X is the index into got, so this depends on x, y,
    // width and height having consecutive ids in that order. Width, for instance, has to be 2 past
    // x.
    EXPECT_EQ(got[c.field - FNF_DRAGOBJECT_X], c.pixel);
    EXPECT_EQ(field(button, c.field), c.kept);
  }
  // A window moves by its own step and keeps what was assigned.
  assign(window_, FNF_WINDOW_X, 200);
  RECT r;
  GetWindowRect(window(), &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(field(window_, FNF_WINDOW_X), 200);
}

// The second edit has the focus when it is hidden or disabled. With tab order 20 the focus must go
// to the first edit, whose order is 10; with tab order 0 it must not be handed there. The record's
// style bits are checked along with the window, since both have to follow the field.
TEST_F(AttributeUpdates, HidingOrDisablingTheFocusMovesItToTheFirstTabControlOnlyWithATabOrder) {
  struct Case {
    const char* what;
    uint32_t field;  // of the second edit
    int16_t tab;     // the second edit's tab order
    bool moves;
  };
  const Case cases[] = {
      {"hidden, in the tab order", FNF_GRAPHICOBJECT_VISIBLE, 20, true},
      {"hidden, tab order 0", FNF_GRAPHICOBJECT_VISIBLE, 0, false},
      {"disabled, in the tab order", FNF_SINGLELINEEDIT_ENABLED, 20, true},
      {"disabled, tab order 0", FNF_SINGLELINEEDIT_ENABLED, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds its own window, because the tab order has to be given when the edit is
    // added, before the window opens.
    window_ = make(KV_SYSCLASS_WINDOW);
    OB_OBJECT* first = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 40, 10);
    OB_OBJECT* second = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 200, c.tab);
    open();
    SetFocus(hwnd(C, second));
    // Without this check the cases that expect no move could pass merely because the second edit
    // never had the focus.
    ASSERT_EQ(GetFocus(), hwnd(C, second));
    assign(second, c.field, 0);
    // Without a tab order the focus is not given to the first control (the
    // window system may take it from a disabled one).
    EXPECT_EQ(GetFocus() == hwnd(C, first), c.moves);
    if (c.field == FNF_GRAPHICOBJECT_VISIBLE) {
      EXPECT_FALSE(IsWindowVisible(hwnd(C, second)));
      EXPECT_EQ(FN_CtlFromObj(C, second)->style & WS_VISIBLE, 0u);
    } else {
      EXPECT_FALSE(IsWindowEnabled(hwnd(C, second)));
      EXPECT_NE(FN_CtlFromObj(C, second)->style & WS_DISABLED, 0u);
    }
    // Shown and enabled again.
    assign(second, c.field, 1);
    // Both properties are checked whichever field the case wrote, so that restoring one is also
    // seen to leave the other intact.
    EXPECT_TRUE(IsWindowVisible(hwnd(C, second)));
    EXPECT_TRUE(IsWindowEnabled(hwnd(C, second)));
    DestroyWindow(window());  // and with it its object
    // The pointer is cleared because the object went with its window and must not be used again.
    window_ = nullptr;
  }
}

// State 2 maximizes, 1 minimizes and 0 restores. The cases run in that order on one window, so
// each of them has to undo the state before it. Once the window is hidden, an assignment must not
// make it appear.
TEST_F(AttributeUpdates, WindowStateShowsOrOnlyStylesAHiddenWindow) {
  open();
  HWND w = window();
  const struct {
    int16_t state;
    bool zoomed, iconic;
  } cases[] = {{2, true, false}, {1, false, true}, {0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    assign(window_, FNF_WINDOW_WINDOWSTATE, (uint16_t)c.state);
    EXPECT_EQ(!!IsZoomed(w), c.zoomed);
    EXPECT_EQ(!!IsIconic(w), c.iconic);
  }
  // Hidden: the style only; shown later, the window is minimized.
  ShowWindow(w, SW_HIDE);
  assign(window_, FNF_WINDOW_WINDOWSTATE, 1);
  EXPECT_FALSE(IsWindowVisible(w));
  // WS_MINIMIZE in the style is what proves that the assignment was kept, since a hidden window
  // gives nothing else to see.
  EXPECT_NE(GetWindowLongA(w, GWL_STYLE) & WS_MINIMIZE, 0);
}

// The check box is made three-state before the window opens, so it can show the indeterminate
// state. Its rows build on each other: checked gives BST_CHECKED, the third state replaces that
// with BST_INDETERMINATE, and clearing the third state ends at BST_UNCHECKED rather than going
// back to checked.
TEST_F(AttributeUpdates, ChecksShowTheirStates) {
  OB_OBJECT* check = add(KV_SYSCLASS_CHECKBOX, 40, 40);
  set(check, FNF_CHECKBOX_THREESTATE, 1);
  OB_OBJECT* radio = add(KV_SYSCLASS_RADIOBUTTON, 40, 200);
  open();
  const struct {
    OB_OBJECT* object;
    uint32_t field;
    uint32_t value;
    LRESULT state;
  } cases[] = {
      {check, FNF_CHECKBOX_CHECKED, 1, BST_CHECKED},
      {check, FNF_CHECKBOX_THIRDSTATE, 1, BST_INDETERMINATE},
      {check, FNF_CHECKBOX_THIRDSTATE, 0, BST_UNCHECKED},
      {radio, FNF_RADIOBUTTON_CHECKED, 1, BST_CHECKED},
      {radio, FNF_RADIOBUTTON_CHECKED, 0, BST_UNCHECKED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    assign(c.object, c.field, c.value);
    EXPECT_EQ(SendMessageA(hwnd(C, c.object), BM_GETCHECK, 0, 0), c.state);
  }
}

// A window has one cancel and one default button, so giving the role to the second button must
// also clear the first button's field in its object. Clearing the field of a button that does not
// hold the role must leave the holder alone, and clearing the holder's field leaves a null handle.
TEST_F(AttributeUpdates, ASecondCancelOrDefaultButtonTakesItFromTheFirst) {
  OB_OBJECT* one = add(KV_SYSCLASS_COMMANDBUTTON, 40, 40);
  OB_OBJECT* two = add(KV_SYSCLASS_COMMANDBUTTON, 40, 200);
  open();
  assign(one, FNF_COMMANDBUTTON_CANCEL, 1);
  EXPECT_EQ(data()->cancel_button, hwnd(C, one));
  assign(two, FNF_COMMANDBUTTON_CANCEL, 1);
  EXPECT_EQ(data()->cancel_button, hwnd(C, two));
  EXPECT_EQ(word(one, FNF_COMMANDBUTTON_CANCEL), 0u) << "the first lost its cancel";
  EXPECT_EQ(word(two, FNF_COMMANDBUTTON_CANCEL), 1u);
  assign(one, FNF_COMMANDBUTTON_CANCEL, 0);
  EXPECT_EQ(data()->cancel_button, hwnd(C, two)) << "not the cancel button: nothing changes";
  assign(two, FNF_COMMANDBUTTON_CANCEL, 0);
  EXPECT_EQ(data()->cancel_button, nullptr);

  const auto pushes_default = [&](OB_OBJECT* o) {
    // The low four bits hold the button's type as a number, so they are compared as a whole;
    // testing one bit would also match other types.
    return (GetWindowLongA(hwnd(C, o), GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON;
  };
  assign(one, FNF_COMMANDBUTTON_DEFAULT, 1);
  EXPECT_EQ(data()->default_button, hwnd(C, one));
  EXPECT_TRUE(pushes_default(one));
  assign(two, FNF_COMMANDBUTTON_DEFAULT, 1);
  EXPECT_EQ(data()->default_button, hwnd(C, two));
  // The button that is the default at this moment is kept apart from the assigned one, and both
  // must follow the assignment.
  EXPECT_EQ(data()->current_default, hwnd(C, two));
  EXPECT_FALSE(pushes_default(one));
  EXPECT_EQ(word(one, FNF_COMMANDBUTTON_DEFAULT), 0u);
  EXPECT_TRUE(pushes_default(two));
  assign(two, FNF_COMMANDBUTTON_DEFAULT, 0);
  EXPECT_EQ(data()->default_button, nullptr);
  EXPECT_FALSE(pushes_default(two));
}

// The limit is cut to 16 bits first and, for an edit, capped afterwards. 70000 becomes 70000 -
// 65536 = 4464, which is below the cap, so the edit reports 4464 and not 32768. 40000 survives the
// cut and is capped to 32768 in the edit, while the drop-down passes it on as 40000.
TEST_F(AttributeUpdates, LimitsTakeTheLow16BitsAndAnEditsStopAt32768) {
  OB_OBJECT* sle = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 40);
  OB_OBJECT* combo = add(KV_SYSCLASS_DROPDOWNLISTBOX, 40, 200);
  set(combo, FNF_DROPDOWNLISTBOX_ALLOWEDIT, 1);
  open();
  // The drop-down's limit is read from the edit inside it, which is there because the list was
  // made editable before opening.
  HWND combo_edit = FN_FindChildByClass(hwnd(C, combo), "edit");
  ASSERT_NE(combo_edit, nullptr);
  const struct {
    OB_OBJECT* object;
    uint32_t field;
    uint32_t limit;
    HWND edit;  // that shows the limit
    LRESULT sent;
  } cases[] = {
      {sle, FNF_SINGLELINEEDIT_LIMIT, 40000, hwnd(C, sle), 32768},
      {sle, FNF_SINGLELINEEDIT_LIMIT, 70000, hwnd(C, sle), 70000 & 0xFFFF},
      {sle, FNF_SINGLELINEEDIT_LIMIT, 100, hwnd(C, sle), 100},
      {combo, FNF_DROPDOWNLISTBOX_LIMIT, 40000, combo_edit, 40000},
      {combo, FNF_DROPDOWNLISTBOX_LIMIT, 70000, combo_edit, 70000 & 0xFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    assign(c.object, c.field, c.limit);
    EXPECT_EQ(SendMessageA(c.edit, EM_GETLIMITTEXT, 0, 0), c.sent);
  }
}

// At run time the menu name can only be emptied. Any other name must raise an error and leave the
// menu in place, while a name of blanks counts as empty: it removes the menu, clears the menu
// object field and is stored as an empty string.
TEST_F(AttributeUpdates, AnEmptyMenuNameRemovesTheMenuAndAnyOtherIsRefused) {
  OB_OBJECT* bar = make(KV_SYSCLASS_MENU);
  OB_OBJECT* item = make(KV_SYSCLASS_MENU);
  menutest::set_text(C, item, FNF_MENU_TEXT, "File");
  menutest::append(C, bar, item);
  // Once the bar holds the item, the item is dropped from the fixture's own list, and the bar
  // itself follows when the window holds it.
  objects_.erase(std::remove(objects_.begin(), objects_.end(), item), objects_.end());
  ASSERT_EQ(ob_set_obinst_field(C, window_, FNF_WINDOW_MENUID, bar), 1);
  objects_.erase(std::remove(objects_.begin(), objects_.end(), bar), objects_.end());
  set_text(window_, FNF_WINDOW_MENUNAME, "m_bar");
  open();
  ASSERT_NE(GetMenu(window()), nullptr);

  // Another name: 20526 naming the class and the field; the menu stays.
  C->rt_error_id = 0;
  assign_text(window_, FNF_WINDOW_MENUNAME, "m_other");
  EXPECT_EQ(+C->rt_error_id, RT_ERR_FIELD_ASSIGN);
  const char* text = rt_vm_state(C)->rt_error_text;
  // The error text must contain class and field together; the null test keeps strstr from being
  // called without a text.
  EXPECT_NE(text ? strstr(text, "window.menuname") : nullptr, nullptr) << (text ? text : "");
  EXPECT_NE(GetMenu(window()), nullptr);
  // The refused assignment left an error and a stop flag, which would otherwise carry over into
  // the next assignment and its check.
  C->rt_error_id = 0;
  C->stop = 0;

  assign_text(window_, FNF_WINDOW_MENUNAME, "  ");
  EXPECT_EQ(+C->rt_error_id, 0);
  EXPECT_EQ(GetMenu(window()), nullptr);
  EXPECT_EQ(ob_get_inst_field(C, window_, FNF_WINDOW_MENUID), nullptr);
  EXPECT_STREQ((const char*)ot_get_valptr(C, ob_get_field_data(C, window_, FNF_WINDOW_MENUNAME)), "");
}

}  // namespace

namespace {

// Colour and accelerator are read back from the record. For the z-order the same window serves all
// four cases, so each starts from the order left by the one before; the field value is kept in the
// record's bring_to_top as well.
TEST_F(AttributeUpdates, ColourAcceleratorAndZOrderFollowTheirFields) {
  OB_OBJECT* one = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 40);
  OB_OBJECT* two = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 200);
  open();
  assign(one, FNF_SINGLELINEEDIT_TEXTCOLOR, 0x0000FF);
  EXPECT_EQ(FN_CtlFromObj(C, one)->text_colour, 0x0000FFu);
  assign(one, FNF_SINGLELINEEDIT_ACCELERATOR, 'k');
  EXPECT_EQ(FN_CtlFromObj(C, one)->accelerator, (uint32_t)'k');
  // Brought to the top of the window's children, then sent to the bottom.
  const struct {
    OB_OBJECT* object;
    uint32_t value;
    UINT end;  // where among the siblings it stands
  } cases[] = {{two, 1, GW_HWNDFIRST}, {two, 0, GW_HWNDLAST}, {one, 0, GW_HWNDLAST}, {one, 1, GW_HWNDFIRST}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    assign(c.object, FNF_DRAGOBJECT_BRINGTOTOP, c.value);
    // GetWindow with GW_HWNDFIRST or GW_HWNDLAST returns the sibling at that end, so getting the
    // control's own handle back means that it stands there itself.
    EXPECT_EQ(GetWindow(hwnd(C, c.object), c.end), hwnd(C, c.object));
    EXPECT_EQ(FN_CtlFromObj(C, c.object)->bring_to_top, c.value);
  }
}

}  // namespace

namespace {

// A button whose clicked script assigns its own x, on a window class that
// holds it.
const char kMovingButton[] =
    "class cb_move : commandbutton\n"
    "  init x = 40\n"
    "  init width = 400\n"
    "  init height = 100\n"
    "  event long clicked()\n"
    "    push_this\n"
    "    push_const_ref member cb_move.x\n"
    "    dot_lv 2\n"
    "    push_const_int 5\n"
    "    assign_int 2\n"
    "    push_const_long 0\n"
    "    return 1, 0\n"
    "  end\n"
    "endclass\n"
    "class w_move : window\n"
    "  control cb_move\n"
    "endclass\n";

// Here the assignment is made by script code in a clicked event, not by the fixture's helper, so
// the path from the assign instruction through the installed update hook to the window is covered.
TEST_F(AttributeUpdates, AScriptsAssignmentReachesTheControl) {
  start_events();
  OB_OBJECT* w = nullptr;
  OB_OBJECT* button = open_scripted(kMovingButton, "w_move", "cb_move", &w);
  ASSERT_NE(button, nullptr);
  HWND bw = hwnd(C, button);
  ASSERT_NE(bw, nullptr);
  // The event is fired directly, without a mouse click; FN_EVT_RAN shows that the script really
  // ran, without which the position checks below would say little.
  EXPECT_EQ(FN_EvtFireToken(C, button, 0, 0, (uint32_t)FN_SysEvtSrch("kvm_bnclicked")), FN_EVT_RAN);
  EXPECT_EQ(+C->rt_error_id, 0);
  // x = 5 units is one pixel, and the field reads back the pixel's 4 units.
  RECT r;
  GetWindowRect(bw, &r);
  // Only one point is mapped, so left and top are in the parent's coordinates while right and
  // bottom are still in screen coordinates and must not be used.
  MapWindowPoints(nullptr, GetParent(bw), (POINT*)&r, 1);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(field(button, FNF_DRAGOBJECT_X), 4);
  // The scripted window is destroyed while events are still running, and only then are they
  // stopped.
  DestroyWindow(FN_CtlFromObj(C, w)->window);
  stop_events();
}

}  // namespace

namespace {

// The button sits in a user object, so its direct parent is not the window. Both roles must
// nevertheless be recorded in the data of the window that contains the user object.
TEST_F(AttributeUpdates, AButtonInsideAUserObjectIsItsWindowsCancelAndDefaultButton) {
  OB_OBJECT* holder = add(KV_SYSCLASS_USEROBJECT, 40, 40);
  ob_set_int_field(C, holder, FNF_DRAGOBJECT_WIDTH, 1200);
  ob_set_int_field(C, holder, FNF_DRAGOBJECT_HEIGHT, 600);
  OB_OBJECT* button = make(KV_SYSCLASS_COMMANDBUTTON);
  // The button is appended to the holder before open, so that it is created together with the
  // holder.
  append_object(holder, FNF_USEROBJECT_CONTROL, button);
  ob_set_int_field(C, button, FNF_DRAGOBJECT_WIDTH, 400);
  ob_set_int_field(C, button, FNF_DRAGOBJECT_HEIGHT, 100);
  open();
  ASSERT_NE(GetParent(hwnd(C, button)), window()) << "the button's parent is the user object";
  assign(button, FNF_COMMANDBUTTON_CANCEL, 1);
  EXPECT_EQ(data()->cancel_button, hwnd(C, button));
  assign(button, FNF_COMMANDBUTTON_DEFAULT, 1);
  EXPECT_EQ(data()->default_button, hwnd(C, button));
}

}  // namespace

namespace {

// The drag code's stand-ins: the cursor handed out and the feedback asked.
HCURSOR g_drag_cursor;
// Counts the feedback calls, so a test can tell that none was made outside a drag and exactly one
// during it.
int32_t g_feedback_calls;
HCURSOR OBAPI load_drag_cursor(obThis*, HWND, const char* name, int32_t* default_flag) {
  *default_flag = 0;
  // The cursor is handed out only for the expected name, so getting it back proves that the
  // field's text reached the hook.
  return name && !strcmp(name, "Cross!") ? g_drag_cursor : nullptr;
}
void OBAPI switch_feedback(HWND, int32_t) { ++g_feedback_calls; }

// Each row writes one display field and looks at the record, the window or both. The border rows
// depend on their order: style 2 is still in the object when the border is switched off, and the
// record's border must become 0 all the same.
TEST_F(AttributeUpdates, DisplayResourcesBordersAndStylesFollowTheirFields) {
  OB_OBJECT* sle = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 40);
  OB_OBJECT* text = add(KV_SYSCLASS_STATICTEXT, 40, 200);
  set(text, FNF_STATICTEXT_BORDER, 1);
  OB_OBJECT* list = add(KV_SYSCLASS_LISTBOX, 40, 360);
  open();
  FN_CTLDATA* sle_rec = FN_CtlFromObj(C, sle);
  FN_CTLDATA* text_rec = FN_CtlFromObj(C, text);
  FN_CTLDATA* window_rec = FN_CtlFromObj(C, window_);
  const auto style = [](HWND w) { return (uint32_t)GetWindowLongA(w, GWL_STYLE); };
  const auto ex_style = [](HWND w) { return (uint32_t)GetWindowLongA(w, GWL_EXSTYLE); };
  // The font handle from before the first row is kept, since the size change has to give the
  // window a different one.
  HFONT before = (HFONT)SendMessageA(hwnd(C, sle), WM_GETFONT, 0, 0);
  set(window_, FNF_WINDOW_WINDOWSTATE, 2);  // not shown: no update
  const Change cases[] = {
      {"font size", sle, FNF_SINGLELINEEDIT_TEXTSIZE, (uint16_t)-14, nullptr,
       [&] {
         // The field is written as an unsigned 16-bit value, 65522 for -14, and must come out as a
         // negative height again.
         EXPECT_EQ(sle_rec->font_desc.lfHeight, -14);
         HFONT now = (HFONT)SendMessageA(hwnd(C, sle), WM_GETFONT, 0, 0);
         EXPECT_NE(now, nullptr);
         EXPECT_NE(now, before);
         // The window and the record must share one handle; otherwise the record would go on to
         // manage a font that the window does not use.
         EXPECT_EQ(now, sle_rec->font);
       }},
      {"pointer", sle, FNF_SINGLELINEEDIT_POINTER, 0, "Cross!",
       [&] { EXPECT_EQ(sle_rec->cursor, FN_ResCacheCursor(C, nullptr, "Cross!")); }},
      {"no pointer", sle, FNF_SINGLELINEEDIT_POINTER, 0, "", [&] { EXPECT_EQ(sle_rec->cursor, nullptr); }},
      {"background colour", sle, FNF_SINGLELINEEDIT_BACKCOLOR, 0x00FF00, nullptr,
       [&] {
         EXPECT_EQ(sle_rec->back_colour, 0x00FF00u);
         LOGBRUSH b{};
         // A failed ASSERT leaves only this lambda, which is enough to avoid reading a null brush;
         // the remaining rows still run.
         ASSERT_NE(sle_rec->background, nullptr);
         GetObjectA(sle_rec->background, sizeof b, &b);
         EXPECT_EQ(b.lbColor, RGB(0, 255, 0));
       }},
      {"window background colour", window_, FNF_WINDOW_BACKCOLOR, 0x0000FF, nullptr,
       [&] { EXPECT_EQ(window_rec->back_colour, 0x0000FFu); }},
      {"border style with the border", text, FNF_STATICTEXT_BORDERSTYLE, 2, nullptr,
       [&] { EXPECT_EQ(text_rec->border, 2u); }},
      {"border off, whatever the style", text, FNF_STATICTEXT_BORDER, 0, nullptr,
       [&] { EXPECT_EQ(text_rec->border, 0u); }},
      {"automatic scrolling read again", sle, FNF_SINGLELINEEDIT_AUTOHSCROLL, 0, nullptr,
       [&] { EXPECT_EQ(style(hwnd(C, sle)) & ES_AUTOHSCROLL, 0u); }},
      {"automatic scrolling on", sle, FNF_SINGLELINEEDIT_AUTOHSCROLL, 1, nullptr,
       [&] { EXPECT_NE(style(hwnd(C, sle)) & ES_AUTOHSCROLL, 0u); }},
      {"list scroll bar read again", list, FNF_LISTBOX_VSCROLLBAR, 1, nullptr,
       [&] { EXPECT_NE(style(hwnd(C, list)) & WS_VSCROLL, 0u); }},
      // The window's scroll setup shows a bar only with a range to scroll.
      {"window scroll bar", window_, FNF_WINDOW_HSCROLLBAR, 1, nullptr,
       [&] { EXPECT_NE(window_rec->style & WS_HSCROLL, 0u); }},
      {"window scroll bar off", window_, FNF_WINDOW_HSCROLLBAR, 0, nullptr, [&] {
         // The bar has to go from the record and from the window, where the row before checked
         // only the record.
         EXPECT_EQ(window_rec->style & WS_HSCROLL, 0u);
         EXPECT_EQ(style(window()) & WS_HSCROLL, 0u);
       }},
      {"client edge", window_, FNF_WINDOW_CLIENTEDGE, 1, nullptr,
       [&] { EXPECT_NE(ex_style(window()) & WS_EX_CLIENTEDGE, 0u); }},
      {"palette window off", window_, FNF_WINDOW_PALETTEWINDOW, 0, nullptr,
       [&] { EXPECT_EQ(ex_style(window()) & 0x188u, 0u); }},
      {"context help", window_, FNF_WINDOW_CONTEXTHELP, 1, nullptr,
       [&] { EXPECT_EQ(ex_style(window()) & 0x400u, 0x400u); }},
      // The state the window shows is kept through the record's new read.
      {"window icon", window_, FNF_WINDOW_ICON, 0, "Question!", [&] {
         EXPECT_NE(window_rec->large_icon, nullptr);
         EXPECT_EQ(window_rec->large_icon, FN_ResCacheIcon(C, nullptr, "Question!"));
         // The object has held state 2 since the silent set above the table. A plain new read
         // would put 2 here, so 0 shows that the displayed state was kept.
         EXPECT_EQ(((const FN_WNDCLASSDATA*)window_rec->class_data)->window_state, 0u);
       }},
  };
  run(cases);
}

// Controls of one background colour share one brush and controls of one font
// one font; a control given another colour or size takes its own and leaves
// the shared one to the others.
TEST_F(AttributeUpdates, ControlsOfOneColourOrFontShareTheirBrushOrFont) {
  // Both edits get the same colour and size before opening, and so the same handles. The second is
  // then given its own, and the first must not notice.
  OB_OBJECT* a = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 40);
  OB_OBJECT* b = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 200);
  for (OB_OBJECT* o : {a, b}) {
    set(o, FNF_SINGLELINEEDIT_BACKCOLOR, 0x00FF00);
    set(o, FNF_SINGLELINEEDIT_TEXTSIZE, (uint16_t)-12);
  }
  open();
  FN_CTLDATA* ra = FN_CtlFromObj(C, a);
  FN_CTLDATA* rb = FN_CtlFromObj(C, b);
  ASSERT_NE(ra->background, nullptr);
  ASSERT_NE(ra->font, nullptr);
  EXPECT_EQ(ra->background, rb->background);
  EXPECT_EQ(ra->font, rb->font);
  // The handles are saved because the second record's fields are about to be replaced.
  HBRUSH shared_brush = ra->background;
  HFONT shared_font = ra->font;
  assign(b, FNF_SINGLELINEEDIT_BACKCOLOR, 0x0000FF);
  assign(b, FNF_SINGLELINEEDIT_TEXTSIZE, (uint16_t)-20);
  EXPECT_NE(rb->background, shared_brush);
  EXPECT_NE(rb->font, shared_font);
  EXPECT_EQ(ra->background, shared_brush);
  EXPECT_EQ(ra->font, shared_font);
  // GetObjectType returns 0 for a handle that no longer exists, so this shows that releasing the
  // second control's share did not delete the brush.
  EXPECT_NE(GetObjectType(shared_brush), 0u) << "still held by the first";
  EXPECT_NE(GetObjectType(shared_font), 0u);
  // The same colour again: the shared brush once more.
  assign(b, FNF_SINGLELINEEDIT_BACKCOLOR, 0x00FF00);
  // The first edit still holds the green brush, so asking for that colour again must find it and
  // not make another.
  EXPECT_EQ(rb->background, shared_brush);
}

// Three situations are tried in turn: no drag window, a drag with both hooks, and a drag without
// hooks. Only the second may load a cursor and ask for feedback; the third must end with no cursor
// at all.
TEST_F(AttributeUpdates, TheDragIconChangesTheCursorOnlyDuringADrag) {
  OB_OBJECT* sle = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 40);
  open();
  g_drag_cursor = LoadCursorA(nullptr, (LPCSTR)IDC_CROSS);
  g_feedback_calls = 0;
  // The hooks are set before the step without a drag, so that the missing cursor there is due to
  // drag_window being null and not to a missing loader.
  fn_attr_drag_hooks = {load_drag_cursor, switch_feedback};
  rt_->drag_cursor = nullptr;
  assign_text(sle, FNF_DRAGOBJECT_DRAGICON, "Cross!");
  EXPECT_EQ(rt_->drag_cursor, nullptr) << "no drag in progress";
  EXPECT_EQ(g_feedback_calls, 0);
  rt_->drag_window = hwnd(C, sle);
  assign_text(sle, FNF_DRAGOBJECT_DRAGICON, "Cross!");
  EXPECT_EQ(rt_->drag_cursor, g_drag_cursor);
  EXPECT_EQ(g_feedback_calls, 1);
  // Without the drag code the drag keeps no cursor of its own.
  fn_attr_drag_hooks = {};
  // FN_UpdDragIcon releases or destroys the cursor it finds, so it is given a copy and the
  // system's own cross cursor stays untouched.
  rt_->drag_cursor = (HCURSOR)CopyIcon((HICON)g_drag_cursor);
  assign_text(sle, FNF_DRAGOBJECT_DRAGICON, "Cross!");
  EXPECT_EQ(rt_->drag_cursor, nullptr);
  // The runtime context must not go on pointing at a drag window once the test is over.
  rt_->drag_window = nullptr;
}

}  // namespace

namespace {

// Covers attributes that belong to single control classes, through messages, window styles and
// class data words. The scroll bar rows build one range: the maximum makes it 0 to 50, then the
// minimum makes it 10 to 50, and position 30 lies inside it.
TEST_F(AttributeUpdates, BarsPicturesTextsAndEditsTakeTheirOwnAttributes) {
  OB_OBJECT* scroll = add(KV_SYSCLASS_HSCROLLBAR, 40, 40);
  OB_OBJECT* track = add(KV_SYSCLASS_HTRACKBAR, 40, 200);
  set(track, FNF_HTRACKBAR_SLIDER, 1);
  OB_OBJECT* progress = add(KV_SYSCLASS_HPROGRESSBAR, 40, 360);
  OB_OBJECT* text = add(KV_SYSCLASS_STATICTEXT, 40, 520);
  OB_OBJECT* picture = add(KV_SYSCLASS_PICTURE, 40, 680);
  OB_OBJECT* sle = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 840);
  OB_OBJECT* mle = add(KV_SYSCLASS_MULTILINEEDIT, 40, 1000);
  OB_OBJECT* button = add(KV_SYSCLASS_PICTUREBUTTON, 40, 1160);
  open();
  const auto scroll_range = [&](int lo, int hi) {
    // The start value -1 differs from every expected limit, so a call that fills in nothing cannot
    // pass for a range.
    int a = -1, b = -1;
    GetScrollRange(hwnd(C, scroll), SB_CTL, &a, &b);
    EXPECT_EQ(a, lo);
    EXPECT_EQ(b, hi);
  };
  // The word parameter defaults to 0, which suits the plain get messages; PBM_GETRANGE is sent
  // with FALSE because that asks for the upper limit.
  const auto send = [&](OB_OBJECT* o, UINT m, WPARAM w = 0) { return SendMessageA(hwnd(C, o), m, w, 0); };
  const auto style = [&](OB_OBJECT* o) { return (uint32_t)GetWindowLongA(hwnd(C, o), GWL_STYLE); };
  // Words are counted from 1, as in fn_attr_picture_name: word 7 is read at index 6. A 0 would
  // read before the array.
  const auto class_word = [&](OB_OBJECT* o, uint32_t w) { return ((const uint32_t*)FN_CtlFromObj(C, o)->class_data)[w - 1]; };
  const Change cases[] = {
      {"scroll maximum", scroll, FNF_HSCROLLBAR_MAXPOSITION, 50, nullptr, [&] { scroll_range(0, 50); }},
      {"scroll minimum", scroll, FNF_HSCROLLBAR_MINPOSITION, 10, nullptr, [&] { scroll_range(10, 50); }},
      {"scroll position", scroll, FNF_HSCROLLBAR_POSITION, 30, nullptr,
       [&] { EXPECT_EQ(GetScrollPos(hwnd(C, scroll), SB_CTL), 30); }},
      {"track maximum", track, FNF_HTRACKBAR_MAXPOSITION, 40, nullptr,
       [&] { EXPECT_EQ(send(track, TBM_GETRANGEMAX), 40); }},
      {"track position", track, FNF_HTRACKBAR_POSITION, 25, nullptr, [&] { EXPECT_EQ(send(track, TBM_GETPOS), 25); }},
      {"track page size", track, FNF_HTRACKBAR_PAGESIZE, 7, nullptr,
       [&] { EXPECT_EQ(send(track, TBM_GETPAGESIZE), 7); }},
      {"track line size", track, FNF_HTRACKBAR_LINESIZE, 3, nullptr,
       [&] { EXPECT_EQ(send(track, TBM_GETLINESIZE), 3); }},
      {"track without thumb", track, FNF_HTRACKBAR_SLIDER, 0, nullptr,
       [&] { EXPECT_NE(style(track) & TBS_NOTHUMB, 0u); }},
      {"track tick marks on both sides", track, FNF_HTRACKBAR_TICKMARKS, 2, nullptr,
       [&] { EXPECT_NE(style(track) & TBS_BOTH, 0u); }},
      {"track thumb size", track, FNF_HTRACKBAR_SLIDERSIZE, 12, nullptr, [&] {
         // A track bar accepts a thumb length only with TBS_FIXEDLENGTH, so the style is checked
         // together with the length.
         EXPECT_NE(style(track) & TBS_FIXEDLENGTH, 0u);
         EXPECT_EQ(send(track, TBM_GETTHUMBLENGTH), 12);
       }},
      {"progress maximum", progress, FNF_HPROGRESSBAR_MAXPOSITION, 80, nullptr,
       [&] { EXPECT_EQ(send(progress, PBM_GETRANGE, FALSE), 80); }},
      {"progress position", progress, FNF_HPROGRESSBAR_POSITION, 60, nullptr,
       [&] { EXPECT_EQ(send(progress, PBM_GETPOS), 60); }},
      {"static text read again", text, FNF_STATICTEXT_ALIGNMENT, 2, nullptr,
       [&] { EXPECT_EQ(((const FN_STATICDATA*)FN_CtlFromObj(C, text)->class_data)->alignment, 2); }},
      {"static text disabled look", text, FNF_STATICTEXT_DISABLEDLOOK, 1, nullptr,
       [&] { EXPECT_EQ(class_word(text, 7), 1u); }},
      {"picture inverted", picture, FNF_PICTURE_INVERT, 1, nullptr, [&] { EXPECT_EQ(class_word(picture, 3), 1u); }},
      {"picture focus rectangle", picture, FNF_PICTURE_FOCUSRECTANGLE, 1, nullptr,
       [&] { EXPECT_EQ(class_word(picture, 4), 1u); }},
      {"edit display only", sle, FNF_SINGLELINEEDIT_DISPLAYONLY, 1, nullptr, [&] {
         EXPECT_NE(style(sle) & ES_READONLY, 0u);
         // The read-only state is kept in a class data word as well as in the edit's style, and
         // both must follow.
         EXPECT_EQ(class_word(sle, 2), 1u);
       }},
      {"edit editable again", sle, FNF_SINGLELINEEDIT_DISPLAYONLY, 0, nullptr,
       [&] { EXPECT_EQ(style(sle) & ES_READONLY, 0u); }},
      {"multi-line display only", mle, FNF_MULTILINEEDIT_DISPLAYONLY, 1, nullptr,
       [&] { EXPECT_NE(style(mle) & ES_READONLY, 0u); }},
      {"multi-line ignores the default button", mle, FNF_MULTILINEEDIT_IGNOREDEFAULTBUTTON, 1, nullptr,
       [&] { EXPECT_EQ(class_word(mle, 4), 1u); }},
      {"picture button text alignment", button, FNF_PICTUREBUTTON_HTEXTALIGN, 2, nullptr,
       [&] { EXPECT_EQ(class_word(button, 6), 2u); }},
      {"an alignment past the last is written back as 0", button, FNF_PICTUREBUTTON_HTEXTALIGN, 7, nullptr, [&] {
         EXPECT_EQ(class_word(button, 6), 0u);
         // 7 is outside the known alignments, so the correction has to reach the object too: a
         // script reading the field gets 0 and not 7.
         EXPECT_EQ(word(button, FNF_PICTUREBUTTON_HTEXTALIGN), 0u);
       }},
  };
  run(cases);
}

}  // namespace

namespace {

// Stand-ins of the runtime's own list view and tree view: each keeps the
// last word and long parameters of each request.
std::map<UINT, std::pair<WPARAM, LPARAM>> g_view_requests;
LRESULT CALLBACK recording_view(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The range covers the list view messages from 0x1000 and the tree view messages from 0x1100. A
  // later request with the same number replaces the earlier one, so the map tells whether a
  // message came and what it carried last, but not how often.
  if (message >= 0x1000 && message < 0x1200) g_view_requests[message] = {wparam, lparam};
  return DefWindowProcA(window, message, wparam, lparam);
}
void register_recording_view(const char* name) {
  // The other fields stay zero, including the module handle, which matches the null passed to
  // UnregisterClassA later.
  WNDCLASSA wc{};
  wc.lpfnWndProc = recording_view;
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}
// The stand-ins' classes go with the test: other tests find them missing.
struct ViewClasses {
  // Must run before the window opens, because the controls are created from these class names.
  ViewClasses() {
    register_recording_view("KVListView32_70");
    register_recording_view("KVTreeView32_70");
    wndtest::register_fake_tab();
  }
  ~ViewClasses() {
    // Windows does not unregister a class that still has windows, so a test must destroy its
    // window before this object goes out of scope.
    for (const char* name : {"KVListView32_70", "KVTreeView32_70", "KVTabControl32_70"}) UnregisterClassA(name, nullptr);
  }
};

// Checks what the list, tree and tab controls are asked for. Several rows prove replacement or
// merging: view 3 followed by view 1 must leave 1, which adding bits would not, while full row
// selection after grid lines must ask for 0x21, that is 0x20 with the earlier 1 kept.
TEST_F(AttributeUpdates, ListViewsTreeViewsAndTabsTakeTheirOwnAttributes) {
  ViewClasses classes;
  OB_OBJECT* list = add(KV_SYSCLASS_LISTVIEW, 40, 40);
  OB_OBJECT* tree = add(KV_SYSCLASS_TREEVIEW, 40, 200);
  OB_OBJECT* tab = add(KV_SYSCLASS_TAB, 40, 360);
  open();
  // Opening the window sends requests of its own; they are dropped so that the counts below start
  // with the first assignment.
  g_view_requests.clear();
  wndtest::fake_tab(hwnd(C, tab)).accepted = {true, true, true};
  const auto style = [&](OB_OBJECT* o) { return (uint32_t)GetWindowLongA(hwnd(C, o), GWL_STYLE); };
  // -1 stands for a message that never came, since 0 can be a real parameter. Looking with count
  // first also keeps the lookup from adding an empty entry, which the count checks would take for
  // a request.
  const auto asked = [&](UINT m) { return g_view_requests.count(m) ? g_view_requests[m].second : (LPARAM)-1; };
  FN_CTLDATA* tab_rec = FN_CtlFromObj(C, tab);
  const auto flags = [&] { return ((const FN_TABDATA*)tab_rec->class_data)->style_flags; };
  const auto list_sort = [&] { return ((const FN_LISTVIEWDATA*)FN_CtlFromObj(C, list)->class_data)->sort_type; };
  const auto tree_sort = [&] { return ((const FN_TREEVIEWDATA*)FN_CtlFromObj(C, tree)->class_data)->sort_type; };
  const Change cases[] = {
      {"list text colour", list, FNF_LISTVIEW_TEXTCOLOR, 0x0000FF, nullptr,
       [&] { EXPECT_EQ(asked(LVM_SETTEXTCOLOR), (LPARAM)RGB(255, 0, 0)); }},
      {"list background", list, FNF_LISTVIEW_BACKCOLOR, 0x00FF00, nullptr, [&] {
         EXPECT_EQ(asked(LVM_SETBKCOLOR), (LPARAM)RGB(0, 255, 0));
         // The colour behind the text is a separate setting of a list view, so one assignment has
         // to send two messages.
         EXPECT_EQ(asked(LVM_SETTEXTBKCOLOR), (LPARAM)RGB(0, 255, 0));
       }},
      {"hideselection false shows the selection always", list, FNF_LISTVIEW_HIDESELECTION, 0, nullptr,
       [&] { EXPECT_NE(style(list) & 8u, 0u); }},
      {"hideselection true", list, FNF_LISTVIEW_HIDESELECTION, 1, nullptr, [&] { EXPECT_EQ(style(list) & 8u, 0u); }},
      {"grid lines", list, FNF_LISTVIEW_GRIDLINES, 1, nullptr,
       [&] { EXPECT_EQ(asked(LVM_SETEXTENDEDLISTVIEWSTYLE) & 1, 1); }},
      {"full row and grid lines", list, FNF_LISTVIEW_FULLROWSELECT, 1, nullptr,
       [&] { EXPECT_EQ(asked(LVM_SETEXTENDEDLISTVIEWSTYLE) & 0x21, 0x21); }},
      {"view replaces the view bits", list, FNF_LISTVIEW_VIEW, 3, nullptr, [&] { EXPECT_EQ(style(list) & 3u, 3u); }},
      {"view again", list, FNF_LISTVIEW_VIEW, 1, nullptr, [&] { EXPECT_EQ(style(list) & 3u, 1u); }},
      // The sort type is kept and the items sorted by it at once; unsorted
      // asks for no sort.
      {"list unsorted", list, FNF_LISTVIEW_SORTTYPE, 0, nullptr, [&] {
         EXPECT_EQ(list_sort(), 0);
         // This works because the row runs before any row that sorts; the requests are not cleared
         // between rows.
         EXPECT_EQ(g_view_requests.count(LVM_SORTITEMS), 0u);
       }},
      {"list sorted descending", list, FNF_LISTVIEW_SORTTYPE, 2, nullptr, [&] {
         EXPECT_EQ(list_sort(), 2);
         EXPECT_EQ(g_view_requests.count(LVM_SORTITEMS), 1u);
       }},
      {"tree unsorted", tree, FNF_TREEVIEW_SORTTYPE, 0, nullptr, [&] {
         EXPECT_EQ(tree_sort(), 0);
         EXPECT_EQ(g_view_requests.count(TVM_SORTCHILDRENCB), 0u);
       }},
      {"tree sorted ascending", tree, FNF_TREEVIEW_SORTTYPE, 1, nullptr, [&] {
         EXPECT_EQ(tree_sort(), 1);
         EXPECT_EQ(g_view_requests.count(TVM_SORTCHILDRENCB), 1u);
       }},
      {"tree text colour", tree, FNF_TREEVIEW_TEXTCOLOR, 0xFF0000, nullptr,
       [&] { EXPECT_EQ(asked(TVM_SETTEXTCOLOR), (LPARAM)RGB(0, 0, 255)); }},
      {"tree indent in pixels", tree, FNF_TREEVIEW_INDENT, 200, nullptr,
       [&] { EXPECT_EQ(g_view_requests[TVM_SETINDENT].first, (WPARAM)FN_ConvertUnits(200, 3)); }},
      {"tree lines", tree, FNF_TREEVIEW_HASLINES, 1, nullptr, [&] { EXPECT_NE(style(tree) & 2u, 0u); }},
      {"tree tool tips off", tree, FNF_TREEVIEW_TOOLTIPS, 0, nullptr, [&] { EXPECT_NE(style(tree) & 0x80u, 0u); }},
      {"tree check boxes off drop the state pictures", tree, FNF_TREEVIEW_CHECKBOXES, 0, nullptr, [&] {
         EXPECT_EQ(style(tree) & 0x100u, 0u);
         // The pair compares both parameters: the state image list is the one addressed, and a
         // null list takes it away.
         EXPECT_EQ(g_view_requests[TVM_SETIMAGELIST], std::make_pair((WPARAM)TVSIL_STATE, (LPARAM)0));
       }},
      {"tab multiline", tab, FNF_TAB_MULTILINE, 1, nullptr, [&] { EXPECT_NE(tab_rec->style & 0x200u, 0u); }},
      {"tab text hidden", tab, FNF_TAB_SHOWTEXT, 0, nullptr, [&] { EXPECT_NE(flags() & 0x1000000u, 0u); }},
      {"tab text shown", tab, FNF_TAB_SHOWTEXT, 1, nullptr, [&] { EXPECT_EQ(flags() & 0x1000000u, 0u); }},
      {"tab position 6", tab, FNF_TAB_TABPOSITION, 6, nullptr,
       [&] { EXPECT_EQ(flags() & 0x101F0000u, 0x10080000u); }},
      {"tab position 9 clears every position", tab, FNF_TAB_TABPOSITION, 9, nullptr,
       [&] { EXPECT_EQ(flags() & 0x101F0000u, 0u); }},
      {"tab centred", tab, FNF_TAB_ALIGNMENT, 2, nullptr, [&] {
         EXPECT_NE(flags() & 0x400000u, 0u);
         // Centring is a flag in the class data, while 0x20 is a bit of the record's style;
         // setting the one has to clear the other.
         EXPECT_EQ(tab_rec->style & 0x20u, 0u);
       }},
      {"tab alignment out of range", tab, FNF_TAB_ALIGNMENT, 5, nullptr, [&] {
         EXPECT_EQ(flags() & 0x400000u, 0u);
         EXPECT_NE(tab_rec->style & 0x20u, 0u);
         // Alignment 5 falls back to 0 in all three places: the centring flag goes, the style bit
         // comes back and the object's field is corrected.
         EXPECT_EQ(word(tab, FNF_TAB_ALIGNMENT), 0u);
       }},
      {"tab selected", tab, FNF_TAB_SELECTEDTAB, 3, nullptr,
       [&] { EXPECT_EQ(wndtest::fake_tab(hwnd(C, tab)).current, 2); }},
      {"tab 0 reads back the selection", tab, FNF_TAB_SELECTEDTAB, 0, nullptr,
       [&] { EXPECT_EQ(word(tab, FNF_TAB_SELECTEDTAB), 3u); }},
  };
  run(cases);
  // Done here and not left to the fixture, because the classes are unregistered when this function
  // returns and no window may be using them then.
  DestroyWindow(window());
  window_ = nullptr;
}

}  // namespace

namespace {

// The toolbar code's stand-in: the assignments handed to it.
std::vector<std::pair<uint32_t, uint32_t>> g_toolbar_calls;  // class, field
// The object pointer is ignored; class and field are enough to tell which assignment was passed
// on.
void OBAPI record_toolbar(obThis*, uint32_t class_id, void*, uint32_t field) {
  g_toolbar_calls.push_back({class_id, field});
}

// Follows one menu item through text, check, default, enabled and visible changes. The check set
// early must survive every later text change and the rebuild that removing the default causes.
// Hiding comes last among the item's own rows, as it empties the submenu and leaves nothing to
// read a state from.
TEST_F(AttributeUpdates, MenuItemsShowTheirTextStateAndDefaultAndToolbarFieldsGoToTheToolbarCode) {
  OB_OBJECT* bar = make(KV_SYSCLASS_MENU);
  OB_OBJECT* file = make(KV_SYSCLASS_MENU);
  OB_OBJECT* open_item = make(KV_SYSCLASS_MENU);
  menutest::set_text(C, file, FNF_MENU_TEXT, "&File");
  menutest::set_text(C, open_item, FNF_MENU_TEXT, "&Open");
  menutest::append(C, file, open_item);
  menutest::append(C, bar, file);
  for (OB_OBJECT* held : {open_item, file})
    objects_.erase(std::remove(objects_.begin(), objects_.end(), held), objects_.end());
  ASSERT_EQ(ob_set_obinst_field(C, window_, FNF_WINDOW_MENUID, bar), 1);
  objects_.erase(std::remove(objects_.begin(), objects_.end(), bar), objects_.end());
  set_text(window_, FNF_WINDOW_MENUNAME, "m_bar");
  open();
  // Taking a default away builds the menu again: menus and ids are read
  // afresh at each check.
  ASSERT_NE(GetSubMenu(GetMenu(window()), 0), nullptr);
  // Checked before the table runs, so a menu that was never attached is reported here and not by
  // every row.
  ASSERT_NE(FN_MenuFromHandle(C, open_item), nullptr);
  const auto submenu = [&] { return GetSubMenu(GetMenu(window()), 0); };
  const auto id = [&] {
    const FN_MENUITEM* item = FN_MenuFromHandle(C, open_item);
    // An item that is not found gives id 0 instead of a read through a null pointer.
    return item ? (UINT)item->item_id : 0u;
  };
  const auto text = [&] {
    // The buffer starts empty, so when no string is found the comparison is made with an empty
    // text.
    char t[32] = "";
    GetMenuStringA(submenu(), id(), t, sizeof t, MF_BYCOMMAND);
    return std::string(t);
  };
  const auto state = [&] { return GetMenuState(submenu(), id(), MF_BYCOMMAND); };
  g_toolbar_calls.clear();
  // Installed after the window has opened, so only the assignments of the table are recorded.
  fn_attr_toolbar_hook = record_toolbar;
  const Change cases[] = {
      {"text", open_item, FNF_MENU_TEXT, 0, "&Open...", [&] { EXPECT_EQ(text(), "&Open..."); }},
      {"checked", open_item, FNF_MENU_CHECKED, 1, nullptr, [&] {
         EXPECT_NE(state() & MF_CHECKED, 0u);
         // Exactly one call also shows that the text row before made none. The ASSERT protects the
         // index used next.
         ASSERT_EQ(g_toolbar_calls.size(), 1u) << "the toolbar follows the check";
         EXPECT_EQ(g_toolbar_calls[0], std::make_pair((uint32_t)KV_SYSCLASS_MENU, (uint32_t)FNF_MENU_CHECKED));
       }},
      {"a new text keeps the check", open_item, FNF_MENU_TEXT, 0, "Open", [&] {
         EXPECT_EQ(text(), "Open");
         EXPECT_NE(state() & MF_CHECKED, 0u);
       }},
      {"default", open_item, FNF_MENU_DEFAULT, 1, nullptr, [&] { EXPECT_NE(state() & MF_DEFAULT, 0u); }},
      {"no longer default", open_item, FNF_MENU_DEFAULT, 0, nullptr, [&] {
         EXPECT_EQ(state() & MF_DEFAULT, 0u);
         EXPECT_EQ(text(), "Open") << "the rebuilt menu keeps the item's text";
         EXPECT_NE(state() & MF_CHECKED, 0u) << "and its check";
       }},
      {"default again", open_item, FNF_MENU_DEFAULT, 1, nullptr, [&] { EXPECT_NE(state() & MF_DEFAULT, 0u); }},
      {"disabled", open_item, FNF_MENU_ENABLED, 0, nullptr, [&] { EXPECT_NE(state() & MF_GRAYED, 0u); }},
      {"a new text keeps it grayed", open_item, FNF_MENU_TEXT, 0, "Open again", [&] {
         EXPECT_EQ(text(), "Open again");
         EXPECT_NE(state() & MF_GRAYED, 0u);
       }},
      {"toolbar item text", open_item, FNF_MENU_TOOLBARITEMTEXT, 0, "Open",
       [&] { EXPECT_EQ(g_toolbar_calls.back().second, (uint32_t)FNF_MENU_TOOLBARITEMTEXT); }},
      {"hidden", open_item, FNF_GRAPHICOBJECT_VISIBLE, 0, nullptr,
       [&] { EXPECT_EQ(GetMenuItemCount(submenu()), 0); }},
      {"hidden, a new text changes no menu", open_item, FNF_MENU_TEXT, 0, "unseen",
       [&] { EXPECT_EQ(GetMenuItemCount(submenu()), 0); }},
      {"a window's toolbar field", window_, FNF_WINDOW_TOOLBARALIGNMENT, 2, nullptr,
       [&] { EXPECT_EQ(g_toolbar_calls.back(), std::make_pair((uint32_t)KV_SYSCLASS_WINDOW, (uint32_t)FNF_WINDOW_TOOLBARALIGNMENT)); }},
  };
  run(cases);
  // Without the toolbar code the fields change only the object.
  fn_attr_toolbar_hook = nullptr;
  // Counts are compared because the recorder keeps its old entries; an unchanged size means that
  // no call was made with the hook gone.
  const size_t calls = g_toolbar_calls.size();
  assign(window_, FNF_WINDOW_TOOLBARVISIBLE, 0);
  EXPECT_EQ(g_toolbar_calls.size(), calls);
}

}  // namespace

namespace {

// The plain OLE control keeps its settings in class data, and the custom control's alignment and
// cancel go through its ambient attributes. Alignment 4 is out of range and must become 0 in the
// class data and in the object. Cancel has to register the custom control's window just as a
// command button's.
TEST_F(AttributeUpdates, OleControlsKeepTheirSettingsAndCorrectTheirAlignment) {
  OB_OBJECT* ole = add(KV_SYSCLASS_OLECONTROL, 40, 40);
  OB_OBJECT* custom = add(KV_SYSCLASS_OLECUSTOMCONTROL, 40, 200);
  open();
  ASSERT_NE(hwnd(C, ole), nullptr);
  ASSERT_NE(hwnd(C, custom), nullptr);
  // The record is looked up at each check, so the settings are read from wherever class_data
  // points after the assignment.
  const auto settings = [&](OB_OBJECT* o) { return (const FN_OLEDATA*)FN_CtlFromObj(C, o)->class_data; };
  const Change cases[] = {
      {"focus rectangle", ole, FNF_OMCONTROL_FOCUSRECTANGLE, 1, nullptr,
       [&] { EXPECT_EQ(settings(ole)->focus_rectangle, 1u); }},
      {"display type", ole, FNF_OLECONTROL_DISPLAYTYPE, 1, nullptr, [&] { EXPECT_EQ(settings(ole)->display_type, 1); }},
      {"size mode", ole, FNF_OLECONTROL_SIZEMODE, 2, nullptr, [&] { EXPECT_EQ(settings(ole)->size_mode, 2); }},
      {"hidden", ole, FNF_GRAPHICOBJECT_VISIBLE, 0, nullptr, [&] { EXPECT_FALSE(IsWindowVisible(hwnd(C, ole))); }},
      {"alignment", custom, FNF_OLECUSTOMCONTROL_ALIGNMENT, 2, nullptr,
       [&] { EXPECT_EQ(settings(custom)->alignment, 2); }},
      {"an alignment past the last is written back as 0", custom, FNF_OLECUSTOMCONTROL_ALIGNMENT, 4, nullptr, [&] {
         EXPECT_EQ(settings(custom)->alignment, 0);
         EXPECT_EQ(word(custom, FNF_OLECUSTOMCONTROL_ALIGNMENT), 0u);
       }},
      {"cancel", custom, FNF_OLECUSTOMCONTROL_CANCEL, 1, nullptr,
       [&] { EXPECT_EQ(data()->cancel_button, hwnd(C, custom)); }},
      // The control cannot tell that it is invisible at run time: it hides.
      {"custom control hidden", custom, FNF_GRAPHICOBJECT_VISIBLE, 0, nullptr,
       [&] { EXPECT_FALSE(IsWindowVisible(hwnd(C, custom))); }},
  };
  run(cases);
}

}  // namespace
