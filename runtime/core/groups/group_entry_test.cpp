// Compiled group entries: stored round trips checked byte for byte and by the
// independent checker, the format stamp and prefix rules of the readers,
// the group-kind rule, derived entry names, writing an entry set and moving
// it between library files.
#include <string.h>

#include <vector>

#include "core/types/typedef_session.h"
#include "core/api/obclass.h"
#include "core/api/obgroupio.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"

namespace {

std::vector<uint8_t> le32(uint32_t v) { return {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)}; }
std::vector<uint8_t> le16(uint16_t v) { return {(uint8_t)v, (uint8_t)(v >> 8)}; }
void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

class GroupEntry : public TypedefSession {
 protected:
  void TearDown() override {
    for (OB_GROUP* g : read_) ob_del_group_structure(ctx_, g);
    TypedefSession::TearDown();
  }

  OB_GROUP* new_group(const char* entry) {
    OB_GROUP* g = ob_new_group(ctx_, lib_.c_str(), entry, OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    EXPECT_NE(g, nullptr) << entry;
    return g;
  }

  uint16_t add_proto(OB_GROUP* g, uint16_t cls, const char* name, int event, uint16_t event_no) {
    int status = -1;
    uint16_t index = ob_type_proto_decl(ctx_, g, cls, name, event, OT_LONG, OB_NO_INDEX, nullptr, 0, 0, nullptr,
                                        nullptr, 0, 0, 0, 1, event, event_no, 0, &status);
    EXPECT_EQ(status, 0) << name;
    return index;
  }

  // A routine for the prototype with code words and one line per word.
  void add_routine(OB_GROUP* g, uint16_t cls, uint16_t proto, const std::vector<uint16_t>& words) {
    OB_CLASS_DEF* d = def(g, cls);
    uint16_t id = ob_add_routine(ctx_, d->routlist, 1, proto, g->subpool);
    ASSERT_NE(id, OB_NO_INDEX);
    ob_update_proto_rout_id(ctx_, proto, id);
    OB_PCODE_BLK* blk = d->routlist->records[OB_ROUTINE_INDEX(id)].code;
    ASSERT_NE(blk, nullptr);
    blk->code = (uint16_t*)kvstg_alc(pool_, (DWORD)(words.size() * 2), g->subpool);
    memcpy(blk->code, words.data(), words.size() * 2);
    blk->code_length = (uint32_t)words.size() * 2;
    blk->lines = (OB_PCODE_LINE*)kvstg_alc(pool_, (DWORD)(words.size() * 4), g->subpool);
    for (size_t i = 0; i < words.size(); i++) blk->lines[i] = {(uint16_t)(20 + i), (uint16_t)(2 * i)};
    blk->work_lines = (uint32_t)words.size();
    blk->max_stack = 3;
  }

  // A window group: three classes (one nested, one enumeration), two with
  // prototypes and routines holding p-code, a shared variable, a global
  // variable and a resolved reference to a class of another group.
  OB_GROUP* rich_group(const char* entry) {
    OB_GROUP* g = new_group(entry);
    OB_GROUP* other = group("other");
    uint16_t w = cls(g, "w_main");
    uint16_t cb = cls(g, "cb_ok", w, w);
    int status = -1;
    ob_type_declare_class(ctx_, g, "state", OB_KIND_APPL, OB_DESC_ENUM, OB_NO_CLASS, OB_NO_CLASS, 0, &status);
    ob_type_init_process(ctx_, g, w, 0);
    uint16_t open = add_proto(g, w, "of_open", 0, OB_NO_INDEX);
    uint16_t clicked = add_proto(g, w, "clicked", 1, 22);
    add_routine(g, w, open, {0x0101, 0x0202, 0x0303});
    add_routine(g, w, clicked, {0x0A0A});
    ob_type_process_protos(ctx_, g, w);
    ob_type_init_process(ctx_, g, cb, 0);
    uint16_t run = add_proto(g, cb, "of_run", 0, OB_NO_INDEX);
    add_routine(g, cb, run, {0x1111, 0x2222});
    ob_type_process_protos(ctx_, g, cb);
    OB_GROUP_ENTRY* e = ob_group_entry(ctx_, g->group_id);
    ob_looksym_declare(ctx_, e && e->shared_vars ? e->shared_vars : &g->shared_vars, "si_count", &status);
    ob_add_glbsym_var(ctx_, g, "gi_total", 0, OT_LONG, 0);
    ext_ref(g, "n_other", other, cls(other, "n_other"));
    return g;
  }

  std::vector<uint8_t> write_group(const std::string& entry, OB_GROUP* g) {
    EXPECT_EQ(write_entry(entry, [&] { return ob_group_write(ctx_, g); }), 0);
    return entry_bytes(entry);
  }

  OB_GROUP* read_group(const std::string& entry, int* status) {
    OB_GROUP* g = ob_open_and_read_group(ctx_, lib_.c_str(), entry.c_str(), OB_NO_GROUP, status);
    if (g) read_.push_back(g);
    return g;
  }

  OB_GROUP* read_glbsym(const std::string& entry, int* status) {
    OB_GROUP* g = ob_open_and_read_group_glbsym(ctx_, lib_.c_str(), entry.c_str(), status);
    if (g) read_.push_back(g);
    return g;
  }

  static const char* name_of(const OB_GROUP* g) { return (const char*)OB_CONST_ADDR(g->conpool, g->name); }

  std::vector<OB_GROUP*> read_;
};

TEST_F(GroupEntry, WriteReadWriteIsByteIdenticalAndChecked) {
  OB_GROUP* g = rich_group("w_main.win");
  g->build_time = 0x5A5A0001;
  g->mod_time = 0x5A5A0002;
  std::vector<uint8_t> first = write_group("w_main.win", g);
  ASSERT_GT(first.size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(first.begin(), first.begin() + 8),
            [] { std::vector<uint8_t> p = le32(OB_GROUP_STAMP); append(p, {0, 0, 0, 0}); return p; }());
  EXPECT_EQ(check_section("group", first), 0);

  int status = -1;
  OB_GROUP* r = read_group("w_main.win", &status);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(status, OB_READ_OK);
  EXPECT_STREQ(name_of(r), "w_main");
  EXPECT_EQ(+r->build_time, 0x5A5A0001u);
  EXPECT_EQ(+r->private_shared, 1u);
  EXPECT_EQ(+r->glbsym->count, +g->glbsym->count);
  EXPECT_EQ(ob_looksym_reference(ctx_, &r->shared_vars, "si_count"), 0);
  uint16_t w = ob_type_reference(ctx_, r, "w_main");
  OB_CLASS_DEF* rw = def(r, w);
  ASSERT_NE(rw, nullptr);
  ASSERT_NE(+rw->routlist, nullptr);
  ASSERT_EQ(+rw->routlist->used, 2u);
  OB_PCODE_BLK* code = rw->routlist->records[0].code;
  ASSERT_NE(code, nullptr);
  ASSERT_EQ(+code->code_length, 6u);
  EXPECT_EQ(code->code[2], 0x0303);

  std::vector<uint8_t> second = write_group("again.win", r);
  EXPECT_EQ(second, first);
}

TEST_F(GroupEntry, TruncatedEntryFailsWithSectionStatus) {
  std::vector<uint8_t> bytes = write_group("w.win", rich_group("w.win"));
  for (size_t cut : {bytes.size() - 1, bytes.size() / 2, (size_t)20, (size_t)5}) {
    put_entry("cut.win", std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    int status = -1;
    EXPECT_EQ(read_group("cut.win", &status), nullptr) << cut;
    EXPECT_EQ(status, OB_READ_SECTION) << cut;
  }
}

// The stamp and prefix rules of both readers over one written group.
TEST_F(GroupEntry, StampAndPrefixRules) {
  std::vector<uint8_t> bytes = write_group("s.win", rich_group("s.win"));
  struct Case {
    uint32_t stamp;
    uint16_t flags;
    int full_status;  // -1: read
    int glbsym_status;
  } cases[] = {
      {OB_GROUP_STAMP, 0, -1, -1},
      {0x00030093, 0, -1, -1},
      {0x00030091, 0, OB_READ_TOO_OLD, -1},
      {OB_GROUP_STAMP, 1, OB_READ_REFUSED, OB_READ_REFUSED},
      {OB_GROUP_STAMP, 2, -1, -1},
      {0x0000FFFF, 0, OB_READ_TOO_OLD, OB_READ_TOO_OLD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.stamp << " flags " << c.flags);
    std::vector<uint8_t> b = bytes;
    memcpy(b.data(), &c.stamp, 4);
    memcpy(b.data() + 6, &c.flags, 2);
    put_entry("p.win", b);
    int status = -1;
    OB_GROUP* full = read_group("p.win", &status);
    EXPECT_EQ(full != nullptr, c.full_status < 0);
    EXPECT_EQ(status, c.full_status < 0 ? OB_READ_OK : c.full_status);
    status = -1;
    OB_GROUP* head = read_glbsym("p.win", &status);
    EXPECT_EQ(head != nullptr, c.glbsym_status < 0);
    EXPECT_EQ(status, c.glbsym_status < 0 ? OB_READ_OK : c.glbsym_status);
    if (full) {
      EXPECT_EQ(+full->format_stamp, c.stamp);
    }
    if (head) {
      EXPECT_STREQ(name_of(head), "s");
      EXPECT_EQ(+head->format_stamp, c.stamp);
      EXPECT_EQ(+head->glbsym->count, 2u);
      EXPECT_EQ(+head->type_table, nullptr) << "only header and symbols";
    }
  }
}

// Older stored forms read by the header-and-symbols reader: the 12-byte
// header with the old global symbols and constant pool, and the 14-byte
// header with the intermediate constant pool.
TEST_F(GroupEntry, OlderFormsReadHeaderAndSymbols) {
  std::vector<uint8_t> oldest = le32(0x00010000);
  append(oldest, le16(OB_SYS_WINDOW));
  append(oldest, {0, 0});
  append(oldest, le16(8));             // name offset (16 bits)
  append(oldest, le32(1000));          // modification time
  append(oldest, le32(2000));          // build time
  append(oldest, le16(0x0004));        // flags: group kind 1
  append(oldest, le16(1));             // one old global symbol entry
  append(oldest, {8, 0, 3, 0, 0, 0, 0, 0, 0x08, 0});
  append(oldest, {12, 0, 0, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 'o', 'l', 'd', 0});

  std::vector<uint8_t> mid = le32(0x00030003);
  append(mid, le16(OB_SYS_WINDOW));
  append(mid, {0, 0});
  append(mid, le32(12));
  append(mid, le32(3000));
  append(mid, le32(4000));
  append(mid, le16(0));
  append(mid, le16(0));                // no global symbols
  append(mid, {16, 0, 0, 0, 8, 0, 0, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0,
               0x44, 0x33, 0x22, 0x11, 'x', 'y', 0, 0, 2, 0, 8, 0, 0, 0, 1, 0});

  struct Case {
    const char* entry;
    std::vector<uint8_t> bytes;
    const char* name;
    uint32_t mod_time, build_time, glbsyms;
    uint16_t kind;
  } cases[] = {{"old.win", oldest, "old", 1000, 2000, 1, 1}, {"mid.win", mid, "xy", 3000, 4000, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    put_entry(c.entry, c.bytes);
    int status = -1;
    OB_GROUP* g = read_glbsym(c.entry, &status);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(status, OB_READ_OK);
    EXPECT_STREQ(name_of(g), c.name);
    EXPECT_EQ(+g->mod_time, c.mod_time);
    EXPECT_EQ(+g->build_time, c.build_time);
    EXPECT_EQ(OB_GROUP_KIND(g->flags), c.kind);
    EXPECT_EQ(+g->glbsym->count, c.glbsyms);
    EXPECT_EQ(+g->group_id, OB_NO_GROUP);
    status = -1;
    EXPECT_EQ(read_group(c.entry, &status), nullptr);
    EXPECT_EQ(status, OB_READ_TOO_OLD);
  }
  int status = -1;
  OB_GROUP* old = read_glbsym("old.win", &status);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(+old->glbsym->entries[0].name, 8u) << "the old entry's name is widened";
}

TEST_F(GroupEntry, GroupKindOneIsReadOnlyInModesThreeAndSeven) {
  OB_GROUP* g = rich_group("k.win");
  g->flags = (uint16_t)((g->flags & ~OB_GROUP_KIND_MASK) | (1u << 2));
  write_group("k.win", g);
  for (int mode : {OB_MODE_DEVELOPMENT, OB_MODE_GROUPKIND1, OB_MODE_IDLE, OB_MODE_COMPILE_LIST, OB_MODE_OBJECT_REPORT}) {
    SCOPED_TRACE(mode);
    ctx_->run_mode = mode;
    int status = -1;
    OB_GROUP* r = read_group("k.win", &status);
    bool allowed = mode == OB_MODE_GROUPKIND1 || mode == OB_MODE_COMPILE_LIST;
    EXPECT_EQ(r != nullptr, allowed);
    EXPECT_EQ(status, allowed ? OB_READ_OK : OB_READ_KIND1);
  }
  ctx_->run_mode = OB_MODE_IDLE;
}

TEST_F(GroupEntry, ReadHeaderGivesPrefixAndHeaderOnly) {
  OB_GROUP* g = rich_group("h.win");
  g->mod_time = 77;
  g->stored_word = OB_SYS_WINDOW;
  write_group("h.win", g);
  int status = -1;
  OB_GROUP* h = ob_read_group_header(ctx_, lib_.c_str(), "h.win", &status);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(+h->mod_time, 77u);
  EXPECT_EQ(+h->format_stamp, OB_GROUP_STAMP);
  EXPECT_EQ(+h->stored_word, OB_SYS_WINDOW);
  EXPECT_EQ(+h->conpool, nullptr);
  kvstg_fee(pool_, h);
  EXPECT_EQ(ob_read_group_header(ctx_, lib_.c_str(), "none.win", &status), nullptr);
  EXPECT_EQ(status, OB_IO_NO_ENTRY);
}

// Reference resolution bits survive a write only in build mode.
TEST_F(GroupEntry, ResolutionBitsAreClearedOutsideBuildMode) {
  for (int mode : {OB_MODE_BUILD, OB_MODE_IDLE}) {
    SCOPED_TRACE(mode);
    OB_GROUP* g = rich_group(mode == OB_MODE_BUILD ? "b1.win" : "b5.win");
    OB_GLBSYM_ENTRY* ref = nullptr;
    for (uint32_t i = 0; i < g->glbsym->count; ++i)
      if (OB_GLB_SCOPE(g->glbsym->entries[i].flags) == OB_GLB_REF) ref = &g->glbsym->entries[i];
    ASSERT_NE(ref, nullptr);
    ref->flags = (uint16_t)(ref->flags | (OB_GLB_RESOLVED << OB_GLB_STATE_SHIFT));
    ctx_->run_mode = mode;
    write_group("b.win", g);
    ctx_->run_mode = OB_MODE_IDLE;
    uint16_t kept = mode == OB_MODE_BUILD ? OB_GLB_RESOLVED : 0;
    EXPECT_EQ(OB_GLB_STATE(ref->flags), kept) << "in memory";
    int status = -1;
    OB_GROUP* r = read_group("b.win", &status);
    ASSERT_NE(r, nullptr);
    uint16_t stored = 0xFFFF;
    for (uint32_t i = 0; i < r->glbsym->count; ++i)
      if (OB_GLB_SCOPE(r->glbsym->entries[i].flags) == OB_GLB_REF) stored = OB_GLB_STATE(r->glbsym->entries[i].flags);
    EXPECT_EQ(stored, kept) << "stored";
  }
}

TEST_F(GroupEntry, FreeingPcodeEmptiesEveryRoutine) {
  OB_GROUP* g = rich_group("p.win");
  ob_free_group_pcode(ctx_, g);
  int routines = 0;
  for (const char* name : {"w_main", "cb_ok"}) {
    OB_CLASS_DEF* d = def(g, ob_type_reference(ctx_, g, name));
    ASSERT_NE(+d->routlist, nullptr);
    for (uint32_t i = 0; i < d->routlist->used; ++i, ++routines) EXPECT_EQ(+d->routlist->records[i].code, nullptr);
  }
  EXPECT_EQ(routines, 3);
}

// The names of a group's entry set, from its compiled entry name.
TEST_F(GroupEntry, EntrySetNames) {
  struct Case {
    const char* entry;
    const char* source;
    const char* property;
    const char* companion;  // null: none
  } cases[] = {
      {"w_main.win", "w_main.srw", "w_main.prp", "w_main.bin"}, {"u_obj.udo", "u_obj.sru", "u_obj.prp", "u_obj.bin"},
      {"app.apl", "app.sra", "app.prp", "app.pra"},             {"d_list.rzo", "d_list.srd", "d_list.prp", nullptr},
      {"f_x.fun", "f_x.srf", "f_x.prp", nullptr},               {"m_a.men", "m_a.srm", "m_a.prp", nullptr},
      {"x_p.xxy", "x_p.srx", "x_p.prp", nullptr},               {"s_b.str", "s_b.srs", "s_b.prp", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    char* source = ob_source_entry_name(ctx_, c.entry);
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source, c.source);
    kvstg_fee(pool_, source);
    char out[64];
    ASSERT_EQ(ob_property_entry_name(c.entry, out, sizeof out), 1);
    EXPECT_STREQ(out, c.property);
    int has = ob_companion_entry_name(c.entry, out, sizeof out);
    EXPECT_EQ(has, c.companion != nullptr);
    if (c.companion) {
      EXPECT_STREQ(out, c.companion);
    }
  }
  char small[6];
  EXPECT_EQ(ob_property_entry_name("w_main.win", small, sizeof small), 0);
  EXPECT_EQ(ob_property_entry_name("a.b.men", small, sizeof small), 1) << "cut at the first dot";
  EXPECT_STREQ(small, "a.prp");
}

}  // namespace
