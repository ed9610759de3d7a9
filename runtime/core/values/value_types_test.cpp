// Type attributes, pointer-held types, type keywords and type and class
// names; the default flags of fresh items.
#include <string>

#include "core/api/obroutine.h"
#include "values_fixture.h"

namespace {

// The type table: name, attribute, held by pointer.
const struct {
  // Codes and attributes are plain numbers here, so renumbering the constants in the headers makes
  // these tests fail instead of passing along with the change.
  uint16_t code;
  const char* name;
  int attribute;
  int by_pointer;
} kTypeTable[] = {
    {0, "void", 0, 0},      {1, "integer", 1, 0},   {2, "long", 1, 0},        {3, "real", 1, 0},
    {4, "double", 1, 1},    {5, "decimal", 1, 1},   {6, "string", 3, 1},      {7, "boolean", 2, 0},
    {8, "any", 0, 0},       {9, "unsignedinteger", 1, 0}, {10, "unsignedlong", 1, 0}, {11, "blob", 2, 1},
    {12, "date", 3, 1},     {13, "time", 3, 1},     {14, "datetime", 3, 1},   {15, "cursor", 2, 1},
    {16, "dbproc", 2, 1},   {17, "basictype", 0, 0}, {18, "character", 3, 0}, {19, "objhandle", 2, 0},
};

using ValueTypes = ValuesTest;

TEST_F(ValueTypes, TypeCodesHaveTheirAttributesAndStorage) {
  for (const auto& t : kTypeTable) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(ot_type_attr(t.code), t.attribute);
    OT_DATA_NODE item = {0, 0x0C00, t.code};
    EXPECT_EQ(ot_type_loc(ctx_, &item), t.by_pointer);
    // The same item turned into an array: the flag alone must override the inline storage of types
    // such as integer.
    item.flags |= OT_FLAG_ARRAY;
    EXPECT_EQ(ot_type_loc(ctx_, &item), 1) << "arrays are always held by pointer";
    EXPECT_STREQ(ot_get_class_name(ctx_, group_, t.code), t.name);
  }
}

TEST_F(ValueTypes, ClassIdsByKind) {
  const struct {
    // The two 0x8002 rows differ only in their flags, which shows that storage depends on the item
    // and not on its class id alone.
    uint16_t type;
    uint16_t flags;
    int attribute;
    int by_pointer;
  } cases[] = {
      {0x4001, 0x0C00, 2, 1},  // system class: an object reference
      {0x8002, 0x0C00, 2, 1},  // application class
      {0x8002, 0x0402, 2, 0},  // enumerated value, held inline
      {0xC000, 0x0C00, 0, 0},  // no class
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ot_type_attr(c.type), c.attribute) << std::hex << c.type;
    OT_DATA_NODE item = {0, c.flags, c.type};
    EXPECT_EQ(ot_type_loc(ctx_, &item), c.by_pointer) << std::hex << c.type << " " << c.flags;
  }
}

TEST_F(ValueTypes, KeywordsNameTypesWithoutRegardToCase) {
  const struct {
    // Beyond the exact names, the rows try mixed case, a keyword with a letter too many
    // ("strings"), a bare prefix ("in"), the empty name, and names sorting before the first and
    // after the last keyword. In "\x83\x41ny" the bytes after the lead byte fold to "any", yet the
    // name must not match.
    const char* name;
    uint16_t code;
  } cases[] = {
      {"any", 8},        {"basictype", 17}, {"blob", 11},    {"boolean", 7},      {"char", 18},
      {"character", 18}, {"cursor", 15},    {"date", 12},    {"datetime", 14},    {"dbproc", 16},
      {"dec", 5},        {"decimal", 5},    {"double", 4},   {"int", 1},          {"integer", 1},
      {"long", 2},       {"objhandle", 19}, {"real", 3},     {"string", 6},       {"time", 13},
      {"uint", 9},       {"ulong", 10},     {"unsignedint", 9}, {"unsignedinteger", 9}, {"unsignedlong", 10},
      {"vartype", 8},    {"void", 0},       {"STRING", 6},   {"Integer", 1},   {"DateTime", 14},    {"VarType", 8},
      {"strings", 0xFFFF}, {"", 0xFFFF},    {"in", 0xFFFF},  {"window", 0xFFFF},  {"\x83\x41ny", 0xFFFF},
      {"zzz", 0xFFFF},   {"aaa", 0xFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(ot_type_srch(c.name), c.code) << c.name;
}

TEST_F(ValueTypes, ClassNamesComeFromTheClassTables) {
  uint16_t mine = declare_class(group_, "w_main");
  uint16_t theirs = declare_class(other_, "n_sys");
  EXPECT_STREQ(ot_get_class_name(ctx_, group_, mine), "w_main");
  // Only one class has been declared in this group by the test, so an index five further on lies
  // past the table and has no name.
  EXPECT_EQ(ot_get_class_name(ctx_, group_, static_cast<uint16_t>(mine + 5)), nullptr);
  EXPECT_EQ(ot_get_class_name(ctx_, group_, OB_NO_CLASS), nullptr);
  // The first code after the 20 simple types.
  EXPECT_EQ(ot_get_class_name(ctx_, group_, 20), nullptr);

  OB_GROUP* saved = ctx_->system_group;
  // The second group plays the system group for one lookup.
  ctx_->system_group = other_;
  // Passes the first group although the name lives in the other one, so the result proves that a
  // system class id ignores the group argument.
  EXPECT_STREQ(ot_get_class_name(ctx_, group_, OB_SYSTEM_CLASS_ID(OB_CLASS_INDEX(theirs))), "n_sys");
  // Put back so that later use of the session, teardown included, sees its own system group.
  ctx_->system_group = saved;
}

}  // namespace

namespace {

TEST_F(ValueTypes, DefaultFlagsOfFreshItems) {
  // Declares an application class with no ancestor or enclosing class given; failure shows as
  // OB_NO_CLASS, which the assertions below rule out before any flags are compared.
  auto declare = [&](const char* name, uint32_t desc, int autoinst) {
    int status = 0;
    return ob_type_declare(ctx_, group_, name, OB_KIND_APPL, desc, OB_NO_CLASS, OB_NO_CLASS, autoinst, &status);
  };
  const uint16_t enumeration = declare("e_kind", OB_DESC_ENUM, 0);
  const uint16_t object = declare("n_plain", OB_DESC_CLASS, 0);
  const uint16_t autoinst = declare("n_auto", OB_DESC_CLASS, 1);
  ASSERT_NE(enumeration, OB_NO_CLASS);
  ASSERT_NE(object, OB_NO_CLASS);
  ASSERT_NE(autoinst, OB_NO_CLASS);
  // Three declared classes join the simple types. The enumeration expects the 0x0402 that marks an
  // inline value in the kind test above, and the autoinstantiated class differs from the plain one
  // only by the bit 4.
  const struct {
    uint16_t type;
    uint16_t flags;
  } cases[] = {
      {OT_INTEGER, 0x0400}, {OT_BOOLEAN, 0x0400}, {OT_ANY, 0x0400},    {OT_UINT, 0x0400},
      {OT_CHARACTER, 0x0400}, {OT_LONG, 0x1C00},  {OT_ULONG, 0x1C00},  {OT_OBJHANDLE, 0x1C00},
      {OT_REAL, 0x0800},    {OT_DOUBLE, 0x0C00},  {OT_DECIMAL, 0x0C3E}, {OT_STRING, 0x0C00},
      {OT_BLOB, 0x0C00},    {OT_DATE, 0x0C00},    {OT_TIME, 0x0C00},   {OT_DATETIME, 0x0C00},
      {OT_CURSOR, 0x1000},  {OT_DBPROC, 0x1000},  {enumeration, 0x0402}, {object, 0x0C00},
      {autoinst, 0x0C04},
  };
  // The flags are asked for by a handle joining group id and type, because a class id means
  // something only within its group.
  for (const auto& c : cases)
    EXPECT_EQ(ot_type_default_flags(ctx_, OB_HNDL(group_->group_id, c.type)), c.flags) << std::hex << c.type;
}

}  // namespace

namespace {

TEST_F(ValueTypes, TypeDescriptorsAndClassesCompareByDefiningGroup) {
  // Both are the first class this test declares in their group, so the ids may coincide and it
  // takes the group to tell them apart.
  const uint16_t mine = declare_class(group_, "n_same");
  const uint16_t theirs = declare_class(other_, "n_other");
  // Simple types compare equal across groups, while classes must agree in group and id.
  const struct {
    const char* what;
    OT_TYPE_DESC a, b;
    int equal;
  } cases[] = {
      {"same simple type, groups differ", {OT_LONG, group_}, {OT_LONG, other_}, 1},
      {"different simple types", {OT_LONG, group_}, {OT_ULONG, group_}, 0},
      {"same class", {mine, group_}, {mine, group_}, 1},
      {"classes of different groups", {mine, group_}, {theirs, other_}, 0},
      {"class and simple type", {mine, group_}, {OT_STRING, group_}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ot_types_equal(ctx_, &c.a, &c.b), c.equal) << c.what;
  // The same comparison by group id, where each group first has to be found from its number.
  EXPECT_EQ(ot_class_compare(ctx_, group_->group_id, mine, group_->group_id, mine), 1);
  EXPECT_EQ(ot_class_compare(ctx_, group_->group_id, mine, other_->group_id, theirs), 0);
}

TEST_F(ValueTypes, ConstantsResolveInTheNamedGroup) {
  // The constant is stored in the second group's pool while the first group is current, so a
  // lookup that fell back on the current group would miss it. The added bit marks the value as an
  // offset into a group's pool, not an address.
  const uint32_t offset = ob_add_const_data(ctx_, other_->conpool, "theirs", OB_CONST_TEXT, 0, 7) | OB_CONST_GROUP_BIT;
  OT_DATA_NODE item{offset, 0x1000, OT_STRING};
  EXPECT_STREQ(static_cast<const char*>(ot_get_valptr_of_group(ctx_, &item, other_->group_id)), "theirs");
  // The same lookup with the group given by pointer instead of by id.
  EXPECT_STREQ(static_cast<const char*>(ot_get_group_valptr(ctx_, &item, other_)), "theirs");
  // Six letters and the terminator make 7.
  EXPECT_EQ(ot_value_data_size(ctx_, &item, other_), 7u);
}

}  // namespace
