// Declaring a group's pseudo-classes: each source name gets its kind, no
// header and no virtual table, once; other names are refused.
#include <string>

#include "typedef_session.h"

namespace {

using PseudoClass = TypedefSession;

TEST_F(PseudoClass, EachSourceNameTakesItsKindOnce) {
  OB_GROUP* g = group("g");
  const uint16_t w = cls(g, "w_main");
  const struct {
    const char* name;
    uint32_t kind;
  } cases[] = {{"_initsrc", OB_DESC_INITSRC}, {"_globsrc", OB_DESC_VARSRC}, {"_sharsrc", OB_DESC_VARSRC}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t id = ob_pseudo_class_declare(ctx_, g, c.name);
    ASSERT_NE(id, OB_NO_CLASS);
    EXPECT_EQ(OB_CLASS_KIND(id), OB_KIND_APPL);
    EXPECT_EQ(ob_type_reference(ctx_, g, c.name), id);
    OB_GROUP* gg = g;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &gg, id);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(OB_TREC_KIND(def->record->flags), c.kind);
    // Copies: the definition is packed.
    const OB_CLASS_HEADER* header = def->header;
    const OB_VTABLE_ENTRY* vtable = def->vtable;
    EXPECT_EQ(header, nullptr);
    EXPECT_EQ(vtable, nullptr);
    // Declared again: the same entry, no second descriptor.
    const uint32_t used = g->type_table->descript->used;
    EXPECT_EQ(ob_pseudo_class_declare(ctx_, g, c.name), id);
    const uint32_t after = g->type_table->descript->used;
    EXPECT_EQ(after, used);
  }
  EXPECT_EQ(ob_type_reference(ctx_, g, "w_main"), w);
}

TEST_F(PseudoClass, OtherNamesAndOtherTypesAreRefused) {
  OB_GROUP* g = group("g");
  cls(g, "w_main");
  int status = 0;
  ASSERT_NE(ob_type_declare_class(ctx_, g, "_globsrc", OB_KIND_APPL, OB_DESC_ENUM, OB_NO_CLASS, OB_NO_CLASS, 0,
                                  &status),
            OB_NO_CLASS);
  const uint32_t used = g->type_table->descript->used;
  for (const char* name : {"w_main", "_INITSRC", "_initsrc2", "", "_globsrc"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ob_pseudo_class_declare(ctx_, g, name), OB_NO_CLASS);
  }
  EXPECT_EQ(ob_pseudo_class_declare(ctx_, g, nullptr), OB_NO_CLASS);
  EXPECT_EQ(ob_pseudo_class_declare(ctx_, nullptr, "_initsrc"), OB_NO_CLASS);
  const uint32_t after = g->type_table->descript->used;
  EXPECT_EQ(after, used);
}

}  // namespace
