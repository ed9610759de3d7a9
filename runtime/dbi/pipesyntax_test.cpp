// The pipeline syntax: reading every section into the blocks, the reader's
// edge cases and failures, the writer's exact form, and writer, reader and
// writer reaching a fixed point.
#include <gtest/gtest.h>

#include <string>

#include "pipe_testing.h"
#include "pipe_written_testing.h"

namespace {

// Feeds pipeline definitions to the reader, checks the blocks it builds, and writes the blocks
// back to compare the text. The constants below are the four sections of a small good definition;
// a case swaps in its own text for the section it is about. Reading fills pipe_ with the source
// table, destination table and blobs. Names must then be adjusted against the destination before
// the writer can run, which written() does itself and WriterFailures leaves out on purpose. Most
// tests run a table of cases on one pipe, so each reading replaces or clears what the one before
// it left.
const char* const kHead = "PIPELINE(source_connect=src,destination_connect=dst,type=replace,commit=50,errors=7)\r\n";
// Cases that replace just the destination lean on this column being a long: the null value of a
// destination column takes the bind form of the source column in the same place. Another type here
// would break the int32_t check of the "Exclude" case.
const char* const kSource = "SOURCE(name=\"orders\",COLUMN(type=long,name=\"id\",dbtype=\"integer\",key=yes,nulls_allowed=no))\r\n";
const char* const kRetrieve = "RETRIEVE(statement=\"select id from orders\")\r\n";
const char* const kDest = "DESTINATION(name=\"orders\",COLUMN(type=long,name=\"id\",dbtype=\"integer\",key=yes,nulls_allowed=no))\r\n";

// The arguments are whole sections in the order the reader expects, so a case that changes a later
// section passes the constants for the ones before it, and an empty string leaves a section out.
std::string definition(const std::string& head = kHead, const std::string& source = kSource,
                       const std::string& retrieve = kRetrieve, const std::string& dest = kDest) {
  return head + source + retrieve + dest;
}

// The helpers are public because the lambdas in the case tables call them through a PipeSyntax
// pointer from test classes derived from this one, and C++ refuses protected access through a
// pointer to the base.
class PipeSyntax : public PipeFixture {
 public:
  void read(const std::string& text) { read_definition(text); }
  // The definition adjusted as a run adjusts it, then written.
  std::string written(SH_LIST* types) {
    const std::string out = written_definition(pipe_, dest_, types);
    // An empty text means that the writer failed; the word in its place makes the failure visible
    // in a comparison.
    return out.empty() ? "(failed)" : out;
  }
  // The index is not checked, and the column is looked up in the current block, so a reference
  // must not be kept across another read.
  const DP_COLUMN& source(int i) const { return pipe_->sourcetable->columns[i]; }
  const DP_COLUMN& dest(int i) const { return pipe_->desttable->columns[i]; }
};

TEST_F(PipeSyntax, ReadsEverySectionIntoTheBlocks) {
  // The text mixes blanks around names and equals signs, keywords in both cases, and line breaks
  // between columns, all of which the reader has to accept. Columns follow one another without a
  // comma; a comma there is a syntax error in the failure cases below.
  read("PIPELINE( source_connect = a~(b~) ,destination_connect=dst, TYPE=update,commit=25,errors=3,"
       "keyname=\"pk_orders\",attributes=YES)\r\n"
       "SOURCE(name=\"dbo.orders\",COLUMN(type=char,name=\"o.code\",dbtype=\"char(10)\",key=yes,nulls_allowed=no,"
       "initial_value=\"x\",default_value=\"'d'\")\r\n"
       " COLUMN(type=decimal,name=\"amount\",dbtype=\"numeric(12,2)\",nulls_allowed=yes)\r\n"
       " COLUMN(type=string,name=\"note\",dbtype=\"text\"))\r\n"
       "RETRIEVE(statement=\"select code, amount, note from orders where code = :c and amount > :a\","
       "arguments((c, String),(a,Number)))\r\n"
       "DESTINATION(name=\"orders\",COLUMN(type=char,name=\"code\",dbtype=\"char(10)\",key=yes,nulls_allowed=no,"
       "initial_value=\"spaces\")\r\n"
       " COLUMN(type=decimal,name=\"amount\",dbtype=\"numeric(12,2)\",nulls_allowed=no,initial_value=\"1.5\")\r\n"
       " COLUMN(type=string,name=\"note\",dbtype=\"text\",nulls_allowed=no,initial_value=\"exclude\"))\r\n"
       "BLOB(source_table=\"dbo.orders\",keylist=\"code\",SOURCE_COLUMN(type=blob,name=\"pic\",dbtype=\"image\")\r\n"
       " DESTINATION_COLUMN(type=blob,name=\"pic\",dbtype=\"bytea\"))\r\n");
  // An assertion that stops the test, because a failed reading leaves the table pointers null and
  // the lines below follow them.
  ASSERT_EQ(+pipe_->result, 0) << text(pipe_->errortext);
  // A tilde makes the next character plain text and is itself dropped: a~(b~) reads as a(b), where
  // a bare closing parenthesis would be taken as syntax.
  EXPECT_EQ(text(pipe_->sourceconnect), "a(b)");
  EXPECT_EQ(text(pipe_->destconnect), "dst");
  EXPECT_EQ(+pipe_->kind, DP_KIND_UPDATE);
  EXPECT_EQ(+pipe_->commit, 25);
  EXPECT_EQ(+pipe_->errorlimit, 3);
  EXPECT_EQ(+pipe_->attributes, 1);

  const DP_TABLE* s = pipe_->sourcetable;
  EXPECT_EQ(text(s->givenname), "dbo.orders");
  // The key name is given in the PIPELINE section but is kept in the source table.
  EXPECT_EQ(std::string(s->keyname), "pk_orders");
  ASSERT_EQ(+s->ncolumns, 3);
  EXPECT_EQ(+s->nkeys, 1);
  EXPECT_EQ(text(source(0).rawname), "o.code");
  EXPECT_EQ(+source(0).type, 1);
  EXPECT_EQ(+source(0).bindtype, 1);
  // The field has three states: 21 for nulls_allowed=no, 20 for yes, and 0 when the keyword is not
  // given, as for the third column.
  EXPECT_EQ(+source(0).nulls, 21);
  EXPECT_EQ(+source(0).key, 1);
  EXPECT_EQ(text(source(0).initialvalue), "x");
  EXPECT_EQ(text(source(0).defaultvalue), "'d'");
  EXPECT_EQ(+source(0).width, 10);
  // The buffer is one byte longer than the width: char(10) gives 11, and the default string width
  // of 32766 gives 32767.
  EXPECT_EQ(+source(0).buflen, 11);
  EXPECT_EQ(+source(1).nulls, 20);
  EXPECT_EQ(+source(1).width, 12);
  // Width and scale are taken out of the type text: numeric(12,2) gives 12 and 2, and sets the
  // mark that tells a given scale from a missing one.
  EXPECT_EQ(+source(1).scale, 2);
  EXPECT_EQ(+source(1).scalegiven, 1);
  EXPECT_EQ(+source(1).bindtype, 4);
  // Without a width: the default widths, the long one for strings.
  EXPECT_EQ(+source(2).width, 32766);
  EXPECT_EQ(+source(2).buflen, 32767);
  EXPECT_EQ(+source(2).widthgiven, 0);
  EXPECT_EQ(+source(2).nulls, 0);
  EXPECT_EQ(text(s->statement), "select code, amount, note from orders where code = :c and amount > :a");
  // The arguments belong to the source table, as the statement does. The blank after the comma in
  // "(c, String)" is skipped, so the type is still recognised.
  ASSERT_NE(+s->args, nullptr);
  ASSERT_EQ(+s->args->count, 2);
  EXPECT_EQ(std::string(s->args->args[0].name), "c");
  EXPECT_EQ(+s->args->args[0].type, DP_ARG_STRING);
  EXPECT_EQ(+s->args->args[1].type, DP_ARG_NUMBER);

  // Not-null destination columns get their null value in the source
  // column's bind form; an excluded one gets none.
  const DP_TABLE* d = pipe_->desttable;
  ASSERT_EQ(+d->ncolumns, 3);
  ASSERT_NE(+dest(0).defaultbind, nullptr);
  // The initial value "spaces" is a word with a meaning: it becomes one blank, not the six
  // letters.
  EXPECT_EQ(std::string((const char*)dest(0).defaultbind), " ");
  ASSERT_NE(+dest(1).defaultbind, nullptr);
  char digits[SHDEC_TEXT_SIZE];
  // The value is held as a decimal structure, since the source column is a decimal, and is turned
  // back into text to be compared.
  EXPECT_EQ(std::string(ConvDecimalToAscii(digits, (const SH_DEC*)dest(1).defaultbind)), "1.5");
  EXPECT_EQ(+dest(2).exclude, 1);
  EXPECT_EQ(+dest(2).defaultbind, nullptr);

  ASSERT_NE(+pipe_->blobs, nullptr);
  ASSERT_EQ(shlist_get_count(pipe_->blobs), 1u);
  auto* b = (DP_BLOB*)shlist_get_first(pipe_->blobs);
  EXPECT_EQ(text(b->giventable), "dbo.orders");
  EXPECT_EQ(text(b->keylist), "code");
  EXPECT_EQ(text(b->source.rawname), "pic");
  EXPECT_EQ(text(b->dest.dbtype), "bytea");
  // A blob column counts as allowing nulls although its section cannot say so: nulls_allowed
  // inside BLOB is a syntax error.
  EXPECT_EQ(+b->source.nulls, 20);
  EXPECT_EQ(+b->active, 1);
  EXPECT_EQ(+b->create, 0);  // kind update
}

// What a definition that reads gives, case by case.
TEST_F(PipeSyntax, EdgeCasesOfReading) {
  struct Case {
    const char* what;
    std::string text;
    std::function<void(PipeSyntax*)> check;
  };
  const std::string col = "COLUMN(type=long,name=\"id\",dbtype=\"integer\",nulls_allowed=yes)";
  // The number cases fix the limits of reading: digits are taken up to the first other character,
  // so 12x is 12 and abc is 0. A text of 39 characters still reads, here 38 zeros and a 9 as 9,
  // while one of 40 gives the default of 100.
  const Case cases[] = {
      {"commit and errors default to 100",
       definition("PIPELINE(source_connect=a,destination_connect=b,type=create)\r\n"),
       [](PipeSyntax* f) { EXPECT_EQ(+f->pipe_->commit, 100); EXPECT_EQ(+f->pipe_->errorlimit, 100); }},
      {"letters commit as 0",
       definition("PIPELINE(source_connect=a,destination_connect=b,type=create,commit=abc,errors=12x)"),
       [](PipeSyntax* f) { EXPECT_EQ(+f->pipe_->commit, 0); EXPECT_EQ(+f->pipe_->errorlimit, 12); }},
      {"a commit of 40 characters is 100",
       definition("PIPELINE(source_connect=a,destination_connect=b,type=create,commit=" + std::string(40, '7') +
                  ",errors=" + std::string(38, '0') + "9)"),
       [](PipeSyntax* f) { EXPECT_EQ(+f->pipe_->commit, 100); EXPECT_EQ(+f->pipe_->errorlimit, 9); }},
      {"a quoted width reads whole",
       definition(kHead, "SOURCE(name=\"t\",COLUMN(type=char,name=\"c\",dbtype=\"char(10)\"))"),
       [](PipeSyntax* f) {
         // Inside quotes the parentheses need no tilde. The same type text without quotes is among
         // the syntax errors.
         EXPECT_EQ(f->text(f->source(0).dbtype), "char(10)");
         EXPECT_EQ(+f->source(0).width, 10); EXPECT_EQ(+f->source(0).buflen, 11);
         EXPECT_EQ(+f->source(0).widthgiven, 1); EXPECT_EQ(+f->source(0).scalegiven, 0);
       }},
      {"a tilde takes the quote after it literally",
       definition(kHead, "SOURCE(name=\"t\",COLUMN(type=char,name=\"a~\"b\",dbtype=\"char\"))"),
       [](PipeSyntax* f) { EXPECT_EQ(f->text(f->source(0).rawname), "a\"b"); }},
      {"blanks and line breaks between columns",
       definition(kHead, "SOURCE(name=\"t\",\r\n  " + col + " \r\n\r\n " + col + "  )"),
       [](PipeSyntax* f) { EXPECT_EQ(+f->pipe_->sourcetable->ncolumns, 2); }},
      {"a destination without name takes the source's",
       definition(kHead, kSource, kRetrieve, "DESTINATION(" + col + ")"),
       [](PipeSyntax* f) { EXPECT_EQ(f->text(f->pipe_->desttable->givenname), "orders"); }},
      {"exclude differing in case is an initial value",
       definition(kHead, kSource, kRetrieve,
                  "DESTINATION(name=\"t\",COLUMN(type=char,name=\"c\",dbtype=\"char\",nulls_allowed=no,"
                  "initial_value=\"Exclude\"))"),
       [](PipeSyntax* f) {
         // The word that leaves a column out is compared with its case, unlike the keywords, so
         // this spelling does not set the mark.
         EXPECT_EQ(+f->dest(0).exclude, 0);
         ASSERT_NE(+f->dest(0).defaultbind, nullptr);
         // The bind form is the source column's (long).
         EXPECT_EQ(+*(int32_t*)f->dest(0).defaultbind, 0);
       }},
      {"keywords in any case",
       definition("PIPELINE(Source_Connect=a,DESTINATION_CONNECT=b,Type=Append)", 
                  "SOURCE(NAME=\"t\",column(TYPE=DateTime,Name=\"c\",DbType=\"timestamp\",Key=Yes))"),
       [](PipeSyntax* f) {
         EXPECT_EQ(+f->pipe_->kind, DP_KIND_APPEND);
         EXPECT_EQ(+f->source(0).type, 9); EXPECT_EQ(+f->source(0).key, 1);
       }},
      {"text after the destination is ignored",
       definition() + "whatever (it = says, BLOB",
       [](PipeSyntax* f) { EXPECT_EQ(+f->pipe_->blobs, nullptr); }},
      {"a second int reads as the first",
       definition(kHead, "SOURCE(name=\"t\",COLUMN(type=INT,name=\"c\",dbtype=\"smallint\"))"),
       [](PipeSyntax* f) { EXPECT_EQ(+f->source(0).type, 6); EXPECT_EQ(+f->source(0).bindtype, 22); }},
      {"a double-byte character whose second byte is a tilde",
       definition(kHead, "SOURCE(name=\"t\",COLUMN(type=char,name=\"\x81\x7E" "c\",dbtype=\"char\"))"),
       [](PipeSyntax* f) { EXPECT_EQ(f->text(f->source(0).rawname), "\x81\x7E" "c"); }},
  };
  // The cases share one pipe. A failed assertion in the loop ends the whole test, so the cases
  // after it do not run; that is needed because the checks follow table pointers which a failed
  // reading leaves null.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    read(c.text);
    ASSERT_EQ(+pipe_->result, 0) << text(pipe_->errortext);
    c.check(this);
  }
}

TEST_F(PipeSyntax, SyntaxErrorsLeaveNoBlocks) {
  const std::string col = "COLUMN(type=long,name=\"id\",dbtype=\"integer\")";
  struct Case {
    const char* what;
    std::string text;
  } const cases[] = {
      {"a comma between columns", definition(kHead, "SOURCE(name=\"t\"," + col + "," + col + ")")},
      {"a width outside quotes", definition(kHead, "SOURCE(name=\"t\",COLUMN(type=char,name=\"c\",dbtype=char(10),nulls_allowed=no))")},
      {"a section word in lower case", definition("pipeline(source_connect=a,destination_connect=b,type=create)")},
      {"an unknown kind", definition("PIPELINE(source_connect=a,destination_connect=b,type=copy)")},
      {"an unknown column type", definition(kHead, "SOURCE(name=\"t\",COLUMN(type=text,name=\"c\",dbtype=\"t\"))")},
      {"a keyword of another section", definition(kHead, "SOURCE(name=\"t\",statement=\"x\"," + col + ")")},
      {"a keyword before the opening parenthesis", definition(kHead, "SOURCE name=\"t\"(" + col + ")")},
      {"a table without columns", definition(kHead, "SOURCE(name=\"t\")")},
      {"an argument without comma",
       definition(kHead, kSource, "RETRIEVE(statement=\"s\",arguments((a Number)))")},
      {"an argument of unknown type",
       definition(kHead, kSource, "RETRIEVE(statement=\"s\",arguments((a,Integer)))")},
      {"an argument name of 41 characters",
       definition(kHead, kSource, "RETRIEVE(statement=\"s\",arguments((" + std::string(41, 'n') + ",Number)))")},
      {"arguments as a value", definition(kHead, kSource, "RETRIEVE(statement=\"s\",arguments=a)")},
      {"a missing destination", definition(kHead, kSource, kRetrieve, "")},
      {"the text ends inside a value", definition(kHead, kSource, kRetrieve, "DESTINATION(name=\"t")},
      {"a tilde at the end", definition(kHead, kSource, kRetrieve, "DESTINATION(name=t~")},
      {"a blob without keylist",
       definition() + "BLOB(source_table=\"t\",SOURCE_COLUMN(type=blob,name=\"b\",dbtype=\"image\"))"},
      {"a blob column with nulls_allowed",
       definition() + "BLOB(source_table=\"t\",keylist=\"id\",SOURCE_COLUMN(type=blob,name=\"b\",nulls_allowed=yes))"},
      {"the word BLOB without its list", definition() + "BLOB source_table=\"t\""},
  };
  // The expected message is in code page 932 and holds the name of the pipe, which is why the loop
  // has to set that name before each reading.
  const std::string message = cp932("パイプ ライン 'p1' がオープンできません。");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pipe_->dest = nullptr;  // the connection stays the fixture's
    // Clears the blocks and the name from the case before, so that the null pointers checked below
    // are the result of this reading.
    DP_DestroyDPinfo(pipe_);
    // The name went with the blocks just destroyed; without it the message could not contain 'p1'.
    pipe_->name = kvstg_strdup(pool_, "p1", pipe_->sub);
    pipe_->dest = dest_;
    read(c.text);
    EXPECT_EQ(+pipe_->result, -1);
    // The result is -1 for a syntax error, against -2 for too many columns, and the phase is the
    // one that an undeclared retrieval argument reports too.
    EXPECT_EQ(+pipe_->phase, 'P');
    EXPECT_EQ(text(pipe_->errortext), message);
    // Several cases fail after a good SOURCE section, for example with a missing destination or a
    // broken BLOB, so this proves that tables already read are taken down again.
    EXPECT_EQ(+pipe_->sourcetable, nullptr);
    EXPECT_EQ(+pipe_->desttable, nullptr);
    EXPECT_EQ(+pipe_->blobs, nullptr);
  }
  // What the PIPELINE section set stays.
  EXPECT_EQ(text(pipe_->sourceconnect), "src");
  // These values come from the last case, which uses kHead. A case with a PIPELINE section of its
  // own added at the end of the table would change them.
  EXPECT_EQ(+pipe_->kind, DP_KIND_REPLACE);
}

TEST_F(PipeSyntax, TooManyColumns) {
  // Builds n columns with different names, c0 and up, in the form the writer uses: a leading blank
  // and a line of its own.
  auto columns = [](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += " COLUMN(type=int,name=\"c" + std::to_string(i) + "\",dbtype=\"int\")\r\n";
    return out;
  };
  // 678 columns is the largest number accepted. The limit is tried from both sides, in the source
  // here and with one more in the destination below.
  read(definition(kHead, "SOURCE(name=\"t\"," + columns(678) + ")"));
  ASSERT_EQ(+pipe_->result, 0);
  EXPECT_EQ(+pipe_->sourcetable->ncolumns, 678);
  read(definition(kHead, kSource, kRetrieve, "DESTINATION(name=\"t\"," + columns(679) + ")"));
  // Too many columns has its own result, and the message gives the number found and the limit.
  EXPECT_EQ(+pipe_->result, -2);
  EXPECT_EQ(text(pipe_->errortext), cp932("679 カラムが 678 カラムの 最大を越えています。"));
}

// The writer's form: one section a line, further columns on lines of their
// own, marks before the characters the reader would take as syntax.
TEST_F(PipeSyntax, WritesTheExactForm) {
  // The input differs from the expected text where the writer has a form of its own: it has no
  // line breaks, and its nullable source column carries an initial value that is not written. A
  // tilde in the data is written doubled, but the byte 7E after the lead byte 81 is half of a
  // double-byte character and gets no mark.
  read("PIPELINE(source_connect=a~,b,destination_connect=dst,type=create,commit=-1,errors=0,keyname=\"k~\"1\","
       "attributes=yes)"
       "SOURCE(name=\"x/y\",COLUMN(type=char,name=\"o.c\",dbtype=\"char(4)\",key=yes,nulls_allowed=no,"
       "initial_value=\"in\",default_value=\"de\")"
       "COLUMN(type=real,name=\"r\",dbtype=\"float4\",nulls_allowed=yes,initial_value=\"dropped\"))"
       "RETRIEVE(statement=\"select ~\"c~\", '~~' from t where a = '\x81\x7E'\",arguments((a,String array)))"
       "DESTINATION(name=\"~\"My T~\"\",COLUMN(type=char,name=\"c\",dbtype=\"character(4)\",key=yes,"
       "nulls_allowed=no,initial_value=\"in\")"
       "COLUMN(type=real,name=\"r\",dbtype=\"real\",nulls_allowed=yes))"
       "BLOB(source_table=\"dbo.t\",keylist=\"c\",SOURCE_COLUMN(type=blob,name=\"b\",dbtype=\"image\")"
       "DESTINATION_COLUMN(type=blob,name=\"b\",dbtype=\"bytea\"))");
  ASSERT_EQ(+pipe_->result, 0) << text(pipe_->errortext);
  // The list names the destination's types used here: character, real and bytea. The source types
  // float4 and image are not in it and are still written as they were given.
  SH_LIST* list = types({{"character", 1, 1, 1, 0}, {"real", 700, 21, 0, 0}, {"bytea", 17, 15, 0, 0}});
  EXPECT_EQ(written(list),
            "PIPELINE(source_connect=a~,b,destination_connect=dst,type=create,commit=-1,errors=0,keyname=\"k~\"1\","
            "attributes=yes)\r\n"
            "SOURCE(name=\"x/y\",COLUMN(type=char,name=\"o.c\",dbtype=\"char(4)\",key=yes,nulls_allowed=no,"
            "initial_value=\"in\",default_value=\"de\")\r\n"
            " COLUMN(type=real,name=\"r\",dbtype=\"float4\",nulls_allowed=yes))\r\n"
            "RETRIEVE(statement=\"select ~\"c~\", '~~' from t where a = '\x81\x7E'\",arguments((a,String array)))\r\n"
            "DESTINATION(name=\"~\"My T~\"\",COLUMN(type=char,name=\"c\",dbtype=\"character(4)\",key=yes,"
            "nulls_allowed=no,initial_value=\"in\")\r\n"
            " COLUMN(type=real,name=\"r\",dbtype=\"real\",nulls_allowed=yes))\r\n"
            "BLOB(source_table=\"dbo.t\",keylist=\"c\",SOURCE_COLUMN(type=blob,name=\"b\",dbtype=\"image\")\r\n"
            " DESTINATION_COLUMN(type=blob,name=\"b\",dbtype=\"bytea\"))\r\n");
}

TEST_F(PipeSyntax, WriterReaderWriterReachAFixedPoint) {
  SH_LIST* list = types({{"char", 1, 1, 1, 0},       {"varchar", 12, 2, 1, 0},   {"decimal", 3, 4, 1, 1},
                         {"integer", 4, 5, 0, 0},    {"smallint", 5, 6, 0, 0},   {"date", 91, 7, 0, 0},
                         {"time", 92, 8, 0, 0},      {"timestamp", 93, 9, 0, 0}, {"text", 99, 14, 0, 0},
                         {"bytea", 17, 15, 0, 0},    {"boolean", 16, 16, 0, 0},  {"real", 7, 21, 0, 0}});
  std::string cols;
  const char* kinds[] = {"char", "varchar", "double", "decimal", "long", "int", "date", "time", "datetime",
                         "string", "bit", "money", "timestamp", "uint", "ulong", "real"};
  // Gives every type word a column, such as type=char, name c_char and dbtype char(9,2). The
  // initial value holds marked quotes, and the default value holds a comma and a parenthesis,
  // which quotes alone protect. The same columns serve as source and destination.
  for (const char* k : kinds)
    cols += std::string(" COLUMN(type=") + k + ",name=\"c_" + k + "\",dbtype=\"" + k + "(9,2)\",nulls_allowed=no,"
            "initial_value=\"~\"i~\"\",default_value=\"d,)\")\r\n";
  read("PIPELINE(source_connect=s~)rc,destination_connect=d~~st,type=refresh,commit=3,errors=4,keyname=\"kk\")"
       "SOURCE(name=\"sales.dbo.t\"," + cols + ")" +
       "RETRIEVE(statement=\"select ~\"x~\" ~~ \x81\x7E from t\",arguments((a,Number),(b,Date array)))"
       "DESTINATION(name=\"~\"Order Id~\"\"," + cols + ")" +
       "BLOB(source_table=\"o.t\",keylist=\"c_int\",SOURCE_COLUMN(type=blob,name=\"p\",dbtype=\"image\")"
       "DESTINATION_COLUMN(type=blob,name=\"~\"P q~\"\",dbtype=\"blob\"))");
  ASSERT_EQ(+pipe_->result, 0) << text(pipe_->errortext);
  const std::string first = written(list);
  // Stops here if the writer failed; otherwise the failure would first show as a reading error for
  // the text "(failed)".
  ASSERT_NE(first, "(failed)");
  read(first);
  ASSERT_EQ(+pipe_->result, 0) << text(pipe_->errortext);
  // The two writings are compared with each other and not with the input, since the first one may
  // bring names and types into the writer's form. From then on nothing may change.
  EXPECT_EQ(written(list), first);
  // What reads back is what was read: the marks survive, the quoted
  // destination keeps its form.
  EXPECT_EQ(text(pipe_->sourceconnect), "s)rc");
  // The doubled tilde of the input stands for one, both in the first reading and in the text the
  // writer made of it.
  EXPECT_EQ(text(pipe_->destconnect), "d~st");
  EXPECT_EQ(text(pipe_->sourcetable->statement), "select \"x\" ~ \x81\x7E from t");
  EXPECT_EQ(text(pipe_->desttable->givenname), "\"Order Id\"");
  // The given name keeps its quotes, while the adjusted name is without them. It is filled in
  // because written() has adjusted the blocks just before.
  EXPECT_EQ(text(pipe_->desttable->name), "Order Id");
  EXPECT_EQ(text(dest(0).initialvalue), "\"i\"");
  EXPECT_EQ(text(dest(0).defaultvalue), "d,)");
}

// Texts the reader would take otherwise are written so that they read back
// whole: each definition's second writing equals its first.
TEST_F(PipeSyntax, WrittenTextsReadBackWhole) {
  SH_LIST* list = types({{"char", 1, 1, 1, 0}, {"integer", 4, 5, 0, 0}, {"blob", 9, 15, 0, 0}});
  const std::string col = "COLUMN(type=long,name=\"id\",dbtype=\"integer\")";
  struct Case {
    const char* what;
    std::string text;
    // Looks at the blocks read from the written text, after their names were adjusted, not at
    // those of the original definition.
    std::function<void(PipeSyntax*)> check;
  } const cases[] = {
      {"a connection name starting with a blank",
       definition("PIPELINE(source_connect=~ x,destination_connect=\" y\",type=create)"),
       [](PipeSyntax* f) { EXPECT_EQ(f->text(f->pipe_->sourceconnect), " x"); EXPECT_EQ(f->text(f->pipe_->destconnect), " y"); }},
      {"a lead byte without its second byte",
       definition(kHead, kSource, kRetrieve, "DESTINATION(name=\"t\",COLUMN(type=long,name=\"a\x81\",dbtype=\"integer\"))"),
       [](PipeSyntax* f) { EXPECT_EQ(f->text(f->dest(0).name), "a\x81"); }},
      {"a column name with a point",
       definition(kHead, kSource, kRetrieve, "DESTINATION(name=\"t\",COLUMN(type=long,name=\"q.a.b\",dbtype=\"integer\"))"),
       [](PipeSyntax* f) { EXPECT_EQ(f->text(f->dest(0).name), "\"a.b\""); }},
      {"a table name part with a point or a blank",
       definition(kHead, kSource, kRetrieve, "DESTINATION(name=\"~\"x ~\".~\"a.b~\"\"," + col + ")"),
       [](PipeSyntax* f) {
         // Quotes keep a blank at the end of a part, and a point inside them does not split the
         // name: "x "."a.b" is the owner x with its blank and the table a.b.
         EXPECT_EQ(f->text(f->pipe_->desttable->owner), "x ");
         EXPECT_EQ(f->text(f->pipe_->desttable->name), "a.b");
       }},
      {"negative widths and limits",
       definition("PIPELINE(source_connect=s,destination_connect=d,type=create,commit=-2,errors=-7)", kSource, kRetrieve,
                  "DESTINATION(name=\"t\",COLUMN(type=char,name=\"c\",dbtype=\"char(-5)\"))"),
       [](PipeSyntax* f) {
         // A negative limit is kept as it is and not replaced by the default of 100.
         EXPECT_EQ(+f->pipe_->commit, -2);
         EXPECT_EQ(+f->pipe_->errorlimit, -7);
         EXPECT_EQ(+f->dest(0).width, -5);
       }},
      {"a blob table with an empty owner",
       definition() + "BLOB(source_table=\".t\",keylist=\"id\",SOURCE_COLUMN(type=blob,name=\"b\",dbtype=\"image\")"
                      "DESTINATION_COLUMN(type=blob,name=\"b\",dbtype=\"blob\"))",
       [](PipeSyntax* f) { EXPECT_EQ(f->text(((DP_BLOB*)shlist_get_first(f->pipe_->blobs))->owner), ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    read(c.text);
    ASSERT_EQ(+pipe_->result, 0) << text(pipe_->errortext);
    // Adjusts the blocks as well as writing them, so the text has to be read again before anything
    // is compared.
    const std::string first = written(list);
    read(first);
    // Shows the written text on failure, since that is what the reader refused.
    ASSERT_EQ(+pipe_->result, 0) << first;
    // Owner, table and column names are worked out by these calls and not by the reader, so the
    // check needs them first. They are made one by one here because the test wants the names
    // without writing another text.
    PDP_Adjustnames(pipe_, dest_, pipe_->sourcetable);
    PDP_Adjustnames(pipe_, dest_, pipe_->desttable);
    PDP_AdjustBlobnames(pipe_, dest_, pipe_->blobs, 1);
    c.check(this);
    // Read once more because written() adjusts the names itself and has to start from blocks as
    // the reader leaves them, not from ones already adjusted.
    read(first);
    EXPECT_EQ(written(list), first);
  }
}

TEST_F(PipeSyntax, WriterFailures) {
  // A destination not yet adjusted has no table name to write.
  read(definition());
  ASSERT_EQ(+pipe_->result, 0);
  // The writer is called directly, as written() would adjust the names and hide the failure.
  EXPECT_EQ(DP_BlocksToText(pipe_), nullptr);
  EXPECT_EQ(+pipe_->result, -1);
  // A destination column without type text.
  read(definition(kHead, kSource, kRetrieve, "DESTINATION(name=\"t\",COLUMN(type=long,name=\"id\"))"));
  // The reader accepts a column without a dbtype; it is the writer that refuses it.
  ASSERT_EQ(+pipe_->result, 0);
  // With the names adjusted, the missing type text is the one thing left for the writer to fail
  // on.
  PDP_Adjustnames(pipe_, dest_, pipe_->sourcetable);
  PDP_Adjustnames(pipe_, dest_, pipe_->desttable);
  EXPECT_EQ(DP_BlocksToText(pipe_), nullptr);
  EXPECT_EQ(+pipe_->result, -1);
}

TEST_F(PipeSyntax, TableNames) {
  // A name splits at its first two points outside quotes, and the rest is the table: a.b.c.d gives
  // the table c.d, which is built in quotes because of its point. A name without an owner takes
  // the log-in user. That owner is left out again when building, unless there is a qualifier:
  // orders stays orders, but sales.user.orders is built in full.
  struct Case {
    const char *given, *qualifier, *owner, *table;
    DWORD ownerinnames;
    const char* built;
  } const cases[] = {
      {"sales.dbo.orders", "sales", "dbo", "orders", 0, "sales.dbo.orders"},
      {"orders", nullptr, "user", "orders", 0, "orders"},   // the log-in user's own table
      {"dbo.orders", nullptr, "dbo", "orders", 0, "dbo.orders"},
      {"dbo.orders", nullptr, "dbo", "orders", 1, "orders"},  // the driver adds owners itself
      {"sales.user.orders", "sales", "user", "orders", 0, "sales.user.orders"},
      {"a.b.c.d", "a", "b", "c.d", 0, "a.b.\"c.d\""},
      {"\"x\"\"y\".\"a.b\"", nullptr, "x\"y", "a.b", 0, "\"x\"\"y\".\"a.b\""},
      {"x.\"\"", nullptr, "x", "", 0, "x."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // Drops the answer of the case before, so that this row's setting for owners in names is the
    // one the driver gives.
    state_.nanswers = 0;
    answer(DBI_REQ_OWNER_IN_NAMES, 0, 0, c.ownerinnames);
    // Starts as zeros, so a part the name does not have stays null and can be told from an empty
    // one, such as the table of x."".
    DP_TABLE table{};
    ASSERT_EQ(DP_Parsetname(pipe_, &table, dest_, c.given, '"'), 1);
    EXPECT_EQ(text(table.qualifier), text(c.qualifier));
    EXPECT_EQ(text(table.owner), text(c.owner));
    EXPECT_EQ(text(table.name), text(c.table));
    // The mark follows the first character of the given name: x."" has quotes but does not count
    // as quoted.
    EXPECT_EQ(+table.quoted, c.given[0] == '"');
    char* built = DP_BuildTablename(pipe_, dest_, &table);
    EXPECT_EQ(text(built), c.built);
    // The built name and the parts of the table are pool memory that the caller has to free, as
    // the table itself is a local variable. The qualifier is null in several rows and is passed
    // over.
    for (void* p : {(void*)built, (void*)table.qualifier, (void*)table.owner, (void*)table.name, (void*)table.givenname})
      if (p) kvstg_fee(pool_, p);
  }
  DP_TABLE table{};
  // An empty name and a null one are both refused with 0, where a name that could be split gives
  // 1.
  EXPECT_EQ(DP_Parsetname(pipe_, &table, dest_, "", '"'), 0);
  EXPECT_EQ(DP_Parsetname(pipe_, &table, dest_, nullptr, '"'), 0);
}

}  // namespace
