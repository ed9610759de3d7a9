// The mouse-pointer reader: named pointers, cursor files shared through one
// record per text, and the class cursor standing for no pointer.
#include <string>

#include "attrs_fixture.h"

namespace {

// Drives rzEvalAttrPointer on hand-made statements and checks three things together: the cursor
// returned, the record hung on the statement and the instance's record list. The fixture gives the
// instance a real window, because the fallback answer is read from that window's class. Statements
// start dynamic, so their first evaluation reads the text and finds or adds a record, and later
// ones go straight to that record. Loaded cursors belong to the records and have to be released
// while the instance's pool still exists.
const char kClass[] = "attrs pointer test";

class PointerTest : public AttrsTest {
 protected:
  // The class stays registered after the first test, so later registrations fail without harm; the
  // assertion on the window is what decides whether the set-up worked.
  void SetUp() override {
    AttrsTest::SetUp();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hCursor = LoadCursorA(nullptr, IDC_CROSS);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    in_->window = CreateWindowA(kClass, "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, in_->window);
  }
  void TearDown() override {
    // The records and the window handle are both read through in_, which lies in the pool, so this
    // has to come before the base class ends the pool.
    rzPointerRecordsRelease(in_);
    DestroyWindow(in_->window);
    AttrsTest::TearDown();
  }

  RZ_STMT_POINTER_T* pointer(const char* text) {
    auto* p = statement<RZ_STMT_POINTER_T>(RZX_STMT_POINTER);
    // With the flag set and no tree, the first evaluation reads the constant and then clears the
    // flag.
    p->dynamic = 1;
    p->constant = text ? dup(text) : nullptr;
    return p;
  }
  int records() {
    int n = 0;
    for (RZ_POINTER_RECORD* r = in_->pointer_records; r; r = r->next) ++n;
    return n;
  }

  // Windows shares its standard cursors, so loading one again gives the same handle and handles
  // can be compared directly.
  const HCURSOR class_cursor_ = LoadCursorA(nullptr, IDC_CROSS);
  const std::string cursor_file_ = KV_SOURCE_DIR "/../../../runtime/controls/pictures/testdata/quadrants.cur";
};

TEST_F(PointerTest, NamedPointersGiveStandardCursorsInAnyCase) {
  const struct {
    const char* text;
    LPCSTR standard;
  } cases[] = {
      {"HOURGLASS!", IDC_WAIT},   {"hourglass!", IDC_WAIT},      {"Arrow!", IDC_ARROW},  {"BEAM!", IDC_IBEAM},
      {"IBEAM!", IDC_IBEAM},      {"ICON!", IDC_ARROW},          {"SizeNESW!", IDC_SIZENESW}, {"SIZENWSE!", IDC_SIZENWSE},
      {"SIZEWE!", IDC_SIZEWE},    {"SIZENS!", IDC_SIZENS},       {"SIZE!", IDC_SIZEALL}, {"NO!", IDC_NO},
      {"UPARROW!", IDC_UPARROW},  {"APPSTARTING!", IDC_APPSTARTING}, {"HELP!", IDC_HELP}, {"CROSS!", IDC_CROSS},
  };
  for (const auto& c : cases) {
    auto* p = pointer(c.text);
    EXPECT_EQ(LoadCursorA(nullptr, c.standard), rzEvalAttrPointer(in_, &p->h)) << c.text;
    auto* r = static_cast<RZ_POINTER_RECORD*>(p->pointer_record);
    ASSERT_NE(nullptr, r) << c.text;
    // This also tells CROSS! from the fallback: both give the cross cursor, but only a recognised
    // name leaves a record, marked as a system one.
    EXPECT_EQ(1, r->system);
    // The record keeps the spelling it was given. Names are looked up without regard to case but
    // records are compared exactly, so HOURGLASS! and hourglass! get a record each.
    EXPECT_STREQ(c.text, r->text);
  }
  // The hyperlink pointer is the engine's own hand.
  auto* link = pointer("HyperLink!");
  HCURSOR hand = rzEvalAttrPointer(in_, &link->h);
  EXPECT_NE(nullptr, hand);
  EXPECT_NE(class_cursor_, hand);
  EXPECT_EQ(LoadCursorA(rzLibrary()->module, MAKEINTRESOURCEA(320)), hand);
}

TEST_F(PointerTest, OneRecordPerTextCountsItsUses) {
  auto* a = pointer(cursor_file_.c_str());
  auto* b = pointer(cursor_file_.c_str());
  HCURSOR first = rzEvalAttrPointer(in_, &a->h);
  ASSERT_NE(nullptr, first);
  EXPECT_NE(class_cursor_, first);
  EXPECT_EQ(first, rzEvalAttrPointer(in_, &b->h));
  ASSERT_EQ(1, records());
  RZ_POINTER_RECORD* r = in_->pointer_records;
  // Adding the record for a counts 1, and finding it again for b makes 2.
  EXPECT_EQ(2u, r->use_count);
  EXPECT_EQ(0, r->system);
  EXPECT_EQ(r, a->pointer_record);
  EXPECT_EQ(r, b->pointer_record);
  EXPECT_EQ(0, a->dynamic);
  // A statement without tree answers from its record from now on.
  EXPECT_EQ(first, rzEvalAttrPointer(in_, &a->h));
  // The flag is now clear and the record set, so the reader returns before it searches the list
  // and the count stays at 2.
  EXPECT_EQ(2u, r->use_count);
  // A different text gets a record of its own at the end of the list.
  auto* c = pointer("HOURGLASS!");
  rzEvalAttrPointer(in_, &c->h);
  ASSERT_EQ(2, records());
  EXPECT_EQ(c->pointer_record, r->next);
}

TEST_F(PointerTest, NoTextOrAFileThatDoesNotLoadGivesTheClassCursor) {
  auto* missing = pointer("no such cursor.cur");
  EXPECT_EQ(class_cursor_, rzEvalAttrPointer(in_, &missing->h));
  // A failed load leaves no record behind, so the next evaluation of this statement would try the
  // text again.
  EXPECT_EQ(nullptr, missing->pointer_record);
  EXPECT_EQ(0, records());
  // The exclamation mark alone means nothing: a word not in the table is tried as a cursor file
  // like any other text.
  auto* unknown = pointer("NOTAPOINTER!");
  EXPECT_EQ(class_cursor_, rzEvalAttrPointer(in_, &unknown->h));
  auto* none = pointer(nullptr);
  EXPECT_EQ(class_cursor_, rzEvalAttrPointer(in_, &none->h));
  EXPECT_EQ(class_cursor_, rzEvalAttrPointer(in_, nullptr));
  EXPECT_EQ(0, records());
}

TEST_F(PointerTest, ReleaseDestroysTheLoadedCursorsOnly) {
  auto* file = pointer(cursor_file_.c_str());
  auto* wait = pointer("HOURGLASS!");
  HCURSOR loaded = rzEvalAttrPointer(in_, &file->h);
  HCURSOR standard = rzEvalAttrPointer(in_, &wait->h);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(loaded, &info));
  // GetIconInfo hands out copies of the bitmaps, which the caller must delete; the call itself
  // serves here as a test that the handle is alive.
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  rzPointerRecordsRelease(in_);
  EXPECT_FALSE(GetIconInfo(loaded, &info)) << "the file's cursor is destroyed";
  ASSERT_TRUE(GetIconInfo(standard, &info)) << "the shared standard cursor stays";
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  auto* loaded_record = static_cast<RZ_POINTER_RECORD*>(file->pointer_record);
  // The record outlives its cursor, and the null handle is what makes the next evaluation load the
  // file again.
  EXPECT_EQ(nullptr, loaded_record->cursor);
  EXPECT_EQ(standard, static_cast<RZ_POINTER_RECORD*>(wait->pointer_record)->cursor);
  // A record without its cursor loads it again from its text when asked.
  HCURSOR again = rzEvalAttrPointer(in_, &file->h);
  EXPECT_NE(nullptr, again);
  EXPECT_NE(class_cursor_, again);
  // The new handle is stored in the record, so the release in TearDown destroys it too.
  EXPECT_EQ(again, loaded_record->cursor);
  EXPECT_EQ(standard, rzEvalAttrPointer(in_, &wait->h));
}

}  // namespace
