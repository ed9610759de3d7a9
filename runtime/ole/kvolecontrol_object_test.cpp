// The object side of an OLE control over an object of the test's own:
// verbs, data, ambient properties, keyboard and focus flags, drawing.
#include "oleobject_fixture.h"

#include "ob_session.h"
#include "ole/api/kvoleambient.h"

namespace {

using oletest::ControlFixture;

// Two refusals the control tells apart from a plain failure: the refusal test below expects -4107
// for the first and -4108 for the second, where E_FAIL gives -4110.
constexpr HRESULT kNoIndex = static_cast<HRESULT>(0x80040068), kNoVerbs = static_cast<HRESULT>(0x80040180);

// The rectangle is 100 by 50 at (5, 6), off the origin on purpose: a shifted or rescaled one would
// miss the left of 5 and the bottom of 56 checked below. The verb matters to the kind 6 rows,
// which pass their own.
KVROI_ACTIVATE request(uint32_t kind, int16_t verb = 0) {
  KVROI_ACTIVATE r{};
  r.kind = kind;
  r.verb = verb;
  r.rect = RECT{5, 6, 105, 56};
  return r;
}

// Each row gives the verb expected for a document object and for an ActiveX control. Kind 6 hands
// the request's verb through, so 3 arrives as 3, while kinds 4 and 7 both come out as the primary
// verb. An ActiveX control gets OLEIVERB_PROPERTIES whatever the kind.
TEST_F(ControlFixture, ActivationKindsRunTheirVerbsAndAnActiveXControlItsProperties) {
  struct Case {
    uint32_t kind;
    int16_t verb;
    LONG document, control;
  } const cases[] = {
      {0, 0, OLEIVERB_OPEN, OLEIVERB_PROPERTIES},  {1, 0, OLEIVERB_SHOW, OLEIVERB_PROPERTIES},
      {2, 0, OLEIVERB_HIDE, OLEIVERB_PROPERTIES},  {3, 0, OLEIVERB_UIACTIVATE, OLEIVERB_PROPERTIES},
      {4, 0, OLEIVERB_PRIMARY, OLEIVERB_PROPERTIES}, {5, 0, OLEIVERB_DISCARDUNDOSTATE, OLEIVERB_PROPERTIES},
      {6, -5, OLEIVERB_INPLACEACTIVATE, OLEIVERB_PROPERTIES}, {6, 3, 3, OLEIVERB_PROPERTIES},
      {7, 0, OLEIVERB_PRIMARY, OLEIVERB_PROPERTIES},
  };
  for (bool ocx : {false, true}) {
    hold(ocx);
    for (const Case& k : cases) {
      // Cleared for each row, so that the size of 1 below proves one verb per activation and index
      // 0 belongs to this row.
      object.verbs.clear();
      object.verb_rects.clear();
      const KVROI_ACTIVATE r = request(k.kind, k.verb);
      EXPECT_EQ(0, KVOLECONTROL_Activate(c, &r)) << k.kind;
      ASSERT_EQ(1u, object.verbs.size()) << k.kind;
      EXPECT_EQ(ocx ? k.control : k.document, object.verbs[0]) << "kind " << k.kind << " ocx " << ocx;
      // The rectangle goes to the object in the pixels it came in.
      EXPECT_EQ(5, object.verb_rects[0].left);
      EXPECT_EQ(56, object.verb_rects[0].bottom);
    }
  }
  // The first in-place activation locks the object running, once.
  EXPECT_EQ(1u, c->running_lock);
  // Read after both passes over the nine rows, so repeated activations have not added a lock each.
  EXPECT_EQ(1, object.locks);
}

TEST_F(ControlFixture, ActivationWithoutObjectOrWithAnUnknownKindRunsNoVerb) {
  const KVROI_ACTIVATE open = request(0), unknown = request(9), deactivate = request(8);
  EXPECT_EQ(-4008, KVOLECONTROL_Activate(c, &open));  // an empty control
  // The null request gets the same -4008 as a valid one, so the missing object must be noticed
  // before the request is read.
  EXPECT_EQ(-4008, KVOLECONTROL_Activate(c, nullptr));
  hold();
  EXPECT_EQ(-6055, KVOLECONTROL_Activate(c, &unknown));
  // Kind 8 succeeds without a verb, unlike the unknown kind 9, which is refused with -6055; the
  // verb list stays empty through all four calls.
  EXPECT_EQ(0, KVOLECONTROL_Activate(c, &deactivate));
  EXPECT_TRUE(object.verbs.empty());
}

TEST_F(ControlFixture, AnActiveXControlRefusingItsPropertiesAnswersThePropertyFramesRefusal) {
  hold(true);
  object.verb_answers = {E_NOTIMPL};
  const KVROI_ACTIVATE r = request(0);
  // The container's frame refuses too (the platform shows none for an
  // object without property pages): the frame's refusal is the answer.
  EXPECT_EQ(-4110, KVOLECONTROL_Activate(c, &r));
  // One entry only: after the refusal the control does not fall back to OLEIVERB_OPEN, which kind
  // 0 means for a document object.
  EXPECT_EQ((std::vector<LONG>{OLEIVERB_PROPERTIES}), object.verbs);
}

// E_NOTIMPL and the two constants above have codes of their own; other refusals, here E_FAIL and
// E_OUTOFMEMORY, share -4110.
TEST_F(ControlFixture, RefusedVerbsAnswerTheirCodes) {
  hold();
  struct Case {
    HRESULT refusal;
    int32_t code;
  } const cases[] = {
      {E_NOTIMPL, -4109}, {kNoIndex, -4107}, {kNoVerbs, -4108}, {E_FAIL, -4110}, {E_OUTOFMEMORY, -4110},
  };
  for (const Case& k : cases) {
    object.verb_answers = {k.refusal};
    const KVROI_ACTIVATE r = request(1);
    EXPECT_EQ(k.code, KVOLECONTROL_Activate(c, &r)) << std::hex << k.refusal;
  }
}

// The single queued answer refuses the first run of the verb. The control then binds the link with
// OLELINKBIND_EVENIFCLASSDIFF and runs the verb again, which is why two verbs are recorded, one
// bind is counted and the result is 0.
TEST_F(ControlFixture, ALinkWhoseSourceChangedClassIsBoundRegardlessAndTheVerbRunsAgain) {
  object.linked = true;
  hold();
  object.verb_answers = {OLE_E_CLASSDIFF};
  const KVROI_ACTIVATE r = request(1);
  EXPECT_EQ(0, KVOLECONTROL_Activate(c, &r));
  EXPECT_EQ(1, object.binds);
  EXPECT_EQ(static_cast<DWORD>(OLELINKBIND_EVENIFCLASSDIFF), object.bind_flags);
  EXPECT_EQ(2u, object.verbs.size());
  // An embedded object has no link to bind.
  object.linked = false;
  // The same refusal without a link takes the general path and ends as -4110.
  object.verb_answers = {OLE_E_CLASSDIFF};
  EXPECT_EQ(-4110, KVOLECONTROL_Activate(c, &r));
}

// DoVerb has one code for its failures here: -4106 comes back both for the empty control and for a
// verb the object refuses.
TEST_F(ControlFixture, DoVerbRunsAtTheObjectsSizeInTheControlWindow) {
  EXPECT_EQ(-4106, KVOLECONTROL_DoVerb(c, OLEIVERB_SHOW));
  hold();
  // Only the size of this rectangle reaches the object: (30, 40, 130, 90) becomes (0, 0, 100, 50),
  // relative to the control window.
  c->rect = RECT{30, 40, 130, 90};
  EXPECT_EQ(0, KVOLECONTROL_DoVerb(c, OLEIVERB_UIACTIVATE));
  ASSERT_EQ(1u, object.verb_rects.size());
  EXPECT_EQ(0, object.verb_rects[0].left);
  EXPECT_EQ(100, object.verb_rects[0].right);
  EXPECT_EQ(50, object.verb_rects[0].bottom);
  object.verb_answers = {E_FAIL};
  EXPECT_EQ(-4106, KVOLECONTROL_DoVerb(c, OLEIVERB_SHOW));
}

// The rows are an empty block, a plain text and one with a zero byte inside, each read as a text
// and as a blob, whose first 4 bytes hold the length.
TEST_F(ControlFixture, DataOfAFormatComesAsTextOrBlobAndAnEmptyBlockIsAnEmptyText) {
  hold();
  obtest::Session session;
  struct Case {
    std::vector<uint8_t> bytes;
    std::string text;
  } const cases[] = {{{}, ""}, {{'h', 'i'}, "hi"}, {{'a', 0, 'b'}, std::string("a\0b", 3)}};
  for (const Case& k : cases) {
    object.data_bytes = k.bytes;
    char* text = nullptr;
    ASSERT_EQ(0, KVOLECONTROL_GetDataString(c, session.ctx(), CF_TEXT, &text));
    ASSERT_NE(nullptr, text);
    // Comparing one byte more than the text covers the terminator. For "a\0b" that is 4 bytes, so
    // a text cut at the inner zero is noticed, which a string comparison would miss.
    EXPECT_EQ(0, memcmp(k.text.data(), text, k.text.size() + 1));  // terminated after the bytes
    void* blob = nullptr;
    ASSERT_EQ(0, KVOLECONTROL_GetDataBlob(c, session.ctx(), CF_TEXT, &blob));
    uint32_t length = 0;
    memcpy(&length, blob, 4);
    EXPECT_EQ(k.bytes.size(), length);
    if (!k.bytes.empty()) {
      EXPECT_EQ(0, memcmp(k.bytes.data(), static_cast<uint8_t*>(blob) + 4, k.bytes.size()));
    }
  }
  // Without an object the answer is -6193, not the empty text an empty block gives.
  c->object = nullptr;
  char* text = nullptr;
  EXPECT_EQ(-6193, KVOLECONTROL_GetDataString(c, session.ctx(), CF_TEXT, &text));
}

TEST_F(ControlFixture, SettingDataStartsAnObjectThatIsNotRunningAndClosesItAgain) {
  hold();
  object.running = false;
  // A length of 3 in little-endian order, then the three bytes; the object must receive the bytes
  // without the prefix.
  const uint8_t blob[] = {3, 0, 0, 0, 'a', 'b', 'c'};
  EXPECT_EQ(0, KVOLECONTROL_SetDataBlob(c, CF_TEXT, blob));
  EXPECT_EQ(1, object.runs);
  EXPECT_EQ(1, object.updates);
  EXPECT_EQ(1, object.closes);
  EXPECT_EQ((std::vector<uint8_t>{'a', 'b', 'c'}), object.data_bytes);
  // A running object stays open.
  object.running = true;
  // The run and close counts stay at 1 from the call before, and the object gets two bytes,
  // without the text's terminator.
  EXPECT_EQ(0, KVOLECONTROL_SetDataString(c, CF_TEXT, "xy"));
  EXPECT_EQ(1, object.runs);
  EXPECT_EQ(1, object.closes);
  EXPECT_EQ((std::vector<uint8_t>{'x', 'y'}), object.data_bytes);
}

// The draw counter tells a picture painted by the object from one taken from the cache: it stands
// still for an equal size and rises for a new size or a stale cache.
TEST_F(ControlFixture, ASecondDrawAtTheSameSizeReusesThePicture) {
  hold();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP target = CreateCompatibleBitmap(screen, 200, 100);
  SelectObject(dc, target);
  const RECT r{0, 0, 120, 60};
  EXPECT_EQ(0, KVOLECONTROL_Draw(c, dc, &r));
  EXPECT_EQ(1, object.draws);
  EXPECT_EQ(0, KVOLECONTROL_Draw(c, dc, &r));
  EXPECT_EQ(1, object.draws);  // from the cache
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), GetPixel(dc, 50, 30));
  const RECT wider{0, 0, 140, 60};
  EXPECT_EQ(0, KVOLECONTROL_Draw(c, dc, &wider));
  EXPECT_EQ(2, object.draws);  // another size: drawn again
  c->cache.stale = 1;
  EXPECT_EQ(0, KVOLECONTROL_Draw(c, dc, &wider));
  EXPECT_EQ(3, object.draws);  // stale: drawn again
  c->ui_active = 1;            // the object paints itself while UI-active
  // Marked stale so that the cache cannot be the reason the counter stays at 3: the UI-active
  // state alone must keep the object from being drawn.
  c->cache.stale = 1;
  EXPECT_EQ(0, KVOLECONTROL_Draw(c, dc, &wider));
  EXPECT_EQ(3, object.draws);
  c->ui_active = 0;
  // The context goes first because a bitmap cannot be deleted while it is selected into one.
  DeleteDC(dc);
  DeleteObject(target);
  ReleaseDC(nullptr, screen);
}

// The full text takes 4 bytes and a terminator, so size 5 just holds it. Size 4 leaves room for 3
// bytes, which would split the double-byte character, so the whole character is dropped and "ab"
// remains. Size 1 holds the terminator alone.
TEST_F(ControlFixture, TheUserClassNameEndsInsideTheBufferOnACharacterBoundary) {
  hold();
  object.type_name = u"ab\u8868";  // "ab" and a double-byte character
  struct Case {
    uint32_t size;
    const char* expected;
  } const cases[] = {{10, "ab\x95\x5C"}, {5, "ab\x95\x5C"}, {4, "ab"}, {3, "ab"}, {1, ""}};
  for (const Case& k : cases) {
    char buffer[16];
    // Filled with a visible character, so that a missing terminator shows up as a wrong text
    // instead of passing on a leftover zero.
    memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(0, KVOLECONTROL_UserClassName(c, buffer, k.size)) << k.size;
    EXPECT_STREQ(k.expected, buffer) << k.size;
  }
  c->object = nullptr;
  char buffer[4];
  EXPECT_EQ(E_FAIL, KVOLECONTROL_UserClassName(c, buffer, sizeof buffer));
}

}  // namespace
