// Strings, string buffers, their conversions and ValuePtr.
#include <gtest/gtest.h>

#include <string.h>

#include "kit_handler.h"
#include "values_testing.h"

namespace {

// Runs the string value, the string buffer and the ValuePtr functions through their public tables
// and checks result codes, texts, sizes and reference counts. Single operations are driven by
// tables of rows: a loop builds fresh objects for a row, switches on its operation and compares
// the outcome. The remaining tests are written out step by step, because there the order of calls
// decides the counts and texts expected later. Sizes count the terminating zero throughout, so
// "abc" has size 4. The helper below hands its caller one reference, which the tests store in a
// Ref.
IValueString* make(const char* text) {
  IValueString* s = nullptr;
  EXPECT_EQ(S_OK, CreateString(text, &s));
  return s;
}

// One string operation whose result is a new string.
enum class StrOp { Mid, Concat, Upper, Lower, Trim };
// A row gives the input, the operation and the expected outcome. A null result means the call must
// leave its out pointer null, while "" means it must return a real string of length 0.
struct StrCase {
  const char* name;
  const char* text;
  StrOp op;
  ULONG a, b;       // Mid start/count; Trim byte/mode (mode as LONG)
  const char* arg;  // Concat's other text
  HRESULT hr;
  const char* result;  // null: no result
};

// The Mid rows pin down the limits of the start: "abc" has size 4, so starts 3 and 4 both give an
// empty string and 5 is the first one refused. A count is clipped and never refused. The Trim rows
// show the modes: 0 cuts both ends, -1 the start, 1 the end, and 2 cuts nothing but still returns
// a string.
const StrCase kStrCases[] = {
    {"mid inside", "abcdef", StrOp::Mid, 1, 3, nullptr, S_OK, "bcd"},
    {"mid clipped at end", "abcdef", StrOp::Mid, 4, 100, nullptr, S_OK, "ef"},
    {"mid huge count", "abcdef", StrOp::Mid, 2, 0xFFFFFFFFu, nullptr, S_OK, "cdef"},
    {"mid at terminator", "abc", StrOp::Mid, 3, 5, nullptr, S_OK, ""},
    {"mid start equals size", "abc", StrOp::Mid, 4, 5, nullptr, S_OK, ""},
    {"mid start above size", "abc", StrOp::Mid, 5, 1, nullptr, E_INVALIDARG, nullptr},
    {"concat", "ab", StrOp::Concat, 0, 0, "cd", S_OK, "abcd"},
    {"concat empty", "", StrOp::Concat, 0, 0, "", S_OK, ""},
    {"upper keeps double-byte", "a\x83\x61z", StrOp::Upper, 0, 0, nullptr, S_OK, "A\x83\x61Z"},
    {"lower leaves double-byte", "A\x82\x60", StrOp::Lower, 0, 0, nullptr, S_OK, "a\x82\x60"},
    {"trim both", "xxabxx", StrOp::Trim, 'x', 0, nullptr, S_OK, "ab"},
    {"trim start", "xxabxx", StrOp::Trim, 'x', static_cast<ULONG>(-1), nullptr, S_OK, "abxx"},
    {"trim end", "xxabxx", StrOp::Trim, 'x', 1, nullptr, S_OK, "xxab"},
    {"trim only the byte", "xxxx", StrOp::Trim, 'x', 0, nullptr, S_OK, ""},
    {"trim mode 2 copies", "xxabxx", StrOp::Trim, 'x', 2, nullptr, S_OK, "xxabxx"},
    {"trim by bytes, not characters", "\x81x", StrOp::Trim, 'x', 1, nullptr, S_OK, "\x81"},
};

// Needs a case in the switch for each StrOp value.
TEST(StringValue, OperationsTable) {
  for (const StrCase& c : kStrCases) {
    SCOPED_TRACE(c.name);
    Ref<IValueString> s, other, r;
    s.p = make(c.text);
    // No row expects this code, so an operation that the switch does not handle fails its row.
    HRESULT hr = E_UNEXPECTED;
    switch (c.op) {
      case StrOp::Mid: hr = s->lpVtbl->Mid(s.p, c.a, c.b, r.out()); break;
      case StrOp::Concat:
        // Only Concat rows carry a second text; for the others the holder stays unused.
        other.p = make(c.arg);
        hr = s->lpVtbl->Concat(s.p, other.p, r.out());
        break;
      case StrOp::Upper: hr = s->lpVtbl->ToUpper(s.p, r.out()); break;
      case StrOp::Lower: hr = s->lpVtbl->ToLower(s.p, r.out()); break;
      case StrOp::Trim: hr = s->lpVtbl->Trim(s.p, static_cast<BYTE>(c.a), static_cast<LONG>(c.b), r.out()); break;
    }
    EXPECT_EQ(c.hr, hr);
    // A refused operation has no text to inspect, so the row ends here once the out pointer is
    // known to be null.
    if (!c.result) {
      EXPECT_EQ(nullptr, r.p);
      continue;
    }
    // An assertion, because the lines below read through the pointer.
    ASSERT_NE(nullptr, r.p);
    EXPECT_EQ(c.result, text_of(r.p));
    // text_of alone might not notice a wrong stored size; "bcd" must report 4.
    EXPECT_EQ(strlen(c.result) + 1, size_of(r.p));
    EXPECT_EQ(c.text, text_of(s.p)) << "the string itself never changes";
  }
}

// The offset is counted from the beginning of the text, not from the start position: "abc"
// searched in "abcabc" from 1 is found at 3.
struct FindCase {
  const char* text;
  ULONG start;
  const char* pattern;
  HRESULT hr;
  ULONG offset;
};

// Starting at the terminating zero is allowed and simply finds nothing (E_FAIL), while one
// position further is E_INVALIDARG. That differs from Mid, where a start equal to the size still
// succeeds. Rows that fail expect offset 0.
const FindCase kFindCases[] = {
    {"abcabc", 0, "abc", S_OK, 0},
    {"abcabc", 1, "abc", S_OK, 3},
    {"abcabc", 0, "zz", E_FAIL, 0},
    {"abc", 3, "c", E_FAIL, 0},
    {"abc", 4, "c", E_INVALIDARG, 0},
    // The trail byte of a double-byte character is never a match start, even
    // when the search starts at it.
    {"\x83\x61\x61", 1, "\x61", S_OK, 2},
};

TEST(StringValue, FindTable) {
  for (const FindCase& c : kFindCases) {
    SCOPED_TRACE(testing::Message() << c.text << " from " << c.start);
    Ref<IValueString> s, pattern;
    s.p = make(c.text);
    pattern.p = make(c.pattern);
    // 99 is no expected offset, so the rows that fail also prove that Find writes 0 in that case.
    ULONG at = 99;
    EXPECT_EQ(c.hr, s->lpVtbl->Find(s.p, c.start, pattern.p, &at));
    EXPECT_EQ(c.offset, at);

    // The same row runs against a buffer. String and buffer obtain the pattern in different ways
    // but must agree on every code and offset.
    Ref<IValueStringBuffer> b;
    ASSERT_EQ(S_OK, CreateStringBufferFromLPTSTR(c.text, b.out()));
    at = 99;
    EXPECT_EQ(c.hr, b->lpVtbl->Find(b.p, c.start, pattern.p, &at));
    EXPECT_EQ(c.offset, at);
  }
}

// Covers creation from empty and null text, reading single bytes, and the two comparisons.
TEST(StringValue, CreationSizeCharsAndCompare) {
  Ref<IValueString> empty, null_text, abc, abd, upper;
  empty.p = make("");
  // Null text is accepted by CreateString and gives the same empty string as "".
  // CreateStringBufferFromLPTSTR, in contrast, refuses null.
  null_text.p = make(nullptr);
  EXPECT_EQ(1u, size_of(empty.p));
  EXPECT_EQ(1u, size_of(null_text.p));
  EXPECT_EQ("", text_of(null_text.p));
  EXPECT_EQ(E_INVALIDARG, CreateString("x", nullptr));

  abc.p = make("abc");
  // Starts at a value other than 0, so that reading the terminating zero is seen to write the
  // byte.
  BYTE ch = 7;
  EXPECT_EQ(S_OK, abc->lpVtbl->GetChar(abc.p, 3, &ch));
  EXPECT_EQ(0, ch) << "the terminating zero can be read";
  EXPECT_EQ(E_INVALIDARG, abc->lpVtbl->GetChar(abc.p, 4, &ch));

  abd.p = make("abd");
  upper.p = make("ABC");
  // The comparisons are expected to give exactly -1, 0 or 1; the 5 shows whether the result was
  // written at all.
  LONG order = 5;
  EXPECT_EQ(S_OK, abc->lpVtbl->Compare(abc.p, abd.p, &order));
  EXPECT_EQ(-1, order);
  EXPECT_EQ(S_OK, abd->lpVtbl->Compare(abd.p, abc.p, &order));
  EXPECT_EQ(1, order);
  EXPECT_EQ(S_OK, abc->lpVtbl->Compare(abc.p, upper.p, &order));
  // Lowercase 'a' (0x61) sorts above 'A' (0x41), so the comparison with case answers 1 where the
  // one without case answers 0.
  EXPECT_EQ(1, order);
  EXPECT_EQ(S_OK, abc->lpVtbl->CompareNoCase(abc.p, upper.p, &order));
  EXPECT_EQ(0, order);
  EXPECT_EQ(E_INVALIDARG, abc->lpVtbl->Compare(abc.p, nullptr, &order));
  EXPECT_EQ(E_INVALIDARG, abc->lpVtbl->Compare(abc.p, abd.p, nullptr));
}

// The string reads the record of its second operand directly, so an
// IValueString of any other implementation is refused, not read as a string.
TEST(StringValue, RefusesForeignOperands) {
  // Every method with a string operand is tried: both comparisons, Concat and Find.
  Ref<IValueString> s, r;
  s.p = make("abc");
  ForeignString f("abc");
  LONG order = 5;
  ULONG at = 5;
  EXPECT_EQ(E_INVALIDARG, s->lpVtbl->Compare(s.p, f.get(), &order));
  EXPECT_EQ(E_INVALIDARG, s->lpVtbl->CompareNoCase(s.p, f.get(), &order));
  EXPECT_EQ(E_INVALIDARG, s->lpVtbl->Concat(s.p, f.get(), r.out()));
  // Concat clears its out pointer before it looks at the operand, so a refusal leaves null there.
  EXPECT_EQ(nullptr, r.p);
  EXPECT_EQ(E_INVALIDARG, s->lpVtbl->Find(s.p, 0, f.get(), &at));
  // A string buffer offers another table: refused as well.
  Ref<IValueStringBuffer> b;
  ASSERT_EQ(S_OK, CreateStringBufferFromLPTSTR("abc", b.out()));
  EXPECT_EQ(E_INVALIDARG,
            s->lpVtbl->Compare(s.p, reinterpret_cast<IValueString*>(b.p), &order));
}

// Walks from the primary interface to the blob interface and back to IUnknown, then checks what
// the conversion delivers.
TEST(StringValue, InterfacesAndToBlob) {
  Ref<IValueString> s;
  s.p = make("abc");
  Ref<IValueToBlob> to_blob;
  Ref<IUnknown> unknown;
  Ref<IValueToString> none;
  ASSERT_EQ(S_OK, s->lpVtbl->QueryInterface(s.p, &IID_IValueToBlob, reinterpret_cast<void**>(to_blob.out())));
  ASSERT_EQ(S_OK, to_blob->lpVtbl->QueryInterface(to_blob.p, &IID_IUnknown,
                                                  reinterpret_cast<void**>(unknown.out())));
  // COM identity: asking any interface of an object for IUnknown must give the same pointer.
  EXPECT_EQ(reinterpret_cast<void*>(s.p), reinterpret_cast<void*>(unknown.p)) << "IUnknown is the primary";
  // The three references are held by s, to_blob and unknown.
  EXPECT_EQ(3, refs_of(s.p)) << "one count for all interfaces";
  // A pointer that is not null, so the check below shows that a failed QueryInterface clears it.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, s->lpVtbl->QueryInterface(s.p, &IID_IValueToString, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_NOINTERFACE, s->lpVtbl->QueryInterface(s.p, &IID_IValueStringBuffer, &out));

  Ref<IValueBlob> blob;
  ASSERT_EQ(S_OK, to_blob->lpVtbl->ToBlob(to_blob.p, blob.out()));
  ULONG length = 0;
  const BYTE* data = nullptr;
  blob->lpVtbl->GetLength(blob.p, &length);
  blob->lpVtbl->GetData(blob.p, &data);
  ASSERT_EQ(4u, length);
  EXPECT_EQ(0, memcmp(data, "abc", 4)) << "the terminating zero is part of the blob";
}

// One change of a buffer; afterwards its text and size.
enum class BufOp { Append, Insert, Delete, Replace, Trim, SetText, Assign, SetChar, Upper, Lower };
// For rows that fail, result repeats the original text, since a refused change must leave the
// buffer as it was. The meaning of a and b depends on the operation: position and count, byte and
// trim mode, or index and new byte.
struct BufCase {
  const char* name;
  const char* text;
  BufOp op;
  ULONG a, b;
  const char* arg;
  HRESULT hr;
  const char* result;
};

// Positions up to and including the length are valid for Insert, Delete and Replace, and counts
// are clipped at the end. SetChar is stricter: index 3 of "abc" is refused, so the terminating
// zero cannot be overwritten. Writing a zero at index 2 of "abcd" shortens the text to "ab" with
// size 3.
const BufCase kBufCases[] = {
    {"append", "ab", BufOp::Append, 0, 0, "cd", S_OK, "abcd"},
    {"append to empty", "", BufOp::Append, 0, 0, "x", S_OK, "x"},
    {"insert front", "cd", BufOp::Insert, 0, 0, "ab", S_OK, "abcd"},
    {"insert at length appends", "ab", BufOp::Insert, 2, 0, "c", S_OK, "abc"},
    {"insert above length", "ab", BufOp::Insert, 3, 0, "c", E_INVALIDARG, "ab"},
    {"delete middle", "abcdef", BufOp::Delete, 1, 2, nullptr, S_OK, "adef"},
    {"delete clipped", "abcdef", BufOp::Delete, 4, 0xFFFFFFFFu, nullptr, S_OK, "abcd"},
    {"delete at length", "abc", BufOp::Delete, 3, 1, nullptr, S_OK, "abc"},
    {"delete above length", "abc", BufOp::Delete, 4, 1, nullptr, E_INVALIDARG, "abc"},
    {"replace", "abcdef", BufOp::Replace, 1, 2, "XYZ", S_OK, "aXYZdef"},
    {"replace clipped", "abcdef", BufOp::Replace, 4, 10, "X", S_OK, "abcdX"},
    {"replace above length", "abc", BufOp::Replace, 4, 1, "X", E_INVALIDARG, "abc"},
    {"trim both", "  ab  ", BufOp::Trim, ' ', 0, nullptr, S_OK, "ab"},
    {"trim end", "  ab  ", BufOp::Trim, ' ', 1, nullptr, S_OK, "  ab"},
    {"trim mode 2", "  ab  ", BufOp::Trim, ' ', 2, nullptr, S_OK, "  ab  "},
    {"set text", "abc", BufOp::SetText, 0, 0, "longer text", S_OK, "longer text"},
    {"set null text", "abc", BufOp::SetText, 0, 0, nullptr, E_INVALIDARG, "abc"},
    {"assign", "abc", BufOp::Assign, 0, 0, "z", S_OK, "z"},
    {"set char", "abc", BufOp::SetChar, 1, 'X', nullptr, S_OK, "aXc"},
    {"set char at length", "abc", BufOp::SetChar, 3, 'X', nullptr, E_INVALIDARG, "abc"},
    {"set char zero ends the text", "abcd", BufOp::SetChar, 2, 0, nullptr, S_OK, "ab"},
    {"make upper", "ab\x83\x61", BufOp::Upper, 0, 0, nullptr, S_OK, "AB\x83\x61"},
    {"make lower", "AB", BufOp::Lower, 0, 0, nullptr, S_OK, "ab"},
};

// Each row changes a buffer of its own, so rows do not depend on their order.
TEST(StringBuffer, ChangesTable) {
  for (const BufCase& c : kBufCases) {
    SCOPED_TRACE(c.name);
    Ref<IValueStringBuffer> b;
    ASSERT_EQ(S_OK, CreateStringBufferFromLPTSTR(c.text, b.out()));
    Ref<IValueString> arg;
    // SetText takes plain characters, and its null row must reach the buffer as null. The other
    // operations with an argument need it as a string value.
    if (c.arg && c.op != BufOp::SetText) arg.p = make(c.arg);
    HRESULT hr = E_UNEXPECTED;
    auto* t = b->lpVtbl;
    switch (c.op) {
      case BufOp::Append: hr = t->Append(b.p, arg.p); break;
      case BufOp::Insert: hr = t->Insert(b.p, c.a, arg.p); break;
      case BufOp::Delete: hr = t->Delete(b.p, c.a, c.b); break;
      case BufOp::Replace: hr = t->Replace(b.p, c.a, c.b, arg.p); break;
      case BufOp::Trim: hr = t->Trim(b.p, static_cast<BYTE>(c.a), static_cast<LONG>(c.b)); break;
      case BufOp::SetText: hr = t->SetText(b.p, c.arg); break;
      case BufOp::Assign: hr = t->Assign(b.p, arg.p); break;
      case BufOp::SetChar: hr = t->SetChar(b.p, c.a, static_cast<BYTE>(c.b)); break;
      case BufOp::Upper: hr = t->MakeUpper(b.p); break;
      case BufOp::Lower: hr = t->MakeLower(b.p); break;
    }
    EXPECT_EQ(c.hr, hr);
    LPCSTR text = nullptr;
    ULONG size = 0;
    t->GetText(b.p, &text);
    t->GetSize(b.p, &size);
    EXPECT_STREQ(c.result, text);
    // EXPECT_STREQ stops at the first zero, so only this check notices a size that no longer
    // matches the text.
    EXPECT_EQ(strlen(c.result) + 1, size) << "size stays length + 1";
  }
}

// Buffers read string operands through GetText and GetSize only: another
// implementation is accepted, and its failures are answered as they are.
TEST(StringBuffer, ReadsOperandsThroughTheirInterface) {
  // The steps build on each other: the first Append makes "abcd", and each later call must fail
  // without altering that.
  Ref<IValueStringBuffer> b;
  ASSERT_EQ(S_OK, CreateStringBufferFromLPTSTR("ab", b.out()));
  ForeignString f("cd");
  EXPECT_EQ(S_OK, b->lpVtbl->Append(b.p, f.get()));
  // Insert has no such code of its own, so getting it back shows that the operand's failure was
  // passed on.
  f.text_hr = static_cast<HRESULT>(0x80070005L);
  EXPECT_EQ(static_cast<HRESULT>(0x80070005L), b->lpVtbl->Insert(b.p, 0, f.get()));
  f.text_hr = S_OK;
  // GetText works again and GetSize fails, which tests the second of the two calls.
  f.size_hr = E_FAIL;
  EXPECT_EQ(E_FAIL, b->lpVtbl->Assign(b.p, f.get()));
  f.size_hr = S_OK;
  // A size includes the terminating zero and is at least 1; taking 1 from 0 would wrap to a huge
  // length.
  f.size = 0;
  EXPECT_EQ(E_INVALIDARG, b->lpVtbl->Append(b.p, f.get())) << "no size is no text";
  // A size that does not fit with the buffer's length is refused before
  // anything is allocated or read.
  f.size = 0xFFFFFFFFu;
  EXPECT_EQ(E_OUTOFMEMORY, b->lpVtbl->Append(b.p, f.get()));
  // A length that fits but cannot be allocated: the buffer keeps its text.
  f.size = 0xFFFFFFF0u;
  {
    // The braces limit this object to the one call that is meant to run out of memory.
    kvtest::WithoutKitHandler failure_comes_back;
    EXPECT_EQ(E_OUTOFMEMORY, b->lpVtbl->Insert(b.p, 1, f.get()));
  }
  EXPECT_EQ(E_INVALIDARG, b->lpVtbl->Append(b.p, nullptr));
  LPCSTR text = nullptr;
  b->lpVtbl->GetText(b.p, &text);
  EXPECT_STREQ("abcd", text) << "failed changes keep the old text";
}

// Checks the buffer methods that leave the buffer itself unchanged, and its two secondary
// interfaces.
TEST(StringBuffer, CloneCompareMidAndConversions) {
  Ref<IValueStringBuffer> empty, b, clone, other;
  ASSERT_EQ(S_OK, CreateStringBuffer(empty.out()));
  ULONG size = 0;
  empty->lpVtbl->GetSize(empty.p, &size);
  EXPECT_EQ(1u, size);
  ASSERT_EQ(S_OK, CreateStringBufferFromLPTSTR("Hello", b.out()));
  ASSERT_EQ(S_OK, b->lpVtbl->Clone(b.p, clone.out()));
  // Changes only the clone; shared text would show up as "Jello" in the original.
  ASSERT_EQ(S_OK, clone->lpVtbl->SetChar(clone.p, 0, 'J'));
  LPCSTR text = nullptr;
  b->lpVtbl->GetText(b.p, &text);
  EXPECT_STREQ("Hello", text) << "the clone has its own text";

  ASSERT_EQ(S_OK, CreateStringBufferFromLPTSTR("HELLO", other.out()));
  LONG order = 5;
  EXPECT_EQ(S_OK, b->lpVtbl->Compare(b.p, other.p, &order));
  // The first difference is 'e' against 'E', and the lowercase letter is the larger.
  EXPECT_EQ(1, order);
  EXPECT_EQ(S_OK, b->lpVtbl->CompareNoCase(b.p, other.p, &order));
  EXPECT_EQ(0, order);
  EXPECT_EQ(E_INVALIDARG, b->lpVtbl->Compare(b.p, nullptr, &order));

  Ref<IValueString> mid;
  EXPECT_EQ(S_OK, b->lpVtbl->Mid(b.p, 1, 3, mid.out()));
  EXPECT_EQ("ell", text_of(mid.p));
  // "Hello" has size 6, so 7 is the first start that is refused.
  EXPECT_EQ(E_INVALIDARG, b->lpVtbl->Mid(b.p, 7, 1, mid.out()));

  Ref<IValueToString> to_string;
  Ref<IValueToBlob> to_blob;
  ASSERT_EQ(S_OK, b->lpVtbl->QueryInterface(b.p, &IID_IValueToString, reinterpret_cast<void**>(to_string.out())));
  ASSERT_EQ(S_OK, b->lpVtbl->QueryInterface(b.p, &IID_IValueToBlob, reinterpret_cast<void**>(to_blob.out())));
  Ref<IValueString> s;
  ASSERT_EQ(S_OK, to_string->lpVtbl->ToString(to_string.p, s.out()));
  EXPECT_EQ("Hello", text_of(s.p));
  Ref<IValueBlob> blob;
  ASSERT_EQ(S_OK, to_blob->lpVtbl->ToBlob(to_blob.p, blob.out()));
  ULONG length = 0;
  blob->lpVtbl->GetLength(blob.p, &length);
  // Five characters and the terminating zero.
  EXPECT_EQ(6u, length);
}

// Follows the reference counts through the holders, so the steps depend on their order.
TEST(ValuePtr, HoldsCopiesAndJoins) {
  ValuePtr a, b, empty, joined, copy;
  ValuePtr_FromText(&a, "ab");
  ValuePtr_FromText(&b, "cd");
  ValuePtr_Attach(&empty, nullptr);
  EXPECT_EQ(1, refs_of(a.p));

  ValuePtr_Concat(&a, &b, &joined);
  EXPECT_EQ("abcd", text_of(joined.p));
  EXPECT_FALSE(ValuePtr_Equals(&a, &b));
  ValuePtr_Copy(&copy, &a);
  EXPECT_EQ(a.p, copy.p);
  // A copy is a second reference to the same string, not a second string.
  EXPECT_EQ(2, refs_of(a.p));
  EXPECT_TRUE(ValuePtr_Equals(&a, &copy));
  EXPECT_FALSE(ValuePtr_Equals(&a, &empty)) << "a failed comparison is no equality";
  ValuePtr_Release(&copy);
  EXPECT_EQ(1, refs_of(a.p));

  // Appending to an empty holder shares the other's string without copying.
  ValuePtr shared;
  ValuePtr_Append(&empty, &b, &shared);
  EXPECT_EQ(b.p, empty.p);
  EXPECT_EQ(b.p, shared.p);
  // The references belong to b, empty and shared.
  EXPECT_EQ(3, refs_of(b.p));
  ValuePtr_Release(&shared);

  // Appending an empty holder fails the concatenation: the holder empties.
  ValuePtr none;
  ValuePtr_Attach(&none, nullptr);
  // The third argument, which receives a further reference to the result, may be null.
  ValuePtr_Append(&a, &none, nullptr);
  EXPECT_EQ(nullptr, a.p);

  ValuePtr_AssignText(&a, "new", &copy);
  EXPECT_EQ("new", text_of(a.p));
  EXPECT_EQ(a.p, copy.p);
  ValuePtr_Reset(&a);
  EXPECT_EQ(nullptr, a.p);
  // Resetting a gave up its reference, and copy keeps the string alive.
  EXPECT_EQ(1, refs_of(copy.p));
  // Only holders that still own something are left: a was reset, shared was released above, and
  // none never held a string.
  for (ValuePtr* p : {&b, &empty, &joined, &copy}) ValuePtr_Release(p);
}

}  // namespace
