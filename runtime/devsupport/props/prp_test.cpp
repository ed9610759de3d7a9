// Property entries of class groups: pairs written with the group and read
// back in order (duplicates kept, the first of a name found), checked by the
// independent reader; ancestors' pairs overridden in a collection; a group
// without an entry read once; damaged entries read as none, never outside.
#include <stdlib.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "ob_section_test.h"
#include "core/api/obclass.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/obtypedef.h"
#include "kvdictvalue.h"
#include "devsupport/api/obprops.h"

namespace {

class PropertyFiles : public SessionTest {
 protected:
  // A group of the entry in the fixture's library with one class named
  // like it; ancestor: a class id of the same group.
  OB_GROUP* group(const char* entry) {
    OB_GROUP* g = ob_new_group(ctx_, lib_.c_str(), entry, OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    EXPECT_NE(g, nullptr) << entry;
    return g;
  }
  uint16_t cls(OB_GROUP* g, const char* name, uint16_t ancestor = OB_NO_CLASS) {
    int status = -1;
    uint16_t id = ob_type_declare_class(ctx_, g, name, OB_KIND_APPL, OB_DESC_CLASS, ancestor, OB_NO_CLASS, 0, &status);
    EXPECT_EQ(status, 0) << name;
    return id;
  }
  void add(OB_PROPERTY_SET* set, const char* name, const char* value) {
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->ops->add(set, name, value), 1) << name;
  }
  void write(OB_GROUP* g) { ASSERT_EQ(ob_group_write_entries(ctx_, lib_.c_str(), g->group_id, 0, nullptr), 0); }

  // What the independent reader lists of the stored entry, or its failure.
  std::string listed(const std::string& entry) {
    std::vector<uint8_t> bytes = entry_bytes(lib_, entry);
    std::string file = dir_ + "/listed.prp";
    FILE* f = fopen(file.c_str(), "wb");
    if (!f) return "cannot write";
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    std::string cmd = "python3 " KV_GRPCHECK " --section prp --list " + file + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "cannot run";
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
  }
};

// Pairs of every kind of entry go out with the group and come back in
// order, duplicates kept, the first pair of a name answering, case counting.
TEST_F(PropertyFiles, PairsRoundTripThroughTheGroupWrite) {
  OB_GROUP* g = group("u_a.udo");
  uint16_t a = cls(g, "u_a");
  OB_CLASS_PROPERTIES* c = ob_create_class_properties(ctx_, g, a);
  ASSERT_NE(c, nullptr);
  add(&c->set, "Caption", "first");
  add(&c->set, "tag", "t");
  add(&c->set, "Caption", "second");
  add(&ob_create_routine_properties(ctx_, g, a, 4)->set, "help", "routine four");
  add(&ob_create_routine_arg_properties(ctx_, g, a, 4, 2)->set, "hint", "");
  add(&ob_create_field_properties(ctx_, g, a, 7)->set, "label", "field seven");
  EXPECT_EQ(ob_create_class_properties(ctx_, g, a), c) << "a creator finds the entry it made";
  write(g);
  std::string id = std::to_string(a);
  EXPECT_EQ(listed("u_a.prp"), "class " + id + ": Caption = first\nclass " + id + ": tag = t\nclass " + id +
                                   ": Caption = second\nclass " + id + " routine 4: help = routine four\nclass " + id +
                                   " routine 4 arg 2: hint = \nclass " + id + " field 7: label = field seven\nok\n");

  ob_free_prp_group(ctx_, g);
  EXPECT_EQ(static_cast<void*>(g->property_writer), nullptr);
  OB_CLASS_HNDL h = OB_HNDL(g->group_id, a);
  struct {
    const char* what;
    const char* got;
    const char* expected;
  } cases[] = {
      {"first of a name", ob_get_class_property(ctx_, h, "Caption"), "first"},
      {"other case", ob_get_class_property(ctx_, h, "caption"), nullptr},
      {"class pair", ob_get_class_property(ctx_, h, "tag"), "t"},
      {"routine", ob_get_routine_property(ctx_, h, 4, "help"), "routine four"},
      {"other routine", ob_get_routine_property(ctx_, h, 5, "help"), nullptr},
      {"argument", ob_get_routine_arg_property(ctx_, h, 4, 2, "hint"), ""},
      {"other argument", ob_get_routine_arg_property(ctx_, h, 4, 1, "hint"), nullptr},
      {"field", ob_get_field_property(ctx_, h, 7, "label"), "field seven"},
      {"field name on the class", ob_get_class_property(ctx_, h, "label"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.expected) {
      EXPECT_STREQ(c.got, c.expected);
    } else {
      EXPECT_EQ(c.got, nullptr);
    }
  }

  // A second write of what was read stores the same bytes.
  std::vector<uint8_t> stored = entry_bytes(lib_, "u_a.prp");
  write(g);
  EXPECT_EQ(entry_bytes(lib_, "u_a.prp"), stored);
}

// A creator on a group whose entry nobody read yet adds to what is stored
// instead of replacing it.
TEST_F(PropertyFiles, CreatorKeepsStoredPairs) {
  OB_GROUP* g = group("u_b.udo");
  uint16_t b = cls(g, "u_b");
  add(&ob_create_class_properties(ctx_, g, b)->set, "kept", "1");
  write(g);
  ob_free_prp_group(ctx_, g);
  add(&ob_create_field_properties(ctx_, g, b, 3)->set, "added", "2");
  write(g);
  std::string id = std::to_string(b);
  EXPECT_EQ(listed("u_b.prp"), "class " + id + ": kept = 1\nclass " + id + " field 3: added = 2\nok\n");
}

// Collections: the ancestor's pairs first, then the descendant's, which
// win for a name; a null dictionary or an unknown class fails.
TEST_F(PropertyFiles, CollectionOverridesAncestorsPairs) {
  OB_GROUP* g = group("u_c.udo");
  uint16_t base = cls(g, "u_c");
  uint16_t derived = cls(g, "u_d", base);
  add(&ob_create_routine_properties(ctx_, g, base, 2)->set, "shared", "base");
  add(&ob_create_routine_properties(ctx_, g, base, 2)->set, "only_base", "b");
  add(&ob_create_routine_properties(ctx_, g, derived, 2)->set, "shared", "derived");
  IValueStringDictionary* d = nullptr;
  ASSERT_EQ(CreateStringDictionary(&d), S_OK);
  ASSERT_EQ(ob_get_routine_property_set(ctx_, OB_HNDL(g->group_id, derived), 2, d), S_OK);
  auto text_of = [&](const char* key) -> std::string {
    IUnknown* item = nullptr;
    if (FAILED(d->lpVtbl->LookupText(d, key, &item)) || !item) return "(none)";
    IValueString* s = reinterpret_cast<IValueString*>(item);
    LPCSTR text = nullptr;
    s->lpVtbl->GetText(s, &text);
    std::string out = text ? text : "";
    item->lpVtbl->Release(item);
    return out;
  };
  ULONG count = 0;
  d->lpVtbl->GetCount(d, &count);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(text_of("shared"), "derived");
  EXPECT_EQ(text_of("only_base"), "b");
  EXPECT_EQ(ob_get_class_property_set(ctx_, OB_HNDL(g->group_id, derived), nullptr), (HRESULT)0x80004005);
  EXPECT_EQ(ob_get_class_property_set(ctx_, OB_HNDL(0x7777, 1), d), (HRESULT)0x80004005);
  d->lpVtbl->Release(d);
}

// A group without a property entry is read once: an entry stored after
// the first query is not looked at, and the group write then deletes it.
TEST_F(PropertyFiles, MissingEntryIsRememberedAsNone) {
  OB_GROUP* g = group("u_e.udo");
  uint16_t e = cls(g, "u_e");
  OB_CLASS_HNDL h = OB_HNDL(g->group_id, e);
  EXPECT_EQ(ob_get_class_property(ctx_, h, "x"), nullptr);
  EXPECT_EQ(static_cast<void*>(g->property_writer), reinterpret_cast<void*>(~uintptr_t{0}));
  put_entry(lib_, "u_e.prp", {1, 2, 3});
  EXPECT_EQ(ob_get_class_property(ctx_, h, "x"), nullptr);
  write(g);
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool_, lib_.c_str(), 1, 0);
  ASSERT_NE(lib, nullptr);
  LMI_ENTRY_INFO info{};
  EXPECT_NE(LMI_EntryInformation(lib, "u_e.prp", &info), 0) << "the write deleted the entry";
  LMI_CloseLibrary(lib);
}

// Damaged entries (short, counts beyond the bytes, offsets outside the
// pool) read as no object, and the group keeps the stored entry.
TEST_F(PropertyFiles, DamagedEntriesReadAsNone) {
  OB_GROUP* g = group("u_f.udo");
  uint16_t f = cls(g, "u_f");
  add(&ob_create_class_properties(ctx_, g, f)->set, "name", "value");
  write(g);
  std::vector<uint8_t> good = entry_bytes(lib_, "u_f.prp");
  ob_free_prp_group(ctx_, g);
  auto with = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
    return b;
  };
  // The pool is {u32 data, u32 map, data, map}; then the class count.
  uint32_t data = good[0] | good[1] << 8 | good[2] << 16 | (uint32_t)good[3] << 24;
  uint32_t map = good[4] | good[5] << 8 | good[6] << 16 | (uint32_t)good[7] << 24;
  size_t classes = 8 + data + map, pairs = classes + 4 + 2, name = pairs + 4;
  struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"class count beyond the bytes", with(classes, 0x10000000)},
      {"pair count beyond the bytes", with(pairs, 0xFFFFFFFF)},
      {"name offset outside the pool", with(name, data + 100)},
      {"name offset at the pool's end", with(name, data)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_entry(lib_, "u_f.prp", c.bytes);
    g->property_writer = nullptr;
    EXPECT_EQ(ob_get_class_property(ctx_, OB_HNDL(g->group_id, f), "name"), nullptr);
    EXPECT_EQ(static_cast<void*>(g->property_writer), nullptr) << "not remembered as none";
    write(g);
    EXPECT_EQ(entry_bytes(lib_, "u_f.prp"), c.bytes) << "the stored entry stays";
  }
  put_entry(lib_, "u_f.prp", good);
  EXPECT_STREQ(ob_get_class_property(ctx_, OB_HNDL(g->group_id, f), "name"), "value");
}

}  // namespace
