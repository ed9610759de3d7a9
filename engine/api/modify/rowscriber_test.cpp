// The control's own attributes through whole Modify texts: what each
// command leaves in the control, which values are ignored and which
// fail, the band and group band forms, and the grid visibility check.
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>

#include "api/api/rzmodify.h"
#include "core/api/rzentries.h"
#include "core/api/rzexpr.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzparser.h"
#include "core/api/rzservices.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowstore.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;

// Runs Modify commands against live controls and checks what they leave in the instance. The
// helpers build a control's source text, send a command and compare both its success and the
// resulting state; the case tables run in order on one control, so each entry starts from what the
// earlier ones left. Later tests cover bands, error positions, query mode, layout and scrolling.
// Two tests go below rzModify and fill a modify context by hand, one for the grid visibility check
// and one for a crosstab paired with its definition.
std::string Objects() {
  return "text(band=detail text=\"A\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=a_t)\r\n"
         "column(band=detail id=1 x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=a)\r\n"
         "column(band=detail id=2 x=\"60\" y=\"1\" height=\"10\" width=\"20\" name=n)\r\n";
}

// The extra source text goes in front of the objects, which is how tests add groups or a crosstab
// object to the same three-row control.
std::string Styled(int processing, const std::string& more = "") {
  std::string text = rowstest::Source(rowstest::kTextNumber, rowstest::Numbered(3), more + Objects());
  // The 12 replaced below is the length of processing=0. If the fixture stopped writing that word,
  // find would return npos and replace would throw, so the test would fail instead of running with
  // the wrong style.
  const size_t at = text.find("processing=0");
  text.replace(at, 12, "processing=" + std::to_string(processing));
  return text;
}

// What rzModify answered: true for success (the text freed).
bool Succeeds(HWND window, const std::string& command) {
  // A null answer means success. An error text belongs to the caller and is given back through the
  // window it came from, so a refused command leaves nothing allocated.
  char* error = rzModify(window, command.c_str());
  if (error) rzStgFree(window, error);
  return error == nullptr;
}

// A missing statement reads as (none), so a strcmp in a case fails cleanly and does not run into a
// null pointer. The untyped parameter takes statements of different declared types.
const char* Source(const void* statement) {
  return statement ? static_cast<const RZ_STATEMENT*>(statement)->source : "(none)";
}

// The number for a missing statement is one that no case expects, so an attribute that was never
// set cannot pass for a stored value.
int32_t IntConstant(const void* statement) {
  return statement ? static_cast<const RZ_STMT_INT_T*>(statement)->constant : -12345;
}

// One command with its expected answer. For an ignored value ok is true and holds shows the old
// state; for a refused one ok is false, and holds, where given, shows that nothing changed.
struct Case {
  const char* command;
  bool ok;
  std::function<bool(RZ_INSTANCE*)> holds;  // what the control shows afterwards
};

// The cases share one control and must keep their order: zoom=40000 is expected to leave 150
// because the case before it set 150.
void RunCases(HWND window, RZ_INSTANCE* in, const std::vector<Case>& cases) {
  for (const Case& k : cases) {
    SCOPED_TRACE(k.command);
    EXPECT_EQ(Succeeds(window, k.command), k.ok);
    // An empty function means that the answer alone is checked.
    if (k.holds) {
      EXPECT_TRUE(k.holds(in));
    }
  }
}

// Covers three outcomes side by side: a value stored, a value read but ignored, and a value that
// fails the command.
TEST(ModifyRowscriber, ControlScrollingAndZoom) {
  Control control(Styled(0));
  ASSERT_TRUE(control.window);
  // The storagepagesize cases change the page size of the control's own pool, so the first value
  // is kept and put back at the end.
  const DWORD page_size = control.in()->pool->pagesize;
  // Some values are altered on the way in. A timer interval of 0 becomes 60000, and a font bias of
  // 65537 is stored as 1, its low 16 bits, since 65537 = 65536 + 1. Processing 9 is accepted but
  // leaves style 0, and a zoom of 0 or 40000 leaves 150.
  RunCases(control.window, control.in(), {
      {"rowscriber.color=255", true, [](RZ_INSTANCE* in) { return in->background_color == 255; }},
      {"rowscriber.color='x'", false, [](RZ_INSTANCE* in) { return in->background_color == 255; }},
      {"rowscriber.message.title='Orders'", true, [](RZ_INSTANCE* in) { return !strcmp(in->message_title, "Orders"); }},
      {"rowscriber.message.title=5", false, [](RZ_INSTANCE* in) { return !strcmp(in->message_title, "Orders"); }},
      {"rowscriber.pointer='Cross!'", true, [](RZ_INSTANCE* in) { return !strcmp(Source(in->pointer), "Cross!"); }},
      {"rowscriber.pointer=1", false, [](RZ_INSTANCE* in) { return !strcmp(Source(in->pointer), "Cross!"); }},
      {"rowscriber.processing=9", true, [](RZ_INSTANCE* in) { return in->presentation_style == 0; }},
      {"rowscriber.processing=x", false, nullptr},
      // Painted in each style it is given.
      {"rowscriber.processing=1", true, [](RZ_INSTANCE* in) { return in->presentation_style == 1; }},
      {"rowscriber.processing=2", true, [](RZ_INSTANCE* in) { return in->presentation_style == 2; }},
      {"rowscriber.processing=0", true, [](RZ_INSTANCE* in) { return in->presentation_style == 0; }},
      {"rowscriber.timer_interval=0", true, [](RZ_INSTANCE* in) { return in->timer_interval == 60000; }},
      {"rowscriber.timer_interval=250", true, [](RZ_INSTANCE* in) { return in->timer_interval == 250; }},
      {"rowscriber.font.bias=65537", true, [](RZ_INSTANCE* in) { return in->font_bias == 1; }},
      {"rowscriber.row.resize=1", true, [](RZ_INSTANCE* in) { return in->row_resize == 1; }},
      {"rowscriber.row.resize=-1", true, [](RZ_INSTANCE* in) { return in->row_resize == 1; }},
      {"rowscriber.readonly=yes", true, [](RZ_INSTANCE* in) { return (in->state3 & RZ_SF3_READ_ONLY) != 0; }},
      {"rowscriber.readonly=maybe", false, [](RZ_INSTANCE* in) { return (in->state3 & RZ_SF3_READ_ONLY) != 0; }},
      {"rowscriber.showdefinition=yes", true, [](RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_SHOW_DEFINITION) != 0; }},
      {"rowscriber.hidegrayline=true", true, [](RZ_INSTANCE* in) { return in->hide_gray_line == 1; }},
      {"rowscriber.sparse='a'", true, [](RZ_INSTANCE* in) { return in->sparse_count == 1; }},
      {"rowscriber.storagepagesize='medium'", true, [](RZ_INSTANCE* in) { return in->pool->pagesize == 32767; }},
      {"rowscriber.storagepagesize=Large", true, [](RZ_INSTANCE* in) { return in->pool->pagesize == 65535; }},
      {"rowscriber.storagepagesize='huge'", false, [](RZ_INSTANCE* in) { return in->pool->pagesize == 65535; }},
      {"rowscriber.zoom=150", true, [](RZ_INSTANCE* in) { return in->zoom == 150; }},
      {"rowscriber.zoom=40000", true, [](RZ_INSTANCE* in) { return in->zoom == 150; }},
      {"rowscriber.zoom=0", true, [](RZ_INSTANCE* in) { return in->zoom == 150; }},
      // Ignored values that were read let the next command run.
      {"rowscriber.zoom='x' rowscriber.row.resize='y' rowscriber.processing='z' rowscriber.color=7", true,
       [](RZ_INSTANCE* in) { return in->zoom == 150 && in->row_resize == 1 && in->background_color == 7; }},
      {"rowscriber.verticalscrollposition='x' rowscriber.horizontalscrollposition='x' rowscriber.color=8", true,
       [](RZ_INSTANCE* in) { return in->background_color == 8; }},
      {"rowscriber.print.preview.zoom='x' rowscriber.print.preview.zoom=40000 rowscriber.color=9", true,
       [](RZ_INSTANCE* in) { return in->preview_zoom == 0 && in->background_color == 9; }},
      {"rowscriber.selected= rowscriber.color=10", true, [](RZ_INSTANCE* in) { return in->background_color == 10; }},
      {"rowscriber.help.file='orders.hlp' rowscriber.help.command=3 rowscriber.help.typeid.saveas='12'", true,
       [](RZ_INSTANCE* in) {
         // Entry 4 is the place of typeid.saveas, counted from typeid at 0. All three commands
         // stand in one text, so this also shows that each value read leaves the tokens at the
         // next command.
         return !strcmp(in->help_file, "orders.hlp") && in->help_command == 3 && !strcmp(in->help_topic[4], "12");
       }},
      {"rowscriber.help.typeid=", false, nullptr},
      {"rowscriber.ole.client.class='Orders' rowscriber.ole.client.name='Book'", true,
       [](RZ_INSTANCE* in) {
         // Class and name have separate fields in the row store; setting both in one text shows
         // that neither command writes into the other's.
         return !strcmp(in->row_store->oleClientClass, "Orders") && !strcmp(in->row_store->oleClientName, "Book");
       }},
  });
  // Put back while the control and its pool still exist.
  kvstg_set_poolpagesize(control.in()->pool, page_size);
}

// The attributes Describe answers and Modify cannot set, the ones that
// wait for the crosstab, and the rich-text options outside a rich-text
// presentation, whose value then fails as the next command.
TEST(ModifyRowscriber, ReadOnlyCrosstabAndRichTextAttributes) {
  Control control(Styled(0));
  ASSERT_TRUE(control.window);
  // These fail for different reasons. Attributes such as units have no setter, while
  // crosstab.staticmode and crosstab.dynamic do have one and fail because this control has neither
  // a crosstab definition nor a crosstab object.
  for (const char* attribute : {"attributes", "column.count", "data", "units", "rows_per_detail", "grid.color",
                                "richtext.headerfooter", "htmltable.stylesheet", "table.arguments", "firstrowonpage",
                                "nested", "objects", "printer", "bands", "syntax", "table.sqlselect", "storagefull",
                                "crosstab.staticmode", "crosstab.columns", "crosstab.dynamic"}) {
    SCOPED_TRACE(attribute);
    EXPECT_FALSE(Succeeds(control.window, std::string("rowscriber.") + attribute + "=1"));
  }
  // The option is skipped with its value unread, so yes is then taken as the start of the next
  // command, and that is what fails.
  EXPECT_FALSE(Succeeds(control.window, "rowscriber.richtext.wordwrap=yes"));
  // With nothing after the equals sign the skip leaves the tokens at the next command, and the
  // zoom proves that it ran.
  EXPECT_TRUE(Succeeds(control.window, "rowscriber.richtext.wordwrap= rowscriber.zoom=120"));
  EXPECT_EQ(control.in()->zoom, 120);
  // The initial file takes the same way out, here with another zoom so that the check cannot pass
  // on the value set before.
  EXPECT_TRUE(Succeeds(control.window, "rowscriber.richtext.initialfile= rowscriber.zoom=130"));
  EXPECT_EQ(control.in()->zoom, 130);
}

// The source names of a crosstab object are set as given; without a
// crosstab object, or without a text, they fail.
TEST(ModifyRowscriber, CrosstabSourceNames) {
  // Without a crosstab object the setter gives up before it reads the text.
  Control plain(Styled(0));
  ASSERT_TRUE(plain.window);
  EXPECT_FALSE(Succeeds(plain.window, "rowscriber.crosstab.sourcenames='a, b'"));
  // Style 4 with a crosstab object in the source. The object is what rzFindCrosstabObject has to
  // find; the style alone would not provide the source names' field.
  Control control(Styled(4, "crosstab(band=foreground crosstabonly=yes columns=\"a\" rows=\"a\" values=\"count(a for crosstab)\")\r\n"));
  ASSERT_TRUE(control.window);
  RunCases(control.window, control.in(), {
      {"rowscriber.crosstab.sourcenames='first, second'", true,
       [](RZ_INSTANCE* in) {
         // The text is kept exactly as written, comma and blank included, and is not split into
         // names.
         const auto* x = reinterpret_cast<const RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in));
         return x && x->source_names && !strcmp(x->source_names, "first, second");
       }},
      {"rowscriber.crosstab.sourcenames=", false,
       [](RZ_INSTANCE* in) {
         // The failed command has no text, and the setter reads before it replaces, so the names
         // from the case above are still there.
         const auto* x = reinterpret_cast<const RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in));
         return x && !strcmp(x->source_names, "first, second");
       }},
  });
}

// Checks the row store's settings one after another, with a last look at the rows: setting a sort
// and a filter stores them but does not apply them to the data.
TEST(ModifyRowscriber, TableStorageAndUpdate) {
  Control control(Styled(0));
  ASSERT_TRUE(control.window);
  // The method cases depend on their order. A name before a type fails, a type makes the record,
  // and arguments then attach to that record. Insert never gets a type here, so its arguments fail
  // although delete's succeed.
  RunCases(control.window, control.in(), {
      {"rowscriber.table.crosstabdata(3)='x'", true,
       [](RZ_INSTANCE* in) {
         // Index 3 on an empty table gives count 4 with the skipped entries null. The later cases
         // use the limit: index 32766 gives count 32767, and 32767 is refused with the count
         // unchanged.
         const RZ_CROSSTAB_DATA* d = in->row_store->crosstabData;
         return d && d->count == 4 && !d->text[0] && !d->text[2] && !strcmp(d->text[3], "x");
       }},
      {"rowscriber.table.crosstabdata='y'", true,
       [](RZ_INSTANCE* in) { return !strcmp(in->row_store->crosstabData->text[0], "y"); }},
      {"rowscriber.table.crosstabdata(32766)='z'", true,
       [](RZ_INSTANCE* in) { return in->row_store->crosstabData->count == 32767; }},
      {"rowscriber.table.crosstabdata(32767)='z'", false,
       [](RZ_INSTANCE* in) { return in->row_store->crosstabData->count == 32767; }},
      {"rowscriber.table.crosstabdata(-1)='z'", false, nullptr},
      {"rowscriber.table.crosstabdata(2='z'", false, nullptr},
      {"rowscriber.table.crosstabdata(1)=", false, nullptr},
      {"rowscriber.table.updatewhere=2", true, [](RZ_INSTANCE* in) { return in->row_store->updateWhere == 2; }},
      {"rowscriber.table.updatewhere=3", true, [](RZ_INSTANCE* in) { return in->row_store->updateWhere == 2; }},
      {"rowscriber.table.updatewhere='x' rowscriber.table.updatewhere=1", true,
       [](RZ_INSTANCE* in) { return in->row_store->updateWhere == 1; }},
      {"rowscriber.table.updatekeyinplace=yes", true,
       [](RZ_INSTANCE* in) { return (in->row_store->flags & RZ_STORE_UPDATE_KEY_IN_PLACE) != 0; }},
      {"rowscriber.retrieve.asneeded=yes", true,
       [](RZ_INSTANCE* in) { return (in->row_store->flags & RZ_STORE_RETRIEVE_AS_NEEDED) != 0; }},
      {"rowscriber.retrieve.asneeded=no", true,
       [](RZ_INSTANCE* in) { return (in->row_store->flags & RZ_STORE_RETRIEVE_AS_NEEDED) == 0; }},
      {"rowscriber.table.language='ja'", true, [](RZ_INSTANCE* in) { return !strcmp(in->row_store->language, "ja"); }},
      {"rowscriber.table.updatetable='orders'", true,
       [](RZ_INSTANCE* in) { return !strcmp(in->row_store->updateTable, "orders"); }},
      {"rowscriber.table.sort='n D'", true, [](RZ_INSTANCE* in) { return in->row_store->sortKeys != nullptr; }},
      {"rowscriber.table.filter='n > 1'", true, [](RZ_INSTANCE* in) { return in->row_store->filter != nullptr; }},
      {"rowscriber.table.data.storage='disk'", true,
       [](RZ_INSTANCE* in) { return in->row_store->storageMode == RZ_STORAGE_DISK; }},
      {"rowscriber.table.data.storage=Memory", true,
       [](RZ_INSTANCE* in) { return in->row_store->storageMode == RZ_STORAGE_MEMORY; }},
      {"rowscriber.table.data.storage='tape'", false, nullptr},
      // A method's name needs its record, which its type makes.
      {"rowscriber.table.delete.method='purge'", false, nullptr},
      {"rowscriber.table.delete.type=SP rowscriber.table.delete.method='purge'", true,
       [](RZ_INSTANCE* in) {
         // SP is stored as type 1. The update slot is still null, because a record is made for the
         // one method whose type is given.
         const RZ_METHOD* m = in->row_store->methods->deleteMethod;
         return m && m->type == 1 && !strcmp(m->name, "purge") && !in->row_store->methods->updateMethod;
       }},
      {"rowscriber.table.update.type='cobol'", false, nullptr},
      {"rowscriber.table.insert.arguments=((\"x\", column=(\"a\", new, in)))", false, nullptr},
      {"rowscriber.table.delete.arguments=((\"key\", column=(\"n\", orig, in)), (\"why\", expression=(\"n * 2\")))",
       true,
       [](RZ_INSTANCE* in) {
         // Column 2 is n, the second column of the table, so the name was resolved to its number.
         // The second argument carries a compiled expression, which shows as a tree.
         const RZ_METHOD_ARG_LIST* a = in->row_store->methods->deleteMethod->arguments;
         return a && a->count == 2 && !strcmp(a->arg[0].argName, "key") && a->arg[0].column == 2 &&
                a->arg[1].expression && a->arg[1].expression->tree;
       }},
      {"rowscriber.table.delete.arguments=((\"only\", unused))", true,
       [](RZ_INSTANCE* in) {
         // The new list replaces the two arguments above and is not added to them. The next case
         // then sends a malformed list and expects this single argument to remain.
         const RZ_METHOD_ARG_LIST* a = in->row_store->methods->deleteMethod->arguments;
         return a && a->count == 1 && !strcmp(a->arg[0].argName, "only");
       }},
      {"rowscriber.table.delete.arguments=((\"bad\", column=(\"n\")))", false,
       [](RZ_INSTANCE* in) { return in->row_store->methods->deleteMethod->arguments->count == 1; }},
  });
  // The rows themselves stay as they were.
  EXPECT_EQ(control.Texts(), (std::vector<std::string>{"r1", "r2", "r3"}));
}

// Label numbers outside the range and unknown shapes are ignored, while HTML values that do not
// read as their type fail. The table has cases for both so that the difference is not lost.
TEST(ModifyRowscriber, LabelAndHtmlSettings) {
  Control control(Styled(0));
  ASSERT_TRUE(control.window);
  // Width 40000 lies above the limit of 32000 and leaves 100. The shape star succeeds and leaves
  // the round rectangle, but sheet=2 is no boolean and fails.
  RunCases(control.window, control.in(), {
      {"rowscriber.label.width=100 rowscriber.label.rows.spacing=5", true,
       [](RZ_INSTANCE* in) { return in->label.width == 100 && in->label.rows_spacing == 5; }},
      {"rowscriber.label.width=40000", true, [](RZ_INSTANCE* in) { return in->label.width == 100; }},
      {"rowscriber.label.height='x' rowscriber.label.height=60", true, [](RZ_INSTANCE* in) { return in->label.height == 60; }},
      {"rowscriber.label.name='Avery'", true, [](RZ_INSTANCE* in) { return !strcmp(in->label.name, "Avery"); }},
      {"rowscriber.label.shape=oval", true, [](RZ_INSTANCE* in) { return in->label.shape == RZ_OBJ_ELLIPSE; }},
      {"rowscriber.label.shape='RoundRectangle'", true,
       [](RZ_INSTANCE* in) { return in->label.shape == RZ_OBJ_ROUNDRECTANGLE; }},
      {"rowscriber.label.shape=star", true, [](RZ_INSTANCE* in) { return in->label.shape == RZ_OBJ_ROUNDRECTANGLE; }},
      {"rowscriber.label.topdown=yes", true, [](RZ_INSTANCE* in) { return in->label.topdown == 1; }},
      {"rowscriber.label.sheet=2", false, nullptr},
      {"rowscriber.htmltable.border='2' rowscriber.htmltable.width=-5", true,
       [](RZ_INSTANCE* in) {
         // A quoted '2' and a bare -5 both become integer statements, and a negative width is kept
         // as it is.
         auto* t = static_cast<RZ_HTMLTABLE*>(in->html_table);
         return t && IntConstant(t->border) == 2 && IntConstant(t->width) == -5;
       }},
      {"rowscriber.htmlgen.browser='IE' rowscriber.htmlgen.pagesize=yes", true,
       [](RZ_INSTANCE* in) {
         // The page size is read as an integer statement, for which yes counts as 1; the next case
         // shows that maybe is not accepted.
         auto* g = static_cast<RZ_HTMLGEN*>(in->html_gen);
         return g && !strcmp(Source(g->browser), "IE") && IntConstant(g->page_size) == 1;
       }},
      {"rowscriber.htmlgen.pagesize=maybe", false, nullptr},
      {"rowscriber.htmlgen.selflink='orders.html'", true,
       [](RZ_INSTANCE* in) {
         // The link record is made by this command with room for an argument, but it must still
         // report none.
         auto* g = static_cast<RZ_HTMLGEN*>(in->html_gen);
         return g->self_link && !strcmp(Source(g->self_link->link), "orders.html") && g->self_link->arg_count == 0;
       }},
      // The arguments keep the link and their text as written; a text that
      // does not read fails the command.
      {"rowscriber.htmlgen.selflinkargs=\"id='1'|next='n + 1'\"", true,
       [](RZ_INSTANCE* in) {
         // Two pairs need more room than the link record was made with, so this also checks that
         // the link text survives when the arguments are stored. The raw text is compared whole
         // because it is kept beside the parsed pairs. In the next case a blank stands where the
         // bar should be, and the command fails.
         const RZ_HTML_LINK* l = static_cast<RZ_HTMLGEN*>(in->html_gen)->self_link;
         return !strcmp(Source(l->link), "orders.html") && l->arg_count == 2 && !strcmp(l->args[0].name, "id") &&
                !strcmp(l->args[1].name, "next") && l->args[1].value && l->args_text &&
                !strcmp(l->args_text, "id='1'|next='n + 1'");
       }},
      {"rowscriber.htmlgen.selflinkargs=\"id='1' next='2'\"", false, nullptr},
      {"rowscriber.htmlgen.clientevents='1\tn > 1'", true,
       [](RZ_INSTANCE* in) {
         // The value holds a constant, a tab and an expression. The tree shows that the expression
         // was compiled, and the state bit shows that the control now knows it has expressions.
         auto* g = static_cast<RZ_HTMLGEN*>(in->html_gen);
         return g->client_events && g->client_events->tree && (in->state1 & RZ_SF1_HAS_EXPRESSIONS);
       }},
      {"rowscriber.htmlrz=yes", true, [](RZ_INSTANCE* in) { return (in->state3 & RZ_SF3_HTMLRZ) != 0; }},
      // The script files, the layers and the tab index base are the
      // instance's run-time settings.
      {"rowscriber.htmlgen.commonjsfile='common.js' rowscriber.htmlgen.resourcebase='/scripts'", true,
       [](RZ_INSTANCE* in) {
         // The slots not named in the command stay null, which relies on the record being zeroed
         // when it is made.
         const RZ_HTML_SCRIPT_FILES* f = in->html_script_files;
         return f && !strcmp(Source(f->common), "common.js") && !strcmp(Source(f->resource_base), "/scripts") &&
                !f->date && !f->number && !f->string && !f->user;
       }},
      {"rowscriber.htmlgen.datejsfile='d.js' rowscriber.htmlgen.numberjsfile='n.js' "
       "rowscriber.htmlgen.stringjsfile='s.js' rowscriber.htmlgen.userjsfile='u.js'",
       true,
       [](RZ_INSTANCE* in) {
         // The file set by the earlier case is compared again at the end: the four commands must
         // find the existing record, not start a new one.
         const RZ_HTML_SCRIPT_FILES* f = in->html_script_files;
         return !strcmp(Source(f->date), "d.js") && !strcmp(Source(f->number), "n.js") &&
                !strcmp(Source(f->string), "s.js") && !strcmp(Source(f->user), "u.js") &&
                !strcmp(Source(f->common), "common.js");
       }},
      {"rowscriber.htmlgen.userjsfile=5", false, [](RZ_INSTANCE* in) { return !strcmp(Source(in->html_script_files->user), "u.js"); }},
      {"rowscriber.htmlgen.netscapelayers='1' rowscriber.htmlgen.tabindexbase='10'", true,
       [](RZ_INSTANCE* in) {
         // The layers are a boolean statement and the tab index base an integer one, so they are
         // read back through different types.
         return in->html_netscape_layers &&
                reinterpret_cast<const RZ_STMT_BOOL_T*>(in->html_netscape_layers)->constant == 1 &&
                IntConstant(in->html_tab_index_base) == 10;
       }},
      {"rowscriber.htmlgen.netscapelayers=maybe", false, nullptr},
      {"rowscriber.htmlgen.tabindexbase='x'", false, [](RZ_INSTANCE* in) { return IntConstant(in->html_tab_index_base) == 10; }},
  });
  // A freeform control is no label presentation: it keeps its layout.
  EXPECT_EQ(control.in()->presentation_style, 0);
  // Setting label attributes must not turn the control into a label presentation, which would show
  // as the preview bit seen in the label test further down.
  EXPECT_FALSE(control.in()->state1 & RZ_SF1_PRINT_PREVIEW);
}

// Bands can be named in two ways, header.2 and header[2], and both forms must reach the same group
// band and keep the summed header height right.
TEST(ModifyRowscriber, BandsAndGroupBands) {
  // Two groups with header heights 10 and 12, so that a change to one of them shows in the sum
  // beside the other's known height.
  Control control(Styled(0, "group(level=1 header.height=10 trailer.height=4 by=(\"a\"))\r\n"
                            "group(level=2 header.height=12 trailer.height=6 by=(\"n\"))\r\n"));
  ASSERT_TRUE(control.window);
  RZ_INSTANCE* in = control.in();
  ASSERT_TRUE(in->groups && in->groups->next);
  // The second group's address is captured by the cases below, which take it to stay the same
  // while heights and colours change.
  RZ_GROUP* second = in->groups->next;
  // The header sums can be followed by hand: header.2 at 100 beside the first group's 10 gives
  // 110, and header.1 at 20 then gives 120. A height of -1 fails for the detail band but is
  // accepted for the summary, which ends at 0. Group 0 in trailer.0 reaches the first group, and
  // group 3 does not exist and fails.
  RunCases(control.window, in, {
      {"rowscriber.detail.height=30", true, [](RZ_INSTANCE* in) { return in->detail_band->height == 30; }},
      {"rowscriber.detail.height=-1", false, [](RZ_INSTANCE* in) { return in->detail_band->height == 30; }},
      {"rowscriber.summary.height=-1", true, [](RZ_INSTANCE* in) { return in->summary_band->height == 0; }},
      {"rowscriber.footer.height=7", true, [](RZ_INSTANCE* in) { return in->footer_band->height == 7; }},
      {"rowscriber.header.color='255'", true, [](RZ_INSTANCE* in) { return IntConstant(in->header_bands->color) == 255; }},
      {"rowscriber.detail.color='x'", false, nullptr},
      {"rowscriber.footer.pointer='Cross!'", true,
       [](RZ_INSTANCE* in) { return !strcmp(Source(in->footer_band->pointer), "Cross!") && (in->state1 & RZ_SF1_TAKES_MOUSE); }},
      {"rowscriber.detail.height.autosize=yes", true, [](RZ_INSTANCE* in) { return in->detail_band->height_autosize == 1; }},
      {"rowscriber.header.text='x'", false, nullptr},
      {"rowscriber.header.2.height=100", true,
       [second](RZ_INSTANCE* in) { return second->header->height == 100 && in->group_header_height == 110; }},
      {"rowscriber.HEADER.1.Height=20", true,
       [](RZ_INSTANCE* in) { return in->groups->header->height == 20 && in->group_header_height == 120; }},
      {"rowscriber.trailer.2.color='65280'", true, [second](RZ_INSTANCE*) { return IntConstant(second->trailer->color) == 65280; }},
      {"rowscriber.trailer.0.height=9", true, [](RZ_INSTANCE* in) { return in->groups->trailer->height == 9; }},
      {"rowscriber.header.3.height=1", false, nullptr},
      {"rowscriber.header.2.width=1", false, nullptr},
      {"rowscriber.header=1", false, nullptr},
      {"rowscriber.trailer=1", false, nullptr},
      {"rowscriber.zoom.2=1", false, nullptr},
      {"rowscriber.header[2].height=50", true, [second](RZ_INSTANCE*) { return second->header->height == 50; }},
      {"rowscriber.header[2].pointer='Arrow!'", true,
       [second](RZ_INSTANCE*) { return !strcmp(Source(second->header->pointer), "Arrow!"); }},
      {"rowscriber.header[3].height=50", false, nullptr},
      {"rowscriber.header[2].width=50", false, nullptr},
  });
  // The layout followed the heights at once.
  EXPECT_EQ(in->group_header_height, 70);
}

// A label presentation keeps its print preview; a failed attribute gives
// the syntax message where the tokenizer stopped, the commands before it
// applied.
TEST(ModifyRowscriber, LabelsStayInPreviewAndFailuresTellWhere) {
  // The style alone puts this control into preview when it is created, and that is the starting
  // point for the refusal below.
  Control labels(Styled(RZ_STYLE_LABEL));
  ASSERT_TRUE(labels.window);
  ASSERT_TRUE(labels.in()->state1 & RZ_SF1_PRINT_PREVIEW);
  // Leaving preview is refused and the bit is checked afterwards; asking for the state it already
  // has succeeds.
  EXPECT_FALSE(Succeeds(labels.window, "rowscriber.print.preview=no"));
  EXPECT_TRUE(labels.in()->state1 & RZ_SF1_PRINT_PREVIEW);
  EXPECT_TRUE(Succeeds(labels.window, "rowscriber.print.preview=yes"));

  Control control(Styled(0));
  ASSERT_TRUE(control.window);
  // Where the tokenizer stopped: after the value read, at the "=" not yet
  // read, at the value not read; a crosstab list is read before the
  // crosstab is looked for.
  const struct {
    const char* command;
    // Counted from 1 in the command's own text. In rowscriber.units=1 the equals sign is character
    // 17 and the unread value character 18; in rowscriber.detail.height=-1 the value ends at
    // character 27.
    int line, column;
  } cases[] = {
      {"rowscriber.detail.height=-1", 1, 27},
      {"rowscriber.detail.height=30\r\n rowscriber.header[3].height=5", 2, 29},
      {"rowscriber.table.crosstabdata(32767)='z'", 1, 38},
      {"rowscriber.crosstab.rows='a'", 1, 28},
      {"rowscriber.units=1", 1, 18},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.command);
    char* error = rzModify(control.window, k.command);
    // Must stop the test on null, since the text is turned into a string and then freed.
    ASSERT_NE(error, nullptr);
    // The control answers in code page 932, so the Japanese pieces of the expected message are
    // converted before the comparison. Line and column stand between them as plain digits.
    EXPECT_EQ(std::string(error), std::to_string(k.line) + rowstest::Cp932(" 行 カラム ") + std::to_string(k.column) +
                                      rowstest::Cp932(": 不適切な構文です。"));
    rzStgFree(control.window, error);
  }
  // The height comes from the first command of the second case, whose next command failed. It
  // shows that earlier commands of a failed text stay applied and that the refused -1 was not
  // stored.
  EXPECT_EQ(control.in()->detail_band->height, 30);
}

// The query attributes need a select; the inline data has none.
TEST(ModifyRowscriber, QueryModeNeedsASelect) {
  // The fixture's rows come with the source text, so the store exists but its source kind is not a
  // select; the refusal rests on the kind, not on a missing store.
  Control control(Styled(0));
  ASSERT_TRUE(control.window);
  for (const char* command : {"rowscriber.querymode=yes", "rowscriber.queryclear=yes", "rowscriber.querysort=yes"}) {
    SCOPED_TRACE(command);
    EXPECT_FALSE(Succeeds(control.window, command));
    // A refused command must not leave the control half way into query mode.
    EXPECT_FALSE(control.in()->state1 & RZ_SF1_QUERY_MODE);
  }
}

// A new select text gives the control a select to query; a text whose
// references name no argument of the table, or a procedure, does not.
TEST(ModifyRowscriber, TheRetrieveTextAndQueryMode) {
  // Starts from the same inline data as the test above, so the first select is what makes the
  // query commands possible.
  Control control(Styled(0));
  ASSERT_TRUE(control.window);
  // The sort cases follow a state kept over several commands. Name enters query mode and sets both
  // sort bits, and no clears both. Yes followed by querymode=no leaves the sort row without the
  // mode, from which a further yes must enter the mode again and not toggle the row off. The
  // procedure at the end takes the select away, so query mode is refused.
  RunCases(control.window, control.in(), {
      {"rowscriber.table.select='SELECT a, n FROM t'", true,
       [](RZ_INSTANCE* in) {
         // Kind and text change together. The next case names :x, which the table has no argument
         // for, and expects this same text and no references.
         return in->row_store->sourceKind == RZ_SOURCE_SELECT && !strcmp(in->row_store->select, "SELECT a, n FROM t");
       }},
      {"rowscriber.table.select='SELECT a FROM t WHERE n = :x'", false,
       [](RZ_INSTANCE* in) { return !strcmp(in->row_store->select, "SELECT a, n FROM t") && !in->row_store->argRefs; }},
      {"rowscriber.table.select=", false, nullptr},
      {"rowscriber.querymode=yes", true, [](RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_QUERY_MODE) != 0; }},
      {"rowscriber.querymode=yes", true, [](RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_QUERY_MODE) != 0; }},
      {"rowscriber.querymode=no", true, [](RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_QUERY_MODE) == 0; }},
      {"rowscriber.querysort=name", true,
       [](RZ_INSTANCE* in) { return (in->state2 & RZ_SF2_QUERY_SORT) && (in->state2 & RZ_SF2_QUERY_SORT_BY_NAME); }},
      {"rowscriber.querysort=no", true,
       [](RZ_INSTANCE* in) { return !(in->state2 & RZ_SF2_QUERY_SORT) && !(in->state2 & RZ_SF2_QUERY_SORT_BY_NAME); }},
      {"rowscriber.querysort=maybe", false, nullptr},
      {"rowscriber.querymode=no", true, [](RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_QUERY_MODE) == 0; }},
      // The sort row kept after query mode was left: asking for it again
      // enters query mode with it.
      {"rowscriber.querysort=yes rowscriber.querymode=no", true,
       [](RZ_INSTANCE* in) { return !(in->state1 & RZ_SF1_QUERY_MODE) && (in->state2 & RZ_SF2_QUERY_SORT); }},
      {"rowscriber.querysort=yes", true,
       [](RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_QUERY_MODE) && (in->state2 & RZ_SF2_QUERY_SORT); }},
      {"rowscriber.querysort=no rowscriber.querymode=no", true,
       [](RZ_INSTANCE* in) { return !(in->state1 & RZ_SF1_QUERY_MODE) && !(in->state2 & RZ_SF2_QUERY_SORT); }},
      {"rowscriber.table.procedure='orders_p'", true,
       [](RZ_INSTANCE* in) { return in->row_store->sourceKind == RZ_SOURCE_PROCEDURE; }},
      {"rowscriber.querymode=yes", false, [](RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_QUERY_MODE) == 0; }},
  });
}

// After a leading visible command in a grid the grid column table is
// rebuilt when the column's object changed its visibility; an object over
// a hidden column is kept hidden.
TEST(ModifyRowscriber, GridVisibilityCheck) {
  // Calls the check directly, because the rebuild mark lives in the context and is not to be seen
  // from outside after a whole command.
  Control control(Styled(RZ_STYLE_GRID));
  ASSERT_TRUE(control.window);
  RZ_INSTANCE* in = control.in();
  auto* table = static_cast<RZ_GRID_COLUMNS*>(in->grid_columns);
  ASSERT_NE(table, nullptr);
  RZ_GRID_COLUMN* column_a = nullptr;
  // Found through the object's name, which may be null. The entry keeps its own visible flag
  // beside the object's attribute, and the check compares the two.
  for (int16_t k = 0; k < table->column_count; ++k)
    if (table->entries[k].object->name && !strcmp(table->entries[k].object->name, "a")) column_a = &table->entries[k];
  ASSERT_NE(column_a, nullptr);
  // Starts as all zeros, so the first expectation reads a rebuild mark that nothing but the check
  // could have set.
  RZ_MODIFY_CONTEXT c{};
  c.pool = in->pool;
  c.target = c.caller = in;
  c.parse_context = in->parse_context;
  ASSERT_NE(c.parse_context, nullptr);
  // Visible as the table has it: nothing to rebuild.
  rzModifyCheckGridVisible(&c, "a");
  EXPECT_EQ(c.grid_rebuild, 0);
  RZ_OBJECT* a = column_a->object;
  // The original statement is kept, null or not, so that the object can be restored and the
  // control torn down with what it was built with.
  RZ_STATEMENT* shown = a->visible;
  // The parser takes its source from the context. The text is a literal, so the pointer is cleared
  // again after the call and the context is not left holding it.
  c.parse_context->text = "0";
  a->visible = rzParseStatement(c.parse_context, RZX_STMT_BOOL, 1, nullptr);
  c.parse_context->text = nullptr;
  ASSERT_NE(a->visible, nullptr);
  rzModifyCheckGridVisible(&c, "a");
  // The object now says hidden while the column entry still says visible, and that difference asks
  // for the rebuild.
  EXPECT_EQ(c.grid_rebuild, 1);
  // The temporary statement is freed before the original goes back, as its pointer would be lost
  // otherwise.
  rzExprFree(in, a->visible);
  a->visible = shown;
  // An object of no column entry clears the rebuild; over a hidden
  // column its visible attribute becomes the constant 0.
  RZ_OBJECT* label = rzObjectByName(in, "a_t", 127);
  ASSERT_NE(label, nullptr);
  // The column is hidden in the table itself this time, without a command, to set up an object
  // that lies over a hidden column.
  column_a->visible = 0;
  // The list of objects over a column may not exist yet. The label is entered by hand so that the
  // check finds it under this column.
  if (!column_a->objects) column_a->objects = shlist_new(in->pool, in->sub);
  shlist_insert(column_a->objects, label);
  rzModifyCheckGridVisible(&c, "a_t");
  // The mark was 1 from the step before, so 0 here shows that the check clears it and does not
  // merely leave it alone.
  EXPECT_EQ(c.grid_rebuild, 0);
  ASSERT_NE(label->visible, nullptr);
  // A null tree together with constant 0 means a fixed hidden value with no expression left to
  // evaluate.
  EXPECT_EQ(label->visible->tree, nullptr);
  EXPECT_EQ(reinterpret_cast<RZ_STMT_BOOL_T*>(label->visible)->constant, 0);
  // A name that matches no object must be tolerated and ask for nothing.
  rzModifyCheckGridVisible(&c, "nothing");
  EXPECT_EQ(c.grid_rebuild, 0);
}

}  // namespace

namespace {

// A command that lays the control out again keeps its current row, in
// view.
TEST(ModifyRowscriberRows, TheCurrentRowStaysInView) {
  // Forty rows are more than the window shows, so the current row could be scrolled out of view by
  // a new layout.
  Control control(rowstest::Source(rowstest::kTextNumber, rowstest::Numbered(40), Objects()));
  ASSERT_TRUE(control.window);
  RZ_ROW_STORE* s = control.store();
  SendMessageA(control.window, RZ_PM_SCROLLTOROW, 0, 30);
  // The message counts rows from 1 and the store from 0, so row 30 is index 29.
  ASSERT_EQ(s->currentRow, 29);
  // Taller detail bands mean fewer rows in the window. A view that merely kept its first row could
  // push row 29 past the lower edge, which the last two comparisons would catch.
  ASSERT_TRUE(Succeeds(control.window, "rowscriber.detail.height=60 rowscriber.detail.height.autosize=yes"));
  EXPECT_EQ(s->currentRow, 29);
  EXPECT_LE(s->firstVisible, 29);
  EXPECT_GE(s->lastVisible, 29);
}

}  // namespace

namespace {

// A print setting of the page geometry lays the view out at once (the
// evaluation row back at 0); an ignored value or another setting does
// not. A new margin starts the view at the top; in preview the page is
// set up again.
TEST(ModifyRowscriberRows, PrintSettingsLayTheViewOutAgain) {
  Control control(rowstest::Source(rowstest::kTextNumber, rowstest::Numbered(40), Objects()));
  ASSERT_TRUE(control.window);
  RZ_INSTANCE* in = control.in();
  const struct {
    const char* command;
    // Tells whether the command is expected to lay the view out. The paper size appears twice: 9
    // is stored and does, 40000 is ignored and does not, though both succeed.
    bool laid_out;
  } cases[] = {
      {"rowscriber.print.copies=3", false},      {"rowscriber.print.paper.size=9", true},
      {"rowscriber.print.paper.size=40000", false}, {"rowscriber.print.columns=2", true},
      {"rowscriber.print.collate=yes", false},   {"rowscriber.print.preview.buttons=yes", true},
      {"rowscriber.print.orientation=1", true},  {"rowscriber.print.documentname='x'", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.command);
    // A marker value. Laying out resets eval_row to 0, so a 5 that survives proves that no layout
    // took place, something the command's answer would not tell.
    in->eval_row = 5;
    EXPECT_TRUE(Succeeds(control.window, k.command));
    EXPECT_EQ(in->eval_row, k.laid_out ? 0 : 5);
  }
  // Moves away from the top first, because the margin test expects a return to 0.
  SendMessageA(control.window, RZ_PM_SCROLLTOROW, 0, 30);
  // Without this the checks after the margin command would pass even if the view had never been
  // scrolled.
  ASSERT_GT(in->vscroll[0], 0);
  ASSERT_GT(control.store()->firstVisible, 0);
  EXPECT_TRUE(Succeeds(control.window, "rowscriber.print.margin.top=200"));
  EXPECT_EQ(in->vscroll[0], 0);
  EXPECT_EQ(control.store()->firstVisible, 0);
  EXPECT_EQ(in->print.margin_top, 200);

  ASSERT_TRUE(Succeeds(control.window, "rowscriber.print.preview=yes"));
  // Taken after preview was entered, since the page is set up on the way in; the comparison then
  // shows the effect of the margin alone.
  const int16_t left = in->preview_margin_left;
  EXPECT_TRUE(Succeeds(control.window, "rowscriber.print.margin.left=100"));
  EXPECT_GT(in->preview_margin_left, left);
  // The rulers change the sheet only in preview.
  const int32_t width = in->page_width;
  EXPECT_TRUE(Succeeds(control.window, "rowscriber.print.preview.rulers=yes"));
  // Only the growth is checked, not an amount, so the test does not depend on the size of the
  // rulers.
  EXPECT_GT(in->page_width, width);
}

// Commands that go to a crosstab's definition: the settings the two share
// reach both, the crosstab's own only the crosstab, the definition's own
// only the definition.
TEST(ModifyRowscriberRows, ACrosstabAndItsDefinition) {
  // Two ordinary controls stand in for the pair. The context says which one is the crosstab, so
  // the routing can be tested without a real crosstab, and each side has its own pool and fields
  // to compare.
  Control definition(Styled(0)), crosstab(Styled(0));
  ASSERT_TRUE(definition.window && crosstab.window);
  RZ_INSTANCE* in = definition.in();
  RZ_INSTANCE* x = crosstab.in();
  // Calls the attribute setter with a path that is already split off, and gives back its code: 0
  // for success, 1 for failure.
  const auto run = [&](const char* path, const char* value) {
    RZ_MODIFY_CONTEXT c{};
    c.pool = in->pool;
    c.target = c.caller = in;
    // This field is what makes the setter treat the target as a definition with a crosstab beside
    // it.
    c.crosstab = x;
    c.parse_context = in->parse_context;
    c.work = kvstg_new_pool(in->pool);
    // The tokens begin at the equals sign, where the tokenizer would stand once the attribute's
    // path has been read.
    const std::string text = std::string("=") + value;
    c.tokens = shtokenInit(in->pool, c.work, text.c_str());
    const int code = rzModifyRowscriber(&c, path);
    // The tokenizer was set up on the work pool, so it is ended before that pool is freed.
    shtokenEnd(c.tokens);
    kvstg_free_pool(in->pool, c.work);
    return code;
  };
  ASSERT_NE(in->parse_context, nullptr);
  EXPECT_EQ(run("print.copies", "3"), 0);
  EXPECT_EQ(run("print.documentname", "'Book'"), 0);
  EXPECT_EQ(run("print.buttons", "yes"), 0);
  EXPECT_EQ(run("color", "77"), 0);
  EXPECT_EQ(run("zoom", "120"), 0);
  EXPECT_EQ(run("print.preview.rulers", "yes"), 0);
  // The same command succeeds on a control that has no crosstab beside it, so the code 1 comes
  // from the pairing and not from the value.
  EXPECT_EQ(run("processing", "1"), 1) << "no presentation style in a crosstab";
  // Checked at once on both sides: the mouse selection is one of the shared settings, as are the
  // copies, the zoom and the rulers below.
  EXPECT_EQ(run("selected.mouse", "yes"), 0);
  EXPECT_TRUE(x->state1 & RZ_SF1_SELECTED_MOUSE);
  EXPECT_TRUE(in->state1 & RZ_SF1_SELECTED_MOUSE);
  EXPECT_EQ(run("footer.height", "9"), 0);
  EXPECT_EQ(in->footer_band->height, 9);
  // The band belongs to the layout, so it changes in the definition while the crosstab keeps its
  // own height.
  EXPECT_NE(x->footer_band->height, 9);
  EXPECT_EQ(x->print.copies, 3);
  EXPECT_EQ(in->print.copies, 3);
  ASSERT_TRUE(x->print.document_name && in->print.document_name);
  EXPECT_STREQ(x->print.document_name, "Book");
  // The pointers are compared on purpose. Equal texts at the same address would mean one pool's
  // memory held by two controls, and freeing either would break the other.
  EXPECT_NE(x->print.document_name, in->print.document_name) << "each in its own pool";
  EXPECT_TRUE(in->state3 & RZ_SF3_PRINT_BUTTONS);
  // The print buttons go to the definition alone, the reverse of the background colour checked
  // next, which goes to the crosstab alone.
  EXPECT_FALSE(x->state3 & RZ_SF3_PRINT_BUTTONS);
  EXPECT_EQ(x->background_color, 77);
  EXPECT_NE(in->background_color, 77);
  EXPECT_EQ(x->zoom, 120);
  EXPECT_EQ(in->zoom, 120);
  EXPECT_TRUE(x->state1 & RZ_SF1_PREVIEW_RULERS);
  EXPECT_TRUE(in->state1 & RZ_SF1_PREVIEW_RULERS);
}

}  // namespace
