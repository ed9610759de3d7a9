// Registration of objects with the re-evaluation lists through whole
// compiles: which lists an object's expressions put it on, the column flag
// of an aggregate compute, binding at the end of the compile, and removal.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/api/rzexprtree.h"
#include "core/api/rzobjects.h"
#include "core/api/rzparser.h"
#include "kvstg.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "shhash.h"

namespace {

// The four bands that are not headers of a group come with fixed heights, so each entry's band
// attribute has a place to go; source() puts this text before the table.
const char kHead[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n";
// The table's own parenthesis stays open here, and source() closes it after any further text.
// Columns are numbered from 1 in this order: a is 1, b is 2 and s is 3, which is what the id of a
// column object and the index in registration() refer to.
const char kTable[] =
    "table(column=(type=number name=a dbname=\"a\") column=(type=number name=b dbname=\"b\") "
    "column=(type=char(10) name=s dbname=\"s\")";

// A column object of column 3 (s) at a fixed place with the attributes.
std::string column(const std::string& attributes, int id = 3) {
  // The object also depends on the column it shows. With the default id of 3 it is therefore on
  // the list of s even when its expression never reads s, and expected texts in this file carry
  // that "s"; id=1 gives "a" and id=2 gives "b" instead.
  return "column(id=" + std::to_string(id) + " x=\"10\" y=\"2\" height=\"16\" width=\"100\" " + attributes +
         ")\r\n";
}

// Entries go after the closed table, since objects are written beside it, not in it.
std::string source(const std::string& entries, const std::string& columns = "") {
  return std::string(kHead) + kTable + columns + ")\r\n" + entries;
}

// Walks the whole list instead of stopping at the first hit, so that a double registration shows
// as 2. An empty list gives 0.
int count_on(RZ_EXPR_LIST_NODE* list, const RZ_OBJECT* object, uint16_t* flags = nullptr) {
  int n = 0;
  for (RZ_EXPR_LIST_NODE* node = list; node; node = node->next)
    if (node->object == object) {
      ++n;
      // Flags are added to what the caller passed and not reset here, so the caller starts them at
      // 0. With two nodes of one object the result holds the flags of both.
      if (flags) *flags |= node->flags;
    }
  return n;
}

// Where the object is listed: the names of the columns whose dependents
// list holds it ("!" for a reference to another row, "x2" when it is there
// twice), a bar, then the instance lists that hold it.
std::string registration(RZ_INSTANCE* in, const RZ_OBJECT* object) {
  // A column object of s in the header whose color reads a gives "a s | data". Columns come in
  // table order and the lists in the fixed order below, whatever the order of registration, so the
  // result can be compared as plain text.
  std::string text;
  for (int32_t k = 1; k < in->row_store->cellCount; ++k) {
    RZ_EXPR_LIST_NODE** list = rzColumnDependents(in, k);
    uint16_t flags = 0;
    // A column number outside the table has no list at all, which differs from a list with nothing
    // on it; both count as 0 here.
    int n = list ? count_on(*list, object, &flags) : 0;
    if (!n) continue;
    text += in->row_store->column[k].name;
    if (flags & RZ_EXPRF_OTHER_ROW) text += "!";
    if (n > 1) text += "x" + std::to_string(n);
    // The blank follows each name, so the bar stands directly after it: "a s |". An object on no
    // list gives just "|", the text the removal test looks for.
    text += " ";
  }
  text += "|";
  const struct {
    int list;
    const char* name;
  } lists[] = {{RZ_EXPR_LIST_DATA_CHANGE, "data"},
               {RZ_EXPR_LIST_ROW_COUNT, "rows"},
               {RZ_EXPR_LIST_TIMER, "timer"},
               {RZ_EXPR_LIST_CURRENT_ROW, "current"}};
  for (const auto& l : lists) {
    int n = count_on(*rzExprList(in, l.list), object);
    // The blank leads here, so an object on the data and row count lists ends in "| data rows"
    // with nothing trailing.
    if (n) text += std::string(" ") + l.name + (n > 1 ? "x" + std::to_string(n) : "");
  }
  return text;
}

// One compile: the attribute goes on a column object in the band, and listed is the exact text
// registration() must give for it.
struct Case {
  const char* band;
  const char* attribute;
  const char* listed;
};

// Compiles a one-object definition for each row and compares the lists the object ended on. Rows
// with the same expression in different bands separate the effect of the place from that of the
// read: reading a gives "a s |" in the detail, but "a s | data" in the header and footer.
TEST(Registration, AnObjectIsListedByWhatItsExpressionsReadAndWhereItLies) {
  // An attribute value holds a plain value, a tab and then the expression. Only what follows the
  // tab can add names beyond the "s" of the shown column: isrowmodified() names no column yet
  // gives "a b s |", and a[-1] marks its column as "a!".
  const Case cases[] = {
      {"detail", "color=\"0\tif(a > 1000, 255, 0)\"", "a s |"},
      {"header", "color=\"0\tif(a > 1000, 255, 0)\"", "a s | data"},
      {"footer", "color=\"0\tif(a > 1000, 255, 0)\"", "a s | data"},
      {"detail", "color=\"0\tif(a[-1] > 0, 255, 0)\"", "a! s |"},
      {"detail", "color=\"0\tif(b > 0 and s = 'x', 255, 0)\"", "b s |"},
      {"detail", "color=\"0\tcase(a when 1 then b else 0)\"", "a b s |"},
      {"detail", "visible=\"1\tif(b > 0, 1, 0)\"", "b s |"},
      {"detail", "color=\"0\tif(year(today()) > 2000, 255, 0)\"", "s | timer"},
      {"detail", "color=\"0\tif(hour(now()) > 12, 255, 0)\"", "s | timer"},
      {"detail", "color=\"0\tif(page() > 1, 255, 0)\"", "s | data rows"},
      {"detail", "color=\"0\tif(getrow() > 1, 255, 0)\"", "s | data rows"},
      {"detail", "color=\"0\tif(pagecount() > rowcount(), 255, 0)\"", "s | rows"},
      {"detail", "color=\"0\tif(currentrow() = 1, 255, 0)\"", "s | current"},
      {"detail", "color=\"0\tif(isrowmodified(), 255, 0)\"", "a b s |"},
      {"detail", "color=\"0\tif(describe('datawindow.x') = '', 255, b)\"", "b s | data rows"},
      // The aggregate is bound at the end of the compile; its reference
      // follows the row count and walks the aggregate's argument.
      {"detail", "color=\"0\tif(sum(a for all) > 0, 255, 0)\"", "a s | rows"},
      // A pointer expression is not registered.
      {"detail", "pointer=\"arrow!\tif(a > 0, 'cross!', 'arrow!')\"", "s |"},
      {"background", "color=\"0\tif(b > 0, 255, 0)\"", "b s | data"},
  };
  // A fresh compile per row keeps the lists free of nodes from the row before.
  for (const Case& c : cases) {
    std::string text = source(column(std::string("band=") + c.band + " " + c.attribute));
    rztest::Compiled compiled(text.c_str());
    ASSERT_NE(compiled.instance, nullptr) << compiled.error << c.attribute;
    RZ_INSTANCE* in = compiled.instance;
    // A band name other than these three falls to the detail band, so a row for another band, such
    // as the summary, needs a branch of its own here.
    RZ_BAND* band = !strcmp(c.band, "header")       ? in->header_bands
                    : !strcmp(c.band, "footer")     ? in->footer_band
                    : !strcmp(c.band, "background") ? in->background_band
                                                    : in->detail_band;
    // The definition has one object, so the first of the band is the one under test; a null here
    // means it was put in another band or dropped.
    ASSERT_NE(band->first_object, nullptr) << c.attribute;
    EXPECT_EQ(registration(in, band->first_object), c.listed) << c.band << " " << c.attribute;
  }
}

// The three colors hold three aggregates, but two are sum(a for all), so the row store's list ends
// with two entries. Each tree must then hold a reference in place of the aggregate node itself.
TEST(Registration, AggregatesAreBoundAtTheEndOfTheCompileAndEqualOnesMerge) {
  // The first two differ in the constant they compare with, 0 and 1, so the merge is shown to look
  // at the aggregate and not at the whole expression.
  std::string text = source(column("color=\"0\tif(sum(a for all) > 0, 255, 0)\"") +
                            column("color=\"0\tif(sum(a for all) > 1, 255, 0)\"", 2) +
                            column("color=\"0\tif(max(b for all) > 1, 255, 0)\"", 1));
  rztest::Compiled compiled(text.c_str());
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  ASSERT_NE(in->row_store->aggrList, nullptr);
  EXPECT_EQ(in->row_store->aggrList->count, 2);
  for (const RZ_OBJECT* o = in->detail_band->first_object; o; o = o->next) {
    // The cast holds because the definition puts nothing but column objects in the detail band.
    const RZ_COLUMN_OBJ* c = reinterpret_cast<const RZ_COLUMN_OBJ*>(o);
    std::string dump = rzExprDump(in->pool, in->sub, c->color->tree);
    EXPECT_NE(dump.find("AGGREF"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("SUM"), std::string::npos) << dump;
  }
}

// Three header columns share the lists of a, b and the data changes, so each removal has to unlink
// one node among others. Texts taken before a removal are compared with those after it, for the
// removed object and for the ones that stay.
TEST(Registration, UnregisteringTakesTheObjectOffEveryListAndLeavesTheOthers) {
  // The first object reads a and b, shows s, and follows the data and row count through getrow()
  // and the current row through currentrow(). Being in the header also asks for the data list, yet
  // the expected text has "data" once, not "datax2".
  std::string text = source(column("band=header color=\"0\tif(currentrow() = getrow(), a, b)\"") +
                            column("band=header color=\"0\tif(year(today()) > 2000, a, b)\"", 1) +
                            column("band=header color=\"0\tif(currentrow() = 1, a, 0)\"", 2));
  rztest::Compiled compiled(text.c_str());
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  RZ_OBJECT* first = in->header_bands->first_object;
  // The next two lines follow the chain, so all three objects must be there first.
  ASSERT_TRUE(first && first->next && first->next->next);
  RZ_OBJECT* second = first->next;
  RZ_OBJECT* third = second->next;
  ASSERT_EQ(registration(in, first), "a b s | data rows current");
  // The middle one of three, the front and the last node of their lists.
  EXPECT_EQ(registration(in, second), "a b | data timer");
  EXPECT_EQ(registration(in, third), "a b | data current");
  RZ_OBJECT* all[] = {first, second, third};
  // Each pass ends with its object removed, so the lists shrink: when third goes, second is
  // already off and its text before and after is "|"; when first goes, it is alone.
  for (RZ_OBJECT* gone : {second, third, first}) {
    std::string before[3];
    for (int i = 0; i < 3; ++i) before[i] = registration(in, all[i]);
    rzObjectUnregisterExprs(in, gone);
    EXPECT_EQ(registration(in, gone), "|");
    for (int i = 0; i < 3; ++i) {
      // The removed object has changed by intent and was checked just above; the saved texts bind
      // the others.
      if (all[i] == gone) continue;
      EXPECT_EQ(registration(in, all[i]), before[i]);
    }
    // Registered again, it is where it was; then it goes for good.
    rzObjectRegisterExprs(in, gone);
    int index = gone == first ? 0 : gone == second ? 1 : 2;
    // The text tells which lists hold the object and how often, not where its node stands, so a
    // different position after registering again still passes.
    EXPECT_EQ(registration(in, gone), before[index]);
    rzObjectUnregisterExprs(in, gone);
  }
  // The compile registered no other objects, so with all three gone the head of every list must be
  // null. This also catches a node left behind for an object that registration() was not asked
  // about.
  for (int list : {RZ_EXPR_LIST_DATA_CHANGE, RZ_EXPR_LIST_ROW_COUNT, RZ_EXPR_LIST_TIMER, RZ_EXPR_LIST_CURRENT_ROW})
    EXPECT_EQ(*rzExprList(in, list), nullptr) << list;
  for (int32_t k = 1; k < in->row_store->cellCount; ++k) EXPECT_EQ(*rzColumnDependents(in, k), nullptr) << k;
}

// The callback by which the name hash of the circle test gets an entry's key from the object
// itself.
void* KVAPI object_name(void* object) { return static_cast<RZ_OBJECT*>(object)->name; }

// Nodes of the instance's pool, laid out as the opcode table gives them.
struct Nodes {
  RZ_INSTANCE* in;
  // The block belongs to the instance's subpool and nothing here frees it. Zeroing matters: fields
  // the builders below do not set must read as null or 0 when the tree or object is walked.
  void* block(size_t size) {
    void* p = kvstg_alc(in->pool, size, in->sub);
    memset(p, 0, size);
    return p;
  }
  // Takes the column's number counted from 1, so column(1) reads a and column(2) reads b.
  void* column(uint16_t k) {
    RZ_COLUMN_REF* ref = static_cast<RZ_COLUMN_REF*>(block(sizeof(RZ_COLUMN_REF)));
    ref->opcode = RZX_COL_NUM;
    ref->column = k;
    return ref;
  }
  // The opcode is the first 16-bit word and the name pointer starts two words in, at byte 4. The
  // text is not copied, so it must outlive the node.
  void* compute_ref(const char* name) {
    uint16_t* node = static_cast<uint16_t*>(block(RZ_NODE_SIZE_CREF_NUM));
    node[0] = RZX_CREF_NUM;
    *reinterpret_cast<const char**>(node + 2) = name;
    return node;
  }
  // The operands are the second and third pointer-sized slots, after the one that holds the
  // opcode. With four-byte pointers that is bytes 4 and 8, where the parser also puts the operands
  // of its division nodes.
  void* add(void* left, void* right) {
    uint16_t* node = static_cast<uint16_t*>(block(RZ_NODE_SIZE_ADD));
    node[0] = RZX_ADD;
    reinterpret_cast<void**>(node)[1] = left;
    reinterpret_cast<void**>(node)[2] = right;
    return node;
  }
  RZ_STATEMENT* statement(void* tree) {
    RZ_STATEMENT* s = static_cast<RZ_STATEMENT*>(block(RZ_NODE_SIZE_STMT_NUM));
    s->kind = RZX_STMT_NUM;
    s->tree = tree;
    return s;
  }
  // The object goes into the name hash but not into the band's chain, so the band's first object
  // stays the compiled column. The caller must have set in->name_hash, and the name, which is kept
  // as a pointer, must live as long as the object.
  RZ_OBJECT* compute(char* name, RZ_STATEMENT* expression, RZ_BAND* band) {
    RZ_OBJECT* o = static_cast<RZ_OBJECT*>(block(RZ_COMPUTE_EXPRESSION_OFFSET + 16));
    o->kind = RZ_OBJ_COMPUTE;
    o->name = name;
    o->band = band;
    *reinterpret_cast<RZ_STATEMENT**>(reinterpret_cast<char*>(o) + RZ_COMPUTE_EXPRESSION_OFFSET) = expression;
    // Has to come after the name is set, since the hash takes its key from the object.
    shhash_insert(in->name_hash, o);
    return o;
  }
};

// Computed fields that name each other in a circle: registering either
// compute, or an object that reads one of them, ends and lists it with the
// columns both read.
TEST(Registration, ComputedFieldsNamingEachOtherEndTheWalk) {
  rztest::Compiled compiled(source(column("")).c_str());
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  // Has to exist before the computes are made, as compute() inserts them here and registration
  // looks up the names in it.
  in->name_hash = shhash_new(17, object_name, 1, SHHASH_KEY_TEXT, in->pool, in->sub);
  Nodes n{in};
  char p_name[] = "p", q_name[] = "q";
  // p is q + a and q is p + b. Registering p finds a directly and b by way of q; q then names p
  // again, which is where the walk has to stop instead of going round.
  RZ_OBJECT* p = n.compute(p_name, n.statement(n.add(n.compute_ref("q"), n.column(1))), in->detail_band);
  RZ_OBJECT* q = n.compute(q_name, n.statement(n.add(n.compute_ref("p"), n.column(2))), in->detail_band);
  RZ_OBJECT* shown = in->detail_band->first_object;
  RZ_COLUMN_OBJ* c = reinterpret_cast<RZ_COLUMN_OBJ*>(shown);
  // The compile has already registered this column object. It comes off first, so that the later
  // call lists it from its new color alone.
  rzObjectUnregisterExprs(in, shown);
  RZ_STATEMENT* color = c->color;
  c->color = n.statement(n.compute_ref("p"));
  for (RZ_OBJECT* o : {p, q, shown}) rzObjectRegisterExprs(in, o);
  EXPECT_EQ(registration(in, p), "a b |");
  EXPECT_EQ(registration(in, q), "a b |");
  // Its color names p, which brings in a and b, while s is again the column it shows.
  EXPECT_EQ(registration(in, shown), "a b s |");
  // A name no object has registers nothing.
  rzObjectUnregisterExprs(in, shown);
  c->color = n.statement(n.compute_ref("nothing"));
  rzObjectRegisterExprs(in, shown);
  EXPECT_EQ(registration(in, shown), "s |");
  c->color = color;
  // The pointer is cleared as well, so that the instance does not keep the address of a deleted
  // hash when it is torn down.
  shhash_delete(in->name_hash);
  in->name_hash = nullptr;
}

// An OLE object's target and a graph's values are bound at installation,
// each noting the object range's aggregate count before and after; a graph
// follows the row count, and the data too when its range is not 0.
TEST(Registration, GraphsAndOleObjectsNoteTheirAggregatesAndGraphsFollowTheRowCount) {
  rztest::Compiled compiled(source(column("")).c_str());
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  Nodes n{in};
  // The block reaches past the noted offset far enough for the two 32-bit counts that binding
  // writes there.
  RZ_OBJECT* ole = static_cast<RZ_OBJECT*>(n.block(RZ_NOTED_OFFSET_OLE + 16));
  ole->kind = RZ_OBJ_OLE;
  ole->band = in->detail_band;
  RZ_STATEMENT** target = reinterpret_cast<RZ_STATEMENT**>(reinterpret_cast<char*>(ole) + RZ_TARGET_OFFSET_OLE);
  *target = rzParseExpr(in, "sum(a for graph)", RZX_NOT_BUILTIN);
  ASSERT_NE(*target, nullptr);
  rzBindObjectExprs(in, ole);
  // The pair is the count of the object aggregate list before and after binding. The list starts
  // empty and the target has one aggregate, hence 0 and 1; the difference tells which entries are
  // this object's.
  const uint32_t* ole_noted = reinterpret_cast<const uint32_t*>(reinterpret_cast<char*>(ole) + RZ_NOTED_OFFSET_OLE);
  EXPECT_EQ(ole_noted[0], 0u);
  EXPECT_EQ(ole_noted[1], 1u);
  rzObjectRegisterExprs(in, ole);
  EXPECT_EQ(registration(in, ole), "a | rows");

  // Both graphs hold the same two aggregates, so the passes differ in the range alone.
  for (int16_t range : {0, 3}) {
    RZ_OBJECT* graph = static_cast<RZ_OBJECT*>(n.block(RZ_RANGE_OFFSET_GRAPH + 4));
    graph->kind = RZ_OBJ_GRAPH;
    graph->band = in->detail_band;
    *reinterpret_cast<int16_t*>(reinterpret_cast<char*>(graph) + RZ_RANGE_OFFSET_GRAPH) = range;
    RZ_STATEMENT** values =
        reinterpret_cast<RZ_STATEMENT**>(reinterpret_cast<char*>(graph) + RZ_VALUES_OFFSET_GRAPH);
    *values = rzParseExpr(in, "sum(b for graph) + max(a for graph)", RZX_NOT_BUILTIN);
    ASSERT_NE(*values, nullptr);
    // The OLE object left one entry, so the first graph notes 1 and 3 and the second 3 and 5. The
    // second adds two again although its expression is the same, so equal aggregates of different
    // objects are not merged in this list, unlike those of the row store.
    uint32_t before = in->object_aggr_list->count;
    rzBindObjectExprs(in, graph);
    const uint32_t* noted =
        reinterpret_cast<const uint32_t*>(reinterpret_cast<char*>(graph) + RZ_NOTED_OFFSET_GRAPH);
    EXPECT_EQ(noted[0], before);
    EXPECT_EQ(noted[1], before + 2);
    rzObjectRegisterExprs(in, graph);
    EXPECT_EQ(registration(in, graph), range ? "a b | data rows" : "a b | rows") << range;
  }
}

// The table has columns 1 to 3, so 0 and 4 lie just past its two ends. For such a number the
// result is null, and a caller has to test it before reading the list's head.
TEST(Registration, ColumnsOutsideTheTableHaveNoDependentsList) {
  rztest::Compiled compiled(source(column("")).c_str());
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  for (int32_t k : {0, 4, -1}) EXPECT_EQ(rzColumnDependents(compiled.instance, k), nullptr) << k;
  EXPECT_NE(rzColumnDependents(compiled.instance, 3), nullptr);
}

}  // namespace

// Every kind registers its place: an x that reads column b puts the object
// on b's dependents list (a graph also on the row count, which its values
// follow).
TEST(Registration, EveryKindListsTheColumnsItsPlaceReads) {
  // The quotes are part of the text, so it can be set directly after "x=". The expression reads b
  // and nothing else.
  const char kX[] = "\"10\tif(b > 0, 10, 20)\"";
  // The compute also lists a, which its own expression reads, and a line has its place in x1. With
  // range=0 the graph follows the rows without the data.
  const struct {
    const char* kind;
    std::string entry;
    const char* listed;
  } cases[] = {
      {"compute", std::string("compute(band=detail x=") + kX + " y=\"2\" height=\"16\" width=\"60\" expression=\"a\")", "a b |"},
      {"text", std::string("text(band=detail x=") + kX + " y=\"2\" height=\"16\" width=\"40\" text=\"t\")", "b |"},
      {"line", std::string("line(band=detail x1=") + kX + " y1=\"2\" x2=\"40\" y2=\"2\")", "b |"},
      {"rectangle", std::string("rectangle(band=detail x=") + kX + " y=\"0\" height=\"20\" width=\"30\")", "b |"},
      {"roundrectangle",
       std::string("roundrectangle(band=detail x=") + kX + " y=\"2\" height=\"16\" width=\"40\" ellipseheight=\"5\" ellipsewidth=\"6\")",
       "b |"},
      {"ellipse", std::string("ellipse(band=detail x=") + kX + " y=\"2\" height=\"10\" width=\"10\")", "b |"},
      {"bitmap", std::string("bitmap(band=detail filename=\"a.bmp\" x=") + kX + " y=\"2\" height=\"16\" width=\"16\")", "b |"},
      {"groupbox", std::string("groupbox(band=detail x=") + kX + " y=\"2\" height=\"36\" width=\"120\" text=\"Box\")", "b |"},
      {"button", std::string("button(band=detail x=") + kX + " y=\"2\" height=\"16\" width=\"30\" text=\"X\")", "b |"},
      {"graph", std::string("graph(band=detail x=") + kX + " y=\"20\" height=\"150\" width=\"400\" graphtype=\"1\" range=0)", "b | rows"},
      {"report", std::string("report(band=detail x=") + kX + " y=\"4\" height=\"60\" width=\"600\" dataobject=\"d_other\")", "b |"},
      {"ole", std::string("ole(band=detail x=") + kX + " y=\"4\" height=\"100\" width=\"200\" range=0)", "b |"},
  };
  for (const auto& c : cases) {
    std::string text = source(c.entry + "\r\n");
    rztest::Compiled compiled(text.c_str());
    ASSERT_NE(compiled.instance, nullptr) << compiled.error << " " << c.entry;
    const RZ_OBJECT* object = compiled.instance->detail_band->first_object;
    ASSERT_NE(object, nullptr) << c.kind;
    EXPECT_EQ(registration(compiled.instance, object), c.listed) << c.kind;
  }
}

// Computes of a compiled definition: a text reading a compute that reads
// another is listed with the columns of both; computes naming each other
// in a circle stay unresolved texts, and the compile and their
// registration end.
TEST(Registration, CompiledComputesFollowTheComputesTheyName) {
  // c2 reads c1, so it gets a from there and b from itself; the text gets both two steps away
  // through c2. p and q name each other.
  std::string text = source(
      "compute(band=detail name=c1 x=\"1\" y=\"2\" height=\"16\" width=\"60\" expression=\"a + 1\")\r\n"
      "compute(band=detail name=c2 x=\"70\" y=\"2\" height=\"16\" width=\"60\" expression=\"c1 + b\")\r\n"
      "text(band=detail name=t x=\"140\" y=\"2\" height=\"16\" width=\"60\" color=\"0\tif(c2 > 0, 255, 0)\" "
      "text=\"t\")\r\n"
      "compute(band=detail name=p x=\"1\" y=\"20\" height=\"16\" width=\"60\" expression=\"q + a\")\r\n"
      "compute(band=detail name=q x=\"70\" y=\"20\" height=\"16\" width=\"60\" expression=\"p + b\")\r\n");
  rztest::Compiled compiled(text.c_str());
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  // p and q are on no list, not even that of the column each names beside the other. This differs
  // from the circle built by hand above, whose computes hold finished trees and are listed with
  // both columns.
  const struct {
    const char* name;
    const char* listed;
  } cases[] = {{"c1", "a |"}, {"c2", "a b |"}, {"t", "a b |"}, {"p", "|"}, {"q", "|"}};
  for (const auto& c : cases) {
    RZ_OBJECT* o = rztest::Named(in, c.name);
    ASSERT_NE(o, nullptr) << c.name;
    EXPECT_EQ(registration(in, o), c.listed) << c.name;
  }
}
