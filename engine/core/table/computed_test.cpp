// Computed table columns leave the table at the end of the compile, and the
// parse context the table entry made knows the remaining columns.
#include "core/api/rzentries.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "shlist.h"
#include "table_fixture.h"

namespace {

const char kMixed[] =
    "column=(type=number name=a dbname=\"a\" key=yes)\r\n"
    "column=(compute=\"a * 2\" name=twice)\r\n"
    "column=(type=char(4) name=b dbname=\"b\" key=yes)\r\n"
    "column=(type=blob name=pic dbname=\"pic\")\r\n"
    "delete.method=\"d\" delete.method.arguments=((\"x\", column=(\"b\", orig, in)), "
    "(\"y\", column=(\"twice\", orig, in)))";

TEST_F(TableTest, ComputedColumnsAreDroppedAndTheOthersMoveUp) {
  RZ_ROW_STORE* store = table(kMixed);
  ASSERT_NE(store, nullptr) << error_;
  ASSERT_EQ(store->cellCount, 4);
  EXPECT_EQ(store->computedColumns, 0);
  EXPECT_EQ(store->blobColumns, 1);
  const char* names[] = {"a", "b", "pic"};
  for (int16_t c = 1; c < store->cellCount; ++c) {
    EXPECT_STREQ(store->column[c].name, names[c - 1]);
    EXPECT_EQ(store->column[c].number, c);
  }
  ASSERT_EQ(store->keyColumns->count, 2);
  EXPECT_EQ(store->keyColumns->column[0], 1);
  EXPECT_EQ(store->keyColumns->column[1], 2);
  const RZ_METHOD_ARG_LIST* args = store->methods->deleteMethod->arguments;
  EXPECT_EQ(args->arg[0].column, 2);
  EXPECT_EQ(args->arg[1].column, 0);  // the computed column is gone
}

TEST_F(TableTest, TheParseContextKnowsTheDataColumns) {
  RZ_INSTANCE* instance = compile(std::string("table(") + kMixed + ")");
  ASSERT_NE(instance, nullptr) << error_;
  RZ_PARSE_CONTEXT* pc = instance->parse_context;
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->column_count, 3);  // cells less the blob column
  for (const char* name : {"a", "b", "pic"}) {
    const RZ_PARSE_COLUMN* entry = static_cast<const RZ_PARSE_COLUMN*>(shhash_search(pc->column_hash, name));
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_STREQ(instance->row_store->column[entry->number].name, name);
    EXPECT_EQ(entry->type, instance->row_store->column[entry->number].type);
    EXPECT_EQ(entry->length, static_cast<uint32_t>(instance->row_store->column[entry->number].length));
  }
  EXPECT_EQ(shhash_search(pc->column_hash, "twice"), nullptr);
}

// A computed column between data columns, shown by two column objects; the
// columns behind it are shown by a column object and a table blob.
const char kShown[] =
    "table(column=(type=number name=a dbname=\"a\")\r\n"
    " column=(compute=\"a * 2\" name=twice)\r\n"
    " column=(type=char(4) name=b dbname=\"b\")\r\n"
    " column=(type=blob name=pic dbname=\"pic\")\r\n"
    " column=(compute=\"string(a)\" name=text))\r\n"
    "column(band=detail id=1 x=\"0\" y=\"0\" height=\"10\" width=\"10\")\r\n"
    "column(name=shown tag=\"t\" moveable=1 band=detail id=2 x=\"20\" y=\"1\" height=\"12\" width=\"30\" "
    "color=\"255\" border=\"2\" alignment=\"1\" format=\"#,##0\" font.face=\"Arial\" background.mode=\"1\")\r\n"
    "column(band=detail id=3 x=\"60\" y=\"0\" height=\"10\" width=\"10\")\r\n"
    "tableblob(band=detail id=4 x=\"80\" y=\"0\" height=\"10\" width=\"10\" table=\"t\" keyclause=\"a = :a\" oleclass=\"Paint.Picture\" clientname=\"b\")\r\n"
    "column(band=summary id=2 x=\"0\" y=\"0\" height=\"10\" width=\"10\")\r\n"
    "column(band=summary id=5 x=\"20\" y=\"0\" height=\"10\" width=\"10\")\r\n";

const RZ_COMPUTE_OBJ* as_compute(const RZ_OBJECT* o) {
  return o && o->kind == RZ_OBJ_COMPUTE ? reinterpret_cast<const RZ_COMPUTE_OBJ*>(o) : nullptr;
}

uint8_t value_type(const RZ_STATEMENT* format) {
  return format && format->kind == RZX_STMT_FORMAT ? reinterpret_cast<const RZ_STMT_FORMAT_T*>(format)->value_type
                                                   : 0;
}

TEST_F(TableTest, ColumnObjectsOfComputedColumnsBecomeComputesInTheirPlace) {
  RZ_INSTANCE* in = compile(kShown);
  ASSERT_NE(in, nullptr) << error_;
  ASSERT_EQ(in->row_store->cellCount, 4);
  // The detail band: column a, the compute, column b, the table blob.
  RZ_OBJECT* first = in->detail_band->first_object;
  ASSERT_NE(first, nullptr);
  RZ_OBJECT* made = first->next;
  const RZ_COMPUTE_OBJ* c = as_compute(made);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(made->next, nullptr);
  RZ_OBJECT* b = made->next;
  ASSERT_NE(b->next, nullptr);
  EXPECT_EQ(b->next->kind, RZ_OBJ_TABLEBLOB);
  EXPECT_EQ(in->detail_band->last_object, b->next);
  EXPECT_EQ(made->previous, first);
  EXPECT_EQ(b->previous, made);
  EXPECT_EQ(made->band, in->detail_band);
  // What the compute takes over from the column object.
  EXPECT_STREQ(made->name, "shown");
  ASSERT_NE(made->tag, nullptr);
  EXPECT_STREQ(made->tag->source, "t");
  EXPECT_TRUE(made->flags & RZ_OBJF_MOVEABLE);
  const struct {
    const RZ_STATEMENT* slot;
    const char* source;
  } slots[] = {{c->x, "20"},      {c->y, "1"},        {c->height, "12"},   {c->width, "30"},
               {c->color, "255"}, {c->border, "2"},   {c->alignment, "1"}};
  for (const auto& s : slots) {
    ASSERT_NE(s.slot, nullptr) << s.source;
    EXPECT_STREQ(s.slot->source, s.source);
  }
  ASSERT_NE(c->font, nullptr);
  EXPECT_STREQ(c->font->face->source, "Arial");
  ASSERT_NE(c->background.mode, nullptr);
  ASSERT_NE(c->format, nullptr);
  EXPECT_STREQ(c->format->source, "#,##0");
  EXPECT_EQ(value_type(c->format), 2);
  ASSERT_NE(c->expression, nullptr);
  EXPECT_EQ(c->expression->kind, RZX_STMT_NUM);
  EXPECT_STREQ(c->expression->source, "a * 2");
  EXPECT_EQ(c->compute_number, 1001);
  // The objects of the columns behind follow them to their numbers.
  EXPECT_EQ(rzObjectColumn(b), 2);
  EXPECT_EQ(reinterpret_cast<const RZ_TABLEBLOB_OBJ*>(b->next)->column, 3);
  EXPECT_EQ(rzObjectColumn(made), 0);
  EXPECT_EQ(rzObjectColumn(nullptr), 0);
  // The summary band: a second object of the same computed column owns an
  // expression of its own; a nameless one takes the column's name; a text
  // result gives a text format.
  const RZ_COMPUTE_OBJ* again = as_compute(in->summary_band->first_object);
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(again->h.name, "twice");
  EXPECT_EQ(again->h.previous, nullptr);
  EXPECT_NE(again->expression, c->expression);
  EXPECT_EQ(again->expression->kind, RZX_STMT_NUM);
  EXPECT_STREQ(again->expression->source, "a * 2");
  EXPECT_EQ(again->compute_number, 1002);
  const RZ_COMPUTE_OBJ* text = as_compute(again->h.next);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(in->summary_band->last_object, &text->h);
  EXPECT_EQ(text->expression->kind, RZX_STMT_STR);
  EXPECT_EQ(value_type(text->format), 1);
  EXPECT_EQ(text->compute_number, 1003);
}

// In the rich-text presentation the column object leaves the column chain
// for the compute chain, still counted once among the named objects.
TEST_F(TableTest, RichTextColumnObjectsOfComputedColumnsJoinTheComputeList) {
  RZ_INSTANCE* in = compile(
      "rowscriber(units=2 processing=7)\r\ndetail(text=\"x\")\r\nheader(text=\"\")\r\nfooter(text=\"\")\r\n"
      "table(column=(type=number name=a dbname=\"a\") column=(compute=\"a * 2\" name=twice))\r\n"
      "column(name=shown id=2 format=\"0.0\")\r\n"
      "column(id=1)\r\n");
  ASSERT_NE(in, nullptr) << error_;
  ASSERT_NE(in->richtext, nullptr);
  auto* columns = static_cast<RZ_OBJECT*>(in->richtext->column_list);
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(columns->previous, nullptr);
  EXPECT_EQ(columns->next, nullptr) << "one column field left";
  EXPECT_EQ(rzObjectColumn(columns), 1);
  const RZ_COMPUTE_OBJ* c = as_compute(static_cast<RZ_OBJECT*>(in->richtext->compute_list));
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->h.name, "shown");
  EXPECT_EQ(c->h.next, nullptr);
  EXPECT_STREQ(c->expression->source, "a * 2");
  EXPECT_EQ(value_type(c->format), 2);
  EXPECT_EQ(in->named_objects, 2);
}

}  // namespace
