// Routine sources by virtual-table id: an inherited event's source gives
// the class its own prototype and routine, deleting it lets the ancestor's
// routine fill the entry again; events declared with their source and
// deleted by a null text; the create event's signature kept; functions
// deleted with their forward prototypes; the lists of ids by kind.
#include <string.h>

#include <string>
#include <vector>

#include "build_session_test.h"
#include "core/api/obevent.h"
#include "core/api/obgroup.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"
#include "core/api/obtypedef.h"
#include "devsupport/api/obsrcstore.h"
#include "pasm.h"

namespace {

// Checks the calls that store, delete and list routine sources, using one small group assembled
// afresh for each test. SetUp builds an ancestor and a descendant class and keeps the assembly
// result and both class handles, which the tests share. A test usually turns a routine's name into
// its virtual-table id, hands a pool text to a store call, then reads the class definition again
// to see which class and prototype the entry now names. Texts pass to the store on success, while
// lists of ids belong to the test and are freed by it.
class RoutineStore : public BuildSessionTest {
 protected:
  void SetUp() override {
    BuildSessionTest::SetUp();
    std::string error;
    // u_kid declares neither ue_base nor f_base, so its table holds inherited entries beside its
    // own create, f_kid and f_other. ext_len adds a function that has a prototype but no assembled
    // body.
    a_ = pasm_assemble(ctx_,
                       "group \"" + lib_ + "\" u_kid.udo\nclass u_base : nonvisualobject\n" +
                           routine("event long ue_base()", 1) + routine("function long f_base(integer a)", 2) +
                           "endclass\nclass u_kid : u_base\n" + routine("event long create()", 3) +
                           routine("function long f_kid(ref string s)", 4) +
                           routine("function long f_other()", 5) +
                           "  external function long ext_len(string s) library \"libc.so.6\" alias \"strlen\"\n"
                           "endclass\n",
                       &error);
    ASSERT_TRUE(a_.ok) << error;
    kid_ = handle("u_kid");
    base_ = handle("u_base");
  }

  // Packs the group id into the low 16 bits and the class id above them: group 5 and class 2 give
  // 0x00020005. The class name must be in the assembly, as at() throws otherwise.
  OB_CLASS_HNDL handle(const char* name) {
    return (OB_CLASS_HNDL)a_.group_id | ((OB_CLASS_HNDL)a_.classes.at(name) << 16);
  }
  // The routine is named with its class, as in "u_kid.f_kid", and must exist because the result of
  // find is dereferenced unchecked. Its prototype index counts within the declaring class, so cls
  // has to be that class.
  uint16_t slot(OB_CLASS_HNDL cls, const char* routine) {
    return ob_get_vtable_id_from_proto_id(ctx_, cls, a_.find(routine)->proto);
  }
  OB_CLASS_DEF* def(const char* name) {
    OB_GROUP* g = ob_group_find(ctx_, a_.group_id);
    return ob_get_class_entry(ctx_, &g, a_.classes.at(name));
  }
  // The copy comes from the session's pool because a store that accepts it also frees it there.
  // After a refused store the test still owns it.
  char* text(const std::string& s) { return kvstg_strdup(pool_, s.c_str(), nullptr); }
  static std::string routine(const std::string& head, int answer) {
    return "  " + head + "\n    push_const_long " + std::to_string(answer) + "\n    return 1, 0\n  end\n";
  }
  // Building a std::string from a null pointer is undefined, so a missing source becomes a visible
  // marker that a comparison can report.
  static std::string or_null(const char* s) { return s ? s : "<null>"; }

  obtest::Assembly a_;
  OB_CLASS_HNDL kid_ = 0, base_ = 0;
};

TEST_F(RoutineStore, InheritedEventTakesItsOwnRoutineAndGivesItBack) {
  const uint16_t id = slot(base_, "u_base.ue_base");
  ASSERT_NE(id, OB_NO_INDEX);
  // Held by value, so the entry as it was before the store is still there to compare with after
  // the deletion.
  const OB_VTABLE_ENTRY inherited = def("u_kid")->vtable[id];
  EXPECT_EQ(inherited.class_id, a_.classes.at("u_base"));
  EXPECT_EQ(ob_get_routine_src(ctx_, kid_, id), nullptr) << "inherited";
  EXPECT_EQ(ob_get_curr_routine(ctx_, kid_), id);

  const std::string source = "event ue_base;return 9\r\n";
  ASSERT_EQ(ob_store_routine_src(ctx_, kid_, id, text(source), (uint32_t)source.size()), id);
  OB_VTABLE_ENTRY own = def("u_kid")->vtable[id];
  EXPECT_EQ(own.class_id, a_.classes.at("u_kid"));
  EXPECT_NE(own.routine_id, OB_NO_INDEX);
  EXPECT_EQ(or_null(ob_get_routine_src(ctx_, kid_, id)), source);
  EXPECT_STREQ(ob_get_routine_name(ctx_, kid_, id), "ue_base");
  EXPECT_EQ(or_null(ob_get_routine_src(ctx_, base_, id)), "<null>") << "the ancestor keeps its own routine";
  EXPECT_EQ(uint32_t{ob_group_find(ctx_, a_.group_id)->changed}, 1u);

  // The deletion has to bring back class, routine and prototype together, since the store had
  // replaced the ancestor's entry with the class's own.
  ob_delete_routine(ctx_, kid_, id);
  own = def("u_kid")->vtable[id];
  EXPECT_EQ(own.class_id, inherited.class_id);
  EXPECT_EQ(own.routine_id, inherited.routine_id);
  EXPECT_EQ(own.proto, inherited.proto);
  EXPECT_EQ(ob_get_routine_src(ctx_, kid_, id), nullptr);
  EXPECT_STREQ(ob_get_routine_name(ctx_, kid_, id), "ue_base");
  EXPECT_EQ(ob_store_routine_src(ctx_, kid_, 0x7000, nullptr, 0), OB_NO_INDEX);
}

// An event declared with its signature and source; a null text deletes it.
TEST_F(RoutineStore, EventsAreDeclaredWithTheirSourceAndDeletedWithoutOne) {
  // Four parallel arrays, one position for each parameter: as_text is a string with mode 1 and no
  // array, al_rows a long with mode 0 and an array.
  const int32_t modes[] = {1, 0};
  const char* types[] = {"string", "long"};
  const char* names[] = {"as_text", "al_rows"};
  const int32_t arrays[] = {0, 1};
  const std::string source = "event ue_new;return 1\r\n";
  // The answer 1 reports success and is not an id, so the new event's id is looked up by name
  // afterwards.
  ASSERT_EQ(ob_decl_and_store_routine_src(ctx_, kid_, "ue_new", "long", 2, modes, types, names, arrays,
                                          text(source), (uint32_t)source.size()),
            1);
  uint16_t id = OB_NO_INDEX;
  ASSERT_NE(ob_get_event_token_id(ctx_, kid_, "ue_new", &id), 0);
  ASSERT_NE(id, OB_NO_INDEX);
  EXPECT_EQ(or_null(ob_get_routine_src(ctx_, kid_, id)), source);
  const OB_CLASS_DEF* d = def("u_kid");
  const OB_PROTOTYPE* p = d->proto_list[d->vtable[id].proto].record;
  ASSERT_EQ(OB_PROTO_PARMS(p->flags), 2u);
  const OB_PARAM_DESC* params = ob_proto_params(ob_group_find(ctx_, a_.group_id), p);
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(OB_PARM_MODE(params[0].flags), 1u);
  EXPECT_EQ(params[1].flags & OB_PARM_ARRAY, OB_PARM_ARRAY);

  ASSERT_EQ(ob_decl_and_store_routine_src(ctx_, kid_, "ue_new", nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, 0),
            1);
  // Starts at 0 so that finding OB_NO_INDEX proves the lookup wrote it, even for a name it doesn't
  // know.
  uint16_t gone = 0;
  ob_get_event_token_id(ctx_, kid_, "ue_new", &gone);
  EXPECT_EQ(gone, OB_NO_INDEX);
  // Deleting an event that was never declared answers 0, which sets it apart from the successful
  // deletion above.
  EXPECT_EQ(ob_decl_and_store_routine_src(ctx_, kid_, "ue_never", nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, 0),
            0);
}

// The create source keeps the event's signature and slot; an inherited
// destroy event is declared in the class with the system event's.
TEST_F(RoutineStore, CreateSourceKeepsTheEventsSignature) {
  const uint16_t id = slot(kid_, "u_kid.create");
  const uint16_t protos = def("u_kid")->header->protos;
  const std::string source = "event create;return 3\r\n";
  ASSERT_EQ(ob_store_create_src(ctx_, kid_, text(source), (uint32_t)source.size()), 1);
  EXPECT_EQ(def("u_kid")->header->protos, protos) << "no second create event";
  EXPECT_EQ(or_null(ob_get_routine_src(ctx_, kid_, id)), source);
  // The destroy event u_base inherits from its system ancestor: stored
  // through its own copy of the system event's signature.
  uint16_t destroy = OB_NO_INDEX;
  // The assembly text declares no destroy event, so slot() can't find it. The table is searched by
  // name instead, inherited entries included.
  for (uint16_t i = 0; i < def("u_base")->header->vtable_size; ++i)
    if (strcmp(ob_get_routine_name(ctx_, base_, i), "destroy") == 0) destroy = i;
  ASSERT_NE(destroy, OB_NO_INDEX);
  EXPECT_EQ(ob_get_routine_src(ctx_, base_, destroy), nullptr);
  const std::string gone = "event destroy\r\n";
  ASSERT_EQ(ob_store_destroy_src(ctx_, base_, text(gone), (uint32_t)gone.size()), 1);
  EXPECT_EQ(or_null(ob_get_routine_src(ctx_, base_, destroy)), gone);
  EXPECT_EQ(def("u_base")->vtable[destroy].class_id, a_.classes.at("u_base"));
  // The handle names no loaded group, so the store refuses and leaves the text with its caller,
  // who frees it below.
  char* kept = text("x");
  EXPECT_EQ(ob_store_create_src(ctx_, (OB_CLASS_HNDL)0x7777, kept, 1), 0);
  kvstg_fee(pool_, kept);
}

// Deleting a function takes its name and its forward prototype away; an
// inherited entry deletes nothing.
TEST_F(RoutineStore, DeletedFunctionLeavesTheForwardPrototypes) {
  const std::string kid = "function long f_kid (ref string s)", other = "function long f_other ()";
  // The 12 added to the size counts "\r\nreturn 4\r\n": two line ends of 2 characters and 8 for
  // the statement.
  ob_store_function_src(ctx_, kid_, slot(kid_, "u_kid.f_kid"), text(kid + "\r\nreturn 4\r\n"),
                        (uint32_t)kid.size() + 12);
  ob_store_function_src(ctx_, kid_, slot(kid_, "u_kid.f_other"), text(other + "\r\nreturn 5\r\n"),
                        (uint32_t)other.size() + 12);
  const OB_SOURCE_BLOCK both = def("u_kid")->blocks[2];  // copied out of the packed record
  ASSERT_NE(both.text, nullptr);
  EXPECT_EQ(std::string(both.text), "forward prototypes\r\n" + kid + "\r\n" + other + "\r\nend prototypes\r\n");

  // The slot is looked up in u_base but used on u_kid, which works because a descendant keeps its
  // ancestor's table positions.
  EXPECT_EQ(ob_delete_function(ctx_, kid_, slot(base_, "u_base.f_base")), 0) << "inherited";
  // Counted after the refused deletion, so the difference of one below belongs to f_kid alone.
  const uint16_t protos = def("u_kid")->header->protos;
  ASSERT_EQ(ob_delete_function(ctx_, kid_, slot(kid_, "u_kid.f_kid")), 1);
  EXPECT_EQ(def("u_kid")->header->protos, protos - 1);
  const OB_SOURCE_BLOCK left = def("u_kid")->blocks[2];
  ASSERT_NE(left.text, nullptr);
  EXPECT_EQ(std::string(left.text), "forward prototypes\r\n" + other + "\r\nend prototypes\r\n");
  uint32_t count = 0;
  // Option 1 without the virtual table lists from the prototypes, external functions included, so
  // a leftover f_kid prototype would show up here.
  uint16_t* ids = ob_get_function_vtable_ids(ctx_, kid_, 1, 0, &count);
  for (uint32_t i = 0; i < count; ++i) EXPECT_STRNE(ob_get_function_name(ctx_, kid_, ids[i]), "f_kid");
  kvstg_fee(pool_, ids);
}

// The lists by kind: events with a routine from the virtual table; the
// external function only with the option set.
TEST_F(RoutineStore, VtableIdListsByKindAndOption) {
  // Turns ids into names and frees the array, so the ids must not be used after the call.
  auto names = [&](uint16_t* ids, uint32_t count) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(ob_get_routine_name(ctx_, kid_, ids[i]));
    kvstg_fee(pool_, ids);
    return out;
  };
  uint32_t count = 0;
  uint16_t* event_ids = ob_get_event_vtable_ids(ctx_, kid_, 0, &count);
  const std::vector<std::string> events = names(event_ids, count);
  // ue_base is listed for u_kid although only u_base implements it: inherited events count too.
  EXPECT_NE(std::find(events.begin(), events.end(), "ue_base"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "create"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "f_kid"), events.end());

  struct {
    int option, from_vtable;
    // ext follows the option and inherited follows from_vtable. With {1, 1} the option asks for
    // external functions, yet ext_len stays out because the table is the source; only {1, 0} with
    // the plain call lists it.
    bool ext, inherited;
  } cases[] = {{0, 1, false, true}, {1, 1, true, true}, {0, 0, false, false}, {1, 0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << c.option << " from table " << c.from_vtable);
    for (bool ide : {false, true}) {
      uint16_t* ids = ide ? ob_get_function_vtable_ids_for_ide(ctx_, kid_, c.option, c.from_vtable, &count)
                          : ob_get_function_vtable_ids(ctx_, kid_, c.option, c.from_vtable, &count);
      const std::vector<std::string> fns = names(ids, count);
      auto has = [&](const char* n) { return std::find(fns.begin(), fns.end(), n) != fns.end(); };
      EXPECT_TRUE(has("f_kid"));
      EXPECT_TRUE(has("f_other"));
      EXPECT_FALSE(has("ue_base"));
      EXPECT_FALSE(has("create"));
      EXPECT_EQ(has("f_base"), c.inherited);
      // An external function has no routine in the virtual table, and the
      // development environment's prototype list leaves it out.
      EXPECT_EQ(has("ext_len"), c.ext && !c.from_vtable && !ide);
    }
  }
  // count still holds the size of the last list, so the zero checked next shows that a failed call
  // resets it.
  EXPECT_EQ(ob_get_event_vtable_ids(ctx_, (OB_CLASS_HNDL)0x7777, 0, &count), nullptr);
  EXPECT_EQ(count, 0u);
}

// The current function is the last declared prototype's entry.
TEST_F(RoutineStore, CurrentFunctionIsTheLastDeclaredPrototype) {
  OB_CLASS_DEF* d = def("u_kid");
  // The field holds a prototype index while the call answers a virtual-table id, so the value has
  // to be translated on the way.
  d->header->last_proto = a_.find("u_kid.f_other")->proto;
  EXPECT_EQ(ob_get_curr_function(ctx_, kid_), (int)slot(kid_, "u_kid.f_other"));
  // Without a last prototype the answer is -1 rather than OB_NO_INDEX, which is why the result is
  // compared as a signed int.
  d->header->last_proto = OB_NO_INDEX;
  EXPECT_EQ(ob_get_curr_function(ctx_, kid_), -1);
}

}  // namespace
