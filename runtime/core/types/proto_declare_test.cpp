// Declaring prototypes into the work list, their signature strings, and the
// search of prototype lists.
#include <string.h>

#include <string>
#include <vector>

#include "typedef_session.h"
#include "core/api/obproto.h"

namespace {

// Gives each test one group with two classes: w_ is the class that prototypes are declared for,
// and u_ serves as an object type for parameters and return values.
class ProtoDeclare : public TypedefSession {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the group, the classes and the clearing below
    // work in the session it prepares.
    TypedefSession::SetUp();
    g_ = group("w_main");
    w_ = cls(g_, "w_main");
    u_ = cls(g_, "u_person");
    // An empty list makes the first declaration index 0, and the expected indexes in the tests
    // count from there.
    ob_proto_work_clear(ctx_, 0);
  }

  // A parameter of a type, passing mode and, for arrays, bounds per
  // dimension (none: an unbounded array).
  OB_PARAM_DESC param(uint16_t type, uint32_t mode = OB_PASS_VALUE, bool array = false,
                      std::vector<OB_ARRAY_BOUNDS> bounds = {}) {
    // Name and array descriptor start as "none", and the passing mode is shifted to its place in
    // the flags.
    OB_PARAM_DESC p = {OB_CONST_FAIL, OB_CONST_FAIL, type, (uint16_t)(mode << OB_PARM_MODE_SHIFT)};
    if (!array) return p;
    p.flags |= OB_PARM_ARRAY;
    // The array flag without a descriptor stands for an unbounded array, which the signature
    // writes as "[]".
    if (bounds.empty()) return p;
    // A descriptor is a 4-byte head followed by the bounds of each dimension. Only the first two
    // bytes of the head are written here, and the vector leaves the other two zero.
    std::vector<uint8_t> def(4 + bounds.size() * sizeof(OB_ARRAY_BOUNDS));
    // The low bits carry the number of dimensions: three bounds give 0x4003. copy_params masks
    // this count out of the word to work out the descriptor's length.
    uint16_t word = (uint16_t)(0x4000 | bounds.size());
    memcpy(def.data(), &word, 2);
    memcpy(def.data() + 4, bounds.data(), bounds.size() * sizeof(OB_ARRAY_BOUNDS));
    // Array descriptors go into the name pool, not the argument pool that holds the parameter
    // records. copy_params looks them up in the same place.
    p.array = ob_add_const_data(ctx_, g_->type_table->proto_names, def.data(), OB_CONST_ARRAYDEF, 1,
                                (uint32_t)def.size());
    return p;
  }

  uint16_t decl(const char* name, int event, uint16_t ret, const std::vector<OB_PARAM_DESC>& params, int* status,
                uint32_t origin = 0) {
    // Declares for w_ a prototype of kind 0 that has no library, alias or symbol, is marked as
    // declared and is not scripted. Only events get an event number.
    return ob_type_proto_decl(ctx_, g_, w_, name, event, ret, OB_NO_INDEX, params.data(), (uint32_t)params.size(), 0,
                              nullptr, nullptr, 0, origin, 0, 1, 0, event ? 7 : OB_NO_INDEX, 0, status);
  }

  // Tests keep indexes rather than record pointers across declarations, because a growing list may
  // move its records.
  OB_PROTO_WORK* work() { return ctx_->proto_work; }
  const char* name_of(const OB_PROTOTYPE& rec) {
    return (const char*)OB_CONST_ADDR(g_->type_table->proto_names, rec.name);
  }
  const char* signature_of(const OB_PROTOTYPE& rec) {
    return (const char*)OB_CONST_ADDR(g_->type_table->proto_args, rec.signature);
  }

  uint16_t search(const char* name, uint32_t mode, uint16_t ret, const std::vector<OB_PARAM_DESC>& params,
                  int* conflict) {
    // Covers the work list as it stands, so the index found can be compared directly with what
    // decl returned.
    return ob_prototype_search(ctx_, work()->entries, work()->count, g_, w_, name, mode, ret, g_, params.data(),
                               (uint32_t)params.size(), conflict);
  }

  OB_GROUP* g_ = nullptr;
  uint16_t w_ = 0, u_ = 0;
};

TEST_F(ProtoDeclare, SignatureStrings) {
  struct Case {
    uint16_t ret;
    std::vector<OB_PARAM_DESC> params;
    // The return type comes first, then each parameter. "LIRSXL[10]" reads as a long result, an
    // integer by value, a string by reference (R) and a read-only (X) long array. Bounds that
    // start at 1 show just the upper one, so {1, 10} gives 10, while {0, 10} gives 0TO10. A class
    // is written as C, its name and a period.
    std::string expected;
  } cases[] = {
      {OT_LONG,
       {param(OT_INTEGER), param(OT_STRING, OB_PASS_REF), param(OT_LONG, OB_PASS_READONLY, true, {{1, 10}})},
       "LIRSXL[10]"},
      {OT_LONG,
       {param(OT_INTEGER), param(OT_STRING, OB_PASS_REF), param(OT_LONG, OB_PASS_READONLY, true, {{0, 10}})},
       "LIRSXL[0TO10]"},
      {OT_VOID, {}, "Q"},
      {OT_BOOLEAN, {param(OT_DATE, OB_PASS_VALUE, true), param(OT_ANY, OB_PASS_VARARGS)}, "BY[]V"},
      {OT_DECIMAL, {param(OT_DOUBLE, OB_PASS_VALUE, true, {{2, 5}, {1, 3}, {-1, -1}})}, "MD[2TO5,3,-1TO-1]"},
      {u_, {param(u_, OB_PASS_REF), param(OT_OBJHANDLE)}, "Cu_person.RCu_person.Z"},
  };
  int n = 0;
  for (const Case& c : cases) {
    int status = -1;
    // Each case gets its own name, so none can be taken for a repeat of an earlier one, which
    // would give status 1 instead of 0.
    std::string name = "f" + std::to_string(n++);
    uint16_t index = decl(name.c_str(), 0, c.ret, c.params, &status);
    ASSERT_EQ(status, 0) << c.expected;
    EXPECT_STREQ(signature_of(work()->records[index]), c.expected.c_str());
  }
}

TEST_F(ProtoDeclare, RecordTakesTheDeclaredAttributes) {
  int status = -1;
  std::vector<OB_PARAM_DESC> params = {param(OT_INTEGER), param(OT_STRING, OB_PASS_REF)};
  // Symbol 12, origin 2 and access 1 differ from each other, so values that landed in one
  // another's fields would show up below.
  uint16_t index = ob_type_proto_decl(ctx_, g_, w_, "of_ext", 0, OT_LONG, 12, params.data(), 2, OB_PKIND_EXTERNAL,
                                      "user32.dll", "MessageBoxA", 0, 2, 1, 1, 1, OB_NO_INDEX, 1, &status);
  ASSERT_EQ(status, 0);
  const OB_PROTOTYPE& rec = work()->records[index];
  EXPECT_STREQ(name_of(rec), "of_ext");
  EXPECT_STREQ((const char*)OB_CONST_ADDR(g_->type_table->proto_names, rec.library), "user32.dll");
  EXPECT_STREQ((const char*)OB_CONST_ADDR(g_->type_table->proto_names, rec.alias), "MessageBoxA");
  // The descriptors are stored byte for byte, so the pool's copy can be compared as raw memory.
  EXPECT_EQ(memcmp(OB_CONST_ADDR(g_->type_table->proto_args, rec.params), params.data(), 2 * sizeof(OB_PARAM_DESC)), 0);
  EXPECT_EQ(OB_PROTO_PARMS(rec.flags), 2);
  EXPECT_EQ(OB_PROTO_KIND(rec.flags), OB_PKIND_EXTERNAL);
  EXPECT_EQ(OB_PROTO_ACCESS(rec.flags), 1);
  EXPECT_EQ(OB_PROTO_ORIGIN(rec.flags), 2u);
  EXPECT_EQ(rec.flags2, OB_PROTO2_DECLARED | OB_PROTO2_SCRIPTED | OB_PROTO2_FORWARD);
  EXPECT_EQ(rec.symbol, 12);
  // Neither slot nor code is set by a declaration, even for one marked as scripted.
  EXPECT_EQ(rec.slot, OB_NO_INDEX);
  EXPECT_EQ(rec.code, OB_NO_INDEX);
  EXPECT_EQ(rec.ret_type, OT_LONG);
  EXPECT_EQ(work()->last, index);
  // a script function keeps no library name
  uint16_t plain = decl("of_plain", 0, OT_VOID, {}, &status);
  EXPECT_EQ(work()->records[plain].library, OB_CONST_FAIL);
  // An empty parameter list stores no descriptor block, and the field keeps the mark for "none".
  EXPECT_EQ(work()->records[plain].params, OB_CONST_FAIL);
}

TEST_F(ProtoDeclare, EqualPrototypeIsDeclaredOnce) {
  int status = -1;
  uint16_t first = decl("of_get", 0, OT_LONG, {param(OT_INTEGER)}, &status);
  ASSERT_EQ(status, 0);
  // This declaration sits in between so that the repeats below must return index 0, not simply the
  // newest index, 1.
  decl("of_other", 0, OT_LONG, {}, &status);
  // The name differs in case alone, so it has to match the existing record.
  EXPECT_EQ(decl("OF_GET", 0, OT_LONG, {param(OT_INTEGER)}, &status), first);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(decl("of_get", 0, OT_STRING, {param(OT_INTEGER)}, &status), first) << "the return type does not count";
  EXPECT_EQ(status, 1);
  // Another parameter type makes another prototype under the same name, with a record of its own.
  uint16_t overload = decl("of_get", 0, OT_LONG, {param(OT_STRING)}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(overload, first);
  // The three are of_get with an integer, of_other, and of_get with a string. The two repeats
  // added nothing.
  EXPECT_EQ(work()->count, 3u);
}

TEST_F(ProtoDeclare, SearchMatchesAndConflicts) {
  int status = -1;
  // The resulting indexes are of_set 0, of_va 1, of_arr 2 and of_obj 3, because the second of_set
  // finds the first and takes no place. The table below relies on them.
  decl("of_set", 0, OT_LONG, {param(OT_INTEGER), param(OT_STRING, OB_PASS_REF)}, &status);
  decl("of_set", 0, OT_STRING, {param(OT_INTEGER), param(OT_STRING, OB_PASS_REF)}, &status);
  decl("of_va", 0, OT_LONG, {param(OT_ANY, OB_PASS_VARARGS)}, &status);
  decl("of_arr", 0, OT_LONG, {param(OT_INTEGER, OB_PASS_VALUE, true)}, &status);
  decl("of_obj", 0, OT_LONG, {param(u_)}, &status);
  ASSERT_EQ(work()->count, 4u) << "the second of_set is the first again";
  struct Case {
    const char* name;
    uint16_t ret;
    std::vector<OB_PARAM_DESC> params;
    uint16_t found;
    // A match can be found and still carry a conflict: 0 is a full match, 1 a parameter passed in
    // another mode, and 2 a different return type. With OB_NO_INDEX as the return type, that type
    // is not compared.
    int conflict;
  } cases[] = {
      {"of_set", OB_NO_INDEX, {param(OT_INTEGER), param(OT_STRING, OB_PASS_REF)}, 0, 0},
      {"Of_Set", OT_LONG, {param(OT_INTEGER), param(OT_STRING, OB_PASS_REF)}, 0, 0},
      {"of_set", OT_STRING, {param(OT_INTEGER), param(OT_STRING, OB_PASS_REF)}, 0, 2},
      {"of_set", OB_NO_INDEX, {param(OT_INTEGER), param(OT_STRING)}, 0, 1},
      {"of_set", OB_NO_INDEX, {param(OT_INTEGER), param(OT_LONG, OB_PASS_REF)}, OB_NO_INDEX, 0},
      {"of_set", OB_NO_INDEX, {param(OT_INTEGER)}, OB_NO_INDEX, 0},
      {"of_va", OB_NO_INDEX, {param(OT_ANY)}, OB_NO_INDEX, 0},
      {"of_va", OB_NO_INDEX, {param(OT_ANY, OB_PASS_VARARGS)}, 1, 0},
      {"of_arr", OB_NO_INDEX, {param(OT_INTEGER)}, OB_NO_INDEX, 0},
      {"of_arr", OB_NO_INDEX, {param(OT_INTEGER, OB_PASS_VALUE, true)}, 2, 0},
      {"of_obj", OB_NO_INDEX, {param(u_)}, 3, 0},
      {"of_obj", OB_NO_INDEX, {param(w_)}, OB_NO_INDEX, 0},
      {"of_none", OB_NO_INDEX, {}, OB_NO_INDEX, 0},
  };
  for (const Case& c : cases) {
    int conflict = -1;
    EXPECT_EQ(search(c.name, OB_SEARCH_FUNCTIONS, c.ret, c.params, &conflict), c.found) << c.name;
    // The conflict value is checked for matches alone, so the test says nothing about what a
    // failed search leaves in it.
    if (c.found != OB_NO_INDEX) {
      EXPECT_EQ(conflict, c.conflict) << c.name;
    }
  }
}

TEST_F(ProtoDeclare, EventsCarryAPlusSign) {
  int status = -1;
  // The function takes index 0 and the event index 1. One name can serve both, because a
  // declaration is searched for among prototypes of its own sort.
  uint16_t fn = decl("clicked", 0, OT_LONG, {}, &status);
  uint16_t ev = decl("clicked", 1, OT_LONG, {param(OT_INTEGER)}, &status);
  ASSERT_EQ(status, 0);
  EXPECT_STREQ(name_of(work()->records[ev]), "+clicked");
  EXPECT_STREQ(name_of(work()->records[fn]), "clicked");
  EXPECT_TRUE(+work()->last_event);
  struct Case {
    const char* name;
    // The mode decides how names and parameters count. Events match by name alone, with or without
    // the plus sign, so a string argument still finds the event declared with an integer.
    // Functions match by parameters too. In a search of both, an empty list therefore finds the
    // function and a single integer finds the event.
    uint32_t mode;
    std::vector<OB_PARAM_DESC> params;
    uint16_t found;
  } cases[] = {
      {"clicked", OB_SEARCH_EVENTS, {}, ev},           {"+clicked", OB_SEARCH_EVENTS, {}, ev},
      {"CLICKED", OB_SEARCH_EVENTS, {param(OT_STRING)}, ev}, {"clicked", OB_SEARCH_FUNCTIONS, {}, fn},
      {"+clicked", OB_SEARCH_FUNCTIONS, {}, OB_NO_INDEX}, {"clicked", OB_SEARCH_BOTH, {}, fn},
      {"clicked", OB_SEARCH_BOTH, {param(OT_INTEGER)}, ev},
  };
  for (const Case& c : cases) {
    int conflict = 0;
    EXPECT_EQ(search(c.name, c.mode, OB_NO_INDEX, c.params, &conflict), c.found) << c.name << " " << c.mode;
  }
  // The parameter list differs from the first declaration, yet this is a repeat, since an event is
  // known by its name.
  EXPECT_EQ(decl("+clicked", 1, OT_LONG, {}, &status), ev);
  EXPECT_EQ(status, 1);
}

TEST_F(ProtoDeclare, WorkListGrowsAndKeepsEntriesOnTheirRecords) {
  int status = -1;
  for (int i = 0; i < 25; i++) {
    std::string name = "of_" + std::to_string(i);
    // The returned index must equal the loop counter, which shows that each name was appended in
    // order and none was merged with another.
    ASSERT_EQ(decl(name.c_str(), 0, OT_VOID, {}, &status), i);
  }
  ASSERT_EQ(work()->count, 25u);
  for (uint32_t i = 0; i < work()->count; i++) {
    // Entries point into the records array, so this fails if growing moves the records without
    // setting the pointers again.
    EXPECT_EQ(work()->entries[i].record, &work()->records[i]);
    EXPECT_EQ(name_of(work()->records[i]), "of_" + std::to_string(i));
  }
  // Updating a prototype makes it the last declared one, so the last index moves from 24 back to
  // 4.
  ob_update_proto_rout_id(ctx_, 4, 0x8003);
  ob_update_proto_mod_id(ctx_, 4, 9);
  EXPECT_EQ(work()->records[4].code, 0x8003);
  EXPECT_EQ(work()->records[4].symbol, 9);
  EXPECT_EQ(work()->last, 4);
  // 25 equals the count and is therefore one past the end. The update must be ignored and the last
  // index stay at 4.
  ob_update_proto_rout_id(ctx_, 25, 1);
  EXPECT_EQ(work()->last, 4);
}

TEST_F(ProtoDeclare, ArgumentsFromTypeNames) {
  const int32_t modes[] = {OB_PASS_VALUE, OB_PASS_REF, OB_PASS_READONLY};
  const char* types[] = {"integer", "U_Person", "string"};
  // The nonzero third value makes "string" an array parameter, while the other two stay single
  // values.
  const int32_t arrays[] = {0, 0, 1};
  const char* names[] = {"Count", "who", "Lines"};
  uint16_t ret = 0;
  OB_PARAM_DESC* params = nullptr;
  // Success is 1. The parameter block comes from the pool and belongs to the caller, who frees it
  // below.
  ASSERT_EQ(ob_create_proto_args(ctx_, g_->group_id, "long", 3, modes, types, arrays, names, &ret, &params), 1);
  EXPECT_EQ(ret, OT_LONG);
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params[0].type, OT_INTEGER);
  // The type was given as "U_Person", so class names are resolved without regard to case.
  EXPECT_EQ(params[1].type, u_);
  EXPECT_EQ(OB_PARM_MODE(params[1].flags), OB_PASS_REF);
  EXPECT_EQ(params[2].flags & OB_PARM_ARRAY, OB_PARM_ARRAY);
  EXPECT_EQ(OB_PARM_MODE(params[2].flags), OB_PASS_READONLY);
  // Parameter names are stored in lower case: "Count" becomes "count".
  EXPECT_STREQ((const char*)OB_CONST_ADDR(g_->type_table->proto_names, params[0].name), "count");
  EXPECT_STREQ((const char*)OB_CONST_ADDR(g_->type_table->proto_names, params[2].name), "lines");
  kvstg_fee(pool_, params);

  // One unknown type in the middle fails the whole call and sets the block to null, so there is
  // nothing to free. The parameter names may be left out, as the null shows.
  const char* unknown[] = {"integer", "no_such_type", "string"};
  EXPECT_EQ(ob_create_proto_args(ctx_, g_->group_id, "long", 3, modes, unknown, arrays, nullptr, &ret, &params), 0);
  EXPECT_EQ(params, nullptr);
  // An unknown return type fails the call even when there are no parameters.
  EXPECT_EQ(ob_create_proto_args(ctx_, g_->group_id, "no_such_type", 0, nullptr, nullptr, nullptr, nullptr, &ret,
                                 &params),
            0);
  EXPECT_EQ(ob_resolve_type_name(ctx_, g_, "W_MAIN"), w_);
  EXPECT_EQ(ob_resolve_type_name(ctx_, g_, "Boolean"), OT_BOOLEAN);
}

TEST_F(ProtoDeclare, FailureReasonsKeepTheHigherRank) {
  // ranks from low to high; 7 and 9 share a rank
  const std::vector<std::vector<uint32_t>> ranks = {{0}, {1}, {2}, {7, 9}, {3}, {4}, {5}, {8}, {10}, {6}};
  // Tries each pair of reasons. The new one replaces the kept one just when its rank is higher: 7
  // followed by 3 gives 3, while 3 followed by 7 stays 3. On equal rank the earlier reason stays,
  // so 7 followed by 9 gives 7.
  for (size_t i = 0; i < ranks.size(); i++)
    for (size_t j = 0; j < ranks.size(); j++)
      for (uint32_t kept : ranks[i])
        for (uint32_t reason : ranks[j])
          EXPECT_EQ(ob_proto_error_upgrade(ctx_, kept, reason), j > i ? reason : kept) << kept << " " << reason;
}

}  // namespace
