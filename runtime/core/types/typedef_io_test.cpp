// The stored form of type tables: byte-for-byte round trips through a real
// library entry, the independent checker, and reads that must fail.
#include <string.h>

#include <vector>

#include "core/api/obclass.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"
#include "typedef_local.h"
#include "typedef_session.h"

namespace {

class TypedefIo : public TypedefSession {
 protected:
  // Writes the group's type table to the entry; the write's result.
  int write_table(const std::string& entry, OB_GROUP* g) {
    return write_entry(entry, [&] { return ob_typedef_write(ctx_, g->type_table); });
  }

  // Reads the entry into a fresh group; the group, or null when the read
  // failed or did not consume the entry exactly.
  OB_GROUP* read_table(const std::string& entry, const char* name) {
    OB_GROUP* g = group(name);
    ob_del_typedef(ctx_, g->type_table);
    g->type_table = nullptr;
    OB_TYPEDEF* td = nullptr;
    bool exact = read_entry(entry, [&] { td = ob_typedef_read(ctx_, OB_TYPEDEF_TYPE_GROWTH, g, g->subpool); });
    EXPECT_TRUE(td == nullptr || exact);
    EXPECT_EQ(g->type_table, td);
    return td ? g : nullptr;
  }

  // Writes the table read back to a second entry: the bytes must equal the
  // first entry's, which the independent checker must accept.
  void expect_same_bytes(OB_GROUP* read_back) {
    ASSERT_EQ(write_table("e2", read_back), 0);
    EXPECT_EQ(entry_bytes("e1"), entry_bytes("e2"));
    EXPECT_EQ(check_section("typedef", entry_bytes("e1")), 0);
  }

  uint16_t declare(OB_GROUP* g, const char* name, uint32_t kind) {
    int status = -1;
    uint16_t id = ob_type_declare_class(ctx_, g, name, OB_KIND_APPL, kind, OB_NO_CLASS, OB_NO_CLASS, 0, &status);
    EXPECT_EQ(status, 0);
    return id;
  }

  uint16_t add_proto(OB_GROUP* g, uint16_t cls, const char* name, int event, uint16_t event_no) {
    int status = -1;
    uint16_t index = ob_type_proto_decl(ctx_, g, cls, name, event, OT_LONG, OB_NO_INDEX, nullptr, 0, 0, nullptr, nullptr, 0, 0, 0, 1,
                       event, event_no, 0, &status);
    EXPECT_EQ(status, 0) << name;
    return index;
  }

  template <typename T>
  T* block(OB_GROUP* g, const std::vector<T>& items) {
    T* p = (T*)kvstg_alc(pool_, (DWORD)(items.size() * sizeof(T)), g->subpool);
    memcpy(p, items.data(), items.size() * sizeof(T));
    return p;
  }
};

TEST_F(TypedefIo, EmptyTableRoundTrips) {
  OB_GROUP* g = group("empty");
  ASSERT_EQ(write_table("e1", g), 0);
  OB_GROUP* r = read_table("e1", "empty_r");
  ASSERT_NE(r, nullptr);
  OB_TYPE_DESCRIPT* d = r->type_table->descript;
  EXPECT_EQ(+d->used, 0u);
  EXPECT_EQ(d->records, nullptr);
  EXPECT_EQ(d->defs, nullptr);
  EXPECT_EQ(d->headers, nullptr);
  expect_same_bytes(r);
}

TEST_F(TypedefIo, TablesWithoutClassBodiesRoundTrip) {
  OB_GROUP* g = group("g");
  OB_GROUP* other = group("other");
  uint16_t state = declare(g, "state", OB_DESC_ENUM);
  declare(g, "_initsrc", OB_DESC_INITSRC);
  declare(g, "_sharsrc", OB_DESC_VARSRC);
  uint16_t gone = declare(g, "gone", OB_DESC_ENUM);
  ob_type_delete(ctx_, g, gone);
  uint16_t reach = ext_ref(g, "w_anc", other, cls(other, "w_anc"));
  int status = -1;
  ob_inherited_type_declare(ctx_, g, "w_anc`cb_1", OB_KIND_APPL, 0x8005, reach, &status);
  OB_CLASS_DEF* sd = def(g, state);
  // The items' names are texts of the value table's name pool.
  OB_CONPOOL* names = g->type_table->enum_values.names;
  ASSERT_NE(names, nullptr);
  std::vector<uint32_t> at;
  for (const char* n : {"open", "shut", "ajar"}) at.push_back(ob_add_const_data(ctx_, names, n, OB_CONST_TEXT, 0, 5));
  for (uint32_t a : at) ASSERT_NE(a, OB_CONST_FAIL);
  std::vector<OB_ENUM_ITEM> items = {{at[0], 0, {0, 0}}, {at[1], 1, {0, 0}}, {at[2], -3, {0, 0}}};
  sd->enum_items = block(g, items);
  sd->record->word4 = (uint16_t)items.size();

  ASSERT_EQ(write_table("e1", g), 0);
  OB_GROUP* r = read_table("e1", "r");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(+r->type_table->descript->used, +g->type_table->descript->used);
  EXPECT_EQ(memcmp(r->type_table->descript->records, g->type_table->descript->records,
                   g->type_table->descript->used * sizeof(OB_TYPE_RECORD)),
            0);
  OB_CLASS_DEF* rd = def(r, ob_type_reference(ctx_, r, "state"));
  ASSERT_NE(rd, nullptr);
  ASSERT_NE(+rd->enum_items, nullptr);
  EXPECT_EQ(memcmp(rd->enum_items, items.data(), items.size() * sizeof(OB_ENUM_ITEM)), 0);
  EXPECT_EQ(ob_type_reference(ctx_, r, "w_anc"), reach);
  EXPECT_EQ(ob_type_reference(ctx_, r, "gone"), OB_NO_CLASS);
  EXPECT_EQ(+rd->inherited_fields, -1);
  EXPECT_EQ(+rd->spare[2].word, 0xFFFF);

  expect_same_bytes(r);
}

TEST_F(TypedefIo, ClassBodiesRoundTrip) {
  OB_GROUP* g = group("w_main");
  uint16_t dead = cls(g, "dead", OB_NO_CLASS, 0x8111);
  uint16_t w = cls(g, "w_main", OB_NO_CLASS, 0x8222);
  uint16_t cb = cls(g, "cb_ok", w, w);
  ob_type_delete(ctx_, g, dead);

  // prototypes: two functions and an event, installed with their table
  ob_type_init_process(ctx_, g, w, 0);
  add_proto(g, w, "of_open", 0, OB_NO_INDEX);
  uint16_t clicked = add_proto(g, w, "clicked", 1, 22);
  add_proto(g, w, "of_close", 0, OB_NO_INDEX);
  ob_update_proto_rout_id(ctx_, clicked, ob_add_routine(ctx_, def(g, w)->routlist, 1, clicked, g->subpool));
  ob_type_process_protos(ctx_, g, w);
  OB_CLASS_DEF* wd = def(g, w);
  ASSERT_EQ(wd->header->protos, 3);

  // fields with their image and indirect-attribute records
  int status = 0;
  ob_var_declare(ctx_, &wd->fields, "ii_count", 0x0100, 0, OT_INTEGER, &status);
  ob_var_declare(ctx_, &wd->fields, "is_title", 0x0100, 0, OT_STRING, &status);
  std::vector<OT_DATA_NODE> image = {{7, (uint16_t)OT_WITH_STYLE(0x0100, OT_STYLE_U16), OT_INTEGER},
                                     {0x40, (uint16_t)OT_WITH_STYLE(0x0100, OT_STYLE_CONST), OT_STRING}};
  kvstg_fee(pool_, wd->image);
  wd->image = block(g, image);
  wd->header->fields = wd->header->base_fields = (uint16_t)image.size();
  // the derived class's image holds the two inherited fields
  OB_CLASS_DEF* cd = def(g, cb);
  kvstg_fee(pool_, cd->image);
  cd->image = block(g, image);
  cd->header->fields = cd->header->base_fields = (uint16_t)image.size();
  std::vector<OB_INDATTR_FUNC> indattr = {{1, 2, 3, 4, {0, 0, 0, 0}}, {5, 6, 7, 8, {0, 0, 0, 0}}};
  wd->indattr = block(g, indattr);
  wd->header->indattr_funcs = (uint16_t)indattr.size();
  ob_compact_vtable(ctx_, g, wd);
  uint16_t overrides = wd->header->overrides;
  uint16_t pairs = wd->header->event_pairs;
  EXPECT_EQ(overrides, 3) << "every slot of the class is its own";
  EXPECT_EQ(pairs, 1);

  ASSERT_EQ(write_table("e1", g), 0);
  EXPECT_EQ(+wd->overrides, nullptr) << "the override list is dropped after writing";
  OB_GROUP* r = read_table("e1", "w_main_r");
  ASSERT_NE(r, nullptr);
  OB_CLASS_DEF* rw = def(r, w);
  OB_CLASS_DEF* rcb = def(r, cb);
  ASSERT_NE(rw, nullptr);
  ASSERT_NE(rcb, nullptr);
  // the headers stay with their classes although a deleted class precedes
  EXPECT_EQ(rw->header->outer, 0x8222);
  EXPECT_EQ(rcb->header->ancestor, w);
  EXPECT_EQ(rw->header->overrides, overrides);
  ASSERT_NE(+rw->overrides, nullptr);
  EXPECT_EQ(rw->overrides[2].proto, 2);
  ASSERT_NE(+rw->event_map, nullptr);
  EXPECT_EQ(rw->event_map[0].token, 22);
  EXPECT_EQ(memcmp(rw->image, image.data(), image.size() * sizeof(OT_DATA_NODE)), 0);
  EXPECT_EQ(memcmp(rw->indattr, indattr.data(), indattr.size() * sizeof(OB_INDATTR_FUNC)), 0);
  EXPECT_EQ(ob_looksym_reference(ctx_, &rw->fields, "is_title"), 1);
  ASSERT_NE(+rw->proto_list, nullptr);
  EXPECT_STREQ((const char*)OB_CONST_ADDR(r->type_table->proto_names, rw->proto_list[1].record->name), "+clicked");
  EXPECT_EQ(+rcb->proto_list, nullptr);

  expect_same_bytes(r);
}

// A group that reads a type table in place of the one it had: a class
// resolved in the former table is found in the new one.
TEST_F(TypedefIo, AClassResolvedBeforeItsGroupReadATableIsFoundInTheNewOne) {
  OB_GROUP* g = group("w_one");
  declare(g, "w_one", OB_DESC_CLASS);
  ASSERT_EQ(write_table("e1", g), 0);
  OB_GROUP* r = read_table("e1", "r");
  ASSERT_NE(r, nullptr);
  const uint16_t id = ob_type_reference(ctx_, r, "w_one");
  OB_TYPEDEF* former = r->type_table;
  ASSERT_NE(def(r, id), nullptr);
  OB_TYPEDEF* td = nullptr;
  ASSERT_TRUE(read_entry("e1", [&] { td = ob_typedef_read(ctx_, OB_TYPEDEF_TYPE_GROWTH, r, r->subpool); }));
  ASSERT_NE(td, nullptr);
  ASSERT_NE(td, former);
  OB_CLASS_DEF* now = def(r, id);
  EXPECT_EQ(now, &td->descript->defs[td_entry_descriptor(td, td_entry(r, OB_CLASS_INDEX(id)))]);
  ob_del_typedef(ctx_, former);
}

TEST_F(TypedefIo, ShortEntriesFailToRead) {
  OB_GROUP* g = group("g");
  uint16_t w = cls(g, "w");
  declare(g, "state", OB_DESC_ENUM);
  (void)w;
  ASSERT_EQ(write_table("full", g), 0);
  std::vector<uint8_t> bytes = entry_bytes("full");
  for (size_t cut : {bytes.size() - 1, bytes.size() / 2, (size_t)3}) {
    put_entry("short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    EXPECT_EQ(read_table("short", ("r" + std::to_string(cut)).c_str()), nullptr) << cut;
    EXPECT_NE(check_section("typedef", std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)), 0);
  }
}

}  // namespace
