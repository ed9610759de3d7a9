// The rating of one argument against one parameter, and the matcher's
// choice among candidates: costs, tie-breaks, variable argument lists and
// the precedence of the reasons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/obclassref.h"
#include "ob_session.h"
#include "core/api/oboverload.h"

namespace {

// Packs the passing mode into the flag word above OB_PARM_MODE_SHIFT and sets OB_PARM_ARRAY beside
// it, the bit that declared_array tests. The cast is needed because the shifted value is 32 bits
// wide and braces refuse a narrowing conversion.
OB_PARAM_DESC param(uint16_t type, uint32_t mode = OB_PASS_VALUE, bool array = false) {
  return OB_PARAM_DESC{OB_NO_INDEX, 0, type, (uint16_t)((mode << OB_PARM_MODE_SHIFT) | (array ? OB_PARM_ARRAY : 0))};
}

// Derives the category from the type with ob_arg_category, just as ob_describe_args does, so the
// rating takes the same branch as for a real call. The value-initialised rest leaves the ancestry
// chain null with length 0, so a class argument built here could fit no declared class by
// distance.
OB_ARG_DESC arg(uint16_t type, bool by_ref = false, bool array = false) {
  OB_ARG_DESC a{};
  a.category = ob_arg_category(type);
  a.by_ref = by_ref;
  a.array = array;
  a.type = type;
  return a;
}

// Shorthand for "does not fit", so that the refusals stand out in the table below.
constexpr uint16_t F = OB_MATCH_NOFIT;

// Each row is one call of ob_arg_match. Integer to long reads row 1, column 2 of the cost table,
// index 1 * 11 + 2 = 13, and gives 2; the way back from long to integer costs 6. The array rows
// show that numeric and exact types need both sides to agree on being an array, while a character
// array may go to a plain string at cost 1 and a string to a character array at cost 1.
TEST(ArgRating, NumericStringAnyAndExactRules) {
  obtest::Session session;
  struct Case {
    OB_ARG_DESC a;
    OB_PARAM_DESC p;
    uint16_t rating;
  } cases[] = {
      {arg(OT_INTEGER), param(OT_LONG), 2},
      {arg(OT_LONG), param(OT_INTEGER), 6},
      {arg(OT_ULONG), param(OT_LONG), 1},
      {arg(OT_UINT), param(OT_UINT), 0},
      {arg(OT_DECIMAL), param(OT_DOUBLE), 1},
      {arg(OT_INTEGER), param(OT_STRING), F},
      {arg(OT_INTEGER), param(OB_APPL_CLASS_ID(1)), F},
      {arg(OT_LONG, false, true), param(OT_LONG), F},
      {arg(OT_LONG), param(OT_LONG, OB_PASS_VALUE, true), F},
      {arg(OT_LONG, false, true), param(OT_LONG, OB_PASS_VALUE, true), 0},
      {arg(OT_CHARACTER, false, true), param(OT_STRING), 1},
      {arg(OT_STRING), param(OT_CHARACTER, OB_PASS_VALUE, true), 1},
      {arg(OT_STRING), param(OT_CHARACTER), 2},
      {arg(OT_CHARACTER), param(OT_STRING), 1},
      {arg(OT_CHARACTER), param(OT_CHARACTER), 0},
      {arg(OT_CHARACTER, false, true), param(OT_CHARACTER, OB_PASS_VALUE, true), 0},
      {arg(OT_CHARACTER, false, true), param(OT_STRING, OB_PASS_VALUE, true), F},
      {arg(OT_STRING, false, true), param(OT_STRING, OB_PASS_VALUE, true), 0},
      {arg(OT_STRING, false, true), param(OT_STRING), F},
      {arg(OT_STRING), param(OT_LONG), F},
      {arg(OT_ANY), param(OT_LONG), OB_MATCH_ANY},
      {arg(OT_ANY), param(OT_ANY), 0},
      {arg(OT_LONG), param(OT_ANY), OB_MATCH_ANY},
      {arg(OT_LONG), param(OT_ANY, OB_PASS_VALUE, true), F},
      {arg(OT_LONG, false, true), param(OT_ANY), OB_MATCH_ANY},
      {arg(OT_BLOB), param(OT_BLOB), 0},
      {arg(OT_DATE), param(OT_DATETIME), F},
      {arg(OT_BOOLEAN), param(OT_INTEGER), F},
      {arg(OT_BLOB, false, true), param(OT_BLOB), F},
  };
  // The declaring group may be null here because no row has an argument of the class category;
  // match_object is the branch that uses the group. The integer against a class parameter is
  // refused in match_numeric, which looks at the declared type's attribute alone.
  for (const Case& c : cases)
    EXPECT_EQ(ob_arg_match(session.ctx(), nullptr, &c.p, &c.a), c.rating) << c.a.type << " -> " << c.p.type;
}

// The class kind in the type word is judged before the single type codes, so 0x4005 and 0x8001
// count as classes whatever their low bits say. OB_NO_CLASS has kind 3 and gets a category of its
// own, which ob_describe_args refuses. Void shares the category of any, so a void argument rates
// OB_MATCH_ANY against a typed parameter.
TEST(ArgRating, CategoriesOfTypeWords) {
  struct Case {
    uint16_t type;
    uint32_t category;
  } cases[] = {
      {OT_INTEGER, OB_ARGCAT_NUMERIC}, {OT_ULONG, OB_ARGCAT_NUMERIC},  {OT_DECIMAL, OB_ARGCAT_NUMERIC},
      {OT_STRING, OB_ARGCAT_STRING},   {OT_CHARACTER, OB_ARGCAT_STRING}, {OT_VOID, OB_ARGCAT_ANY},
      {OT_ANY, OB_ARGCAT_ANY},         {OT_BOOLEAN, OB_ARGCAT_EXACT},  {OT_OBJHANDLE, OB_ARGCAT_EXACT},
      {0x4005, OB_ARGCAT_CLASS},       {0x8001, OB_ARGCAT_CLASS},      {OB_NO_CLASS, OB_ARGCAT_NOCLASS},
  };
  for (const Case& c : cases) EXPECT_EQ(ob_arg_category(c.type), c.category) << c.type;
}

// A candidate routine for the matcher: its name, parameters, access level
// and event flag.
struct Candidate {
  std::string name;
  std::vector<OB_PARAM_DESC> params;
  int level = OB_LEVEL_PUBLIC;
  // Must agree with the event flag of the call: the reason test expects an event with a fitting
  // name and parameter to be reported as an unknown name to a function call.
  int event = 0;
};

struct Outcome {
  // Index of the winning candidate, or OB_SLOT_NONE or OB_SLOT_AMBIGUOUS when there is no winner.
  int32_t slot;
  // Zero when a candidate was chosen, otherwise an OB_REASON code.
  uint32_t reason;
};

// Runs the matcher over the candidates, slot i for candidate i.
Outcome resolve(obThis* ctx, const char* name, const std::vector<OB_ARG_DESC>& args,
                const std::vector<Candidate>& candidates, int access_type = OB_ACCESS_UNRELATED, int event = 0) {
  // One buffer holds the matcher's two score arrays, each with one word per argument. Three
  // arguments give 7 words: 0 to 2 for the first array, 3 to 5 for the second. The extra word
  // keeps the vector from being empty for a call without arguments.
  std::vector<uint16_t> words(2 * args.size() + 1);
  OB_MATCH m;
  ob_match_begin(&m, name, event, access_type, args.data(), (uint32_t)args.size(), words.data(),
                 words.data() + args.size());
  // Every candidate is offered, without the test of m.done that ob_type_proto_search makes between
  // slots. The case with two exact candidates therefore checks that ob_match_candidate itself
  // disregards what follows a finished search.
  for (size_t i = 0; i < candidates.size(); i++) {
    const Candidate& c = candidates[i];
    // The name and the parameters point into the caller's vector, which outlives the match.
    OB_MATCH_CANDIDATE mc{c.name.c_str(), c.event, c.level, 0, 0, nullptr, c.params.data(),
                          (uint32_t)c.params.size(), (int32_t)i};
    ob_match_candidate(ctx, &m, &mc);
  }
  // The match is closed before its reason is read, the same order as in ob_type_proto_search.
  int32_t slot = ob_match_end(&m);
  return {slot, m.reason};
}

class Matcher : public ::testing::Test {
 protected:
  // Has to stay declared before ctx_, since members are initialised in the order of declaration
  // and ctx_ is taken from the session.
  obtest::Session session_;
  obThis* ctx_ = session_.ctx();
};

// Candidates are compared position by position from the left, not by the sum of their costs. With
// two integers, (long, integer) rates 2, 0 and (integer, long) rates 0, 2: both sum to 2, yet the
// second wins in either order because it is better at the first position. Equal ratings at every
// position make the call ambiguous until a strictly better candidate comes along.
TEST_F(Matcher, CheapestCandidateAndTieBreaks) {
  const OB_PARAM_DESC varargs = param(OT_ANY, OB_PASS_VARARGS);
  struct Case {
    const char* what;
    std::vector<OB_ARG_DESC> args;
    std::vector<Candidate> candidates;
    Outcome expected;
    // Stands last so that a row can leave it out; the setNull row needs another name.
    const char* call = "f";
  } cases[] = {
      {"unsignedinteger prefers its own type over long",
       {arg(OT_UINT)},
       {{"f", {param(OT_LONG)}}, {"f", {param(OT_UINT)}}},
       {1, 0}},
      {"integer prefers long (2) over unsignedlong (3)",
       {arg(OT_INTEGER)},
       {{"f", {param(OT_ULONG)}}, {"f", {param(OT_LONG)}}},
       {1, 0}},
      {"integer prefers long whatever the order",
       {arg(OT_INTEGER)},
       {{"f", {param(OT_LONG)}}, {"f", {param(OT_ULONG)}}},
       {0, 0}},
      {"equal scores everywhere are ambiguous",
       {arg(OT_ANY)},
       {{"f", {param(OT_LONG)}}, {"f", {param(OT_STRING)}}},
       {OB_SLOT_AMBIGUOUS, OB_REASON_AMBIGUOUS}},
      {"a later strictly better candidate ends the ambiguity",
       {arg(OT_ANY)},
       {{"f", {param(OT_LONG)}}, {"f", {param(OT_STRING)}}, {"f", {param(OT_ANY)}}},
       {2, 0}},
      {"a rejection after the tie keeps it ambiguous",
       {arg(OT_ANY)},
       {{"f", {param(OT_LONG)}}, {"f", {param(OT_STRING)}}, {"f", {param(OT_LONG), param(OT_LONG)}}},
       {OB_SLOT_AMBIGUOUS, OB_REASON_AMBIGUOUS}},
      {"better at one position, worse at another: the later one wins",
       {arg(OT_INTEGER), arg(OT_INTEGER)},
       {{"f", {param(OT_LONG), param(OT_INTEGER)}}, {"f", {param(OT_INTEGER), param(OT_LONG)}}},
       {1, 0}},
      {"worse at the first position rejects",
       {arg(OT_INTEGER), arg(OT_INTEGER)},
       {{"f", {param(OT_INTEGER), param(OT_LONG)}}, {"f", {param(OT_LONG), param(OT_INTEGER)}}},
       {0, 0}},
      {"any loses against a typed overload that fits",
       {arg(OT_INTEGER)},
       {{"f", {param(OT_ANY)}}, {"f", {param(OT_LONG)}}},
       {1, 0}},
      {"any is taken when nothing typed fits",
       {arg(OT_BOOLEAN)},
       {{"f", {param(OT_LONG)}}, {"f", {param(OT_ANY)}}},
       {1, 0}},
      {"an exact match ends the search: an equal later candidate is not weighed",
       {arg(OT_LONG)},
       {{"f", {param(OT_LONG)}}, {"f", {param(OT_LONG)}}},
       {0, 0}},
      {"an inexact match does not end it: an equal later candidate is ambiguous",
       {arg(OT_INTEGER)},
       {{"f", {param(OT_LONG)}}, {"f", {param(OT_LONG)}}},
       {OB_SLOT_AMBIGUOUS, OB_REASON_AMBIGUOUS}},
      {"names compare case-insensitively",
       {},
       {{"F", {}}},
       {0, 0}},
      {"variable list takes extra arguments",
       {arg(OT_LONG), arg(OT_STRING), arg(OT_BOOLEAN)},
       {{"f", {param(OT_LONG), varargs}}},
       {0, 0}},
      {"variable list may stay empty",
       {arg(OT_LONG)},
       {{"f", {param(OT_LONG), varargs}}},
       {0, 0}},
      {"a fixed fit wins against a variable list",
       {arg(OT_LONG), arg(OT_LONG)},
       {{"f", {param(OT_LONG), varargs}}, {"f", {param(OT_LONG), param(OT_LONG)}}},
       {1, 0}},
      {"a variable list after a fixed fit does not make it ambiguous",
       {arg(OT_LONG), arg(OT_LONG)},
       {{"f", {param(OT_LONG), param(OT_LONG)}}, {"f", {param(OT_LONG), varargs}}},
       {0, 0}},
      {"one argument fewer fits only a missing variable list",
       {arg(OT_LONG)},
       {{"f", {param(OT_LONG), param(OT_LONG)}}},
       {OB_SLOT_NONE, OB_REASON_ARG_COUNT}},
      {"one argument more than the parameters",
       {arg(OT_LONG), arg(OT_LONG)},
       {{"f", {param(OT_LONG)}}},
       {OB_SLOT_NONE, OB_REASON_ARG_COUNT}},
      {"by reference: a value gives reason 5",
       {arg(OT_LONG)},
       {{"f", {param(OT_LONG, OB_PASS_REF)}}},
       {OB_SLOT_NONE, OB_REASON_REF_VALUE}},
      {"by reference: an integer for a long reference gives reason 7",
       {arg(OT_INTEGER, true)},
       {{"f", {param(OT_LONG, OB_PASS_REF)}}},
       {OB_SLOT_NONE, OB_REASON_REF_TYPE}},
      {"by reference: the same type fits",
       {arg(OT_LONG, true)},
       {{"f", {param(OT_LONG, OB_PASS_REF)}}},
       {0, 0}},
      {"by reference: any only for the bound routines",
       {arg(OT_LONG, true)},
       {{"f", {param(OT_ANY, OB_PASS_REF)}}},
       {OB_SLOT_NONE, OB_REASON_REF_TYPE}},
      {"by reference: setNull takes any",
       {arg(OT_LONG, true)},
       {{"setnull", {param(OT_ANY, OB_PASS_REF)}}},
       {0, 0},
       "setNull"},
      {"read-only parameters rate like by-value ones",
       {arg(OT_INTEGER)},
       {{"f", {param(OT_LONG, OB_PASS_READONLY)}}},
       {0, 0}},
  };
  // Slot and reason are checked together, since a wrong refusal and a wrong choice can each leave
  // one of them as expected.
  for (const Case& c : cases) {
    Outcome got = resolve(ctx_, c.call, c.args, c.candidates);
    EXPECT_EQ(got.slot, c.expected.slot) << c.what;
    EXPECT_EQ(got.reason, c.expected.reason) << c.what;
  }
}

// The call passes one long by value, so each candidate below fails for one known cause. The
// reported reason is the one of the candidate that came closest: name, then access, then the
// arguments, then a value given for a reference. Between count and types it depends on the
// candidate: one with too many parameters does not displace a type mismatch in either order, while
// one with too few, coming after it, does.
TEST_F(Matcher, ReasonPrecedence) {
  const Candidate wrong_name{"g", {param(OT_LONG)}};
  const Candidate private_one{"f", {param(OT_LONG)}, OB_LEVEL_PRIVATE};
  const Candidate too_many{"f", {param(OT_LONG), param(OT_LONG), param(OT_LONG)}};
  const Candidate too_few{"f", {}};
  const Candidate wrong_type{"f", {param(OT_STRING)}};
  // The type is an exact fit; what rules it out is that the argument is a value.
  const Candidate reference{"f", {param(OT_LONG, OB_PASS_REF)}};
  // Name and parameter would fit, so the event flag alone keeps it out.
  const Candidate event{"f", {param(OT_LONG)}, OB_LEVEL_PUBLIC, 1};
  struct Case {
    std::vector<Candidate> candidates;
    uint32_t reason;
  } cases[] = {
      {{}, OB_REASON_NO_NAME},
      {{wrong_name}, OB_REASON_NO_NAME},
      {{event}, OB_REASON_NO_NAME},
      {{wrong_name, private_one}, OB_REASON_ACCESS},
      {{private_one, too_many}, OB_REASON_ARG_COUNT},
      {{too_many, private_one}, OB_REASON_ARG_COUNT},
      {{wrong_type, too_many}, OB_REASON_ARG_TYPES},
      {{too_many, wrong_type}, OB_REASON_ARG_TYPES},
      {{wrong_type, too_few}, OB_REASON_ARG_COUNT},
      {{reference, wrong_type}, OB_REASON_REF_VALUE},
      {{wrong_type, reference}, OB_REASON_REF_VALUE},
      {{reference, too_many, private_one, wrong_name}, OB_REASON_REF_VALUE},
  };
  // The rows carry no text, so the index identifies a failing one.
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    Outcome got = resolve(ctx_, "f", {arg(OT_LONG)}, cases[i].candidates);
    EXPECT_EQ(got.slot, OB_SLOT_NONE) << i;
    EXPECT_EQ(got.reason, cases[i].reason) << i;
  }
  // the private routine is reachable from the class itself
  EXPECT_EQ(resolve(ctx_, "f", {arg(OT_LONG)}, {private_one}, OB_ACCESS_SAME).slot, 0);
}

}  // namespace
