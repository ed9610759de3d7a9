// The stored source pieces of a group in memory: the texts kept and their
// flags, the initialisation text's frame, and the pieces read back through
// the group's source entry in a fresh session.
#include <string.h>

#include <string>

#include "build_session_test.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"
#include "core/api/obtypedef.h"
#include "devsupport/api/obsrcstore.h"
#include "pasm.h"

namespace {

class SourceStore : public BuildSessionTest {
 protected:
  void SetUp() override {
    BuildSessionTest::SetUp();
    std::string error;
    obtest::Assembly a =
        pasm_assemble(ctx_, "group \"" + lib_ + "\" u_a.udo\nclass u_a : nonvisualobject\nendclass\n", &error);
    ASSERT_TRUE(a.ok) << error;
    group_ = a.group_id;
    cls_ = (OB_CLASS_HNDL)group_ | ((OB_CLASS_HNDL)a.classes.at("u_a") << 16);
  }

  // A text of the session's pool, as the stores take it.
  char* text(const std::string& s) { return kvstg_strdup(pool_, s.c_str(), nullptr); }

  uint16_t flags() {
    OB_GROUP* g = ob_group_find(ctx_, group_);
    return uint16_t{ob_get_class_entry(ctx_, &g, OB_HNDL_CLASS(cls_))->record->flags};
  }

  // The fetch's text with the length it answered ("<null>" for none).
  template <typename Fetch>
  static std::string got(Fetch fetch, uint32_t* length) {
    const char* text = fetch(length);
    return text ? std::string(text, *length) : "<null>";
  }

  static int flags_of(const OB_CLASS_DEF* def) { return int{def->record->flags}; }

  // A routine of a test group's class that answers the number.
  static std::string routine(const std::string& head, int answer) {
    return "  " + head + "\n    push_const_long " + std::to_string(answer) + "\n    return 1, 0\n  end\n";
  }

  uint16_t group_ = 0;
  OB_CLASS_HNDL cls_ = 0;
};

TEST_F(SourceStore, ClassPiecesSetTheirFlagsByLength) {
  struct {
    const char* what;
    int(OBAPI* store)(obThis*, OB_CLASS_HNDL, char*, uint32_t);
    const char*(OBAPI* fetch)(obThis*, OB_CLASS_HNDL, uint32_t*);
    uint16_t flag;
  } pieces[] = {
      {"prototypes", ob_store_prototype_source, ob_get_prototype_source, 0x10},
      {"instance variables", ob_store_instvar_source, ob_get_instvar_source, 0x20},
  };
  for (const auto& p : pieces) {
    SCOPED_TRACE(p.what);
    const std::string body = std::string(p.what) + " text\r\n";
    ASSERT_EQ(p.store(ctx_, cls_, text(body), (uint32_t)body.size()), 1);
    EXPECT_EQ(flags() & p.flag, p.flag);
    uint32_t length = 99;
    EXPECT_EQ(got([&](uint32_t* n) { return p.fetch(ctx_, cls_, n); }, &length), body);
    ASSERT_EQ(p.store(ctx_, cls_, text(""), 0), 1);
    EXPECT_EQ(flags() & p.flag, 0);
    EXPECT_EQ(got([&](uint32_t* n) { return p.fetch(ctx_, cls_, n); }, &length), "<null>");
    EXPECT_EQ(length, 0u);
  }
  EXPECT_EQ(ob_store_source(ctx_, cls_, text("type u_a"), 8), 1);
  EXPECT_EQ(flags() & 0x80, 0x80);
  EXPECT_EQ(ob_store_source(ctx_, (OB_CLASS_HNDL)0x7777 | (1u << 16), text("x"), 1), 0);
}

TEST_F(SourceStore, GroupPiecesKeepTheirTextsAndInitialisationIsFramed) {
  uint32_t length = 99;
  EXPECT_EQ(ob_get_global_src(ctx_, group_, &length), nullptr);
  EXPECT_EQ(length, 0u);
  ASSERT_EQ(ob_store_global_src(ctx_, group_, text("global integer gi\r\n"), 19), 1);
  ASSERT_EQ(ob_store_shared_src(ctx_, group_, text("shared string ss\r\n"), 18), 1);
  ASSERT_EQ(ob_init_source(ctx_, group_, text("integer x = 1\r\n"), 16), 1);
  EXPECT_EQ(got([&](uint32_t* n) { return ob_get_global_src(ctx_, group_, n); }, &length), "global integer gi\r\n");
  EXPECT_EQ(got([&](uint32_t* n) { return ob_get_shared_src(ctx_, group_, n); }, &length), "shared string ss\r\n");
  OB_GROUP* g = ob_group_find(ctx_, group_);
  const uint16_t init = ob_type_reference(ctx_, g, "_initsrc");
  ASSERT_NE(init, OB_NO_CLASS);
  OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &g, init);
  EXPECT_EQ(uint32_t{def->source_length}, 16u + 22u);
  const char* stored = nullptr;  // the packed record's pointer, copied
  memcpy(&stored, &def->source, sizeof stored);
  EXPECT_EQ(std::string(stored), "forward\r\ninteger x = 1\r\nend forward\r\n");
  EXPECT_EQ(+g->changed, 1u);
}

// Written with its source entry and read in a fresh session, the group
// answers the same pieces.
// The source entry is split into its pieces by the compiler's scanner: the
// stand-in's, which opens a block at each line "@<kind>".
TEST_F(SourceStore, PiecesComeBackThroughTheSourceEntry) {
  obtest::use_compiler_standin(GROUPIO_STANDIN_DIR);
  const std::string instvars = "@1 integer ii\r\n", protos = "@2 function long f ()\r\n",
                    globals = "@3 global long gl\r\n";
  ASSERT_EQ(ob_store_instvar_source(ctx_, cls_, text(instvars), (uint32_t)instvars.size()), 1);
  ASSERT_EQ(ob_store_prototype_source(ctx_, cls_, text(protos), (uint32_t)protos.size()), 1);
  ASSERT_EQ(ob_store_global_src(ctx_, group_, text(globals), (uint32_t)globals.size()), 1);
  OB_GROUP* g = ob_group_find(ctx_, group_);
  const char* name = "u_a";
  const uint16_t cls_id = ob_type_reference(ctx_, g, name);
  ASSERT_NE(ob_add_glbsym_class(ctx_, g, name, OB_GLB_DECL, 0, group_, cls_id, OB_SYS_USEROBJECT), OB_NO_INDEX);
  ASSERT_EQ(ob_group_write_entries(ctx_, lib_.c_str(), group_, 1, nullptr), 0);

  obtest::Session fresh(KV_BIN_DIR "/kvvm70j.dll");
  obThis* f = fresh.ctx();
  const char* libraries[] = {lib_.c_str()};
  ASSERT_EQ(ob_set_liblist(f, libraries, 1), 1);
  ASSERT_EQ(ob_open_system_type_group(f), 1);
  OB_GROUP* read = ob_load_group_by_name(f, lib_.c_str(), "u_a.udo", OB_LOCK_READ, 0);
  ASSERT_NE(read, nullptr);
  const OB_CLASS_HNDL h = (OB_CLASS_HNDL)read->group_id | ((OB_CLASS_HNDL)ob_type_reference(f, read, name) << 16);
  uint32_t length = 0;
  EXPECT_EQ(got([&](uint32_t* n) { return ob_get_instvar_source(f, h, n); }, &length), instvars);
  EXPECT_EQ(got([&](uint32_t* n) { return ob_get_prototype_source(f, h, n); }, &length), protos);
  EXPECT_EQ(got([&](uint32_t* n) { return ob_get_global_src(f, read->group_id, n); }, &length), globals);
}

// Routine names by virtual-table id: the class's own entries from its
// prototypes (an event's without its leading mark), inherited ones from the
// ancestor, ids beyond every table unknown; function names and sources
// only for the class's own entries.
TEST_F(SourceStore, RoutineNamesComeFromTheImplementingClass) {
  std::string error;
  obtest::Assembly a = pasm_assemble(ctx_,
                                     "group \"" + lib_ + "\" u_kid.udo\nclass u_base : nonvisualobject\n" +
                                         routine("function long f_base()", 1) + "endclass\nclass u_kid : u_base\n" +
                                         routine("event long ue_kid()", 2) + "endclass\n",
                                     &error);
  ASSERT_TRUE(a.ok) << error;
  const OB_CLASS_HNDL kid = (OB_CLASS_HNDL)a.group_id | ((OB_CLASS_HNDL)a.classes.at("u_kid") << 16);
  const OB_CLASS_HNDL base = (OB_CLASS_HNDL)a.group_id | ((OB_CLASS_HNDL)a.classes.at("u_base") << 16);
  const uint16_t f_slot = ob_get_vtable_id_from_proto_id(ctx_, base, a.find("u_base.f_base")->proto);
  const uint16_t e_slot = ob_get_vtable_id_from_proto_id(ctx_, kid, a.find("u_kid.ue_kid")->proto);
  ASSERT_NE(f_slot, OB_NO_INDEX);
  ASSERT_NE(e_slot, OB_NO_INDEX);
  EXPECT_STREQ(ob_get_routine_name(ctx_, kid, e_slot), "ue_kid");
  EXPECT_STREQ(ob_get_routine_name(ctx_, kid, f_slot), "f_base");
  EXPECT_STREQ(ob_get_routine_name(ctx_, kid, 0x7000), "<UNKNOWN EVENT>");
  EXPECT_NE(ob_is_valid_event_index(ctx_, kid, e_slot), 0);
  EXPECT_EQ(ob_is_valid_event_index(ctx_, kid, 0x7000), 0);
  EXPECT_STREQ(ob_get_function_name(ctx_, base, f_slot), "f_base");
  EXPECT_EQ(ob_get_function_name(ctx_, kid, f_slot), nullptr) << "inherited";

  // A routine's stored source is answered for the class's own entry.
  OB_GROUP* g = ob_group_find(ctx_, a.group_id);
  OB_ROUTINE* r = a.find("u_base.f_base")->routine;
  ASSERT_NE(r, nullptr);
  r->source = kvstg_strdup(pool_, "function long f_base ()\r\nreturn 1\r\n", g->subpool);
  r->source_length = (uint32_t)strlen(r->source);
  EXPECT_STREQ(ob_get_function_src(ctx_, base, f_slot), r->source);
  EXPECT_EQ(ob_get_function_src(ctx_, kid, f_slot), nullptr);
}

// Function sources rebuild the forward prototypes: each function with code
// and a source gives its declaration (up to its first ")", all of a text
// without one) in the symbol table's order; events, empty sources and
// inherited entries give none, and without any the flag is clear.
TEST_F(SourceStore, FunctionSourcesMakeTheForwardPrototypes) {
  std::string error;
  obtest::Assembly a = pasm_assemble(ctx_,
                                     "group \"" + lib_ + "\" u_fns.udo\nclass u_fns : nonvisualobject\n" +
                                         routine("function long f_one(integer a)", 1) +
                                         routine("function long f_two()", 2) + routine("event long ue_x()", 3) +
                                         "endclass\nclass u_kid : u_fns\nendclass\n",
                                     &error);
  ASSERT_TRUE(a.ok) << error;
  const OB_CLASS_HNDL fns = (OB_CLASS_HNDL)a.group_id | ((OB_CLASS_HNDL)a.classes.at("u_fns") << 16);
  const OB_CLASS_HNDL kid = (OB_CLASS_HNDL)a.group_id | ((OB_CLASS_HNDL)a.classes.at("u_kid") << 16);
  auto slot = [&](const char* routine) {
    return ob_get_vtable_id_from_proto_id(ctx_, fns, a.find(routine)->proto);
  };
  OB_GROUP* g = ob_group_find(ctx_, a.group_id);
  OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &g, a.classes.at("u_fns"));
  const std::string one = "function long f_one (integer a)";
  struct {
    const char* what;
    OB_CLASS_HNDL cls;
    const char* routine;
    std::string source;
    std::string forward;  // empty: none, flag clear
  } steps[] = {
      {"an empty source", fns, "u_fns.f_two", "", ""},
      {"an event's source", fns, "u_fns.ue_x", "event long ue_x ()\r\nreturn 3\r\n", ""},
      {"a function's", fns, "u_fns.f_one", one + "\r\nreturn a\r\n",
       "forward prototypes\r\n" + one + "\r\nend prototypes\r\n"},
      {"a text without a closing parenthesis", fns, "u_fns.f_two", "subroutine f_two",
       "forward prototypes\r\n" + one + "\r\nsubroutine f_two\r\nend prototypes\r\n"},
      {"an inherited entry", kid, "u_fns.f_one", "function long f_one (integer b)\r\n",
       "forward prototypes\r\n" + one + "\r\nsubroutine f_two\r\nend prototypes\r\n"},
      {"the last source emptied", fns, "u_fns.f_two", "", "forward prototypes\r\n" + one + "\r\nend prototypes\r\n"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    char* handed = text(step.source);
    ob_store_function_src(ctx_, step.cls, slot(step.routine), handed, (uint32_t)step.source.size());
    if (step.cls == kid) kvstg_fee(pool_, handed);  // not taken
    const OB_SOURCE_BLOCK& forward = def->blocks[2];
    if (step.forward.empty()) {
      EXPECT_EQ(forward.text, nullptr);
      EXPECT_EQ(flags_of(def) & 0x40, 0);
      continue;
    }
    ASSERT_NE(forward.text, nullptr);
    EXPECT_EQ(std::string(forward.text, forward.length), step.forward + std::string(1, '\0'));
    EXPECT_EQ(flags_of(def) & 0x40, 0x40);
  }
  EXPECT_STREQ(ob_get_function_src(ctx_, fns, slot("u_fns.f_one")), (one + "\r\nreturn a\r\n").c_str());
  EXPECT_EQ(uint32_t{g->changed}, 1u);
}

}  // namespace
