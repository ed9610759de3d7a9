// The field readers of the controls: the fields every visual class of the
// built system type group declares, at the indexes the readers read; the
// readers' edge cases as one table; geometry in pixels with the units
// written back.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/api/fnactive.h"
#include "fnctlclass.h"
#include "shell/api/fnwindow.h"
#include "controls/api/kvshr.h"
#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otvalue.h"
#include "ctl_fixture.h"

namespace {

// The font group's fields, in their order.
const char kFont[] = "textsize weight fontcharset fontpitch fontfamily facename italic underline";

// With an empty first part the text begins with a space, which does no harm because split() skips
// white space of any length.
std::string font_at(const char* before, const char* after) { return std::string(before) + " " + kFont + " " + after; }

// A class's own fields: the index of the first and the names in order.
struct OwnFields {
  uint32_t class_id;
  // Also the number of inherited fields, since a class's own fields follow those of its ancestors
  // without a gap.
  uint32_t first;
  std::string names;
};

// The readers address fields by number, so a field added, removed or moved in the type group
// shifts the ones after it. This table spells out the names in order, so that such a shift is
// reported by name and not as a wrong value somewhere else.
std::vector<OwnFields> visual_classes() {
  // The starting indexes can be checked by counting. Static text starts at 11, then has 8 font
  // fields and 13 more, so the hyperlink derived from it starts at 32. The edit mask starts at 11
  // + 1 + 8 + 20 = 40 after the multi-line edit. A window has 3 + 38 = 41 fields, which is where
  // its controls begin in a script window.
  return {
      {KV_SYSCLASS_USEROBJECT, 11,
       "enabled hscrollbar vscrollbar border objecttype control backcolor pointer classname libraryname text style "
       "unitsperline linesperpage unitspercolumn columnsperpage borderstyle tabtextcolor tabbackcolor picturename "
       "picturemaskcolor korvtiptext"},
      {KV_SYSCLASS_ROWSCRIBER, 11,
       "enabled titlebar title dataobject controlmenu minbox maxbox hscrollbar vscrollbar resizable border icon "
       "hsplitscroll livescroll borderstyle object righttoleft"},
      {KV_SYSCLASS_DATASTORE, 1, "dataobject object"},
      {KV_SYSCLASS_WINDOW, 3,
       "x y width height enabled titlebar title menuname menuid controlmenu minbox maxbox hscrollbar vscrollbar "
       "resizable border windowtype windowstate control backcolor icon pointer unitsperline linesperpage "
       "unitspercolumn columnsperpage bringtotop toolbarvisible toolbaralignment toolbarx toolbary toolbarwidth "
       "toolbarheight righttoleft keyboardicon clientedge palettewindow contexthelp"},
      {KV_SYSCLASS_PICTURE, 11, "pointer enabled originalsize picturename invert border borderstyle focusrectangle"},
      {KV_SYSCLASS_PICTUREHYPERLINK, 11,
       "pointer enabled originalsize picturename invert border borderstyle focusrectangle url"},
      {KV_SYSCLASS_STATICTEXT, 11,
       font_at("", "pointer textcolor backcolor enabled text alignment border bordercolor fillpattern borderstyle "
                   "focusrectangle righttoleft disabledlook")},
      {KV_SYSCLASS_STATICHYPERLINK, 32, "url"},
      {KV_SYSCLASS_CHECKBOX, 11,
       font_at("", "pointer textcolor backcolor enabled text automatic checked lefttext threestate thirdstate "
                   "borderstyle righttoleft")},
      {KV_SYSCLASS_COMMANDBUTTON, 11, font_at("", "pointer enabled text cancel default")},
      {KV_SYSCLASS_PICTUREBUTTON, 24, "originalsize picturename disabledname htextalign vtextalign"},
      {KV_SYSCLASS_DROPDOWNLISTBOX, 11,
       font_at("init_imemode", "pointer textcolor backcolor enabled text allowedit autohscroll border sorted showlist "
                               "hscrollbar vscrollbar limit item accelerator borderstyle righttoleft")},
      {KV_SYSCLASS_DROPDOWNPICTURELISTBOX, 37,
       "itempictureindex picturename picturewidth pictureheight picturemaskcolor"},
      {KV_SYSCLASS_GRAPH, 11,
       "pointer enabled border graphtype textcolor backcolor shadecolor overlappercent spacing title titledispattr "
       "elevation rotation perspective depth series category values legend legenddispattr borderstyle "
       "focusrectangle seriessort categorysort piedispattr"},
      {KV_SYSCLASS_GROUPBOX, 11, font_at("", "pointer textcolor backcolor enabled text borderstyle righttoleft")},
      {KV_SYSCLASS_HPROGRESSBAR, 11, "pointer minposition maxposition position setstep smoothscroll"},
      {KV_SYSCLASS_VPROGRESSBAR, 11, "pointer minposition maxposition position setstep smoothscroll"},
      {KV_SYSCLASS_HSCROLLBAR, 11, "pointer stdheight minposition maxposition position"},
      {KV_SYSCLASS_VSCROLLBAR, 11, "pointer stdwidth minposition maxposition position"},
      {KV_SYSCLASS_HTRACKBAR, 11,
       "pointer minposition maxposition position tickfrequency pagesize linesize slidersize slider tickmarks"},
      {KV_SYSCLASS_VTRACKBAR, 11,
       "pointer minposition maxposition position tickfrequency pagesize linesize slidersize slider tickmarks"},
      {KV_SYSCLASS_LISTBOX, 11,
       font_at("", "pointer textcolor backcolor enabled border hscrollbar vscrollbar sorted multiselect tabstop item "
                   "accelerator borderstyle extendedselect disablenoscroll righttoleft")},
      {KV_SYSCLASS_PICTURELISTBOX, 35, "itempictureindex picturename picturewidth pictureheight picturemaskcolor"},
      {KV_SYSCLASS_LISTVIEW, 11,
       font_at("init_imemode",
               "pointer textcolor backcolor enabled border accelerator borderstyle autoarrange buttonheader "
               "deleteitems editlabels extendedselect fixedlocations showheader labelwrap scrolling hideselection "
               "checkboxes trackselect oneclickactivate twoclickactivate gridlines headerdragdrop fullrowselect "
               "underlinecold underlinehot sorttype view item itempictureindex largepicturename largepicturewidth "
               "largepictureheight largepicturemaskcolor smallpicturename smallpicturewidth smallpictureheight "
               "smallpicturemaskcolor statepicturename statepicturewidth statepictureheight statepicturemaskcolor")},
      {KV_SYSCLASS_MDICLIENT, 3, "x y width height backcolor microhelpheight bringtotop"},
      {KV_SYSCLASS_MULTILINEEDIT, 11,
       font_at("init_imemode", "pointer textcolor backcolor enabled text border hscrollbar vscrollbar autohscroll "
                               "autovscroll alignment textcase limit tabstop accelerator displayonly borderstyle "
                               "hideselection ignoredefaultbutton righttoleft")},
      {KV_SYSCLASS_EDITMASK, 40, "maskdatatype mask autoskip spin displaydata increment minmax usecodetable"},
      {KV_SYSCLASS_OMCONTROL, 11,
       "anchor object enabled border borderstyle backcolor pointer focusrectangle isdragtarget binarykey binaryindex "
       "displayname"},
      {KV_SYSCLASS_OLECONTROL, 23,
       "resizable parentstorage activation displaytype contentsallowed linkupdateoptions sizemode"},
      {KV_SYSCLASS_OLECUSTOMCONTROL, 23, font_at("default cancel", "textcolor alignment")},
      {KV_SYSCLASS_RADIOBUTTON, 11,
       font_at("", "pointer textcolor backcolor enabled text checked automatic lefttext borderstyle righttoleft")},
      {KV_SYSCLASS_RICHTEXTEDIT, 11,
       "init_pointer init_hscrollbar init_vscrollbar init_backcolor init_modified init_wordwrap init_pictureframe "
       "init_returnsvisible init_spacesvisible init_tabsvisible init_inputfieldbackcolor init_inputfieldsvisible "
       "init_inputfieldnamesvisible init_rulerbar init_tabbar init_toolbar init_headerfooter init_popmenu "
       "init_undodepth init_leftmargin init_topmargin init_rightmargin init_bottommargin init_documentname "
       "init_displayonly init_imemode enabled border accelerator borderstyle resizable"},
      {KV_SYSCLASS_SINGLELINEEDIT, 11,
       font_at("init_imemode", "pointer textcolor backcolor enabled text border autohscroll password textcase limit "
                               "accelerator displayonly borderstyle hideselection righttoleft")},
      {KV_SYSCLASS_TAB, 11,
       font_at("enabled control", "pointer backcolor fixedwidth multiline raggedright focusonbuttondown korvtips "
                                  "showtext showpicture boldselectedtext perpendiculartext pictureonright "
                                  "createondemand tabposition alignment selectedtab")},
      {KV_SYSCLASS_TREEVIEW, 11,
       font_at("init_imemode",
               "pointer textcolor backcolor enabled border accelerator borderstyle indent editlabels deleteitems "
               "hasbuttons haslines linesatroot disabledragdrop hideselection tooltips checkboxes trackselect "
               "fullrowselect singleexpand sorttype picturename picturewidth pictureheight picturemaskcolor "
               "statepicturename statepicturewidth statepictureheight statepicturemaskcolor")},
      {KV_SYSCLASS_LINE, 3, "linecolor linestyle linethickness beginx beginy endx endy"},
      {KV_SYSCLASS_OVAL, 6, "fillcolor fillpattern x y width height"},
      {KV_SYSCLASS_RECTANGLE, 6, "fillcolor fillpattern x y width height"},
      {KV_SYSCLASS_ROUNDRECTANGLE, 6, "fillcolor fillpattern x y width height cornerheight cornerwidth"},
      {KV_SYSCLASS_MENU, 3,
       "text enabled checked default shortcut item parentwindow microhelp toolbaritemvisible toolbaritemname "
       "toolbaritemdownname toolbaritemtext toolbaritembarindex toolbaritemorder toolbaritemspace toolbaritemdown "
       "shifttoright mergeoption menuitemtype"},
  };
}

std::vector<std::string> split(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  // Extraction skips runs of white space and stops at the end of the text, so no empty name can
  // get into the list and upset the counts.
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The data store among the visual classes asks the engine for its window
// when it is made.
class ControlFields : public ControlObjects {
 protected:
  void SetUp() override {
    ControlObjects::SetUp();
    standin_.use(KV_ENGINE_DIR);
  }
  enginetest::StandIn standin_;
};

TEST_F(ControlFields, EveryVisualClassDeclaresItsFieldsAtTheIndexesTheReadersRead) {
  for (const OwnFields& c : visual_classes()) {
    SCOPED_TRACE(c.class_id);
    OB_OBJECT* o = make(c.class_id);
    ASSERT_NE(o, nullptr);
    OB_GROUP* group = nullptr;
    // The class id counts only within its group, so both are fetched from the object and passed on
    // together.
    const uint16_t id = ob_get_obinst_class_id(C, o, &group);
    uint32_t count = 0;
    // Started at a value that isn't success, so a call that leaves it alone is caught by the check
    // below.
    int status = -1;
    const OB_FIELD_INFO* info = ob_get_type_field_info(C, group, id, &count, &status, 1);
    ASSERT_EQ(status, 0);
    const std::vector<std::string> names = split(c.names);
    // A fatal check, because the loop reads info by index. The exact count also catches a field
    // added at the end, which comparing names alone would miss.
    ASSERT_EQ(count, c.first + names.size()) << "fields after the own ones, or some missing";
    for (size_t k = 0; k < names.size(); ++k)
      EXPECT_STREQ((const char*)(uintptr_t)info[c.first + k].name, names[k].c_str()) << "index " << c.first + k;
  }
}

// The shared fields every control inherits.
TEST_F(ControlFields, ControlsInheritTheirPlaceAndDragFields) {
  OB_OBJECT* o = make(KV_SYSCLASS_CHECKBOX);
  OB_GROUP* group = nullptr;
  const uint16_t id = ob_get_obinst_class_id(C, o, &group);
  uint32_t count = 0;
  int status = -1;
  const OB_FIELD_INFO* info = ob_get_type_field_info(C, group, id, &count, &status, 1);
  const std::vector<std::string> names =
      split("__hwnd tag visible x y width height taborder dragicon dragauto bringtotop");
  // At least, not exactly: the check box has fields of its own after these eleven, and they are
  // covered by the table above.
  ASSERT_GE(count, names.size());
  // The names are compared from index 0, so this fixes the place of x, y, width and height at 3 to
  // 6, which other code reaches by counting up from the first.
  for (size_t k = 0; k < names.size(); ++k) EXPECT_STREQ((const char*)(uintptr_t)info[k].name, names[k].c_str());
}

// Each row makes an object, changes a few fields and lets FN_CtlDataInit turn it into a record.
// Fields a row doesn't set keep the defaults of their class, and several expected values come from
// those defaults.
TEST_F(ControlFields, ReaderEdgeCases) {
  // Written as byte escapes, so the comparison doesn't depend on the encoding of the source file.
  const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
  struct Case {
    const char* name;
    uint32_t class_id;
    std::function<void(ControlFields*, OB_OBJECT*)> setup;
    // It gets the object as well as the record, because some readers correct a value that is out
    // of range and write it back into the field.
    std::function<void(ControlFields*, OB_OBJECT*, const FN_CTLDATA&)> check;
  };
  const Case cases[] = {
      {"a statictext with an empty face and no font fields has no font of its own", KV_SYSCLASS_STATICTEXT,
       [](ControlFields*, OB_OBJECT*) {},
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) { EXPECT_EQ(r.font_desc.lfHeight, -1); }},
      {"a text size with an empty face takes the Gothic face in Shift-JIS", KV_SYSCLASS_STATICTEXT,
       [](ControlFields* t, OB_OBJECT* o) { t->set(o, FNF_STATICTEXT_TEXTSIZE, (uint16_t)-12); },
       [&](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         // The field holds 16 bits, so -12 goes in as 0xFFF4 and must come out with its sign. 128
         // is the Shift-JIS character set, chosen here together with the face.
         EXPECT_EQ(r.font_desc.lfHeight, -12);
         EXPECT_EQ(r.font_desc.lfCharSet, 128);
         EXPECT_STREQ(r.font_desc.lfFaceName, kGothic);
       }},
      {"pitch and family share a byte, and a face given is kept", KV_SYSCLASS_SINGLELINEEDIT,
       [](ControlFields* t, OB_OBJECT* o) {
         // The pitch takes the low bits and the family the high half of the byte: pitch 2 and
         // family 3 give 0x32.
         t->set(o, FNF_SINGLELINEEDIT_FONTPITCH, 2);
         t->set(o, FNF_SINGLELINEEDIT_FONTFAMILY, 3);
         t->set_text(o, FNF_SINGLELINEEDIT_FACENAME, "Arial");
         t->set(o, FNF_SINGLELINEEDIT_ITALIC, 1);
       },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         EXPECT_EQ(r.font_desc.lfPitchAndFamily, VARIABLE_PITCH | 0x30);
         EXPECT_STREQ(r.font_desc.lfFaceName, "Arial");
         // The character set stays 0 because a face was given; it changes to 128 only in the row
         // where the reader has to choose the face itself.
         EXPECT_EQ(r.font_desc.lfCharSet, 0);
         EXPECT_EQ(r.font_desc.lfItalic, 1);
       }},
      {"a list box whose items are one empty text has no item list", KV_SYSCLASS_LISTBOX,
       [](ControlFields* t, OB_OBJECT* o) { t->append_text(o, FNF_LISTBOX_ITEM, ""); },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         // A single empty text counts as no items at all, so code that walks the list must accept
         // a null pointer.
         EXPECT_EQ(((const FN_LISTDATA*)r.class_data)->items, nullptr);
       }},
      {"a list box's items, empty ones among several kept", KV_SYSCLASS_LISTBOX,
       [](ControlFields* t, OB_OBJECT* o) {
         t->append_text(o, FNF_LISTBOX_ITEM, "one");
         t->append_text(o, FNF_LISTBOX_ITEM, "");
       },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         // The items are an array of strings ended by a null pointer. The empty text at index 1 is
         // kept and is not the end, so a loop has to test the pointer and not the first character.
         char** items = ((const FN_LISTDATA*)r.class_data)->items;
         ASSERT_NE(items, nullptr);
         EXPECT_STREQ(items[0], "one");
         EXPECT_STREQ(items[1], "");
         EXPECT_EQ(items[2], nullptr);
       }},
      {"a tab aligned 5 is written back as 0 and labels left", KV_SYSCLASS_TAB,
       [](ControlFields* t, OB_OBJECT* o) { t->set(o, FNF_TAB_ALIGNMENT, 5); },
       [](ControlFields* t, OB_OBJECT* o, const FN_CTLDATA& r) {
         // The mask keeps the 16 bits of the value. Alignment 5 is out of range, so the script
         // reads 0 afterwards, and the control is built as for alignment 0, with the left-label
         // bit set.
         EXPECT_EQ(t->word(o, FNF_TAB_ALIGNMENT) & 0xFFFF, 0u);
         EXPECT_EQ(r.style & 0x20, 0x20u);
       }},
      {"a tab aligned right has no left labels and the right flag", KV_SYSCLASS_TAB,
       [](ControlFields* t, OB_OBJECT* o) { t->set(o, FNF_TAB_ALIGNMENT, 2); },
       [](ControlFields* t, OB_OBJECT* o, const FN_CTLDATA& r) {
         EXPECT_EQ(t->word(o, FNF_TAB_ALIGNMENT) & 0xFFFF, 2u);
         EXPECT_EQ(r.style & 0x20, 0u);
         // Alignment 2 is valid, so the field keeps it; the right alignment goes into the tab's
         // own style_flags, not into the window style.
         EXPECT_EQ(((const FN_TABDATA*)r.class_data)->style_flags & 0x400000, 0x400000u);
       }},
      {"a track bar with tick marks 7 writes back 0 and gets no tick bits", KV_SYSCLASS_HTRACKBAR,
       [](ControlFields* t, OB_OBJECT* o) { t->set(o, FNF_HTRACKBAR_TICKMARKS, 7); },
       [](ControlFields* t, OB_OBJECT* o, const FN_CTLDATA& r) {
         // 0x1C covers the three tick-mark bits of a track bar: 4, 8 and 16. A value out of range
         // leaves them clear, and the field is set to 0 to agree; the next row sets the valid
         // value 2 and gets just the 8.
         EXPECT_EQ(t->word(o, FNF_HTRACKBAR_TICKMARKS) & 0xFFFF, 0u);
         EXPECT_EQ(r.style & 0x1C, 0u);
       }},
      {"a track bar with both tick marks", KV_SYSCLASS_VTRACKBAR,
       [](ControlFields* t, OB_OBJECT* o) { t->set(o, FNF_HTRACKBAR_TICKMARKS, 2); },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) { EXPECT_EQ(r.style & 0x1C, 8u); }},
      {"a window of type 2 is a pop-up of the sheet class", KV_SYSCLASS_WINDOW,
       [](ControlFields* t, OB_OBJECT* o) { t->set(o, FNF_WINDOW_WINDOWTYPE, 2); },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         // Both bits are in the mask, so the check also fails if a pop-up is a child window at the
         // same time.
         EXPECT_EQ(r.style & (WS_POPUP | WS_CHILD), (uint32_t)WS_POPUP);
         EXPECT_STREQ(r.class_name, "FNWNS370");
       }},
      {"a window of type 1 is a child of the window class", KV_SYSCLASS_WINDOW,
       [](ControlFields* t, OB_OBJECT* o) { t->set(o, FNF_WINDOW_WINDOWTYPE, 1); },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         EXPECT_EQ(r.style & (WS_POPUP | WS_CHILD), (uint32_t)WS_CHILD);
         EXPECT_STREQ(r.class_name, "FNWND370");
       }},
      {"an external user object takes its own style and class", KV_SYSCLASS_USEROBJECT,
       [](ControlFields* t, OB_OBJECT* o) {
         t->set(o, FNF_USEROBJECT_OBJECTTYPE, 1);
         // The style needs more than 16 bits, so it is written as a long value and not through
         // set().
         OT_DATA_NODE style{0x00010013, OB_FLD_FLAGS_LONG, OT_LONG};
         ASSERT_EQ(ob_set_field(t->C, o, FNF_USEROBJECT_STYLE, &style), 0);
         t->set_text(o, FNF_USEROBJECT_CLASSNAME, "MyCtl");
       },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         // The low bits mean what the external class says they mean, so the reader passes them on
         // unchanged and adds just WS_VISIBLE.
         EXPECT_EQ(r.style, 0x00010013u | WS_VISIBLE);
         EXPECT_STREQ(r.class_name, "MyCtl");
       }},
      {"a visual user object clips its children in its own class", KV_SYSCLASS_USEROBJECT,
       [](ControlFields*, OB_OBJECT*) {},
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         // 0x46000000 is WS_CHILD, WS_CLIPSIBLINGS and WS_CLIPCHILDREN together.
         EXPECT_EQ(r.style, 0x46000000u | WS_VISIBLE);
         EXPECT_STREQ(r.class_name, "FNUDO370");
       }},
      {"a check box: automatic three states, text on the left", KV_SYSCLASS_CHECKBOX,
       [](ControlFields* t, OB_OBJECT* o) {
         t->set(o, FNF_CHECKBOX_THREESTATE, 1);
         t->set(o, FNF_CHECKBOX_LEFTTEXT, 1);
       },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         // The low byte holds the button type: BS_AUTO3STATE is 6 and BS_LEFTTEXT 0x20, which
         // gives 0x26. The row sets no automatic flag, so that part comes from the class's
         // default; the next row turns it off and gets the plain type.
         EXPECT_EQ(r.style & 0xFF, (uint32_t)(BS_AUTO3STATE | BS_LEFTTEXT));
       }},
      {"a check box that is not automatic", KV_SYSCLASS_CHECKBOX,
       [](ControlFields* t, OB_OBJECT* o) { t->set(o, FNF_CHECKBOX_AUTOMATIC, 0); },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) { EXPECT_EQ(r.style & 0xFF, (uint32_t)BS_CHECKBOX); }},
      {"a disabled, hidden edit", KV_SYSCLASS_MULTILINEEDIT,
       [](ControlFields* t, OB_OBJECT* o) {
         t->set(o, FNF_MULTILINEEDIT_ENABLED, 0);
         t->set(o, FNF_GRAPHICOBJECT_VISIBLE, 0);
         t->set(o, FNF_MULTILINEEDIT_ALIGNMENT, 7);
       },
       [](ControlFields* t, OB_OBJECT* o, const FN_CTLDATA& r) {
         // Both flags are in the mask because they are independent: a hidden control must lose
         // WS_VISIBLE and still be given WS_DISABLED.
         EXPECT_EQ(r.style & (WS_VISIBLE | WS_DISABLED), (uint32_t)WS_DISABLED);
         EXPECT_EQ(r.style & 3, 0u) << "an alignment out of range is left";
         EXPECT_EQ(t->word(o, FNF_MULTILINEEDIT_ALIGNMENT) & 0xFFFF, 0u);
       }},
      {"a group box's border is plain unless sunken", KV_SYSCLASS_GROUPBOX, [](ControlFields*, OB_OBJECT*) {},
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) { EXPECT_EQ(r.border, 2u); }},
      {"a list box border kind 5 sinks it", KV_SYSCLASS_LISTBOX,
       [](ControlFields* t, OB_OBJECT* o) {
         t->set(o, FNF_LISTBOX_BORDER, 1);
         t->set(o, FNF_LISTBOX_BORDERSTYLE, 5);
       },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         // Three places have to agree on the border: the kind in the record, the client edge in
         // the extended style, and no frame bits in the plain style. A frame bit left behind would
         // draw a second border around the sunken one.
         EXPECT_EQ(r.border, 5u);
         EXPECT_EQ(r.ex_style & WS_EX_CLIENTEDGE, (uint32_t)WS_EX_CLIENTEDGE);
         EXPECT_EQ(r.style & (WS_BORDER | WS_THICKFRAME), 0u);
       }},
      {"a drawing object has no window class", KV_SYSCLASS_ROUNDRECTANGLE,
       [](ControlFields* t, OB_OBJECT* o) {
         t->set(o, FNF_ROUNDRECTANGLE_CORNERWIDTH, 40);
         t->set(o, FNF_DRAWOBJECT_LINETHICKNESS, 8);
       },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         EXPECT_EQ(r.class_name, nullptr);
         EXPECT_EQ(r.style, (uint32_t)WS_VISIBLE);
         // The reader stores pixels, not units: a corner of 40 units becomes 10 pixels and a line
         // of 8 units becomes 2.
         EXPECT_EQ(((const FN_DRAWDATA*)r.class_data)->corner_width, 10);
         EXPECT_EQ(((const FN_DRAWDATA*)r.class_data)->thickness, 2);
       }},
      {"an empty drag icon is none!", KV_SYSCLASS_COMMANDBUTTON, [](ControlFields*, OB_OBJECT*) {},
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) { EXPECT_STREQ(r.drag_icon, "none!"); }},
      {"a graph without axis objects has empty labels, and sorts 3 are stored as 0", KV_SYSCLASS_GRAPH,
       [](ControlFields* t, OB_OBJECT* o) {
         // The two sorts get different values to show where the range ends: 3 is stored as 0,
         // while 2 is kept.
         t->set(o, FNF_GRAPH_SERIESSORT, 3);
         t->set(o, FNF_GRAPH_CATEGORYSORT, 2);
         t->set(o, FNF_GRAPH_ELEVATION, 20);
         t->set(o, FNF_GRAPH_DEPTH, 100);
       },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         const auto* g = (const FN_GRAPHDATA*)r.class_data;
         // The structure is packed, and the test macros take their arguments by reference, which
         // can't be bound to a packed member; the braces make a copy first.
         EXPECT_EQ(uint32_t{g->series_sort}, 0u);
         EXPECT_EQ(uint32_t{g->category_sort}, 2u);
         EXPECT_EQ(uint32_t{g->elevation}, 20u);
         EXPECT_EQ(uint32_t{g->depth}, 100u);
         const char* label = g->values.label;  // packed: copied out first
         ASSERT_NE(label, nullptr);
         EXPECT_STREQ(label, "");
         EXPECT_EQ(memcmp(&g->pie, &g->legend_dispattr, sizeof g->pie), 0) << "no pie: the legend's attributes";
       }},
      {"a rich-text edit's creation record", KV_SYSCLASS_RICHTEXTEDIT,
       [](ControlFields* t, OB_OBJECT* o) {
         // Colour and margin are long fields, so they are written as long values; the flags and
         // the document name go through the short helpers.
         OT_DATA_NODE colour{0x00123456, OB_FLD_FLAGS_LONG, OT_LONG};
         ASSERT_EQ(ob_set_field(t->C, o, FNF_RICHTEXTEDIT_INIT_BACKCOLOR, &colour), 0);
         OT_DATA_NODE margin{720, OB_FLD_FLAGS_LONG, OT_LONG};
         ASSERT_EQ(ob_set_field(t->C, o, FNF_RICHTEXTEDIT_INIT_TOPMARGIN, &margin), 0);
         t->set(o, FNF_RICHTEXTEDIT_INIT_POPMENU, 1);
         t->set(o, FNF_RICHTEXTEDIT_RESIZABLE, 1);
         t->set_text(o, FNF_RICHTEXTEDIT_INIT_DOCUMENTNAME, "doc.rtf");
       },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         const auto* d = (const FN_RTCDATA*)r.class_data;
         EXPECT_EQ(uint32_t{d->back_colour}, 0x00123456u);
         // The colour is stored twice, in the creation record that the rich-text control receives
         // and in the general control record, and the two must agree.
         EXPECT_EQ(r.back_colour, 0x00123456u);
         EXPECT_EQ(uint32_t{d->top_margin}, 720u);
         EXPECT_EQ(uint32_t{d->pop_menu}, 1u);
         EXPECT_EQ(uint32_t{d->header_footer}, 0u);
         const char* document = d->document_name;
         EXPECT_STREQ(document, "doc.rtf");
         // Kind 3 is the border with a thick frame, in keeping with the resizable flag set above.
         EXPECT_EQ(r.border, 3u);
         EXPECT_STREQ(r.class_name, "KVRTC70");
       }},
      {"a rowscriber: caption, engine style bits, resizable frame", KV_SYSCLASS_ROWSCRIBER,
       [](ControlFields* t, OB_OBJECT* o) {
         t->set(o, FNF_ROWSCRIBER_TITLEBAR, 1);
         t->set(o, FNF_ROWSCRIBER_LIVESCROLL, 1);
         t->set(o, FNF_ROWSCRIBER_RESIZABLE, 1);
         t->set_text(o, FNF_ROWSCRIBER_DATAOBJECT, "d_list");
       },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         // The mask takes in the two lowest bits, which belong to the engine's class and not to
         // the window styles: live scrolling alone must give 2 there, with the other bit clear.
         EXPECT_EQ(r.style & (WS_CAPTION | WS_THICKFRAME | 3), (uint32_t)(WS_CAPTION | WS_THICKFRAME | 2));
         EXPECT_STREQ(((const FN_RZDATA*)r.class_data)->data_object, "d_list");
         // No icon is set in this row, so the record has to supply a name itself instead of
         // leaving the pointer null.
         EXPECT_STREQ(((const FN_RZDATA*)r.class_data)->icon_name, "appicon!");
         EXPECT_STREQ(r.class_name, "kvrz70");
       }},
      {"a data store owns an empty text", KV_SYSCLASS_DATASTORE,
       [](ControlFields* t, OB_OBJECT* o) { t->set_text(o, FNF_DATASTORE_DATAOBJECT, "d_store"); },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         EXPECT_EQ(r.style, 0x46000400u);
         // The pointer must be set even though there is no text, so code that reads it gets an
         // empty string and not null.
         ASSERT_NE(r.text, nullptr);
         EXPECT_STREQ(r.text, "");
         EXPECT_STREQ(((const FN_RZDATA*)r.class_data)->data_object, "d_store");
       }},
      {"a drop-down list that allows editing and shows its list is simple", KV_SYSCLASS_DROPDOWNPICTURELISTBOX,
       [](ControlFields* t, OB_OBJECT* o) {
         // The picture list box inherits the plain drop-down's fields, so they are set through the
         // drop-down's indexes; its own fields start only at 37.
         t->set(o, FNF_DROPDOWNLISTBOX_ALLOWEDIT, 1);
         t->set(o, FNF_DROPDOWNLISTBOX_SHOWLIST, 1);
         t->set(o, FNF_DROPDOWNPICTURELISTBOX_PICTUREHEIGHT, 20);
       },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         EXPECT_EQ(r.style & 3, (uint32_t)CBS_SIMPLE);
         // 0x10 is the fixed owner-drawn style and 0x200 keeps the strings in the control; an
         // owner-drawn list without the second would store no text of its own.
         EXPECT_EQ(r.style & 0x210, 0x210u) << "owner-drawn with strings";
         EXPECT_EQ(((const FN_COMBODATA*)r.class_data)->pictures.height, 20);
       }},
      {"a list view's styles and extended styles", KV_SYSCLASS_LISTVIEW,
       [](ControlFields* t, OB_OBJECT* o) {
         t->set(o, FNF_LISTVIEW_VIEW, 3);
         t->set(o, FNF_LISTVIEW_GRIDLINES, 1);
         t->set(o, FNF_LISTVIEW_EXTENDEDSELECT, 1);
       },
       [](ControlFields*, OB_OBJECT*, const FN_CTLDATA& r) {
         // Many list view styles switch something off, so a flag left false sets a bit: no sorting
         // header, no column header, no scrolling, no label wrap, and the selection always shown.
         // The view 3 fills the lowest bits. The single-selection bit 4 is missing because
         // extended selection is on. Together that is 0xE08B.
         EXPECT_EQ(r.style & 0xFFFF, 0x8000u | 0x4000 | 0x2000 | 0x80 | 8 | 3) << "false flags give their bits";
         // Grid lines account for bit 1; bit 2 is there although the row sets no flag for it.
         EXPECT_EQ(((const FN_LISTVIEWDATA*)r.class_data)->ex_style, 3u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OB_OBJECT* o = make(c.class_id);
    ASSERT_NE(o, nullptr);
    // An assertion that fails inside setup leaves only the lambda, so the row still goes on to the
    // reader and the checks.
    c.setup(this, o);
    // The record starts zeroed for each row, so nothing read for one class can show up in the
    // next.
    FN_CTLDATA rec{};
    ASSERT_EQ(FN_CtlDataInit(C, o, c.class_id, &rec), 1);
    EXPECT_EQ(rec.object, o);
    EXPECT_EQ(rec.class_id, c.class_id);
    c.check(this, o, rec);
    // The record itself lives on the stack; the call releases what the reader attached to it. It
    // comes after check, which still reads those strings and class data.
    FN_CtlFree(C, &rec);
  }
}

// Positions are rounded to whole pixels, and the field is then set to what those pixels stand for.
// So 5 units become 1 pixel and read back as 4, while 64 units down become 18 pixels and stay 64.
// Reading the object again starts from the corrected value, so the control doesn't drift.
TEST_F(ControlFields, ASingleLineEditAtFiveUnitsSitsAtPixelOneAndReadsFourUnits) {
  OB_OBJECT* o = make(KV_SYSCLASS_SINGLELINEEDIT);
  set(o, FNF_DRAGOBJECT_X, 5);
  set(o, FNF_DRAGOBJECT_Y, 64);
  FN_CTLDATA rec{};
  ASSERT_EQ(FN_CtlDataInit(C, o, KV_SYSCLASS_SINGLELINEEDIT, &rec), 1);
  EXPECT_EQ(rec.x, 1);
  // The cast takes the low 16 bits with their sign, since a position may be negative.
  EXPECT_EQ((int16_t)word(o, FNF_DRAGOBJECT_X), 4);
  EXPECT_EQ(rec.y, 18);  // 64 units: 18 pixels, which stand for 64 again
  EXPECT_EQ((int16_t)word(o, FNF_DRAGOBJECT_Y), 64);
  FN_CtlFree(C, &rec);
}

// A return of 0 means that the class has no reader, which differs from a record with empty values.
// FN_CtlFree is still called, so it has to accept a record that was never filled in.
TEST_F(ControlFields, ClassesWithoutReaderFillNoRecord) {
  for (uint32_t id : {KV_SYSCLASS_OMCONTROL, KV_SYSCLASS_MENU, KV_SYSCLASS_MESSAGE}) {
    SCOPED_TRACE(id);
    OB_OBJECT* o = make(id);
    FN_CTLDATA rec{};
    EXPECT_EQ(FN_CtlDataInit(C, o, id, &rec), 0);
    FN_CtlFree(C, &rec);
  }
}

TEST_F(ControlFields, AMenuItemRecordFromItsMenuObject) {
  OB_OBJECT* menu = make(KV_SYSCLASS_MENU);
  set_text(menu, FNF_MENU_TEXT, "&Save");
  set(menu, FNF_MENU_ENABLED, 0);
  set(menu, FNF_MENU_CHECKED, 1);
  set(menu, FNF_MENU_SHORTCUT, 0x153);
  // A menu item has a record type and reader of its own; FN_CtlDataInit refuses the menu class, as
  // the test above shows.
  FN_MENUITEM item{};
  ASSERT_EQ(FN_FieldGetMN(C, menu, &item), 1);
  EXPECT_STREQ(item.text, "&Save");
  EXPECT_EQ(item.enabled, 0u);
  // The two states are joined in one flag word: disabled gives MF_GRAYED and checked gives
  // MF_CHECKED. The enabled member is kept beside it and must agree.
  EXPECT_EQ(item.flags, MF_GRAYED | MF_CHECKED);
  EXPECT_EQ(item.shortcut, 0x153u);
  // The test never sets this, so a menu object is visible unless told otherwise.
  EXPECT_EQ(item.visible, 1u);
  EXPECT_EQ(item.items, nullptr) << "no items: no child list";
}

}  // namespace

namespace {

// FN_WndGetMenuInst does more than read: when the window's menu name is blank, it also drops the
// menu object from the field. A caller can't take it for a lookup without effect.
TEST_F(ControlFields, AWindowsMenuObjectGoesWithABlankMenuName) {
  OB_OBJECT* w = make(KV_SYSCLASS_WINDOW);
  EXPECT_EQ(FN_WndGetMenuInst(C, w), nullptr) << "no menu object";
  const struct {
    const char* name;
    // Tells whether the menu survives the call. Two blanks count the same as an empty name, so the
    // name is judged by its content and not by its length.
    bool kept;
  } cases[] = {{"m_main", true}, {"  ", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass makes a new menu, since the pass before has let go of its own in one way or the
    // other.
    OB_OBJECT* menu = nullptr;
    ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_MENU, &menu), 1);
    ASSERT_EQ(ob_set_obinst_field(C, w, FNF_WINDOW_MENUID, menu), 1);
    set_text(w, FNF_WINDOW_MENUNAME, c.name);
    // This call does the clearing that the checks below look for, so it must come before them.
    EXPECT_EQ(FN_WndGetMenuInst(C, w), c.kept ? menu : nullptr);
    if (c.kept) {
      ob_set_obinst_field(C, w, FNF_WINDOW_MENUID, nullptr);  // the field's reference was the last
      continue;
    }
    EXPECT_EQ(ob_get_inst_field(C, w, FNF_WINDOW_MENUID), nullptr);
    // The field is read back as text: the name made of two blanks must now be truly empty, so name
    // and menu object are cleared together.
    const OT_DATA_NODE* name = ob_get_field_data(C, w, FNF_WINDOW_MENUNAME);
    EXPECT_STREQ((const char*)ot_get_valptr(C, name), "");
  }
}

}  // namespace
