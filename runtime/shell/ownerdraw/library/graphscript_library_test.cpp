// Scripts on graph controls over the engine library built beside the
// program: p-code functions of an assembled class call the graph's methods
// by their slots, each method by the name of either run, and the engine's
// graph script functions fill, restyle, read, save, import and hit-test the
// control's graph.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/api/obinst.h"
#include "core/api/obproto.h"
#include "graph_control_fixture.h"
#include "ob_session.h"
#include "pasm.h"
#include "shell/attributes/fnrecreate.h"

// Opaque here: the tests take the pointer from rzCompile and pass it on to FN_RowscriberReplace
// without looking inside.
struct RZ_INSTANCE;
#pragma pack(push, 1)
// The rows import request of the engine's control (its private message 1328).
struct RZ_IMPORT_REQUEST {
  char* source;
  int16_t kind;
  int32_t firstRow, lastRow;
  int16_t firstColumn, lastColumn, firstTarget;
};
#pragma pack(pop)
// With four-byte pointers the fields take 4 + 2 + 4 + 4 + 2 + 2 + 2 = 20 bytes. Default alignment
// would put two bytes after kind and two at the end, making 24 and moving the row numbers away
// from where the engine reads them.
static_assert(sizeof(RZ_IMPORT_REQUEST) == 20, "the engine's import request");

namespace {

// The graph methods' slots, run 1 (the "gr" names) and run 2.
struct Method {
  // Two slots of the class's function table that must do the same work; both() makes one script
  // function for each.
  uint32_t run1, run2;
};
// The number that ends a slot name tells overloads apart by their argument types. Here it is
// series, value and category text.
constexpr Method kAddDataDoubleString{KV_SYSSLOT_GRAPH_GRADDDATA_19, KV_SYSSLOT_GRAPH_ADDDATA_19};
// Series, x and y, for graphs that place their points by number.
constexpr Method kAddDataDoubleDouble{KV_SYSSLOT_GRAPH_GRADDDATA_18, KV_SYSSLOT_GRAPH_ADDDATA_18};
constexpr Method kAddDataDouble{KV_SYSSLOT_GRAPH_GRADDDATA_3, KV_SYSSLOT_GRAPH_ADDDATA_3};
constexpr Method kAddSeries{KV_SYSSLOT_GRAPH_GRADDSERIES, KV_SYSSLOT_GRAPH_ADDSERIES};
constexpr Method kSetSeriesOverlay{KV_SYSSLOT_GRAPH_GRSETSERIESSTYLE_1, KV_SYSSLOT_GRAPH_SETSERIESSTYLE_1};
constexpr Method kSetDataColour{KV_SYSSLOT_GRAPH_GRSETDATASTYLE_5, KV_SYSSLOT_GRAPH_SETDATASTYLE_5};
constexpr Method kSetDataLineWidth{KV_SYSSLOT_GRAPH_GRSETDATASTYLE_4, KV_SYSSLOT_GRAPH_SETDATASTYLE_4};
constexpr Method kGetDataLineWidth{KV_SYSSLOT_GRAPH_GRDATASTYLE_4, KV_SYSSLOT_GRAPH_GETDATASTYLE_4};
constexpr Method kGetDataValueDouble{KV_SYSSLOT_GRAPH_GRGETDATAVALUE_3, KV_SYSSLOT_GRAPH_GETDATAVALUE_3};
constexpr Method kGetDataValueString{KV_SYSSLOT_GRAPH_GRGETDATAVALUE_4, KV_SYSSLOT_GRAPH_GETDATAVALUE_4};
constexpr Method kGetData{KV_SYSSLOT_GRAPH_GRGETDATA_1, KV_SYSSLOT_GRAPH_GETDATA_1};
constexpr Method kSaveAs{KV_SYSSLOT_GRAPH_GRSAVEAS_2, KV_SYSSLOT_GRAPH_SAVEAS_2};
constexpr Method kImportFile{KV_SYSSLOT_GRAPH_GRIMPORTFILE, KV_SYSSLOT_GRAPH_IMPORTFILE};
constexpr Method kObjectAtPointer{KV_SYSSLOT_GRAPH_GROBJECTATPOINTER, KV_SYSSLOT_GRAPH_OBJECTATPOINTER};
constexpr Method kCategoryCount{KV_SYSSLOT_GRAPH_GRCATEGORYCOUNT, KV_SYSSLOT_GRAPH_CATEGORYCOUNT};
// The same question asked of a report control, whose methods take the name of the graph object as
// their first argument.
constexpr Method kReportCategoryCount{KV_SYSSLOT_ROWSCRIBER_GRCATEGORYCOUNT, KV_SYSSLOT_ROWSCRIBER_CATEGORYCOUNT};

// Enumeration type words of the script's constants.
constexpr int kColourType = KV_SYSENUM_GRCOLORTYPE, kSaveAsType = KV_SYSENUM_SAVEASTYPE,
              kLineStyle = KV_SYSENUM_LINESTYLE, kFill = KV_SYSENUM_FILLPATTERN, kSymbol = KV_SYSENUM_GRSYMBOLTYPE,
              kResetType = KV_SYSENUM_GRRESETTYPE;

// A method by the names of both runs: "gr" and the name, the style getters
// "grdatastyle" and "grseriesstyle" for "getdatastyle" and "getseriesstyle".
#define KV_BOTH(run1, run2) Method{KV_SYSSLOT_GRAPH_##run1, KV_SYSSLOT_GRAPH_##run2}
// Pasting fits names whose first-run form is just GR in front: ADDDATA_19 gives GRADDDATA_19 and
// ADDDATA_19. The style getters drop the GET in the first run and need KV_BOTH with both names
// spelled out.
#define KV_NAMES(name) KV_BOTH(GR##name, name)

// A function of the driver class: its graph argument ag and the pushes of
// the method's arguments, a dot call of the slot on ag, its result.
std::string function(const std::string& name, const char* type, const std::string& locals,
                     const std::string& pushes, uint32_t slot, int argc, const std::string& after = "",
                     const std::string& cls = "graph") {
  // The order of the pushes matters: the object goes first, then the arguments from left to right,
  // then the call with the argument count. For of_add_jan that is ag, 1, 5.5 and "Jan", a call
  // with 3 arguments and pop_n_times 4.
  std::string f = std::string("  function ") + type + " " + name + "(" + cls + " ag)\n" + locals +
                  "    push_local_var ag\n" + pushes + "    dotfunccall " + cls + "." + std::to_string(slot) + ", " +
                  std::to_string(argc) + ", 0\n";
  // The call takes the object and its arguments off the stack: its result
  // is their one node, returned as it is or left under what after pushes.
  return f + "    pop_n_times " + std::to_string(argc + 1) + "\n" + after + "    return 1, 0\n  end\n";
}

// Each function once for each run, named <name>_1 and <name>_2.
std::string both(const std::string& name, const char* type, const std::string& locals, const std::string& pushes,
                 Method m, int argc, const std::string& after = "", const std::string& cls = "graph") {
  // The two functions differ in their name suffix and slot alone, so a differing result can be put
  // down to the method behind the slot.
  return function(name + "_1", type, locals, pushes, m.run1, argc, after, cls) +
         function(name + "_2", type, locals, pushes, m.run2, argc, after, cls);
}

const std::string kPushOne = "    push_const_int 1\n";

// The text goes between the quotes as it is, without escaping. A tab written "\\t" in C++ reaches
// the assembler as a backslash and a t, for it to read.
std::string text(const char* t) { return std::string("    push_const_string \"") + t + "\"\n"; }
std::string integer(int v) { return "    push_const_int " + std::to_string(v) + "\n"; }
// An enumerated constant carries its type word beside its value, so a colour type 1 and a line
// style 1 are different arguments.
std::string enumerated(int v, int type) {
  return "    push_const_enum " + std::to_string(v) + ", " + std::to_string(type) + "\n";
}
// Takes the number as text, so that the script holds it exactly as the caller spelled it.
std::string dbl(const char* v) { return std::string("    push_const_double ") + v + "\n"; }
// A by-reference variable of the type, returned after the call.
struct Ref {
  // Three pieces of script for three places: the declaration at the head of the function, the push
  // of a reference among the arguments, and the push of the value once the call is done.
  std::string local, push, after;
};
// ref("long", "ll_v") declares ll_v, pushes it by reference with push_local_var_rp and afterwards
// pushes its value with push_local_var.
Ref ref(const char* type, const char* name) {
  return {std::string("    local ") + type + " " + name + "\n", std::string("    push_local_var_rp ") + name + "\n",
          std::string("    push_local_var ") + name + "\n"};
}

// The methods every function of the graph control serves, each a function
// of_<step>_1 and _2 of the driver; what the function returns (the method's
// result, or the variable a by-reference argument filled).
struct Step {
  const char* name;
  const char* type;
  Method method;
  // A by-reference argument has to stand here already: step_functions takes just the declaration
  // and the final push from variable.
  std::string pushes;
  int argc;
  // When its after is empty the function returns the method's own result. series_none_read uses
  // that to declare and pass a variable and still return the -1 for a series that does not exist.
  Ref variable;
};
// The order is part of the test, since the steps share one graph that starts with the series
// Sales. Costs is inserted at 1 and pushes Sales to 2; deleting Costs makes Sales series 1 again,
// which the steps that name series 1 rely on. A step added or moved in between can change the
// expected results of those after it.
std::vector<Step> steps() {
  // All three pieces are empty: nothing is declared or read back, and the method's result is
  // returned.
  const Ref none{};
  const Ref colour = ref("long", "ll_v"), fill = ref("fillpattern", "le_p"), symbol = ref("grsymboltype", "le_m"),
            line = ref("linestyle", "le_l"), flag = ref("boolean", "lb_o"), percent = ref("integer", "li_p");
  // Jan is inserted before Feb, and deleting Feb leaves one category. Mar then goes in as point 1,
  // ahead of the 5.5 added for Jan, so get_mar reads the modified 8. Deleting point 2 leaves one
  // point, the repeated delete fails, and the style steps work on the point that remains. The
  // resets come last because they take away what the others need.
  return {
      {"insert_series", "integer", KV_NAMES(INSERTSERIES), text("Costs") + integer(1), 2, none},
      {"find_sales", "integer", KV_NAMES(FINDSERIES), text("Sales"), 1, none},
      {"find_costs", "integer", KV_NAMES(FINDSERIES), text("Costs"), 1, none},
      {"series_count", "integer", KV_NAMES(SERIESCOUNT), "", 0, none},
      {"series_name", "string", KV_NAMES(SERIESNAME), integer(1), 1, none},
      {"series_name_none", "string", KV_NAMES(SERIESNAME), integer(9), 1, none},
      {"delete_costs", "integer", KV_NAMES(DELETESERIES), text("Costs"), 1, none},
      {"add_feb", "integer", KV_NAMES(ADDCATEGORY_4), text("Feb"), 1, none},
      {"insert_jan", "integer", KV_NAMES(INSERTCATEGORY_4), text("Jan") + integer(1), 2, none},
      {"find_jan", "integer", KV_NAMES(FINDCATEGORY_4), text("Jan"), 1, none},
      {"category_name", "string", KV_NAMES(CATEGORYNAME), integer(1), 1, none},
      {"delete_feb", "integer", KV_NAMES(DELETECATEGORY_4), text("Feb"), 1, none},
      {"delete_feb_again", "integer", KV_NAMES(DELETECATEGORY_4), text("Feb"), 1, none},
      {"category_count", "integer", KV_NAMES(CATEGORYCOUNT), "", 0, none},
      {"add_point", "long", KV_NAMES(ADDDATA_19), integer(1) + dbl("5.5") + text("Jan"), 3, none},
      {"insert_mar", "long", KV_NAMES(INSERTDATA_19), integer(1) + integer(1) + dbl("7.0") + text("Mar"), 4, none},
      {"data_count", "long", KV_NAMES(DATACOUNT), text("Sales"), 1, none},
      {"modify_mar", "integer", KV_NAMES(MODIFYDATA_19), integer(1) + integer(1) + dbl("8.0") + text("Mar"), 4, none},
      {"get_mar", "double", KV_NAMES(GETDATA_1), integer(1) + integer(1), 2, none},
      {"delete_mar", "integer", KV_NAMES(DELETEDATA), integer(1) + integer(2), 2, none},
      {"delete_mar_again", "integer", KV_NAMES(DELETEDATA), integer(1) + integer(2), 2, none},
      {"explode", "integer", KV_NAMES(SETDATAPIEEXPLODE), integer(1) + integer(1) + integer(40), 3, none},
      {"explosion", "integer", KV_NAMES(GETDATAPIEEXPLODE), integer(1) + integer(1) + percent.push, 3, percent},
      {"series_fill", "integer", KV_NAMES(SETSERIESSTYLE_2), text("Sales") + enumerated(3, kFill), 2, none},
      {"series_fill_read", "fillpattern", KV_BOTH(GRSERIESSTYLE_2, GETSERIESSTYLE_2), text("Sales") + fill.push, 2,
       fill},
      {"series_red", "integer", KV_NAMES(SETSERIESSTYLE_6),
       text("Sales") + enumerated(0, kColourType) + "    push_const_long 255\n", 3, none},
      {"series_red_read", "long", KV_BOTH(GRSERIESSTYLE_6, GETSERIESSTYLE_6),
       text("Sales") + enumerated(0, kColourType) + colour.push, 3, colour},
      {"series_symbol", "integer", KV_NAMES(SETSERIESSTYLE_3), text("Sales") + enumerated(4, kSymbol), 2, none},
      {"series_symbol_read", "grsymboltype", KV_BOTH(GRSERIESSTYLE_3, GETSERIESSTYLE_3), text("Sales") + symbol.push,
       2, symbol},
      {"series_line", "integer", KV_NAMES(SETSERIESSTYLE_4), text("Sales") + enumerated(2, kLineStyle), 2, none},
      {"series_line_read", "linestyle", KV_BOTH(GRSERIESSTYLE_4, GETSERIESSTYLE_4), text("Sales") + line.push, 2,
       line},
      {"series_overlay_read", "boolean", KV_BOTH(GRSERIESSTYLE_1, GETSERIESSTYLE_1), text("Sales") + flag.push, 2,
       flag},
      {"series_none_read", "integer", KV_BOTH(GRSERIESSTYLE_2, GETSERIESSTYLE_2), text("Costs") + fill.push, 2,
       Ref{fill.local, fill.push, ""}},
      {"point_fill", "integer", KV_NAMES(SETDATASTYLE_1), integer(1) + integer(1) + enumerated(5, kFill), 3, none},
      {"point_fill_read", "fillpattern", KV_BOTH(GRDATASTYLE_1, GETDATASTYLE_1), integer(1) + integer(1) + fill.push,
       3, fill},
      {"point_symbol", "integer", KV_NAMES(SETDATASTYLE_2), integer(1) + integer(1) + enumerated(6, kSymbol), 3, none},
      {"point_symbol_read", "grsymboltype", KV_BOTH(GRDATASTYLE_2, GETDATASTYLE_2),
       integer(1) + integer(1) + symbol.push, 3, symbol},
      {"point_back", "integer", KV_NAMES(SETDATASTYLE_5),
       integer(1) + integer(1) + enumerated(1, kColourType) + "    push_const_long 65280\n", 4, none},
      {"point_back_read", "long", KV_BOTH(GRDATASTYLE_5, GETDATASTYLE_5),
       integer(1) + integer(1) + enumerated(1, kColourType) + colour.push, 4, colour},
      {"point_line_read", "linestyle", KV_BOTH(GRDATASTYLE_3, GETDATASTYLE_3), integer(1) + integer(1) + line.push, 3,
       line},
      {"point_reset", "integer", KV_NAMES(RESETDATACOLORS), integer(1) + integer(1), 2, none},
      {"point_reset_read", "long", KV_BOTH(GRDATASTYLE_5, GETDATASTYLE_5),
       integer(1) + integer(1) + enumerated(1, kColourType) + colour.push, 4, colour},
      {"missing_point", "integer", KV_NAMES(RESETDATACOLORS), integer(1) + integer(7), 2, none},
      {"clipboard", "integer", KV_NAMES(CLIPBOARD), "", 0, none},
      {"import_text", "long", KV_NAMES(IMPORTSTRING), text("Sales\\tApr\\t3\\n"), 1, none},
      {"reset_all", "integer", KV_NAMES(RESET), enumerated(0, kResetType), 1, none},
      {"series_after_reset", "integer", KV_NAMES(SERIESCOUNT), "", 0, none},
  };
}

// The names built here, such as of_find_jan_1, are put together again by the test that runs the
// steps, so the prefix and the suffixes must match there.
std::string step_functions() {
  std::string out;
  for (const Step& st : steps())
    out += both(std::string("of_") + st.name, st.type, st.variable.local, st.pushes, st.method, st.argc,
                st.variable.after);
  return out;
}

std::string driver(const std::string& library) {
  // Both variables start at 9, a value the method is not expected to give, so a 0 read afterwards
  // must have been written by the call.
  const std::string set_nine = "    local integer li_s, li_i\n    push_local_var_lv li_s\n    push_const_int 9\n"
                               "    assign_int 0\n    push_local_var_lv li_i\n    push_const_int 9\n    assign_int 0\n";
  // A function without a last argument to both() returns the method's result; one with it returns
  // what that script leaves on top. So of_value_int gives the method's code and not its variable,
  // and of_hit and of_hit_numbers make the same call but return the hit and the two numbers.
  // of_hit_numbers packs them as series * 100 + point. The report functions take a rowscriber
  // argument in place of a graph.
  return "group \"" + library + "\" \"u_drive.udo\"\nclass u_drive : nonvisualobject\n" +
         both("of_add_jan", "long", "", kPushOne + "    push_const_double 5.5\n    push_const_string \"Jan\"\n",
              kAddDataDoubleString, 3) +
         both("of_add_pair", "long", "", kPushOne + "    push_const_double 2.0\n    push_const_double 3.0\n",
              kAddDataDoubleDouble, 3) +
         both("of_add_null", "long", "    local double ld_null\n    push_local_var_lv ld_null\n    push_null 4\n"
              "    assign_double 0\n", kPushOne + "    push_local_var ld_null\n", kAddDataDouble, 2) +
         both("of_add_series", "integer", "", "    push_const_string \"Sales\"\n", kAddSeries, 1) +
         both("of_overlay", "integer", "", "    push_const_string \"Sales\"\n    push_const_bool true\n",
              kSetSeriesOverlay, 2) +
         both("of_overlay_none", "integer", "", "    push_const_string \"Costs\"\n    push_const_bool true\n",
              kSetSeriesOverlay, 2) +
         both("of_background", "integer", "",
              kPushOne + kPushOne + "    push_const_enum 1, " + std::to_string(kColourType) +
                  "\n    push_const_long 255\n",
              kSetDataColour, 4) +
         both("of_line_width", "integer", "",
              kPushOne + kPushOne + "    push_const_enum 1, " + std::to_string(kLineStyle) + "\n    push_const_int 3\n",
              kSetDataLineWidth, 4) +
         // The line style and width read back: style * 100 + width.
         both("of_read_line", "integer", "    local linestyle le_style\n    local integer li_width\n",
              kPushOne + kPushOne + "    push_local_var_rp le_style\n    push_local_var_rp li_width\n", kGetDataLineWidth,
              4,
              "    push_local_var le_style\n    push_const_int 100\n    mult_int\n    push_local_var li_width\n"
              "    add_int\n") +
         both("of_value_text", "string", "    local string ls_v\n",
              kPushOne + kPushOne + "    push_local_var_rp ls_v\n", kGetDataValueString, 3,
              "    push_local_var ls_v\n") +
         both("of_value_int", "integer", "    local integer li_v\n",
              kPushOne + kPushOne + "    push_local_var_rp li_v\n", kGetDataValueDouble, 3) +
         both("of_getdata", "double", "", kPushOne + kPushOne, kGetData, 2) +
         both("of_saveas", "integer", "",
              "    push_const_string \"out.txt\"\n    push_const_enum 1, " + std::to_string(kSaveAsType) +
                  "\n    push_const_bool true\n",
              kSaveAs, 3) +
         both("of_import_none", "long", "", "    push_const_string \"\"\n", kImportFile, 1) +
         both("of_hit", "integer", set_nine, "    push_local_var_rp li_s\n    push_local_var_rp li_i\n",
              kObjectAtPointer, 2) +
         both("of_hit_numbers", "integer", set_nine, "    push_local_var_rp li_s\n    push_local_var_rp li_i\n",
              kObjectAtPointer, 2,
              "    push_local_var li_s\n    push_const_int 100\n    mult_int\n    push_local_var li_i\n    add_int\n") +
         both("of_categories", "integer", "", "", kCategoryCount, 0) + step_functions() +
         // On a Rowscriber control the graph object is named first.
         both("of_report_categories", "integer", "", "    push_const_string \"GR_Sales\"\n", kReportCategoryCount, 1,
              "", "rowscriber") +
         both("of_report_none", "integer", "", "    push_const_string \"gr_none\"\n", kReportCategoryCount, 1, "",
              "rowscriber") +
         both("of_report_null", "integer", "    local string ls_null\n", "    push_local_var ls_null\n",
              kReportCategoryCount, 1, "", "rowscriber") +
         "endclass\n";
}

// The engine's exports the tests read the graph with.
using GetLabel = const char*(KVAPI*)(void*, int32_t);
using GetNumber = double(KVAPI*)(void*, int32_t, int32_t, int32_t);
using GetFlag = int32_t(KVAPI*)(void*, int32_t, uint32_t*);
using GetItemColour = int32_t(KVAPI*)(void*, int32_t, int32_t, uint32_t*);
using Count = int32_t(KVAPI*)(void*, int32_t);
using Reset = int32_t(KVAPI*)(void*, int32_t);
using CreateSeries = int32_t(KVAPI*)(void*, const char*, int32_t);

// Counts the WM_PAINT a window gets.
int g_paints = 0;
// The control's own window procedure, kept while counting stands in for it and put back at the end
// of the test.
WNDPROC g_proc = nullptr;
LRESULT CALLBACK counting(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) ++g_paints;
  // Passed on after counting, so that the control still paints and validates itself; an unanswered
  // WM_PAINT would keep coming. It goes through CallWindowProcA because the value SetWindowLongA
  // returned need not be a plain function address.
  return CallWindowProcA(g_proc, w, m, wp, lp);
}

// Puts two graphs and a report on one window and assembles the driver class once for each test. A
// test names a driver function, run calls it with a control as its argument, and the result is
// compared with what the engine's exports say about the same graph.
class GraphScript : public GraphControl {
 protected:
  void SetUp() override {
    GraphControl::SetUp();
    // A fatal failure in the base class returns from its own SetUp alone, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    // Positions are in layout units. The three controls and their graph types are set before the
    // window opens, as opening makes their records and graphs from them.
    column_ = control(KV_SYSCLASS_GRAPH, 40, 40, 800, 400);
    set(column_, FNF_GRAPH_GRAPHTYPE, 6);
    scatter_ = control(KV_SYSCLASS_GRAPH, 40, 480, 800, 400);
    set(scatter_, FNF_GRAPH_GRAPHTYPE, 13);
    report_ = control(KV_SYSCLASS_ROWSCRIBER, 900, 40, 800, 800);
    open();
    ASSERT_TRUE(enginetest::built_engine_loaded());
    std::string error;
    // The script source names the library file it belongs to, which lies in the test's scratch
    // directory.
    assembly_ = pasm_assemble(C, driver(scratch_.file("drive.kvl")), &error);
    ASSERT_TRUE(assembly_.ok) << error;
    // A class is addressed by the handle of its group and its id within the group, both known once
    // the source is assembled.
    driver_ = ob_create_obinst(C, OB_HNDL(assembly_.group_id, assembly_.classes.at("u_drive")));
    ASSERT_NE(driver_, nullptr);
  }
  void TearDown() override {
    // Destroyed before the base class takes down what it set up. It is still null when SetUp
    // stopped early.
    if (driver_) ob_destroy_obinst(C, driver_);
    GraphControl::TearDown();
  }
  // The first word of the control's run-time record holds its graph. It is read anew at each call,
  // so a graph that was remade is not missed.
  void* graph(OB_OBJECT* o) { return *fn_owner_slot(rec(o)); }
  // The export is looked up by name and cast to T. Nothing checks the signature, so T must match
  // the export's arguments and calling convention.
  template <class T>
  T engine(const char* name) {
    return enginetest::engine_export<T>(name);
  }
  // Runs the driver's function on the control: its result item.
  OT_DATA_NODE run(const std::string& name, OB_OBJECT* control, bool expect_ok = true) {
    const obtest::AsmRoutine* r = assembly_.find("u_drive." + name);
    EXPECT_NE(r, nullptr) << name;
    // The expectation above has already failed the test; the empty result lets it go on without
    // following a null routine.
    if (!r) return {};
    // The assembler knows the function by its prototype, while the call wants its place in the
    // class's function table, so one is turned into the other.
    const uint32_t slot =
        ob_get_vtable_id_from_proto_id(C, OB_HNDL(assembly_.group_id, assembly_.classes.at("u_drive")), r->proto);
    // The control goes in as an object reference: its address in the value, which has to fit into
    // 32 bits, and its class id with 0xC000 set in the type word.
    OT_DATA_NODE arg{(uint32_t)(uintptr_t)control, 0x0500, (uint16_t)(rec(control)->class_id | 0xC000)};
    OT_DATA_NODE result{};
    const int32_t code = ob_invoke_static(driver_, nullptr, slot, 1, &arg, &result);
    // Calls that are meant to be refused pass false, since an error code is then a proper outcome.
    if (expect_ok) {
      EXPECT_EQ(code, OB_S_OK) << name;
    }
    return result;
  }
  int32_t number(const std::string& name, OB_OBJECT* control, bool* null = nullptr) {
    const OT_DATA_NODE r = run(name, control);
    if (null) *null = (r.flags & OT_FLAG_NULL) != 0;
    // A result that is not a long is taken from the low 16 bits and sign-extended, so 0xFFFF reads
    // as -1 and not as 65535.
    return r.type == OT_LONG ? (int32_t)r.value : (int16_t)r.value;
  }
  // Empties the graph through the engine and not through a script method, so the second pass
  // starts out like the first even if a method under test misbehaves. The first series added
  // afterwards is number 1 again.
  void reset(OB_OBJECT* o) { engine<Reset>("BGR_Reset")(graph(o), 0); }
  OT_DATA_NODE run_text(const std::string& name) { return run(name, column_); }
  double double_of(OT_DATA_NODE item) {
    const double* d = (const double*)ot_get_valptr(C, &item);
    // The double is reached through a pointer. -99 marks a missing one and cannot be taken for the
    // -1.0 a control without a graph returns.
    return d ? *d : -99.0;
  }

  obtest::Scratch scratch_;
  obtest::Assembly assembly_;
  OB_OBJECT* driver_ = nullptr;
  OB_OBJECT* column_ = nullptr;
  OB_OBJECT* scatter_ = nullptr;
  OB_OBJECT* report_ = nullptr;
};

TEST_F(GraphScript, AddDataByEitherNamePlacesTheValueAtItsCategoryOrAtItsX) {
  for (const char* pass : {"_1", "_2"}) {
    SCOPED_TRACE(pass);
    // The passes share the graphs. Without the reset the second one would find Sales already
    // there, and its first point would not be point 1.
    reset(column_);
    reset(scatter_);
    ASSERT_EQ(number(std::string("of_add_series") + pass, column_), 1);
    ASSERT_EQ(number(std::string("of_add_series") + pass, scatter_), 1);
    EXPECT_EQ(number(std::string("of_add_jan") + pass, column_), 1);
    EXPECT_STREQ(engine<GetLabel>("BGR_GetCategoryLabel")(graph(column_), 1), "Jan");
    EXPECT_EQ(engine<GetNumber>("BGR_GetItemNumber")(graph(column_), 1, 1, 1), 5.5);
    EXPECT_EQ(number(std::string("of_add_pair") + pass, scatter_), 1);
    // The last argument picks the number: 0 is the point's x and 1 its value, so the pair 2.0 and
    // 3.0 is read back in the order it was pushed.
    EXPECT_EQ(engine<GetNumber>("BGR_GetItemNumber")(graph(scatter_), 1, 1, 0), 2.0);
    EXPECT_EQ(engine<GetNumber>("BGR_GetItemNumber")(graph(scatter_), 1, 1, 1), 3.0);
    // A NULL value: -1 flagged NULL, nothing added.
    bool null = false;
    // The -1 alone could be an ordinary failure; the flag is what tells that a NULL went in.
    EXPECT_EQ(number(std::string("of_add_null") + pass, column_, &null), -1);
    EXPECT_TRUE(null);
    // Still the one point added for Jan, and in the next line its one category.
    EXPECT_EQ(engine<Count>("BGR_GetItemCount")(graph(column_), 1), 1);
    EXPECT_EQ(number(std::string("of_categories") + pass, column_), 1);
  }
}

TEST_F(GraphScript, StylesGoWhereTheirEnumerationSays) {
  for (const char* pass : {"_1", "_2"}) {
    SCOPED_TRACE(pass);
    reset(column_);
    const std::string r = pass;
    ASSERT_EQ(number("of_add_series" + r, column_), 1);
    // Made through the engine as series 2, so that the overlay has a second series it could
    // wrongly reach.
    ASSERT_EQ(engine<CreateSeries>("BGR_CreateSeries")(graph(column_), "Costs", 0), 2);
    EXPECT_EQ(number("of_overlay" + r, column_), 1);
    // Neither 0 nor 1, so the values compared below must have been written by the engine.
    uint32_t overlay = 9, other = 9;
    engine<GetFlag>("BGR_GetSeriesOverlay")(graph(column_), 1, &overlay);
    engine<GetFlag>("BGR_GetSeriesOverlay")(graph(column_), 2, &other);
    EXPECT_EQ(overlay, 1u);
    EXPECT_EQ(other, 0u) << "only the named series";
    // Borrows the Reset type because the export has the same shape, a graph and a number. With
    // Costs gone the overlay by that name finds no series and answers -1.
    EXPECT_EQ(engine<Reset>("BGR_DestroySeries")(graph(column_), 2), 0);
    EXPECT_EQ(number("of_overlay_none" + r, column_), -1);
    // Colour type 1 with a colour: the point's background.
    ASSERT_EQ(number("of_add_jan" + r, column_), 1);
    uint32_t before = 0, back = 0;
    // Read before the background is set, to show later that the foreground was not touched by it.
    engine<GetItemColour>("BGR_GetItemColor")(graph(column_), 1, 1, &before);
    EXPECT_EQ(number("of_background" + r, column_), 1);
    engine<GetItemColour>("BGR_GetItemBkColor")(graph(column_), 1, 1, &back);
    EXPECT_EQ(back, 255u);
    uint32_t fore = 0;
    engine<GetItemColour>("BGR_GetItemColor")(graph(column_), 1, 1, &fore);
    EXPECT_EQ(fore, before) << "the foreground stays";
    // A line style with a width: both, read back by the getter with width.
    EXPECT_EQ(number("of_line_width" + r, column_), 1);
    using GetLine = int32_t(KVAPI*)(void*, int32_t, int32_t, uint32_t*, int16_t*);
    uint32_t style = 0;
    int16_t width = 0;
    // Asks the engine directly, so that a setter and a getter sharing one mistake could not hide
    // it from the check below.
    engine<GetLine>("BGR_GetItemLineTypeEx")(graph(column_), 1, 1, &style, &width);
    EXPECT_EQ(style, 1u);
    EXPECT_EQ(width, 3);
    // of_read_line packs both variables into one result: 1 * 100 + 3 = 103.
    EXPECT_EQ(number("of_read_line" + r, column_), 103) << "style 1, width 3 read back";
  }
}

TEST_F(GraphScript, ReadsGoByTheVariablesTypeAndAGraphlessControlAnswersMinusOne) {
  for (const char* pass : {"_1", "_2"}) {
    SCOPED_TRACE(pass);
    reset(column_);
    const std::string r = pass;
    ASSERT_EQ(number("of_add_series" + r, column_), 1);
    ASSERT_EQ(number("of_add_jan" + r, column_), 1);
    // The variable is a string, so the point's number comes back as text. The by-reference
    // variable's type picks the form, and an integer is refused with -1.
    const OT_DATA_NODE text = run_text("of_value_text" + r);
    EXPECT_EQ(text.type, OT_STRING);
    ASSERT_NE(ot_get_valptr(C, const_cast<OT_DATA_NODE*>(&text)), nullptr);
    EXPECT_STREQ((const char*)ot_get_valptr(C, const_cast<OT_DATA_NODE*>(&text)), "5.5");
    EXPECT_EQ(number("of_value_int" + r, column_), -1) << "no point value goes into an integer";
    // GetData without a graph: -1.0.
    void** slot = fn_owner_slot(rec(column_));
    // Set aside and put back straight after the call: the control must have its graph again for
    // the read below and for when the window goes.
    void* kept = *slot;
    *slot = nullptr;
    const OT_DATA_NODE missing = run("of_getdata" + r, column_);
    *slot = kept;
    EXPECT_EQ(double_of(missing), -1.0);
    // The same call with the graph back in place, showing that the -1.0 came from the missing
    // graph and that the point was kept.
    EXPECT_EQ(double_of(run("of_getdata" + r, column_)), 5.5);
  }
}

// The first runtime error a call raised: its id and text (UTF-8).
int g_first_error = 0;
std::string g_first_text;
void KVAPI first_error(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action) {
  // Errors that follow from the first are dropped, so the test sees the cause and not its
  // consequences.
  if (g_first_error) return;
  g_first_error = record->id;
  char out[2048] = "";
  // The record's text is in code page 932, while the texts it is compared with are UTF-8.
  const int n = record->text ? kvplat_cp932_to_utf8(record->text, -1, out, sizeof out) : 0;
  // Cut at the first zero byte, so a length that counts the terminator does not put it into the
  // string.
  g_first_text = n > 0 ? std::string(out, strnlen(out, (size_t)n)) : std::string();
}

TEST_F(GraphScript, ProtectedSessionsRefuseSavingAndImportingByTheirNames) {
  // Runs one function in a protected session and returns the first error's id and text. The hook
  // and the protection are on during that call alone.
  const auto refused = [&](const std::string& name) {
    g_first_error = 0;
    g_first_text.clear();
    C->error_hook = first_error;
    C->protected_session = 1;
    run(name, column_, false);
    C->protected_session = 0;
    C->error_hook = nullptr;
    // The refusal leaves its mark on the session. It is cleared here so that the next script call
    // does not start with an error pending.
    C->rt_error_id = 0;
    C->stop = 0;
    return std::make_pair(g_first_error, g_first_text);
  };
  for (const char* pass : {"_1", "_2"}) {
    SCOPED_TRACE(pass);
    const std::string r = pass;
    // The same call outside a protected session gets as far as the missing file name, so the
    // refusal further down is the session's doing.
    EXPECT_EQ(number("of_import_none" + r, column_), -3) << "no file to import";
    const auto [saving, saving_text] = refused("of_saveas" + r);
    EXPECT_EQ(saving, 20569);
    // The text names SaveAs for both passes: the method called by its "gr" slot is reported by the
    // other name too.
    EXPECT_EQ(saving_text, "関数 SaveAs を保護されたランタイム セッションから呼び出すことはできません");
    const auto [importing, importing_text] = refused("of_import_none" + r);
    EXPECT_EQ(importing, 20569);
    EXPECT_EQ(importing_text, "関数 ImportFile を保護されたランタイム セッションから呼び出すことはできません");
  }
}

TEST_F(GraphScript, APointerOffEveryElementHitsNothingAndSetsBothNumbersToZero) {
  // The pointer is put away from the graph, since the methods under test go by where the mouse is
  // and not by an argument.
  kvplat_input_mouse_move(1000, 760);
  for (const char* pass : {"_1", "_2"}) {
    SCOPED_TRACE(pass);
    const std::string r = pass;
    EXPECT_EQ(number("of_hit" + r, column_), 0);
    // Had the variables been left alone the result would be 9 * 100 + 9 = 909.
    EXPECT_EQ(number("of_hit_numbers" + r, column_), 0) << "series and point 0, not the 9 they held";
  }
}

// Every function of the graph control through the methods of both names,
// one step after another on the same graph: each run gives the same
// results, which are those the methods promise.
TEST_F(GraphScript, EveryMethodOfEitherNameGivesTheSameResults) {
  // "?": checked below by what it must differ from.
  const std::map<std::string, std::string> expected = {
      {"insert_series", "1"},     {"find_sales", "2"},        {"find_costs", "1"},         {"series_count", "2"},
      {"series_name", "Costs"},   {"series_name_none", ""},   {"delete_costs", "1"},       {"add_feb", "1"},
      {"insert_jan", "1"},        {"find_jan", "1"},          {"category_name", "Jan"},    {"delete_feb", "1"},
      {"delete_feb_again", "-1"}, {"category_count", "1"},    {"add_point", "1"},          {"insert_mar", "1"},
      {"data_count", "2"},        {"modify_mar", "1"},        {"get_mar", "8"},            {"delete_mar", "1"},
      {"delete_mar_again", "-1"}, {"explode", "1"},           {"explosion", "40"},         {"series_fill", "1"},
      {"series_fill_read", "3"},  {"series_red", "1"},        {"series_red_read", "255"},  {"series_symbol", "1"},
      {"series_symbol_read", "4"}, {"series_line", "1"},      {"series_line_read", "2"},   {"series_overlay_read", "0"},
      {"series_none_read", "-1"}, {"point_fill", "1"},        {"point_fill_read", "5"},    {"point_symbol", "1"},
      {"point_symbol_read", "6"}, {"point_back", "1"},        {"point_back_read", "65280"}, {"point_line_read", "2"},
      {"point_reset", "1"},       {"point_reset_read", "?"},  {"missing_point", "-1"},     {"clipboard", "1"},
      {"import_text", "1"},       {"reset_all", "1"},         {"series_after_reset", "0"},
  };
  std::vector<std::string> runs[2];
  for (int pass = 0; pass < 2; ++pass) {
    reset(column_);
    // The steps expect the series Sales and nothing else, so it is added anew after each reset.
    ASSERT_EQ(number(std::string("of_add_series_") + (pass ? "2" : "1"), column_), 1);
    for (const Step& st : steps()) {
      const OT_DATA_NODE r = run(std::string("of_") + st.name + (pass ? "_2" : "_1"), column_);
      std::string seen;
      // Every result is turned into text, so strings, doubles and integers can share one table and
      // one comparison.
      if (r.type == OT_STRING) {
        const char* t = (const char*)ot_get_valptr(C, const_cast<OT_DATA_NODE*>(&r));
        seen = t ? t : "";
      } else if (r.type == OT_DOUBLE) {
        char b[32];
        // Drops trailing zeros, so that 8.0 matches the "8" in the table.
        snprintf(b, sizeof b, "%g", double_of(r));
        seen = b;
      } else {
        seen = std::to_string(r.type == OT_LONG ? (int32_t)r.value : (int16_t)r.value);
      }
      runs[pass].push_back(seen);
      // Throws for a step that has no entry, so a step added to steps() needs a line in the table
      // as well.
      const std::string& want = expected.at(st.name);
      // The first pass alone is held against the table; the second is covered by comparing both
      // lists at the end, which takes in the "?" step too.
      if (pass == 0 && want != "?") {
        EXPECT_EQ(seen, want) << st.name;
      }
      // Colours reset: the point's background is its series' again.
      if (std::string(st.name) == "point_reset_read") {
        // 65280 is the colour point_back gave the point. The colour that replaces it is the
        // graph's own choice, so the test asks just that it is another one.
        EXPECT_NE(seen, "65280");
      }
    }
  }
  EXPECT_EQ(runs[0], runs[1]) << "both names do the same";
}

// A report with a summary graph of a category's sums over imported rows.
const char kReport[] =
    "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=0)\r\nsummary(height=200)\r\n"
    "footer(height=0)\r\ndetail(height=20)\r\ntable(column=(type=char(8) name=c dbname=\"c\") column=(type=number name=x dbname=\"x\"))\r\n"
    "graph(band=summary x=\"0\" y=\"0\" height=\"180\" width=\"300\" name=gr_sales graphtype=\"7\" "
    "category=\"c\" values=\"sum(x for graph)\" range=0)\r\n";

TEST_F(GraphScript, OnARowscriberTheGraphObjectIsFoundByNameOnceItWasBuilt) {
  using Compile = RZ_INSTANCE*(KVAPI*)(const char*, char*, obThis*, int32_t);
  using Send = LRESULT(KVAPI*)(HWND, UINT, WPARAM, LPARAM);
  RZ_INSTANCE* in = engine<Compile>("rzCompile")(kReport, nullptr, C, 0);
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(FN_RowscriberReplace(C, rec(report_), in), 1);
  // The report is in place, but its graph object does not exist until a paint builds it.
  EXPECT_EQ(number("of_report_categories_1", report_), -1) << "not built before the report is painted";
  // An array and not a literal, because the request takes a pointer to writable text. A tab parts
  // the two columns and a line end the rows.
  char rows[] = "A\t1\nB\t2\nA\t3\nC\t4\n";
  // Starts at row 1 and column 1 and fills from the table's first column. The last row and column
  // are 0, which sets no end: all four rows come in, as the count returned below shows.
  RZ_IMPORT_REQUEST request{rows, 2, 1, 0, 1, 0, 1};
  ASSERT_EQ(engine<Send>("rzSendMessage")(hwnd(report_), 1328, 0, (LPARAM)&request), 4);
  for (const char* pass : {"_1", "_2"}) {
    SCOPED_TRACE(pass);
    const std::string r = pass;
    bool null = true;
    // Both failures answer -1. An unknown name gives it as a plain number, a NULL name flagged as
    // NULL, and a script can tell them apart by that.
    EXPECT_EQ(number("of_report_none" + r, report_, &null), -1) << "no graph object of that name";
    EXPECT_FALSE(null);
    EXPECT_EQ(number("of_report_null" + r, report_, &null), -1);
    EXPECT_TRUE(null) << "a NULL name";
  }
  InvalidateRect(hwnd(report_), nullptr, TRUE);
  // Paints at once, which builds the graph object from the imported rows.
  UpdateWindow(hwnd(report_));
  // Four rows with A twice make the three categories A, B and C. The script asks for GR_Sales
  // while the report spells it gr_sales, so the name is found whatever its case.
  EXPECT_EQ(number("of_report_categories_1", report_), 3);
  EXPECT_EQ(number("of_report_categories_2", report_), 3);
}

TEST_F(GraphScript, AChangeRepaintsTheControlAndAReadDoesNot) {
  HWND w = hwnd(column_);
  // Put in front of the control's procedure after the window is open, so the paints of opening it
  // are not counted.
  g_proc = (WNDPROC)SetWindowLongA(w, GWL_WNDPROC, (LONG)(uintptr_t)counting);
  ASSERT_EQ(number("of_add_series_2", column_), 1);
  // Set to 0 after the series is added, as that is a change and may repaint the control by itself.
  g_paints = 0;
  EXPECT_EQ(number("of_categories_2", column_), 0);
  EXPECT_EQ(g_paints, 0);
  EXPECT_EQ(number("of_add_jan_2", column_), 1);
  // Exactly one paint, and it has happened by the time the call returns, as the test handles no
  // messages in between.
  EXPECT_EQ(g_paints, 1);
  // Put back before the fixture destroys the window, so that its last messages go straight to the
  // control.
  SetWindowLongA(w, GWL_WNDPROC, (LONG)(uintptr_t)g_proc);
}

}  // namespace
