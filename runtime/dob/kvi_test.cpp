// The interface objects' least forms: the ring list, texts, identifiers, a
// session over a live runtime and a value copied from a runtime item.
#include "dob/api/kvi.h"
#include "kvi_test_local.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/api/obliblist.h"
#include "core/api/otarglist.h"
#include "core/api/obnarray.h"
#include "core/api/obtypes.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "devsupport/api/obreflect.h"
#include "kvobinst.h"
#include "kvstg.h"
#include "ob_session.h"

namespace {

// The lists under test store bare pointers, so the addresses of these three serve as distinct
// items; their contents are not read.
int A, B, C;

// Walks with the list's own cursor, so a call resets whatever position a test had set up and
// leaves the cursor null. A stored null pointer would end the walk early.
std::vector<void*> forward(KVIList& l) {
  std::vector<void*> items;
  for (void* i = KVIList_First(&l); i; i = KVIList_Next(&l)) items.push_back(i);
  return items;
}

// The steps build on one another through the single cursor, so moving one changes what the
// following Next, Prev or Remove starts from.
TEST(KVIListTest, TheRingKeepsOrderAndItsCursorFollowsTheRules) {
  KVIList l;
  KVIList_ctor(&l);
  // On an empty list both calls answer null, so a caller can ask for the first item without
  // checking the count.
  EXPECT_EQ(nullptr, KVIList_First(&l));
  EXPECT_EQ(nullptr, KVIList_Next(&l));
  for (int* p : {&A, &B, &C}) EXPECT_EQ(0, KVIList_Append(&l, p));
  EXPECT_EQ(&C, l.cursor->item) << "appending moves the cursor to the new node";
  EXPECT_EQ(l.head, l.tail->next) << "a ring: the last node's next is the first";
  EXPECT_EQ(l.tail, l.head->previous);
  EXPECT_EQ((std::vector<void*>{&A, &B, &C}), forward(l));
  EXPECT_EQ(nullptr, l.cursor) << "next past the last node leaves no cursor";
  EXPECT_EQ(nullptr, KVIList_Next(&l)) << "and keeps answering null";
  // The full walk above left no cursor. Last sets it again on C, and Prev then steps to B, A and
  // null: the ring links do not make the cursor wrap round from the head to the tail.
  EXPECT_EQ(&C, KVIList_Last(&l));
  EXPECT_EQ(&B, KVIList_Prev(&l));
  EXPECT_EQ(&A, KVIList_Prev(&l));
  EXPECT_EQ(nullptr, KVIList_Prev(&l));
  // Removing the tail under the cursor moves the cursor to the head.
  KVIList_Last(&l);
  // Remove answers the item it took out, or null if it is not held. With A, B, C and the cursor on
  // C, the tail falls back to B and the cursor goes to A, so a caller that removes while walking
  // must expect to start again at the head.
  EXPECT_EQ(&C, KVIList_Remove(&l, &C));
  EXPECT_EQ(&A, l.cursor->item);
  EXPECT_EQ(&B, l.tail->item);
  EXPECT_EQ(nullptr, KVIList_Remove(&l, &C)) << "an item not held";
  // Three appended less one removed; the refused second removal of C did not lower the count.
  EXPECT_EQ(2u, KVIList_Count(&l));
  // Taking the head out must pass the head on to B. That leaves a single node, which in a ring is
  // its own neighbour, so its removal below has to clear head, tail and cursor together.
  KVIList_Remove(&l, &A);
  EXPECT_EQ(&B, l.head->item);
  KVIList_Remove(&l, &B);
  EXPECT_TRUE(!l.head && !l.tail && !l.cursor && l.count == 0) << "removing the only node empties the list";
  KVIList_dtor(&l);
}

TEST(KVIListTest, TheSameItemTwiceIsRemovedFromTheHeadFirst) {
  KVIList l;
  KVIList_ctor(&l);
  KVIList_Append(&l, &A);
  KVIList_Append(&l, &B);
  KVIList_Append(&l, &A);
  // From A, B, A the result tells which node went: removing the first gives B, A, while removing
  // the last would give A, B.
  KVIList_Remove(&l, &A);
  EXPECT_EQ((std::vector<void*>{&B, &A}), forward(l));
  KVIList_dtor(&l);
  // The list still held two nodes when it was destroyed. The structure itself is a local, so its
  // count can be read afterwards.
  EXPECT_EQ(0u, l.count);
}

TEST(KVIStringTest, ANullTextHasNoLengthAndNoCharacters) {
  Text t(nullptr);
  // Starts at a value neither answer uses, so the 1 and the 0 below must have been written by the
  // calls.
  uint32_t value = 7;
  EXPECT_EQ(0, t.s->ops->IsNull(t.s, &value));
  EXPECT_EQ(1u, value);
  EXPECT_EQ(0, t.s->ops->GetLength(t.s, &value));
  EXPECT_EQ(0u, value);
  uint8_t c;
  // The length of a null text is answered as 0 with success, but even index 0 is out of range, so
  // reading a character fails.
  EXPECT_EQ(KVRESULT_FAIL, t.s->ops->GetCharAt(t.s, 0, &c));
  KVIString* copy = nullptr;
  EXPECT_EQ(0, t.s->ops->Clone(t.s, &copy));
  EXPECT_EQ(nullptr, kvi_string_text(copy)) << "a null text clones to a null text";
  kvi_release(copy);
}

TEST(KVIStringTest, EditsAndTheirRefusals) {
  // For an insert, a is the position; for a substring, a is the start and b the end, which is not
  // included: 1 to 3 of "abcd" gives "bc". The result is the edited text for append and insert,
  // which a refusal leaves as it was, and the new piece for a substring. A null result there means
  // that the text is not checked.
  struct Case {
    const char* what;
    const char* own;
    int op;  // 0 append, 1 insert, 2 substring
    const char* other;
    uint32_t a, b;
    int32_t status;
    const char* result;
  } cases[] = {
      {"append", "ab", 0, "cd", 0, 0, 0, "abcd"},
      {"append of empty to empty", "", 0, "", 0, 0, 0, ""},
      {"append of a null other", "ab", 0, nullptr, 0, 0, 0, "ab"},
      {"insert before 0 prefixes", "cd", 1, "ab", 0, 0, 0, "abcd"},
      {"insert inside", "ad", 1, "bc", 1, 0, 0, "abcd"},
      {"insert at the length", "ab", 1, "x", 2, 0, KVRESULT_FAIL, "ab"},
      {"insert into a null text", nullptr, 1, "x", 0, 0, KVRESULT_FAIL, "<null>"},
      {"substring", "abcd", 2, nullptr, 1, 3, 0, "bc"},
      {"substring to the end", "abcd", 2, nullptr, 2, 4, 0, "cd"},
      {"substring with end at start", "abcd", 2, nullptr, 2, 2, KVRESULT_FAIL, nullptr},
      {"substring from the length", "abcd", 2, nullptr, 4, 5, KVRESULT_FAIL, nullptr},
  };
  for (const Case& c : cases) {
    Text own(c.own);
    KVIString* other = nullptr;
    // A null entry leaves the pointer itself null, so the append row tests a missing object, not
    // an object that holds a null text.
    if (c.other) CreateKVIString(c.other, &other);
    KVIString* piece = nullptr;
    // Append and Insert change the object in place, while GetSubstring answers a new object
    // through piece; piece therefore stays null for the first two.
    int32_t status = c.op == 0   ? own.s->ops->Append(own.s, other)
                     : c.op == 1 ? own.s->ops->Insert(own.s, c.a, other)
                                 : own.s->ops->GetSubstring(own.s, c.a, c.b, &piece);
    EXPECT_EQ(c.status, status) << c.what;
    if (c.op == 2) {
      if (c.result) {
        EXPECT_STREQ(c.result, kvi_string_text(piece)) << c.what;
      }
      if (piece) kvi_release(piece);
    } else {
      // A refused edit is compared as well, which shows that it left the text alone: inserting at
      // position 2 of "ab" still gives "ab".
      EXPECT_EQ(c.result, own.str()) << c.what;
    }
    if (other) kvi_release(other);
  }
}

TEST(KVIStringTest, CompareAndQuery) {
  Text a("abc"), b("abd"), none(nullptr);
  // The tests rely on the sign of the order and not on its size. "abc" against "abd" differs at
  // the third character and comes out negative.
  int32_t order = 0;
  EXPECT_EQ(0, a.s->ops->Compare(a.s, b.s, &order));
  EXPECT_LT(order, 0);
  // The other side is a real object whose text is null, so it is the missing text that is refused.
  EXPECT_EQ(KVRESULT_FAIL, a.s->ops->Compare(a.s, none.s, &order)) << "a missing text on the other side";
  // Seeded with a known address, so that an untouched pointer can be told from one that the
  // refused query set to null.
  void* out = &order;
  EXPECT_EQ(KVRESULT_FAIL, kvi_query(a.s, &IID_KVISession, &out));
  EXPECT_EQ(&order, out) << "a refused query leaves the out pointer alone";
  EXPECT_EQ(0, kvi_query(a.s, &IID_KVIBase, &out));
  EXPECT_EQ(a.s, out);
  EXPECT_EQ(1u, kvi_release(a.s)) << "the query added one reference";
}

TEST(KVIIDTest, EqualOnlyWhenEveryFieldIs) {
  KVIID a = IID_KVISession, b = a;
  EXPECT_EQ(1, KVUtil_IsEqualKVIID(&a, &b));
  // Flips one bit in the last byte of the identifier, so a comparison that stopped early would
  // still call the two equal.
  b.Data4[7] ^= 1;
  EXPECT_EQ(0, KVUtil_IsEqualKVIID(&a, &b));
  // Restores the copy first, so that Data2 is the one difference in the next check.
  b = a;
  b.Data2++;
  EXPECT_EQ(0, KVUtil_IsEqualKVCLSID(&a, &b));
  std::vector<const KVIID*> ids = {&IID_KVIBase,         &IID_KVIString,  &IID_KVISession,
                                   &IID_KVISessionOptions, &IID_KVISessionRuntime, &IID_KVIValue,
                                   &IID_KVIValueRuntimeValue, &IID_KVIBlob, &IID_KVIBlobRuntimeValue,
                                   &IID_KVIGeneratorRegistry, &IID_KVIGeneratorEnum, &IID_KVIGenerator};
  // The record identifiers sit in a table of rows, one row per kind; flattening it lets them be
  // compared with the named ones.
  for (const auto& kind : kvi_record_iids)
    for (const KVIID& id : kind) ids.push_back(&id);
  // Compares every ordered pair, an identifier with itself included. Two entries must be equal in
  // value exactly when they are the same object, so a new identifier that repeats an old one fails
  // here once it is added to the list.
  for (const KVIID* x : ids)
    for (const KVIID* y : ids) EXPECT_EQ(x == y, KVUtil_IsEqualKVIID(x, y) == 1) << "identifiers are distinct";
}

// The runtime session is a member, so it outlives the interface objects that a test body creates
// over it and releases before it ends.
class KVISessionTest : public ::testing::Test {
 protected:
  void SetUp() override { obtest::bind_thread_slots(); }
  // The array of pointers lives until this call returns, so the runtime must not keep the array
  // itself. The names passed in this file are literals, which stay valid.
  void set_list(std::initializer_list<const char*> names) {
    std::vector<const char*> v(names);
    ob_set_liblist(session_.ctx(), v.data(), (int)v.size());
  }
  obtest::Session session_;
};

TEST_F(KVISessionTest, ALiveRuntimesSearchListBecomesTheLibraryList) {
  set_list({"/tmp/one.kvl", "/tmp/two.kvl"});
  KVISessionRuntime* runtime = nullptr;
  ASSERT_EQ(0, CreateKVISessionRuntime(session_.ctx(), &runtime));
  KVISession* primary = nullptr;
  // The query answers another face of the same object and adds a reference. Both pointers have to
  // be released, which is why the counts near the end go to 1 and then to 0.
  ASSERT_EQ(0, kvi_query(runtime, &IID_KVISession, (void**)&primary));
  KVIString* list = nullptr;
  ASSERT_EQ(0, primary->ops->GetLibraryList(primary, &list));
  EXPECT_STREQ("/tmp/one.kvl;/tmp/two.kvl", kvi_string_text(list)) << "joined by one semicolon, none at the end";
  kvi_release(list);
  obThis* ctx = nullptr;
  EXPECT_EQ(0, runtime->ops->GetRuntime(runtime, &ctx));
  EXPECT_EQ(session_.ctx(), ctx);
  EXPECT_EQ(session_.ctx(), kvi_session_runtime(primary));
  void* other = nullptr;
  EXPECT_EQ(KVRESULT_FAIL, kvi_query(primary, &IID_KVIString, &other));
  EXPECT_EQ(nullptr, other);
  // Closing a session over a runtime it did not create reports success but must leave that runtime
  // usable; the list is read back from the context at the end to prove it.
  EXPECT_EQ(0, runtime->ops->CloseRuntime(runtime));
  EXPECT_EQ(0, runtime->ops->OpenRuntime(runtime)) << "a wrapped runtime stays open";
  EXPECT_EQ(1u, kvi_release(primary));
  EXPECT_EQ(0u, kvi_release(runtime));
  int count = 0;
  // The returned array belongs to the caller and goes back to the pool of the same context.
  char** names = ob_get_liblist(session_.ctx(), &count);
  EXPECT_EQ(2, count) << "the live runtime outlives its session";
  kvstg_fee(session_.ctx()->pool, names);
}

TEST_F(KVISessionTest, OptionsAreBitsOfTheProtectionMask) {
  set_list({"/tmp/one.kvl"});
  KVISessionRuntime* runtime = nullptr;
  ASSERT_EQ(0, CreateKVISessionRuntime(session_.ctx(), &runtime));
  KVISessionOptions* options = nullptr;
  ASSERT_EQ(0, kvi_query(runtime, &IID_KVISessionOptions, (void**)&options));
  // The option number is a bit position: option 6 sets 1 << 6, which is 0x40 in the mask.
  EXPECT_EQ(0, options->ops->SetOption(options, 6, 1));
  EXPECT_EQ(0x40, int32_t{session_.ctx()->protected_session});
  uint32_t value = 0;
  EXPECT_EQ(0, options->ops->GetOption(options, 6, &value));
  EXPECT_EQ(1u, value);
  // Number 6 is accepted and 7 is refused, for reading as well as for setting.
  EXPECT_EQ(KVRESULT_FAIL, options->ops->GetOption(options, 7, &value));
  EXPECT_EQ(KVRESULT_FAIL, options->ops->SetOption(options, 7, 1));
  // Clearing the bit brings the whole mask back to 0, so setting the option had left no other bit
  // behind.
  EXPECT_EQ(0, options->ops->SetOption(options, 6, 0));
  EXPECT_EQ(0, int32_t{session_.ctx()->protected_session});
  kvi_release(options);
  kvi_release(runtime);
}

TEST_F(KVISessionTest, ARuntimeWithoutLibrariesOrNoneIsRefused) {
  KVISessionRuntime* runtime = nullptr;
  // No search list has been set on this context, and that alone is enough for a refusal. The
  // checks below cover a missing runtime and a missing out pointer, which must be answered and not
  // written through.
  EXPECT_EQ(KVRESULT_FAIL, CreateKVISessionRuntime(session_.ctx(), &runtime));
  EXPECT_EQ(nullptr, runtime);
  EXPECT_EQ(KVRESULT_FAIL, CreateKVISessionRuntime(nullptr, &runtime));
  EXPECT_EQ(KVRESULT_FAIL, CreateKVISessionRuntime(session_.ctx(), nullptr));
}

TEST_F(KVISessionTest, AValueCopiesItsItemsDataAndKeepsItsSession) {
  set_list({"/tmp/one.kvl"});
  KVISessionRuntime* session = nullptr;
  ASSERT_EQ(0, CreateKVISessionRuntime(session_.ctx(), &session));
  obThis* ctx = session_.ctx();
  char* text = kvstg_strdup(ctx->pool, "shared text", ctx->lvalue_subpool);
  // The node is built by hand to stand for a live runtime string. Its value is a 32-bit word, so
  // the pointer survives the round trip only while the address fits in 32 bits.
  OT_DATA_NODE item{(uint32_t)(uintptr_t)text, (uint16_t)OT_OWN_HEAP_FLAGS, OT_STRING};
  KVIValueRuntime* value = nullptr;
  ASSERT_EQ(0, CreateKVIValueRuntime(&item, session, &value));
  OT_DATA_NODE* own = nullptr;
  ASSERT_EQ(0, value->ops->GetRuntimeValue(value, &own));
  ASSERT_NE(nullptr, own);
  // The addresses must differ while the contents, checked next, agree. Together they show a copy,
  // which lets the test free its own text separately at the end.
  EXPECT_NE(item.value, own->value) << "the text is copied, not shared";
  EXPECT_STREQ("shared text", (const char*)(uintptr_t)own->value);
  KVIValue* primary = nullptr;
  ASSERT_EQ(0, kvi_query(value, &IID_KVIValue, (void**)&primary));
  int32_t kind = 0;
  EXPECT_EQ(0, primary->ops->GetKind(primary, &kind));
  EXPECT_EQ(17, kind) << "a string";
  void* held = nullptr;
  EXPECT_EQ(0, primary->ops->GetSession(primary, &held));
  EXPECT_EQ((void*)session, held);
  // GetSession hands out a reference, so it must be given back, as must the one from the query. If
  // either were kept, the counts expected below would not reach 0.
  kvi_release(held);
  kvi_release(primary);
  EXPECT_EQ(0u, kvi_release(value));
  EXPECT_EQ(0u, kvi_release(session)) << "the value gave its session reference back";
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIValueRuntime(&item, nullptr, &value));
  // The node's text was never taken over by the value, so the test still owns it.
  kvstg_fee(ctx->pool, text);
}

// A session over the test runtime and values made in it.
class KVIValueTest : public KVISessionTest {
 protected:
  // The base step comes first because it binds the thread slots, and the library list must be set
  // before the session is created, since a context without libraries is refused. A failed
  // assertion here keeps the test body from running.
  void SetUp() override {
    KVISessionTest::SetUp();
    set_list({"/tmp/one.kvl"});
    ASSERT_EQ(0, CreateKVISessionRuntime(session_.ctx(), &session));
  }
  // The values go before the session because they hold references to it. A value, argument or
  // array that a test forgets to release therefore shows up here as a count above 0.
  void TearDown() override {
    for (KVIValue* v : made) kvi_release(v);
    EXPECT_EQ(0u, kvi_release(session)) << "every value gave its session back";
  }
  // The fixture keeps the reference that creation gives, so tests use the result without releasing
  // it. Releasing it there would drop it twice.
  KVIValue* value(int32_t kind) {
    KVIValue* v = nullptr;
    EXPECT_EQ(0, CreateKVIValue(kind, session, &v)) << kind;
    if (v) made.push_back(v);
    return v;
  }
  // Returns a copy of the node, so its flags and type stay as they were when read. A value word
  // that points to data is still owned by v and may go stale after the next set. Releasing the
  // queried face before the read relies on the caller's own reference to v.
  static OT_DATA_NODE item_of(KVIValue* v) {
    KVIValueRuntime* runtime = nullptr;
    EXPECT_EQ(0, kvi_query(v, &IID_KVIValueRuntimeValue, (void**)&runtime));
    OT_DATA_NODE* item = nullptr;
    runtime->ops->GetRuntimeValue(runtime, &item);
    kvi_release(runtime);
    return *item;
  }
  KVISessionRuntime* session = nullptr;
  std::vector<KVIValue*> made;
};

TEST_F(KVIValueTest, CreatedValuesAreNullOfTheirKindButTheBoolean) {
  // Runs over all accepted kinds; 2 is skipped here and appears among the refused ones below.
  for (int32_t kind = 0; kind <= 20; ++kind) {
    if (kind == 2) continue;
    KVIValue* v = value(kind);
    ASSERT_NE(nullptr, v);
    uint32_t null = 9;
    int32_t reported = -1;
    v->ops->IsNull(v, &null);
    v->ops->GetKind(v, &reported);
    EXPECT_EQ(kind == 13 ? 0u : 1u, null) << kind;
    // The reported kind may differ from the requested one: 6 reports 4, 7 reports 5 and 0 reports
    // 1, while the rest report themselves. Code that compares kinds must use the reported number.
    const int32_t expected = kind == 6 ? 4 : kind == 7 ? 5 : kind == 0 ? 1 : kind;
    EXPECT_EQ(expected, reported) << "kinds 6 and 7 make the types of 4 and 5; 0 is any";
  }
  // Seeded with a non-null address, so that the null seen after a refusal must have been written
  // by the call. This differs from a refused query, which leaves its out pointer alone.
  KVIValue* none = reinterpret_cast<KVIValue*>(&none);
  for (int32_t kind : {2, 21, -1}) {
    EXPECT_EQ(KVRESULT_FAIL, CreateKVIValue(kind, session, &none)) << kind;
    EXPECT_EQ(nullptr, none);
  }
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIValue(4, nullptr, &none));
  KVIValue* boolean = value(13);
  int32_t truth = 7;
  EXPECT_EQ(0, boolean->ops->GetBoolean(boolean, &truth));
  EXPECT_EQ(0, truth) << "a created boolean is false";
  // A boolean set to NULL refuses to be read, whereas the real below is also NULL yet reads with
  // success and gives a marker number. Callers that need to know must ask IsNull.
  boolean->ops->SetNull(boolean, 1);
  EXPECT_EQ(KVRESULT_FAIL, boolean->ops->GetBoolean(boolean, &truth)) << "a NULL boolean has no truth";
  KVIValue* real = value(11);
  float r = 0;
  EXPECT_EQ(0, real->ops->GetReal(real, &r));
  EXPECT_EQ(1.0e37f, r);
}

TEST_F(KVIValueTest, WordsKeepTheirTypesWidthsAndNullWords) {
  KVIValue* integer = value(4);
  int32_t i = 0;
  EXPECT_EQ(0, integer->ops->GetInt(integer, &i));
  EXPECT_EQ(0x7FFFFFFF, i) << "the NULL word";
  // An integer keeps 16 bits, and a larger number is cut without an error: 70000 - 65536 = 4464.
  EXPECT_EQ(0, integer->ops->SetInt(integer, 70000));
  EXPECT_EQ(0, integer->ops->GetInt(integer, &i));
  EXPECT_EQ(4464, i) << "the low 16 bits";
  EXPECT_EQ(0, integer->ops->SetInt16(integer, -1));
  EXPECT_EQ(0, integer->ops->GetInt(integer, &i));
  EXPECT_EQ(-1, i);
  uint16_t u16 = 0;
  // Signed and unsigned are separate types with no conversion between them, so both reading and
  // setting through the other's methods are refused.
  EXPECT_EQ(KVRESULT_FAIL, integer->ops->GetUInt16(integer, &u16)) << "an integer is not an unsigned integer";
  EXPECT_EQ(KVRESULT_FAIL, integer->ops->SetUInt(integer, 1));
  int32_t truth = 0;
  integer->ops->SetInt(integer, 5);
  // Reading a number as a boolean maps a non-zero word to 1, as 5 shows. Setting works alike: 9 is
  // stored as 1, and the type of the value does not change.
  EXPECT_EQ(0, integer->ops->GetBoolean(integer, &truth));
  EXPECT_EQ(1, truth);
  EXPECT_EQ(0, integer->ops->SetBoolean(integer, 9));
  EXPECT_EQ(1, int32_t{(int16_t)item_of(integer).value});
  EXPECT_EQ(OT_INTEGER, int{item_of(integer).type}) << "a boolean set on an integer keeps the integer";
  KVIValue* unsigned_int = value(5);
  uint32_t u = 0;
  // 40000 is above 32767, so it shows that the word is read back unsigned; as a signed 16-bit word
  // it would be -25536.
  unsigned_int->ops->SetUInt(unsigned_int, 40000);
  EXPECT_EQ(0, unsigned_int->ops->GetUInt(unsigned_int, &u));
  EXPECT_EQ(40000u, u);
  KVIValue* any = value(1);
  // The first set fixes the type of an any value. It becomes kind 8 here, and from then on it
  // refuses other types like a value created with that kind.
  EXPECT_EQ(0, any->ops->SetLong(any, -5));
  int32_t kind = 0, l = 0;
  any->ops->GetKind(any, &kind);
  EXPECT_EQ(8, kind) << "an any value takes the type it is set to";
  EXPECT_EQ(0, any->ops->GetLong(any, &l));
  EXPECT_EQ(-5, l);
  EXPECT_EQ(KVRESULT_FAIL, any->ops->SetChar(any, 'x')) << "no longer any";
  KVIValue* dbl = value(12);
  // Callers must not test this status against 0 as they do for the other setters. 2.75 and -1.5
  // have exact binary forms, so plain equality is enough in the checks.
  EXPECT_EQ(1, dbl->ops->SetDouble(dbl, 2.75)) << "the one setter answering 1";
  double d = 0;
  EXPECT_EQ(0, dbl->ops->GetDouble(dbl, &d));
  EXPECT_EQ(2.75, d);
  EXPECT_EQ(1, dbl->ops->SetDouble(dbl, -1.5)) << "the replaced double is freed";
  EXPECT_EQ(0, dbl->ops->GetDouble(dbl, &d));
  EXPECT_EQ(-1.5, d);
  KVIValue* character = value(3);
  uint8_t c = 0;
  // The fresh character is NULL and still reads with success, giving 255, so this answer alone
  // does not tell NULL from a stored 255.
  EXPECT_EQ(0, character->ops->GetChar(character, &c));
  EXPECT_EQ(255, c);
  character->ops->SetChar(character, 'q');
  EXPECT_EQ(0, character->ops->GetChar(character, &c));
  EXPECT_EQ('q', c);
  KVIValue* array = value(20);
  EXPECT_EQ(KVRESULT_FAIL, array->ops->GetLong(array, &l)) << "an array has no word";
  EXPECT_EQ(KVRESULT_FAIL, array->ops->SetLong(array, 1));
}

TEST_F(KVIValueTest, TextsBlobsAndRecordsAreCopiedBothWays) {
  KVIValue* text = value(17);
  KVIString* out = nullptr;
  EXPECT_EQ(0, text->ops->GetString(text, &out));
  EXPECT_EQ(nullptr, kvi_string_text(out)) << "a NULL string gives a null text";
  kvi_release(out);
  Text first("first"), second("second text");
  EXPECT_EQ(0, text->ops->SetString(text, first.s));
  // The second set runs over a text the value already owns, the path on which the old copy has to
  // be given up.
  EXPECT_EQ(0, text->ops->SetString(text, second.s)) << "the replaced text is freed";
  EXPECT_NE((uintptr_t)kvi_string_text(second.s), (uintptr_t)item_of(text).value) << "a copy of the text";
  EXPECT_EQ(0, text->ops->GetString(text, &out));
  EXPECT_STREQ("second text", kvi_string_text(out));
  kvi_release(out);
  KVIValue* number = value(8);
  EXPECT_EQ(KVRESULT_FAIL, number->ops->SetString(number, first.s));

  KVIValue* blob_value = value(18);
  KVIBlob* blob = nullptr;
  CreateKVIBlob(3, "xyz", &blob);
  // The blob is released right after the set, so the bytes read back below must come from the
  // value's own copy.
  EXPECT_EQ(0, blob_value->ops->SetBlob(blob_value, blob));
  kvi_release(blob);
  ASSERT_EQ(0, blob_value->ops->GetBlob(blob_value, &blob));
  uint8_t* data = nullptr;
  uint32_t length = 0;
  blob->ops->GetLength(blob, &length);
  blob->ops->GetData(blob, &data);
  // The string is built from pointer and length, as the data need not end in a zero byte.
  EXPECT_EQ("xyz", std::string((char*)data, length));
  kvi_release(blob);

  KVIValue* decimal_value = value(10);
  KVIDecimal* decimal = nullptr;
  CreateKVIDecimal(&decimal);
  // A decimal object is null until it is given a number. Setting it in that state turns the flags
  // to 0x0D3F, and after 12.5 is set they are 0x0D3E: the two differ in the lowest bit, which
  // carries the NULL state.
  EXPECT_EQ(0, decimal_value->ops->SetDecimal(decimal_value, decimal)) << "a null decimal sets NULL";
  EXPECT_EQ(0x0D3F, int{item_of(decimal_value).flags});
  decimal->ops->FromDouble(decimal, 12.5);
  EXPECT_EQ(0, decimal_value->ops->SetDecimal(decimal_value, decimal));
  EXPECT_EQ(0x0D3E, int{item_of(decimal_value).flags});
  kvi_release(decimal);
  ASSERT_EQ(0, decimal_value->ops->GetDecimal(decimal_value, &decimal));
  double d = 0;
  decimal->ops->ToDouble(decimal, &d);
  EXPECT_EQ(12.5, d);
  kvi_release(decimal);

  KVIValue* date_value = value(14);
  KVIDate* date = nullptr;
  CreateKVIDate(124, 2, 15, &date);
  EXPECT_EQ(0, date_value->ops->SetDate(date_value, date));
  KVITime* time = nullptr;
  CreateKVITime(1, 2, 3, &time);
  EXPECT_EQ(KVRESULT_FAIL, date_value->ops->SetTime(date_value, time)) << "a date value takes no time";
  // The cast gets past the compiler, so the refusal has to come from asking the object at run time
  // what it offers. Day 15 read back below shows that neither refusal disturbed the stored date.
  EXPECT_EQ(KVRESULT_FAIL, date_value->ops->SetDate(date_value, (KVIDate*)time))
      << "a time object offers no date record";
  kvi_release(time);
  kvi_release(date);
  ASSERT_EQ(0, date_value->ops->GetDate(date_value, &date));
  uint32_t day = 0;
  date->ops->GetDay(date, &day);
  EXPECT_EQ(15u, day);
  kvi_release(date);
}

TEST_F(KVIValueTest, AssignCopiesByKindAndCloneIsIndependent) {
  KVIValue* text = value(17);
  KVIValue* number = value(8);
  Text keep("kept");
  text->ops->SetString(text, keep.s);
  number->ops->SetLong(number, 42);
  // A refused assignment to a typed value leaves its content in place, while the any value further
  // down is left NULL after its refusal.
  EXPECT_EQ(KVRESULT_FAIL, text->ops->Assign(text, number)) << "a long does not go into a string";
  KVIString* out = nullptr;
  text->ops->GetString(text, &out);
  EXPECT_STREQ("kept", kvi_string_text(out));
  kvi_release(out);
  KVIValue* other = value(8);
  EXPECT_EQ(0, other->ops->Assign(other, number));
  int32_t l = 0;
  other->ops->GetLong(other, &l);
  EXPECT_EQ(42, l);
  KVIValue* second_text = value(17);
  EXPECT_EQ(0, second_text->ops->Assign(second_text, text));
  second_text->ops->GetString(second_text, &out);
  EXPECT_STREQ("kept", kvi_string_text(out));
  kvi_release(out);
  KVIValue* any = value(1);
  EXPECT_EQ(KVRESULT_FAIL, any->ops->Assign(any, number)) << "an any value is emptied";
  uint32_t null = 0;
  any->ops->IsNull(any, &null);
  EXPECT_EQ(1u, null);
  KVIValue* copy = nullptr;
  ASSERT_EQ(0, text->ops->Clone(text, &copy));
  // The clone is handed to the fixture for release; otherwise its session reference would keep the
  // count in TearDown above 0.
  made.push_back(copy);
  Text changed("changed");
  // Changes the original after cloning, so a clone that shared the text would now read "changed".
  text->ops->SetString(text, changed.s);
  copy->ops->GetString(copy, &out);
  EXPECT_STREQ("kept", kvi_string_text(out)) << "the clone holds its own data";
  kvi_release(out);
}

TEST_F(KVIValueTest, ArgumentsShareOrCopyTheirValueByMode) {
  KVIValue* caller = value(8);
  caller->ops->SetLong(caller, 1);
  KVIArgument* by_value = nullptr;
  KVIArgument* by_reference = nullptr;
  KVIArgument* read_only = nullptr;
  ASSERT_EQ(0, CreateKVIArgument(caller, KVI_BY_VALUE, &by_value));
  ASSERT_EQ(0, CreateKVIArgument(caller, KVI_BY_REFERENCE, &by_reference));
  ASSERT_EQ(0, CreateKVIArgument(caller, KVI_READONLY, &read_only));
  // Changed after all three arguments exist: the by-value one copied 1 and keeps it, while the
  // by-reference one holds the caller's object and reads 2.
  caller->ops->SetLong(caller, 2);
  // GetValue hands out a reference, which is dropped here once the long has been read, so repeated
  // calls do not alter the counts checked at the end.
  auto long_of = [](KVIArgument* a) {
    KVIValue* v = nullptr;
    EXPECT_EQ(0, a->ops->GetValue(a, &v));
    int32_t l = 0;
    v->ops->GetLong(v, &l);
    kvi_release(v);
    return l;
  };
  EXPECT_EQ(1, long_of(by_value)) << "a by-value argument keeps its own copy";
  EXPECT_EQ(2, long_of(by_reference));
  KVIValue* other = value(8);
  other->ops->SetLong(other, 3);
  EXPECT_EQ(KVRESULT_FAIL, read_only->ops->SetValue(read_only, other));
  EXPECT_EQ(0, by_value->ops->SetValue(by_value, other));
  EXPECT_EQ(3, long_of(by_value)) << "assigned into its own value";
  // SetValue acts by mode. By value, the content is copied into the argument's own value; by
  // reference, the held object is exchanged for the given one, so the later change of other to 4
  // is seen through the argument.
  EXPECT_EQ(0, by_reference->ops->SetValue(by_reference, other));
  other->ops->SetLong(other, 4);
  EXPECT_EQ(4, long_of(by_reference)) << "the given object took the held one's place";
  KVIArgument* copy = nullptr;
  ASSERT_EQ(0, by_reference->ops->Clone(by_reference, &copy));
  other->ops->SetLong(other, 5);
  EXPECT_EQ(4, long_of(copy)) << "a clone holds a copy of the value";
  int32_t mode = -1;
  EXPECT_EQ(0, copy->ops->GetMode(copy, &mode));
  // The clone keeps the mode of its source although it holds a separate value, so the mode alone
  // does not prove that the value is shared with a caller.
  EXPECT_EQ(KVI_BY_REFERENCE, mode);
  void* held = nullptr;
  EXPECT_EQ(0, copy->ops->GetSession(copy, &held));
  EXPECT_EQ((void*)session, held);
  kvi_release(held);
  // These are not in the fixture's list, so the test must release them itself, before TearDown
  // checks the session's count.
  for (KVIArgument* a : {by_value, by_reference, read_only, copy}) EXPECT_EQ(0u, kvi_release(a));
  KVIArgument* none = reinterpret_cast<KVIArgument*>(&none);
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIArgument(nullptr, KVI_BY_VALUE, &none));
  EXPECT_EQ(nullptr, none);
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIArgument(caller, 3, &none)) << "no such mode";
}

TEST(KVIStringListTest, ItemsAreHeldOnceAndWalkedByTheCursor) {
  Text a("a"), b("b"), c("c"), stranger("x");
  KVIStringList* list = nullptr;
  ASSERT_EQ(0, CreateKVIStringList(&list));
  for (KVIString* s : {a.s, b.s, c.s}) EXPECT_EQ(0, list->ops->Add(list, s));
  EXPECT_EQ(KVRESULT_FAIL, list->ops->Add(list, nullptr));
  // kvi_addref answers the count after adding, so subtracting 1 gives the count before the call:
  // one for the local text and one for the list. The release on the next line undoes the probe.
  EXPECT_EQ(2u, kvi_addref(a.s) - 1) << "the list holds one reference";
  kvi_release(a.s);
  EXPECT_EQ(KVRESULT_FAIL, list->ops->Remove(list, stranger.s)) << "not in the list";
  EXPECT_EQ(1u, kvi_addref(stranger.s) - 1) << "and nothing released";
  kvi_release(stranger.s);
  std::string walked;
  void* item = nullptr;
  // First and Next hand out a reference with each item, which the loop must give back. At the end
  // the status fails and item becomes null, so nothing is left to release.
  for (int32_t status = list->ops->First(list, &item); status == 0; status = list->ops->Next(list, &item)) {
    walked += kvi_string_text((KVIString*)item);
    kvi_release(item);
  }
  EXPECT_EQ("abc", walked);
  EXPECT_EQ(nullptr, item);
  EXPECT_EQ(KVRESULT_FAIL, list->ops->Next(list, &item)) << "past the end stays past the end";
  ASSERT_EQ(0, list->ops->Last(list, &item));
  kvi_release(item);
  ASSERT_EQ(0, list->ops->Previous(list, &item));
  EXPECT_STREQ("b", kvi_string_text((KVIString*)item));
  kvi_release(item);
  ASSERT_EQ(0, list->ops->First(list, &item));
  kvi_release(item);
  // The cursor stands on a. Removing a moves the cursor on to b, and Next then steps from b to c,
  // so code that removes the current item and calls Next skips one.
  EXPECT_EQ(0, list->ops->Remove(list, a.s)) << "the item under the cursor";
  ASSERT_EQ(0, list->ops->Next(list, &item));
  EXPECT_STREQ("c", kvi_string_text((KVIString*)item)) << "the cursor had moved on to b";
  kvi_release(item);
  uint32_t count = 0;
  EXPECT_EQ(0, list->ops->GetCount(list, &count));
  EXPECT_EQ(2u, count);
  // The last release frees the list with b and c still in it. The loop below then finds one
  // reference on each text, a included, whose reference went back on removal.
  EXPECT_EQ(0u, kvi_release(list));
  for (KVIString* s : {a.s, b.s, c.s}) {
    EXPECT_EQ(1u, kvi_addref(s) - 1) << "the list gave its references back";
    kvi_release(s);
  }
}

// Arrays over a list of bounds made in the value fixture's session.
class KVIArrayTest : public KVIValueTest {
 protected:
  // One pair makes one dimension, in the given order, and no pairs give an empty list, not a null
  // one. The fixture keeps the list for release, so a call can stand directly as an argument.
  KVIArrayBoundsList* bounds(std::initializer_list<std::pair<int32_t, int32_t>> dims) {
    KVIArrayBoundsList* list = nullptr;
    EXPECT_EQ(0, CreateKVIArrayBoundsList(&list));
    for (auto [lower, upper] : dims) {
      KVI_DEF_FACE* b = nullptr;
      EXPECT_EQ(0, CreateKVIArrayBounds(lower, upper, session, &b));
      EXPECT_EQ(0, list->ops->Append(list, b));
      // The list took its own reference on Append, so the local one is dropped.
      kvi_release(b);
    }
    lists.push_back(list);
    return list;
  }
  // The bounds were created with the session, so their lists go first; the base step then expects
  // the session's count to reach 0.
  void TearDown() override {
    for (KVIArrayBoundsList* l : lists) kvi_release(l);
    KVIValueTest::TearDown();
  }
  // Reads the bounds back through the public faces, so a copy is judged by what it reports. The
  // entries come out under a general face, and the cast of its table holds only because the list
  // contains bounds objects.
  static std::vector<std::pair<int32_t, int32_t>> dims_of(KVIArray* array) {
    KVIArrayBoundsList* list = nullptr;
    EXPECT_EQ(0, array->ops->GetBoundsList(array, &list));
    std::vector<std::pair<int32_t, int32_t>> dims;
    void* b = nullptr;
    for (int32_t s = list->ops->First(list, &b); s == 0; s = list->ops->Next(list, &b)) {
      const KVIArrayBoundsOps* ops = (const KVIArrayBoundsOps*)((KVI_DEF_FACE*)b)->ops;
      int32_t lower = 0, upper = 0;
      ops->GetLowerBound((KVI_DEF_FACE*)b, &lower);
      ops->GetUpperBound((KVI_DEF_FACE*)b, &upper);
      dims.push_back({lower, upper});
      kvi_release(b);
    }
    kvi_release(list);
    return dims;
  }
  std::vector<KVIArrayBoundsList*> lists;
};

TEST_F(KVIArrayTest, SubscriptsAreCheckedAgainstEveryDimension) {
  KVIArray* array = nullptr;
  // The dimensions are 1 to 3 and 0 to 1, so the lower bound need not be 1, and there are 3 * 2 =
  // 6 elements.
  ASSERT_EQ(0, CreateKVIArray(bounds({{1, 3}, {0, 1}}), 8, session, &array));
  uint32_t count = 0;
  EXPECT_EQ(0, array->ops->GetBoundsCount(array, &count));
  EXPECT_EQ(2u, count);
  // Both ends of a range are valid, so {3, 1} and {1, 0} are found. {4, 0} and {0, 0} miss the
  // first range, {1, 2} misses the second, and {1} has too few subscripts.
  struct Case {
    std::vector<int32_t> subscripts;
    bool found;
  } cases[] = {{{3, 1}, true}, {{1, 0}, true}, {{4, 0}, false}, {{0, 0}, false}, {{1}, false}, {{1, 2}, false}};
  for (const Case& c : cases) {
    KVIValue* element = nullptr;
    EXPECT_EQ(c.found ? 0 : KVRESULT_FAIL,
              array->ops->GetItem(array, c.subscripts.data(), (int32_t)c.subscripts.size(), &element))
        << ::testing::PrintToString(c.subscripts);
    if (element) kvi_release(element);
  }
  // Each element keeps what is set into it, unconverted.
  KVIValue* text = value(17);
  Text t("in a long array");
  text->ops->SetString(text, t.s);
  const int32_t at[] = {2, 1};
  // The array was made for kind 8 but takes a string here. The element kind describes fresh
  // elements and does not restrict what is set, so readers should ask the element for its kind.
  EXPECT_EQ(0, array->ops->SetItem(array, at, 2, text));
  KVIValue* element = nullptr;
  ASSERT_EQ(0, array->ops->GetItem(array, at, 2, &element));
  KVIString* got = nullptr;
  EXPECT_EQ(0, element->ops->GetString(element, &got));
  EXPECT_STREQ("in a long array", kvi_string_text(got));
  kvi_release(got);
  kvi_release(element);
  const int32_t other[] = {2, 0};
  ASSERT_EQ(0, array->ops->GetItem(array, other, 2, &element));
  int32_t kind = 0;
  element->ops->GetKind(element, &kind);
  EXPECT_EQ(8, kind) << "the neighbour is still a long";
  kvi_release(element);
  EXPECT_EQ(0u, kvi_release(array));
}

TEST_F(KVIArrayTest, KindsBoundsAndCopies) {
  KVIArray* array = nullptr;
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIArray(bounds({}), 8, session, &array)) << "a bounded array without bounds";
  EXPECT_EQ(nullptr, array);
  // Kinds 0, 19 and 20 can be made as single values but not as the elements of an array.
  for (int32_t kind : {0, 2, 19, 20, 21})
    EXPECT_EQ(KVRESULT_FAIL, CreateKVIArray(bounds({{1, 2}}), kind, session, &array)) << kind;
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIArray(nullptr, 8, session, &array));
  // The range 3 to 2 has the extent 2 - 3 + 1 = 0. The array is still made, and its item count is
  // 4 from the first dimension alone, not 4 * 0.
  ASSERT_EQ(0, CreateKVIArray(bounds({{1, 4}, {3, 2}}), 17, session, &array)) << "an upper below the lower";
  KVIRuntimeValue* runtime = nullptr;
  ASSERT_EQ(0, kvi_query(array, &IID_KVIArrayRuntimeValue, (void**)&runtime));
  OT_DATA_NODE* item = nullptr;
  // The node belongs to the array object, so it is examined before the references are released.
  runtime->ops->GetRuntimeValue(runtime, (void**)&item);
  EXPECT_EQ(0x2D00, int{item->flags});
  EXPECT_EQ(OT_STRING, int{item->type});
  EXPECT_EQ(4u, ((OB_NARRAY*)(uintptr_t)item->value)->item_count) << "the empty extent adds no factor";
  kvi_release(runtime);
  kvi_release(array);
  // An unbounded array grows to its count; its copy describes itself.
  ASSERT_EQ(0, CreateKVIUnboundedArray(bounds({{1, 10}}), 4, session, &array));
  KVIArray* copy = nullptr;
  ASSERT_EQ(0, array->ops->Clone(array, &copy));
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 10}}), dims_of(copy));
  // Subscript 10 is the upper bound, so reaching it in the copy shows that the clone has its full
  // extent and not just the description of it.
  const int32_t tenth[] = {10};
  KVIValue* element = nullptr;
  EXPECT_EQ(0, copy->ops->GetItem(copy, tenth, 1, &element));
  if (element) kvi_release(element);
  kvi_release(copy);
  kvi_release(array);
  // A live unbounded array without elements: one dimension 1 to 0.
  OB_NARRAY* empty = ot_array_create_unbounded(session_.ctx(), OB_HNDL(0xFFFF, OT_LONG), 0);
  ASSERT_NE(nullptr, empty);
  OT_DATA_NODE live{(uint32_t)(uintptr_t)empty, 0x2D00, OT_LONG};
  KVIRuntimeValue* copied = nullptr;
  ASSERT_EQ(0, CreateKVIArrayRuntime(&live, session, &copied));
  // The query adds a reference of its own, so the first face can be released while copy keeps the
  // object alive.
  ASSERT_EQ(0, kvi_query(copied, &IID_KVIArray, (void**)&copy));
  kvi_release(copied);
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 0}}), dims_of(copy));
  kvi_release(copy);
  // The object was made from a copy of the live array, so the node made here remains the test's to
  // free.
  rtDataFree(session_.ctx(), &live);
  KVIRuntimeValue* none = reinterpret_cast<KVIRuntimeValue*>(&none);
  OT_DATA_NODE plain{5, 0x0500, OT_INTEGER};
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIArrayRuntime(&plain, session, &none)) << "not an array";
  EXPECT_EQ(nullptr, none);
}

TEST_F(KVIArrayTest, AValueHoldsItsOwnCopyOfAnArray) {
  KVIArray* array = nullptr;
  ASSERT_EQ(0, CreateKVIArray(bounds({{1, 3}}), 8, session, &array));
  KVIValue* holder = value(20);
  // The copy is taken at this moment, so the order matters: element 2 of the original is changed
  // only after this call.
  EXPECT_EQ(0, holder->ops->SetArray(holder, array));
  KVIValue* element = value(8);
  element->ops->SetLong(element, 77);
  const int32_t second[] = {2};
  EXPECT_EQ(0, array->ops->SetItem(array, second, 1, element));
  KVIArray* out = nullptr;
  ASSERT_EQ(0, holder->ops->GetArray(holder, (void**)&out));
  KVIValue* got = nullptr;
  ASSERT_EQ(0, out->ops->GetItem(out, second, 1, &got));
  int32_t l = 0;
  got->ops->GetLong(got, &l);
  EXPECT_EQ(0, l) << "the value's copy keeps the fresh element, not the 77 set into the original later";
  kvi_release(got);
  kvi_release(out);
  KVIValue* plain = value(8);
  EXPECT_EQ(KVRESULT_FAIL, plain->ops->SetArray(plain, array)) << "not an array value";
  EXPECT_EQ(KVRESULT_FAIL, plain->ops->GetArray(plain, (void**)&out));
  kvi_release(array);
}

TEST_F(KVIArrayTest, BoundsListsHoldTheirEntries) {
  KVIArrayBoundsList* list = bounds({{1, 2}});
  KVI_DEF_FACE* stranger = nullptr;
  ASSERT_EQ(0, CreateKVIArrayBounds(0, 0, session, &stranger));
  // A bounds object equal to nothing in the list is refused, and the test's own reference to it is
  // still there to be released.
  EXPECT_EQ(KVRESULT_FAIL, list->ops->Remove(list, stranger));
  kvi_release(stranger);
  void* first = nullptr;
  ASSERT_EQ(0, list->ops->First(list, &first));
  // First gave the test a reference of its own, so the entry outlives its removal from the list
  // until the release below.
  EXPECT_EQ(0, list->ops->Remove(list, first));
  kvi_release(first);
  void* none = &none;
  // The list is now empty, and the seeded pointer shows that a failed First writes null.
  EXPECT_EQ(KVRESULT_FAIL, list->ops->First(list, &none));
  EXPECT_EQ(nullptr, none);
  void* wrong = nullptr;
  EXPECT_EQ(KVRESULT_FAIL, kvi_query(list, &IID_KVIStringList, &wrong)) << "a bounds list is no text list";
}

}  // namespace
