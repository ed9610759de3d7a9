// The table entry: columns, flags, types, arguments and their references,
// the data source, update settings, methods, sort, filter and crosstab data.
#include <string.h>

#include "table_fixture.h"

namespace {

// Descriptor 0 stands before the real columns, so a table of 1000 columns has 1001 cells and
// column n sits at index n. The limit is on the columns, not the cells: 1000 pass and 1001 give no
// store at all.
TEST_F(TableTest, AThousandColumnsCompileAndOneMoreFails) {
  RZ_ROW_STORE* store = table(columns(1000));
  ASSERT_NE(store, nullptr) << error_;
  EXPECT_EQ(store->cellCount, 1001);
  EXPECT_EQ(store->column[1000].number, 1000);
  EXPECT_STREQ(store->column[1000].name, "c1000");
  EXPECT_EQ(table(columns(1001)), nullptr);
}

// Each case is one definition in a table of its own, so a null store can only come from that
// definition. A compute text lifts both demands at once, the type and the dbname.
TEST_F(TableTest, ColumnDefinitionsNeedATypeAndADatabaseNameUnlessComputed) {
  struct Case {
    const char* column;
    bool compiles;
  } cases[] = {
      {"(type=number name=a dbname=\"a\")", true},
      {"(type=number name=a)", false},          // no dbname, no compute
      {"(name=a dbname=\"a\")", false},          // no type, no compute
      {"(compute=\"1 + 1\")", true},             // needs neither
      {"(compute=\"1 + 1\" name=x)", true},
      {"(type=number dbname=\"a\" colour=1)", false},  // unknown attribute
      {"(type=number dbname=\"a\" key yes)", false},   // missing "="
      {"(type=varchar(3) dbname=\"a\")", false},       // unknown type word
      {"(type=char dbname=\"a\")", false},             // char needs its length
      {"(type=decimal dbname=\"a\")", false},
      {"(type=char(-1) dbname=\"a\")", false},
      {"(type=number dbname=\"a\" key=maybe)", false},
      {"(type=number dbname=\"a\" id=1.5)", false},
      {"(type=number dbname=a)", false},               // dbname is quoted
      {"(type=number dbname=\"a\"", false},            // no closing parenthesis
  };
  // The compile's error text goes into the failure message, which tells why a case that should
  // compile did not.
  for (const Case& c : cases)
    EXPECT_EQ(table(std::string("column=") + c.column) != nullptr, c.compiles) << c.column << ": " << error_;
}

// The number in parentheses means something different for each word. char(n) gives length n + 1,
// so char(10) has 11 and char(0) still has 1. decimal(n) keeps length 16 and puts n into the
// precision, capped at 18, so decimal(30) gives 18. "CHAR" and "Long" show that the case of a type
// word does not matter.
TEST_F(TableTest, TypeWordsGiveTypeLengthAndPrecision) {
  struct Case {
    const char* word;
    uint8_t type;
    int32_t length;
    uint8_t precision;
  } cases[] = {
      {"blob", RZ_TYPE_BLOB, 0, 0},         {"char(10)", RZ_TYPE_CHAR, 11, 0},
      {"CHAR(0)", RZ_TYPE_CHAR, 1, 0},      {"date", RZ_TYPE_DATE, 12, 0},
      {"datetime", RZ_TYPE_DATETIME, 12, 0}, {"decimal(30)", RZ_TYPE_DECIMAL, 16, 18},
      {"decimal(4)", RZ_TYPE_DECIMAL, 16, 4}, {"Long", RZ_TYPE_LONG, 4, 0},
      {"number", RZ_TYPE_NUMBER, 8, 0},     {"real", RZ_TYPE_REAL, 4, 0},
      {"time", RZ_TYPE_TIME, 12, 0},        {"timestamp", RZ_TYPE_TIMESTAMP, 0, 0},
      {"ulong", RZ_TYPE_ULONG, 4, 0},       {"unsignedlong", RZ_TYPE_ULONG, 4, 0},
  };
  for (const Case& c : cases) {
    RZ_ROW_STORE* store = table(std::string("column=(type=") + c.word + " dbname=\"a\")");
    ASSERT_NE(store, nullptr) << c.word << ": " << error_;
    // The only column is at index 1, behind descriptor 0.
    const RZ_COLUMN& column = store->column[1];
    EXPECT_EQ(column.type, c.type) << c.word;
    EXPECT_EQ(column.length, c.length) << c.word;
    EXPECT_EQ(column.precision, c.precision) << c.word;
  }
}

// The first column sets everything it can, the second uses the one attribute whose "no" sets a
// flag, and the third clears a flag that was never set.
TEST_F(TableTest, ColumnAttributesSetTheirFieldsAndFlags) {
  RZ_ROW_STORE* store = table(
      "column=(type=char(5) update=yes updatewhereclause=yes key=yes identity=yes criteria.dialog=yes "
      "name=Emp_Name dbname=\"emp.name\" initial=\"x\" values=\"A\tB/\" id=9)\r\n"
      "column=(type=number updatewhereclause=no dbname=\"b\")\r\n"
      "column=(type=number key=no dbname=\"c\")");
  ASSERT_NE(store, nullptr) << error_;
  const RZ_COLUMN& a = store->column[1];
  // An exact comparison: updatewhereclause=yes must leave RZ_COL_NO_UPDATEWHERE clear, so that
  // flag is missing here although the attribute was given.
  EXPECT_EQ(a.flags, RZ_COL_KEY | RZ_COL_UPDATE | RZ_COL_IDENTITY | RZ_COL_CRITERIA_DIALOG);
  EXPECT_EQ(a.number, 1);  // the id given is not the number
  // An unquoted name is folded to lower case, from Emp_Name to emp_name, while the quoted texts
  // below keep what was written.
  EXPECT_STREQ(a.name, "emp_name");
  EXPECT_STREQ(a.dbName, "emp.name");
  EXPECT_STREQ(a.initial, "x");
  EXPECT_STREQ(a.values, "A\tB/");
  // The flag is the negative of its attribute: updatewhereclause=no sets it.
  EXPECT_EQ(store->column[2].flags, RZ_COL_NO_UPDATEWHERE);
  EXPECT_EQ(store->column[2].number, 2);
  EXPECT_EQ(store->column[3].flags, 0);
  // Descriptor 0 carries the criteria-dialog flag of any column.
  EXPECT_EQ(store->column[0].flags & RZ_COL_CRITERIA_DIALOG, RZ_COL_CRITERIA_DIALOG);
  // Descriptor 0 has a type of its own and is no data column, so loops over the columns have to
  // start at 1.
  EXPECT_EQ(store->column[0].type, RZ_TYPE_TRAILER);
  ASSERT_NE(store->keyColumns, nullptr);
  ASSERT_EQ(store->keyColumns->count, 1);
  // The list holds column numbers, not pointers or zero-based positions. Column 3 said key=no and
  // is not in it.
  EXPECT_EQ(store->keyColumns->column[0], 1);
  // Without a key column the list is null, not an empty list, so readers must test the pointer
  // before the count.
  EXPECT_EQ(table(columns(2))->keyColumns, nullptr);
}

// Both texts become statements that keep their source, but of different kinds: the rule is a
// condition, the message a string.
TEST_F(TableTest, ValidationTextsWaitAsPlaceholdersAndAnEmptyMessageIsNone) {
  RZ_ROW_STORE* store = table(
      "column=(type=number dbname=\"a\" validation=\"a > 0\" validationmsg=\"too small\")\r\n"
      "column=(type=number dbname=\"b\" validation=\"b > 0\" validationmsg=\"\")");
  ASSERT_NE(store, nullptr) << error_;
  const RZ_STATEMENT* rule = store->column[1].validation.statement;
  const RZ_STATEMENT* message = store->column[1].validationMsg.statement;
  ASSERT_NE(rule, nullptr);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(rule->kind, RZX_STMT_BOOL);
  // The unresolved flag marks a statement that holds only its source so far. Code that wants to
  // run the rule has to look at the flag first.
  EXPECT_TRUE(rule->flags & RZ_STMTF_UNRESOLVED);
  EXPECT_STREQ(rule->source, "a > 0");
  EXPECT_EQ(message->kind, RZX_STMT_STR);
  EXPECT_STREQ(message->source, "too small");
  // The second column still compiles. Its empty message just leaves no statement, so null here
  // means that no message was given.
  EXPECT_EQ(store->column[2].validationMsg.statement, nullptr);
}

// A list type is stored as its base type plus the list mark: numberlist gives RZ_ARG_NUMBER with
// list 1. The text leaves out the comma between the second and third entry on purpose, since
// commas between entries are optional.
TEST_F(TableTest, ArgumentTypesAndListFlags) {
  RZ_ROW_STORE* store = table(columns(1) +
                              "arguments=((\"s\", string), (\"n\", NUMBER) (\"dt\", datetime), (\"d\", date), "
                              "(\"t\", time), (\"sl\", stringlist), (\"nl\", numberlist), "
                              "(\"dtl\", datetimelist), (\"dl\", datelist), (\"tl\", timelist))");
  ASSERT_NE(store, nullptr) << error_;
  const RZ_ARG_DEF_LIST* args = store->argDefs;
  ASSERT_NE(args, nullptr);
  struct Expected {
    const char* name;
    uint16_t type, list;
  } expected[] = {{"s", RZ_ARG_STRING, 0},    {"n", RZ_ARG_NUMBER, 0},   {"dt", RZ_ARG_DATETIME, 0},
                  {"d", RZ_ARG_DATE, 0},      {"t", RZ_ARG_TIME, 0},     {"sl", RZ_ARG_STRING, 1},
                  {"nl", RZ_ARG_NUMBER, 1},   {"dtl", RZ_ARG_DATETIME, 1}, {"dl", RZ_ARG_DATE, 1},
                  {"tl", RZ_ARG_TIME, 1}};
  // The count has to match before the loop, because the loop indexes expected[] by the store's own
  // count.
  ASSERT_EQ(args->count, sizeof expected / sizeof expected[0]);
  for (uint16_t i = 0; i < args->count; ++i) {
    EXPECT_STREQ(args->arg[i].name, expected[i].name);
    EXPECT_EQ(args->arg[i].type, expected[i].type) << expected[i].name;
    EXPECT_EQ(args->arg[i].list, expected[i].list) << expected[i].name;
  }
  // In order: an unknown type word, no comma inside the entry, one ")" too few, no parentheses
  // around the entry, a name without quotes, and a word that belongs to method arguments and is no
  // type.
  const char* bad[] = {"arguments=((\"a\", text))", "arguments=((\"a\" number))", "arguments=((\"a\", number)",
                       "arguments=(\"a\", number)", "arguments=((a, number))", "arguments=((\"a\", orig))"};
  for (const char* b : bad) EXPECT_EQ(table(columns(1) + b), nullptr) << b;
}

// The arguments are defined after the text that refers to them, so references can't depend on
// definitions read earlier. Each reference outside quotes is replaced as a whole by the single
// byte \x01, and its name moves to the reference list.
TEST_F(TableTest, RetrieveReferencesBecomeMarkersIndexedByDefinition) {
  RZ_ROW_STORE* store = table(columns(1) +
                              "retrieve=\"SELECT c1 FROM t WHERE a = :B AND b = :a_1$ AND s = ':a' AND "
                              "q = 'it''s :a'\" arguments=((\"a_1$\", number), (\"b\", string))");
  ASSERT_NE(store, nullptr) << error_;
  EXPECT_EQ(store->sourceKind, RZ_SOURCE_SELECT);
  // Both ":a" inside quotes stay as they are. The doubled quote in 'it''s :a' does not make the
  // rest of that literal count as plain text.
  EXPECT_STREQ(store->select, "SELECT c1 FROM t WHERE a = \x01 AND b = \x01 AND s = ':a' AND q = 'it''s :a'");
  const RZ_ARG_REF_LIST* refs = store->argRefs;
  ASSERT_NE(refs, nullptr);
  // References are listed in the order of their markers in the text, so the n-th \x01 belongs to
  // ref[n].
  ASSERT_EQ(refs->count, 2);
  EXPECT_STREQ(refs->ref[0].name, ":B");
  // def is the zero-based position among the definitions. ":B" finds "b", the second one, so the
  // case of the name is ignored, while the stored name keeps its colon and its spelling.
  EXPECT_EQ(refs->ref[0].def, 1);
  EXPECT_STREQ(refs->ref[1].name, ":a_1$");
  EXPECT_EQ(refs->ref[1].def, 0);
}

TEST_F(TableTest, ReferenceNamesKeepDoubleByteCharacters) {
  // 表 ends in 0x5C and ソ in 0x5C too: neither trail byte ends the name.
  RZ_ROW_STORE* store = table(columns(1) +
                              "retrieve=\"SELECT * FROM t WHERE a = :\x95\\\x83\\ + 1 AND b = 0:x\" "
                              "arguments=((\"\x95\\\x83\\\", number), (\"x\", number))");
  // The space ends the first name. The second reference follows a digit directly and still counts,
  // so its marker stands right behind the 0.
  ASSERT_NE(store, nullptr) << error_;
  EXPECT_STREQ(store->select, "SELECT * FROM t WHERE a = \x01 + 1 AND b = 0\x01");
  ASSERT_EQ(store->argRefs->count, 2);
  EXPECT_STREQ(store->argRefs->ref[0].name, ":\x95\\\x83\\");
}

// The first text has no definitions at all. The second has one, but under another name. Either way
// the whole table fails rather than keeping an unbound marker.
TEST_F(TableTest, ReferencesWithoutDefinitionsFail) {
  EXPECT_EQ(table(columns(1) + "retrieve=\"SELECT * FROM t WHERE a = :a\""), nullptr);
  EXPECT_EQ(table(columns(1) + "retrieve=\"SELECT * FROM t WHERE a = :c\" arguments=((\"a\", number))"),
            nullptr);
  RZ_ROW_STORE* store = table(columns(1) + "retrieve=\"SELECT 1 : 2, '10:30' FROM t\"");
  ASSERT_NE(store, nullptr) << error_;  // ":" before no letter is no reference
  // With no reference found the list is null, not empty, and the text below is stored unchanged.
  EXPECT_EQ(store->argRefs, nullptr);
  EXPECT_STREQ(store->select, "SELECT 1 : 2, '10:30' FROM t");
}

// With both retrieve and procedure given, as in the second case, the select wins. A procedure's
// text is kept in the same select field and its references become markers too, so sourceKind is
// what tells the two apart. An unbound table has a kind but no text.
TEST_F(TableTest, TheDataSourceKind) {
  struct Case {
    const char* attributes;
    uint8_t kind;
    const char* select;
  } cases[] = {
      {"", RZ_SOURCE_NONE, nullptr},
      {"retrieve=\"SELECT 1\" procedure=\"EXEC p\"", RZ_SOURCE_SELECT, "SELECT 1"},
      {"procedure=\"EXEC p :a\" arguments=((\"a\", number))", RZ_SOURCE_PROCEDURE, "EXEC p \x01"},
      {"unbound=\"yes\"", RZ_SOURCE_UNBOUND, nullptr},
  };
  for (const Case& c : cases) {
    RZ_ROW_STORE* store = table(columns(1) + c.attributes);
    ASSERT_NE(store, nullptr) << c.attributes << ": " << error_;
    EXPECT_EQ(store->sourceKind, c.kind) << c.attributes;
    if (c.select)
      EXPECT_STREQ(store->select, c.select);
    else
      EXPECT_EQ(store->select, nullptr);
  }
}

// One table sets everything, a second one turns the switches off again, and then each bad value is
// tried alone behind a valid column.
TEST_F(TableTest, UpdateSettings) {
  RZ_ROW_STORE* store = table(columns(1) +
                              "update=\"emp\" updatewhere=2 updatekeyinplace=yes retrieve.asneeded=yes "
                              "data.storage=DISK language=\"x\" sort.sequence=\"s\" data=\"ignored\"");
  ASSERT_NE(store, nullptr) << error_;
  EXPECT_STREQ(store->updateTable, "emp");
  EXPECT_EQ(store->updateWhere, 2);
  // Compared as a whole, so no other store flag may be set by these attributes.
  EXPECT_EQ(store->flags, RZ_STORE_UPDATE_KEY_IN_PLACE | RZ_STORE_RETRIEVE_AS_NEEDED);
  EXPECT_EQ(store->storageMode, RZ_STORAGE_DISK);
  EXPECT_STREQ(store->language, "x");
  EXPECT_STREQ(store->sortSequence, "s");
  store = table(columns(1) + "updatewhere=0 updatekeyinplace=no retrieve.asneeded=no data.storage=memory");
  ASSERT_NE(store, nullptr) << error_;
  // An explicit "no" ends in the same state as leaving the attribute out.
  EXPECT_EQ(store->flags, 0);
  EXPECT_EQ(store->storageMode, RZ_STORAGE_MEMORY);
  // updatewhere takes whole numbers from 0 to 2. The last entry is 2^32 + 1, which would turn into
  // a valid 1 if it were cut to 32 bits, so it has to be refused before any narrowing. The others
  // are a wrong word, a number for a yes/no, a missing quote, an unknown attribute, and an index
  // where sort takes none.
  const char* bad[] = {"updatewhere=3", "updatewhere=-1", "updatewhere=1.5", "data.storage=tape",
                       "retrieve.asneeded=1", "update=emp", "nothing=\"x\"", "sort(1)=\"a\"",
                       "workcolumn=(type=number dbname=\"w\")", "update=\"emp\" updatewhere=4294967297"};
  for (const char* b : bad) EXPECT_EQ(table(columns(1) + b), nullptr) << b;
}

// The sort text waits as read until the compile finishes, which parses it
// into keys; one it cannot parse stays as read.
TEST_F(TableTest, SortAndFilterWaitAsTheirTexts) {
  // The two keys have no comma between them: each direction letter, A or D, ends its key.
  RZ_ROW_STORE* store = table(columns(2) + "sort=\"c1 A c2 D\" filter=\"c1 > 1\"");
  ASSERT_NE(store, nullptr) << error_;
  ASSERT_NE(store->sortKeys, nullptr);
  ASSERT_EQ(store->sortKeys->count, 2);
  // A key's source is only its expression. The direction is cut off and kept in descending, 0 for
  // A and 1 for D.
  EXPECT_STREQ(store->sortKeys->keys[0].statement->source, "c1");
  EXPECT_EQ(store->sortKeys->keys[0].descending, 0);
  EXPECT_STREQ(store->sortKeys->keys[1].statement->source, "c2");
  EXPECT_EQ(store->sortKeys->keys[1].descending, 1);
  // The key was compiled against the table's columns, so it is no longer a placeholder.
  EXPECT_FALSE(store->sortKeys->keys[0].statement->flags & RZ_STMTF_UNRESOLVED);
  // The table has only c1 and c2, so "c9 A" can't be compiled. The table itself still compiles.
  store = table(columns(2) + "sort=\"c9 A, c1 D\"");
  ASSERT_NE(store, nullptr) << error_;
  // One bad key keeps the whole text together: "c1 D" would parse alone but is not split off, and
  // the list holds a single entry.
  ASSERT_EQ(store->sortKeys->count, 1);
  const RZ_STATEMENT* key = store->sortKeys->keys[0].statement;
  // The kind is that of a string, not of a sort expression, so a reader can tell the raw text from
  // a parsed key.
  EXPECT_EQ(key->kind, RZX_STMT_STR);
  EXPECT_TRUE(key->flags & RZ_STMTF_UNRESOLVED);
  EXPECT_STREQ(key->source, "c9 A, c1 D");
  // The D inside the unparsed text has no effect on the entry's direction.
  EXPECT_EQ(store->sortKeys->keys[0].descending, 0);
  store = table(columns(2) + "sort=\"c1 A c2 D\" filter=\"c1 > 1\"");
  ASSERT_NE(store, nullptr) << error_;
  ASSERT_NE(store->filter, nullptr);
  EXPECT_EQ(store->filter->kind, RZX_STMT_BOOL);
  EXPECT_STREQ(store->filter->source, "c1 > 1");
  // No sort attribute means no list at all.
  EXPECT_EQ(table(columns(1))->sortKeys, nullptr);
}

// A column argument is looked up by dbname as well as by name: "emp.id" finds column 1 by its
// dbname and "emp_id" finds column 2 by its name. The keywords may be in either case, as COLUMN
// and SP show.
TEST_F(TableTest, MethodArgumentsOfEveryKind) {
  RZ_ROW_STORE* store = table(
      "column=(type=number name=id dbname=\"emp.id\")\r\n"
      "column=(type=number name=emp_id dbname=\"emp.emp_id\")\r\n"
      "update.method=\"up\" update.method.type=SP update.method.arguments=("
      "(\"a1\", column=(\"emp.id\", orig, in)), (\"a2\", COLUMN=(\"emp_id\", new, out)) "
      "(\"a3\", column=(\"gone\", new, inout)), (\"a4\", compute=(\"total\")), "
      "(\"a5\", expression=(\"id + 1\")), (\"a6\", unused))\r\n"
      "delete.method=\"del\" delete.method.type=sql\r\n"
      "insert.method.type=sp insert.method.arguments=((\"x\", unused))");
  ASSERT_NE(store, nullptr) << error_;
  ASSERT_NE(store->methods, nullptr);
  // A type and arguments alone make no method: without insert.method the rest is dropped and the
  // table still compiles.
  EXPECT_EQ(store->methods->insertMethod, nullptr);  // no name
  const RZ_METHOD* del = store->methods->deleteMethod;
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(del->type, RZ_METHOD_SQL);
  EXPECT_STREQ(del->name, "del");
  // A method without an argument list has null here, so callers must test it before reading a
  // count.
  EXPECT_EQ(del->arguments, nullptr);
  const RZ_METHOD* up = store->methods->updateMethod;
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->type, RZ_METHOD_PROCEDURE);
  EXPECT_STREQ(up->name, "up");
  const RZ_METHOD_ARG_LIST* args = up->arguments;
  ASSERT_NE(args, nullptr);
  // Checked before the loop, which uses the same index for expected[].
  ASSERT_EQ(args->count, 6);
  // Column 0 means that no column matched, which is unambiguous because column numbers start at 1.
  // "gone" therefore compiles, keeps its name and stays unresolved. Direction, column and marker
  // remain 0 for kinds other than a column.
  struct Expected {
    const char* arg;
    uint8_t kind, direction;
    uint16_t column, marker;
    const char* name;
  } expected[] = {
      {"a1", RZ_MARG_COLUMN, RZ_MARG_IN, 1, RZ_MARG_ORIGINAL, "emp.id"},
      {"a2", RZ_MARG_COLUMN, RZ_MARG_OUT, 2, RZ_MARG_NEW, "emp_id"},
      {"a3", RZ_MARG_COLUMN, RZ_MARG_INOUT, 0, RZ_MARG_NEW, "gone"},
      {"a4", RZ_MARG_COMPUTE, 0, 0, 0, "total"},
      {"a5", RZ_MARG_EXPRESSION, 0, 0, 0, nullptr},
      {"a6", RZ_MARG_UNUSED, 0, 0, 0, nullptr},
  };
  for (uint16_t i = 0; i < args->count; ++i) {
    const RZ_METHOD_ARG& a = args->arg[i];
    const Expected& e = expected[i];
    EXPECT_STREQ(a.argName, e.arg);
    EXPECT_EQ(a.kind, e.kind) << e.arg;
    EXPECT_EQ(a.direction, e.direction) << e.arg;
    EXPECT_EQ(a.column, e.column) << e.arg;
    EXPECT_EQ(a.marker, e.marker) << e.arg;
    if (e.name)
      EXPECT_STREQ(a.name, e.name) << e.arg;
    else
      EXPECT_EQ(a.name, nullptr) << e.arg;
  }
  // An expression argument has no name. Its text is held by a statement instead, so the two fields
  // are never both set in this list.
  ASSERT_NE(args->arg[4].expression, nullptr);
  EXPECT_STREQ(args->arg[4].expression->source, "id + 1");
  // A column argument needs its name, then orig or new, then a direction, in that order; leaving
  // one out or swapping them fails. The other entries break the punctuation or use a word that is
  // not allowed in that place.
  const char* bad[] = {"((\"a\", orig))", "((\"a\", column=(\"c\", new)))", "((\"a\", column=(\"c\", in, new)))",
                       "((\"a\", compute=total))", "((\"a\", expression(\"1\")))", "((\"a\" unused))",
                       "((\"a\", unused)", "((\"a\", column=(\"c\", new, up)))"};
  for (const char* b : bad)
    EXPECT_EQ(table(columns(1) + "update.method=\"u\" update.method.arguments=" + b), nullptr) << b;
  // The type word is checked even when the method has no name.
  EXPECT_EQ(table(columns(1) + "update.method.type=proc"), nullptr);
}

// "b" fits both columns, the dbname of the first and the name of the second, so the search may not
// stop at the first match. "B" equals only the dbname of the second.
TEST_F(TableTest, TheLastColumnWithTheNameResolvesAMethodArgument) {
  RZ_ROW_STORE* store = table(
      "column=(type=number name=a dbname=\"b\")\r\n"
      "column=(type=number name=b dbname=\"B\")\r\n"
      "delete.method=\"d\" delete.method.arguments=((\"x\", column=(\"b\", orig, in)), "
      "(\"y\", column=(\"B\", orig, in)))");
  ASSERT_NE(store, nullptr) << error_;
  const RZ_METHOD_ARG_LIST* args = store->methods->deleteMethod->arguments;
  EXPECT_EQ(args->arg[0].column, 2);  // dbname of 1, name of 2: the last wins
  EXPECT_EQ(args->arg[1].column, 2);  // compared with regard to case
}

// An attribute without an index means index 0, and a later value for the same index replaces the
// earlier one: "zero" gives way to "0". The indexes may come in any order.
TEST_F(TableTest, CrosstabDataByIndex) {
  RZ_ROW_STORE* store =
      table(columns(1) + "crosstabdata=\"zero\" crosstabdata(2)=\"two\" crosstabdata(1)=\"one\" crosstabdata(0)=\"0\"");
  ASSERT_NE(store, nullptr) << error_;
  const RZ_CROSSTAB_DATA* data = store->crosstabData;
  ASSERT_NE(data, nullptr);
  // The count is the highest index plus one, not the number of attributes, which is four here.
  ASSERT_EQ(data->count, 3);
  EXPECT_STREQ(data->text[0], "0");
  EXPECT_STREQ(data->text[1], "one");
  EXPECT_STREQ(data->text[2], "two");
  store = table(columns(1) + "crosstabdata(3)=\"three\"");
  ASSERT_NE(store, nullptr) << error_;
  // A single text at index 3 makes four slots. Those below it are null, so a loop over the count
  // must expect gaps.
  ASSERT_EQ(store->crosstabData->count, 4);
  EXPECT_EQ(store->crosstabData->text[0], nullptr);  // not given
  EXPECT_STREQ(store->crosstabData->text[3], "three");
  // Index 65535 would need a count of 65536, one more than 16 bits can hold. The rest are a
  // negative index, a missing ")", a missing quote and a missing "=".
  const char* bad[] = {"crosstabdata(-1)=\"x\"", "crosstabdata(1=\"x\"", "crosstabdata(65535)=\"x\"",
                       "crosstabdata=x", "crosstabdata(1)\"x\""};
  for (const char* b : bad) EXPECT_EQ(table(columns(1) + b), nullptr) << b;
}

// Lines count from the start of the whole source, where a line stands before the entry, so the
// second line of an entry is reported as 3. Columns count from 1. In the second case the digit 3
// is column 14, and the error is reported at 15, just behind it.
TEST_F(TableTest, ATableErrorIsMessage93AtTheFailingToken) {
  struct Case {
    std::string entries;
    int line, column;
  } cases[] = {
      // After the workcolumn's definition, at the table's ")".
      {"table(column=(type=number dbname=\"a\")\r\n  workcolumn=(type=number dbname=\"w\"))", 3, 38},
      // After the 3.
      {"table(column=(type=number dbname=\"a\")\r\n updatewhere=3)", 3, 15},
      // After the column's ")".
      {"table(\r\ncolumn=(type=number name=a))", 3, 28},
      // After the ")" that ends the 1001 columns.
      {"table(" + columns(1001) + ")\r\n", 1003, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compile(c.entries), nullptr);
    // The whole message is compared, so a change to its wording or to the point where reading
    // stops shows up here.
    EXPECT_EQ(error_, rztest::SyntaxError(c.line, c.column)) << c.entries;
  }
}

}  // namespace
