// The table and group entries as written from a hand-built row store.
#include <vector>

#include "rows/api/rzrowstore.h"
#include "writer_fixture.h"

namespace {

// Tests hang a row store on the fixture's instance, change its fields directly and compare the
// written text. Each call of table() or tail() writes the whole syntax again, so a field changed
// between two calls shows in the second. Everything built here lies in pool_ and must not be used
// after TearDown.
class TableTest : public WriterFixture {
 public:
  // A store of n columns, each a char(10) column named cN over dbname "tN".
  RZ_ROW_STORE* store(int n) {
    RZ_ROW_STORE* rs = rzRowStoreMake(pool_, nullptr, n);
    // Columns are numbered from 1, so the loop starts there and takes in n itself.
    for (int c = 1; c <= n; c++) {
      RZ_COLUMN& col = rs->column[c];
      col.number = c;
      col.type = RZ_TYPE_CHAR;
      // The written size is one less than the stored length: 11 gives char(10), and a length of 1
      // gives char(0).
      col.length = 11;
      col.name = text(("c" + std::to_string(c)).c_str());
      col.dbName = text(("t" + std::to_string(c)).c_str());
    }
    // From here on write() finds the store through the instance; the returned pointer is the same
    // store, which the tests go on changing.
    in_->row_store = rs;
    return rs;
  }
  // The table entry: the last entry of a syntax without groups and sparse
  // names, since no object kind is written yet.
  std::string table() {
    std::string s = write();
    size_t at = s.find("table(");
    // An empty string stands for a syntax without a table entry.
    return at == std::string::npos ? "" : s.substr(at);
  }
  // What follows the last column, without the table's closing ")\r\n".
  std::string tail() {
    // Needs a store with at least one column: the offsets below count on finding a column's end
    // and the closing line.
    std::string t = table();
    // The first column follows "table(", each other one a line end.
    size_t last = t.rfind("\ncolumn=(");
    // With a single column there is no line end before "column=(", so the search for its end
    // starts at the front of the table.
    if (last == std::string::npos) last = 0;
    // The 4 steps over " )\r\n", which ends the column; the 3 in the next line drops the table's
    // own ")\r\n". A table with nothing after its columns thus gives "".
    size_t at = t.find(" )\r\n", last) + 4;
    return t.substr(at, t.size() - at - 3);
  }
  // A method with its argument list; no list for a null one.
  RZ_METHOD* method(uint16_t type, const char* name, const std::vector<RZ_METHOD_ARG>* args) {
    // The zeroed block leaves arguments null when args is null, and that is how a method without
    // an argument clause is made.
    RZ_METHOD* m = alloc<RZ_METHOD>();
    m->type = type;
    m->name = text(name);
    if (args) {
      m->arguments = alloc<RZ_METHOD_ARG_LIST>(sizeof(RZ_METHOD_ARG_LIST) + args->size() * sizeof(RZ_METHOD_ARG));
      // The count starts at 0 in the zeroed list and serves as the index, so it ends as the number
      // of arguments copied.
      for (const RZ_METHOD_ARG& a : *args) m->arguments->arg[m->arguments->count++] = a;
    }
    return m;
  }
};

TEST_F(TableTest, EveryColumnTypeAndFlag) {
  // The 14 here, the rows of kColumns and the bound of the loop below have to agree.
  RZ_ROW_STORE* rs = store(14);
  struct {
    uint8_t type;
    int32_t length;
    uint8_t precision;
    uint16_t flags;
  } const kColumns[] = {
      {RZ_TYPE_CHAR, 11, 0, RZ_COL_KEY},
      {RZ_TYPE_NUMBER, 8, 0, RZ_COL_IDENTITY},
      {RZ_TYPE_DATETIME, 12, 0, RZ_COL_UPDATE},
      {RZ_TYPE_DATE, 12, 0, RZ_COL_NO_UPDATEWHERE},
      {RZ_TYPE_TIME, 12, 0, RZ_COL_CRITERIA_DIALOG},
      {RZ_TYPE_TIMESTAMP, 0, 0, RZ_COL_KEY | RZ_COL_IDENTITY | RZ_COL_UPDATE | RZ_COL_NO_UPDATEWHERE |
                                   RZ_COL_CRITERIA_DIALOG},
      {RZ_TYPE_BLOB, 0, 0, 0},
      {RZ_TYPE_DECIMAL, 16, 18, 0},
      {RZ_TYPE_REAL, 4, 0, 0},
      {RZ_TYPE_LONG, 4, 0, 0},
      {RZ_TYPE_ULONG, 4, 0, 0},
      {RZ_TYPE_CHAR, 1, 0, 0},
      {9, 0, 0, 0},                       // a code without a type word
      {RZ_TYPE_NUMBER, 8, 0, RZ_COL_NOT_WRITTEN},  // taken out of the syntax
  };
  for (int c = 1; c <= 14; c++) {
    // Column c takes row c - 1, since the array counts from 0. This replaces the char(10) that
    // store() set.
    rs->column[c].type = kColumns[c - 1].type;
    rs->column[c].length = kColumns[c - 1].length;
    rs->column[c].precision = kColumns[c - 1].precision;
    rs->column[c].flags = kColumns[c - 1].flags;
  }
  // Thirteen lines for fourteen columns: c14 is left out by its flag. The decimal takes its size
  // from the precision, 18, not from the length, 16, and the unknown type code 9 only drops the
  // "type=" part. The update-where word is written for each column, as yes unless the flag turns
  // it to no.
  EXPECT_EQ(table(),
            "table("
            "column=(type=char(10) key=yes updatewhereclause=yes name=c1 dbname=\"t1\"  )\r\n"
            "column=(type=number identity=yes updatewhereclause=yes name=c2 dbname=\"t2\"  )\r\n"
            "column=(type=datetime update=yes updatewhereclause=yes name=c3 dbname=\"t3\"  )\r\n"
            "column=(type=date updatewhereclause=no name=c4 dbname=\"t4\"  )\r\n"
            "column=(type=time updatewhereclause=yes criteria.dialog=yes name=c5 dbname=\"t5\"  )\r\n"
            "column=(type=timestamp key=yes identity=yes update=yes updatewhereclause=no criteria.dialog=yes"
            " name=c6 dbname=\"t6\"  )\r\n"
            "column=(type=blob updatewhereclause=yes name=c7 dbname=\"t7\"  )\r\n"
            "column=(type=decimal(18) updatewhereclause=yes name=c8 dbname=\"t8\"  )\r\n"
            "column=(type=real updatewhereclause=yes name=c9 dbname=\"t9\"  )\r\n"
            "column=(type=long updatewhereclause=yes name=c10 dbname=\"t10\"  )\r\n"
            "column=(type=ulong updatewhereclause=yes name=c11 dbname=\"t11\"  )\r\n"
            "column=(type=char(0) updatewhereclause=yes name=c12 dbname=\"t12\"  )\r\n"
            "column=(updatewhereclause=yes name=c13 dbname=\"t13\"  )\r\n"
            ")\r\n");
}

TEST_F(TableTest, ComputeValidationInitialAndValues) {
  RZ_ROW_STORE* rs = store(2);
  RZ_COLUMN& a = rs->column[1];
  // Each quote and tilde gets a tilde before it, so the source's \"~\" is written as ~\"~~~\". A
  // computed column is written without its type, though store() gave it one.
  a.compute.statement = statement("c2 + \"~\"", RZX_STMT_ANY, true);
  // A null dbName leaves the whole dbname part out.
  a.dbName = nullptr;
  RZ_COLUMN& b = rs->column[2];
  b.validation.statement = statement("len(c2) > 0", RZX_STMT_BOOL, true);
  b.validationMsg.statement = statement("'Required \\ ~'", RZX_STMT_STR, true);
  b.initial = text("a\"b");
  b.dbName = text("emp.\"Name\"");
  // The "/" after the last entry is not written back: the output ends in N, not N/.
  b.values = text("Yes\tY/No\tN/");
  EXPECT_EQ(table(),
            "table("
            "column=(compute=\"c2 + ~\"~~~\"\" updatewhereclause=yes name=c1  )\r\n"
            "column=(type=char(10) updatewhereclause=yes validation=\"len(c2) > 0\" "
            "validationmsg=\"'Required ~\\ ~~'\" initial=\"a~\"b\" name=c2 dbname=\"emp.~\"Name~\"\" \r\n"
            " values=\"Yes\tY/No\tN\"  )\r\n"
            ")\r\n");
}

// The values are written from the column's code table: an entry without a
// data value gives its display text as the value, and a "/" inside a text
// is doubled.
TEST_F(TableTest, ValuesComeFromTheCodeTable) {
  RZ_ROW_STORE* rs = store(1);
  // Three entries: A with data 1, B without data, which becomes B\tB, and x/y with data z, whose
  // doubled slash does not split it.
  rs->column[1].values = text("A\t1/B/x//y\tz/");
  EXPECT_NE(table().find(" values=\"A\t1/B\tB/x//y\tz\" "), std::string::npos) << table();
}

TEST_F(TableTest, RetrieveWithReferencesPutBack) {
  RZ_ROW_STORE* rs = store(1);
  // The source kind picks the keyword: 2 writes retrieve, 3 procedure, 4 unbound, and 1 nothing.
  rs->sourceKind = 2;
  // Each \x01 marks the place of an argument reference. The quote after \x83\x5C checks that a
  // byte pair ending in the backslash's code is passed over whole and the quote behind it still
  // escaped.
  rs->select = text("SELECT c FROM t WHERE a = \x01 AND b = '\x83\x5C\"' AND d = \x01");
  rs->argRefs = alloc<RZ_ARG_REF_LIST>(sizeof(RZ_ARG_REF_LIST) + 2 * sizeof(RZ_ARG_REF));
  rs->argRefs->count = 2;
  rs->argRefs->ref[0] = {text(":a"), 0};
  // The second name ends in a 0x5C trail byte, right before the closing quote of the attribute; it
  // must come out without a tilde.
  rs->argRefs->ref[1] = {text(":\x95\x5C"), 1};
  EXPECT_EQ(tail(), " retrieve=\"SELECT c FROM t WHERE a = :a AND b = '\x83\x5C~\"' AND d = :\x95\x5C\"\r\n ");

  RZ_SYNTAX_WRITER w = writer();
  // The text itself comes back with the names put in but unescaped: the quote has no tilde here,
  // unlike in the entry above.
  char* t = rzRetrieveText(&w, 0);
  EXPECT_STREQ(t, "SELECT c FROM t WHERE a = :a AND b = '\x83\x5C\"' AND d = :\x95\x5C");
  rs->argRefs = nullptr;  // no list: the statement as it stands
  EXPECT_STREQ(rzRetrieveText(&w, 0), rs->select);
  rs->select = nullptr;
  EXPECT_EQ(rzRetrieveText(&w, 0), nullptr);
}

TEST_F(TableTest, ProcedureUnboundAndLanguage) {
  RZ_ROW_STORE* rs = store(1);
  rs->sourceKind = 3;
  rs->select = text("execute p;1 @a=\x01");
  rs->argRefs = alloc<RZ_ARG_REF_LIST>(sizeof(RZ_ARG_REF_LIST) + sizeof(RZ_ARG_REF));
  rs->argRefs->count = 1;
  rs->argRefs->ref[0] = {text(":a"), 0};
  rs->language = text("ja~\"JP\"");
  EXPECT_EQ(tail(), " procedure=\"execute p;1 @a=:a\"\r\n  language=\"ja~~~\"JP~\"\"\r\n ");
  // The statement and its references are still set, but this kind writes neither; the language
  // follows all the same.
  rs->sourceKind = 4;
  EXPECT_EQ(tail(), " unbound = \"yes\"\r\n  language=\"ja~~~\"JP~\"\"\r\n ");
  rs->sourceKind = 1;
  rs->language = nullptr;
  EXPECT_EQ(tail(), "");
}

TEST_F(TableTest, MethodsInInsertDeleteUpdateOrder) {
  RZ_ROW_STORE* rs = store(1);
  rs->methods = alloc<RZ_METHODS>();
  // The methods are set as update, delete, insert, so the expected order can only come from the
  // writer.
  rs->methods->updateMethod = method(RZ_METHOD_PROCEDURE, "upd", nullptr);
  const std::vector<RZ_METHOD_ARG> unused = {{RZ_MARG_UNUSED, 0, 0, 0, nullptr, text("u"), nullptr}};
  rs->methods->deleteMethod = method(RZ_METHOD_SQL, "del \"x\"", &unused);
  // Covers the three directions, both value choices and the compute and expression kinds. The
  // entry puts the argument's name first and its source after it.
  const std::vector<RZ_METHOD_ARG> every = {
      {RZ_MARG_COLUMN, RZ_MARG_IN, 1, RZ_MARG_ORIGINAL, text("c1"), text("@a"), nullptr},
      {RZ_MARG_COLUMN, RZ_MARG_OUT, 1, RZ_MARG_NEW, text("t1"), text("@b"), nullptr},
      {RZ_MARG_COLUMN, RZ_MARG_INOUT, 0, RZ_MARG_NEW, text("x"), text("@c"), nullptr},
      {RZ_MARG_COMPUTE, 0, 0, 0, text("total"), text("@d"), nullptr},
      {RZ_MARG_EXPRESSION, 0, 0, 0, nullptr, text("@e\\"), statement("c1 + \"~\"", RZX_STMT_ANY, true)}};
  rs->methods->insertMethod = method(RZ_METHOD_PROCEDURE, "ins", &every);
  EXPECT_EQ(tail(),
            " insert.method.type = SP insert.method = \"ins\" insert.method.arguments = "
            "((\"@a\", column=(\"c1\", orig, in)), (\"@b\", column=(\"t1\", new, out)), "
            "(\"@c\", column=(\"x\", new, inout)), (\"@d\", compute=(\"total\")), "
            "(\"@e~\\\", expression=(\"c1 + ~\"~~~\"\")))\r\n"
            " delete.method.type = SQL delete.method = \"del ~\"x~\"\" delete.method.arguments = "
            "((\"u\", unused))\r\n"
            " update.method.type = SP update.method = \"upd\"\r\n");
}

TEST_F(TableTest, UpdateSettingsStorageArgumentsSortAndFilter) {
  RZ_ROW_STORE* rs = store(1);
  rs->updateTable = text("emp\"");
  rs->updateWhere = 2;
  rs->flags = RZ_STORE_UPDATE_KEY_IN_PLACE | RZ_STORE_RETRIEVE_AS_NEEDED;
  rs->storageMode = RZ_STORAGE_DISK;
  const char* const kTypes[] = {"string", "number", "datetime", "date", "time"};
  rs->argDefs = alloc<RZ_ARG_DEF_LIST>(sizeof(RZ_ARG_DEF_LIST) + 11 * sizeof(RZ_ARG_DEF));
  // Ten arguments from five types: i % 5 + 1 is the type code, and i / 5 is 0 for a single value
  // and 1 for a list. So i = 7 gives type 3 as a list, written datetimelist.
  for (uint16_t i = 0; i < 10; i++)
    rs->argDefs->arg[rs->argDefs->count++] = {text(kTypes[i % 5]), (uint16_t)(i % 5 + 1), (uint16_t)(i / 5)};
  // The eleventh argument fills the last place allocated. Its quote is escaped, while the 0x7E
  // trail byte, the tilde's code, is not doubled.
  rs->argDefs->arg[rs->argDefs->count++] = {text("q\"\x81\x7E"), 1, 0};
  rs->sortKeys = sortKeys({{"c1", false}, {"len(c1)", true}});
  rs->filter = statement("c1 <> \"a\"", RZX_STMT_BOOL, true);
  EXPECT_EQ(tail(),
            " update=\"emp~\"\" updatewhere=2 updatekeyinplace=yes\r\n"
            "  retrieve.asneeded=yes\r\n"
            "  data.storage=disk\r\n"
            "  arguments=((\"string\", string), (\"number\", number), (\"datetime\", datetime), (\"date\", date), "
            "(\"time\", time), (\"string\", stringlist), (\"number\", numberlist), (\"datetime\", datetimelist), "
            "(\"date\", datelist), (\"time\", timelist), (\"q~\"\x81\x7E\", string))\r\n"
            " sort=\"c1 A, len(c1) D\"\r\n"
            " filter=\"c1 <> ~\"a~\"\"\r\n ");
  // The update table stays set, so updatekeyinplace is still written, now as no, while
  // retrieve.asneeded disappears.
  rs->flags = 0;
  rs->storageMode = 0;
  rs->argDefs = nullptr;
  rs->filter = nullptr;
  // An unresolved key holds the whole sort text with its own A and D, so it is written as it
  // stands and its descending field adds no letter.
  rs->sortKeys = sortKeys({{"c1 A, #2 D", false}}, true);
  EXPECT_EQ(tail(), " update=\"emp~\"\" updatewhere=2 updatekeyinplace=no\r\n  sort=\"c1 A, #2 D\"\r\n");
}

TEST_F(TableTest, CrosstabDataOnlyInTheCrosstabStyle) {
  RZ_ROW_STORE* rs = store(1);
  rs->crosstabData = alloc<RZ_CROSSTAB_DATA>(sizeof(RZ_CROSSTAB_DATA) + 3 * sizeof(char*));
  rs->crosstabData->count = 3;
  rs->crosstabData->text[0] = text("a");
  rs->crosstabData->text[1] = text("\"b\"");
  // A null text keeps its place and is written as "", so the numbering does not shift.
  rs->crosstabData->text[2] = nullptr;
  EXPECT_EQ(tail(), "");
  in_->presentation_style = RZ_STYLE_CROSSTAB;
  // The first text carries no index; the following ones are numbered from 1.
  EXPECT_EQ(tail(), "crosstabdata=\"a\" crosstabdata(1)=\"~\"b~\"\" crosstabdata(2)=\"\" ");
}

TEST_F(TableTest, NoStoreWritesNoTableAndNoGroups) {
  // The group is in the instance's list, yet without a row store its entry is left out along with
  // the table.
  group({"c1"});
  EXPECT_EQ(write().find("table("), std::string::npos);
  EXPECT_EQ(write().find("group("), std::string::npos);
}

using GroupTest = TableTest;

TEST_F(GroupTest, PositionsByItemsBandsSortAndPageOptions) {
  // Needed although its columns are not checked: without a store no group entry is written.
  store(2);
  RZ_GROUP* first = group({"c1", "c2 + \"~\""});
  first->level = 0;
  first->header->height = 40;
  first->trailer->height = 12;
  first->header->color = statement("255", RZX_STMT_INT);
  first->header->pointer = statement("Arrow!", RZX_STMT_POINTER);
  first->trailer->color = statement("if(c1 = \"\x95\x5C\", 1, 2)", RZX_STMT_INT, true);
  first->trailer->pointer = statement("Beam!", RZX_STMT_POINTER);
  first->sort_keys = sortKeys({{"c1", true}, {"c2", false}});
  first->new_page = 1;
  RZ_GROUP* second = group({"c2"});
  // The written level comes from the place in the list, not from this field: 7 here is still
  // written as level=2.
  second->level = 7;
  second->reset_page_count = 1;
  // As in the table's sort, an unresolved key is written unchanged; the resolved keys of the first
  // group get their letters and a space inside each quote.
  second->sort_keys = sortKeys({{"sum(c1 for group 1) D", false}}, true);
  EXPECT_EQ(lines("group("),
            "group(level=1 header.height=40 trailer.height=12 by=(\"c1\" \"c2 + ~\"~~~\"\" ) "
            "header.color=\"255\" header.pointer=\"Arrow!\" trailer.color=\"if(c1 = ~\"\x95\x5C~\", 1, 2)\" "
            "trailer.pointer=\"Beam!\"  sort=\" c1 D, c2 A \"newpage=yes )\r\n"
            "group(level=2 header.height=0 trailer.height=0 by=(\"c2\" ) "
            " sort=\"sum(c1 for group 1) D\"resetpagecount=yes )\r\n");
}

}  // namespace
