// Variables in lookup symbol tables: declaration with value flags, array
// declarations with their definition in the name pool, references, and
// the release of the entries' heap values.
#include <string.h>

#include <string>
#include <vector>

#include "looksym_fixture.h"
#include "core/api/otvalue.h"

namespace {

using LookupVars = LooksymTest;

TEST_F(LookupVars, VariableTakesTypeFlagsAndAttributes) {
  int status = -1;
  uint16_t i = ob_var_declare(ctx_, &table_, "count", 0x0400, 0x0021, OT_INTEGER, &status);
  EXPECT_EQ(status, OB_SYM_OK);
  ASSERT_EQ(i, 0);
  EXPECT_EQ(entry(i).attributes, 0x0021);
  EXPECT_EQ(entry(i).value.type, OT_INTEGER);
  EXPECT_EQ(entry(i).value.flags, 0x0400 | OT_FLAG_INUSE);
  EXPECT_EQ(entry(i).value.value, 0u);
  uint16_t type = 0, flags = 0;
  EXPECT_EQ(ob_var_reference(ctx_, &table_, "count", &type, &flags), i);
  EXPECT_EQ(type, OT_INTEGER);
  EXPECT_EQ(flags, 0x0400 | OT_FLAG_INUSE);
  EXPECT_EQ(ob_var_reference(ctx_, &table_, "missing", &type, &flags), OB_NO_INDEX);

  // An inline style-0 value starts with its low half all ones.
  i = ob_var_declare(ctx_, &table_, "d", 0x0000, 0, OT_DOUBLE, &status);
  EXPECT_EQ(entry(i).value.value, 0xFFFFu);
}

TEST_F(LookupVars, AlreadyDeclaredIsReportedAsTwo) {
  int status = -1;
  ob_var_declare(ctx_, &table_, "v", 0x1C00, 0, OT_LONG, &status);
  ctx_->dup_decl = 1;
  EXPECT_EQ(ob_var_declare(ctx_, &table_, "v", 0x1C00, 0, OT_LONG, &status), OB_NO_INDEX);
  EXPECT_EQ(status, 2);
  uint16_t def[2 + 4] = {1, 0, 1, 0, 5, 0};
  EXPECT_EQ(ob_array_declare(ctx_, &table_, "v", 0x2C00, 0, OT_LONG, def, &status), OB_NO_INDEX);
  EXPECT_EQ(status, 2);
  ctx_->dup_decl = 0;
}

TEST_F(LookupVars, ArrayDefinitionIsStoredAsKindEight) {
  // Two dimensions: 1 to 10 and 0 to 4.
  const int32_t bounds[4] = {1, 10, 0, 4};
  uint16_t def[2 + 8];
  def[0] = 0x0002;
  def[1] = 0;
  memcpy(def + 2, bounds, sizeof bounds);
  int status = -1;
  uint16_t i = ob_array_declare(ctx_, &table_, "grid", 0x2D01, 0x0003, OT_STRING, def, &status);
  ASSERT_EQ(status, OB_SYM_OK);
  EXPECT_EQ(def[1], 0x0D01) << "the definition keeps the flags without the array bit";
  const OB_LOOKUP_ENTRY& e = entry(i);
  EXPECT_EQ(e.value.flags, ((0x2D01 & 0xEFFF) | 0x0C00) | OT_FLAG_INUSE);
  EXPECT_EQ(e.value.value, 0u);
  EXPECT_EQ(e.value.type, OT_STRING);
  EXPECT_EQ(e.attributes, 0x0003);
  ASSERT_NE(e.extra, 0xFFFFu);
  EXPECT_EQ(e.extra % 4, 0u);
  EXPECT_EQ(memcmp(table_.names->data + e.extra, def, sizeof def), 0);
  ASSERT_EQ(table_.names->map_used, 8u);
  EXPECT_EQ(table_.names->map[0].offset, e.extra);
  EXPECT_EQ(table_.names->map[0].kind, OB_CONST_ARRAYDEF);
  EXPECT_EQ(table_.names->map[0].count, 1);

  EXPECT_EQ(write_entry(lib_, "a.grp", [&] { return ob_looksym_write(ctx_, &table_); }), 0);
  EXPECT_EQ(check_section("looksym", entry_bytes(lib_, "a.grp")), 0);
}

// Entries of kinds 1 and 2 hold no values of their own, kind 3 only object
// references; the heap values of the others are freed.
TEST_F(LookupVars, FreeValuesReleasesOnlyOwnedHeapValues) {
  const struct {
    const char* name;
    uint16_t kind_bits;
    bool freed;
  } cases[] = {{"own", 0x0000, true}, {"k1", 0x0040, false}, {"k2", 0x0080, false}, {"k3", 0x00C0, false}};
  std::vector<uint16_t> index;
  for (const auto& c : cases) {
    int status = -1;
    uint16_t i = ob_var_declare(ctx_, &table_, c.name, 0x0C00, 0, OT_STRING, &status);
    char* text = kvstg_strdup(pool_, c.name, nullptr);
    entry(i).value.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
    entry(i).value.flags |= c.kind_bits;
    index.push_back(i);
  }
  std::vector<uint32_t> before;
  for (uint16_t i : index) before.push_back(entry(i).value.value);
  ob_looksym_free_values(ctx_, &table_);
  for (size_t k = 0; k < index.size(); ++k) {
    EXPECT_EQ(entry(index[k]).value.value, cases[k].freed ? 0u : before[k]) << cases[k].name;
    if (!cases[k].freed) kvstg_fee(pool_, reinterpret_cast<void*>(static_cast<uintptr_t>(before[k])));
  }
}

}  // namespace
