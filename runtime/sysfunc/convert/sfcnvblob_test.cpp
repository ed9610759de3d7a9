// Blobs from texts and back, pieces of blobs, and values written into a
// blob variable in place.
#include <string.h>

#include <string>

#include "core/api/otvalue.h"
#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

class BlobConversions : public HandlerTest {
 protected:
};

TEST_F(BlobConversions, TextsToBlobsAndBack) {
  const char t[] = "a\x82\xa0" "b";
  for (Handler h : {fnBlob, fnToAnsi}) {
    EXPECT_EQ(t, bytes(h, {stringv(t)}));
    EXPECT_EQ("", bytes(h, {stringv("")}));
    EXPECT_EQ("<null>", bytes(h, {nullv(OT_STRING)}));
    EXPECT_EQ("x", bytes(h, {charv('x')}));
  }
  EXPECT_EQ("ab", text(fnFromAnsi, {blob(std::string("ab\0cd", 5))}));
  EXPECT_EQ(t, text(fnFromAnsi, {blob(t)}));
  EXPECT_EQ("", text(fnFromAnsi, {blob("")}));
  EXPECT_EQ("<null>", text(fnFromAnsi, {nullv(OT_BLOB)}));
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(BlobConversions, PiecesOfBlobs) {
  struct Case {
    std::vector<uint32_t> numbers;
    const char* want;
  } cases[] = {
      {{0}, "0123456789"}, {{1}, "0123456789"}, {{3}, "23456789"}, {{3, 2}, "23"},     {{10, 5}, "9"},
      {{11}, ""},          {{11, 3}, ""},       {{2, 0}, ""},      {{0xFFFFFFFF}, ""}, {{1, 0xFFFFFFFF}, "0123456789"},
  };
  for (const Case& c : cases) {
    std::vector<OT_DATA_NODE> args{blob("0123456789")};
    for (uint32_t n : c.numbers) args.push_back(OT_DATA_NODE{n, 0x1D00, OT_ULONG});
    EXPECT_EQ(c.want, bytes(fnBlobMid, args)) << c.numbers[0];
  }
  EXPECT_EQ("<null>", bytes(fnBlobMid, {nullv(OT_BLOB), longv(1)}));
  EXPECT_EQ("<null>", bytes(fnBlobMid, {blob("ab"), nullv(OT_LONG)}));
  EXPECT_EQ("<null>", bytes(fnBlobMid, {blob("ab"), longv(1), nullv(OT_LONG)}));
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(BlobConversions, EditsWriteInPlaceWithoutGrowing) {
  const double dv = 1.5;
  SH_TIME when{7, 100, 0, 1, 2, 3, 4, 0};
  struct Case {
    const char* what;
    uint32_t position;
    OT_DATA_NODE value;
    uint32_t want;  // 0xFFFFFFFF: a null result
    std::string after;
  } cases[] = {
      {"long at 9", 9, longv(0x44434241), 0xFFFFFFFF, "0123456789"},
      {"long at 7", 7, longv(0x44434241), 11, "012345ABCD"},
      {"position 0", 0, longv(1), 0xFFFFFFFF, "0123456789"},
      {"integer", 1, i(0x4241), 3, "AB23456789"},
      {"boolean", 2, OT_DATA_NODE{0xFFFF, 0x0500, OT_BOOLEAN}, 6, std::string("0\xff\xff\xff\xff") + "56789"},
      {"string with its zero", 8, stringv("xy"), 11, std::string("0123456xy\0", 10)},
      {"string too long", 8, stringv("xyz"), 0xFFFFFFFF, "0123456789"},
      {"blob", 10, blob("Z"), 11, "012345678Z"},
      {"double", 3, doublev(dv), 11, std::string("01") + std::string((const char*)&dv, 8)},
      {"date", 1, heap(OT_DATE, &when, 12), 0xFFFFFFFF, "0123456789"},
      {"null value", 1, nullv(OT_LONG), 0xFFFFFFFF, "0123456789"},
      {"array", 1, OT_DATA_NODE{0, 0x2500, OT_INTEGER}, 0xFFFFFFFF, "0123456789"},
      {"no bytes", 1, OT_DATA_NODE{0, 0x0D00, OT_ANY}, 0xFFFFFFFF, "0123456789"},
  };
  for (const Case& c : cases) {
    OT_DATA_NODE var = blob("0123456789");
    const uint32_t body = var.value;
    OT_REFPAK* pak = ot_build_simple_refpak(ctx_, &var, 0xFFFF);
    ASSERT_NE(nullptr, pak);
    OT_DATA_NODE ref{word(pak), 0x0D80, OT_BLOB};
    OT_STACK_NODE r = call(fnBlobEdit, {ref, OT_DATA_NODE{c.position, 0x1D00, OT_ULONG}, c.value});
    EXPECT_EQ(OT_ULONG, r.item.type) << c.what;
    EXPECT_EQ(c.want, r.item.value) << c.what;
    EXPECT_EQ(c.want == 0xFFFFFFFF ? 0x1D01 : 0x1D00, r.item.flags) << c.what;
    EXPECT_EQ(body, var.value) << c.what;
    EXPECT_EQ(10u, *at<uint32_t>(var.value)) << c.what;
    EXPECT_EQ(c.after, std::string(at<char>(var.value) + 4, 10)) << c.what;
    ot_release_refpak(ctx_, pak);
    kvstg_fee(pool_, at<void>(var.value));
  }
  OT_DATA_NODE var{0, 0x0D01, OT_BLOB};
  OT_REFPAK* pak = ot_build_simple_refpak(ctx_, &var, 0xFFFF);
  OT_STACK_NODE r = call(fnBlobEdit, {OT_DATA_NODE{word(pak), 0x0D81, OT_BLOB}, OT_DATA_NODE{1, 0x1D00, OT_ULONG}, i(1)});
  EXPECT_EQ(0x1D01, r.item.flags);
  ot_release_refpak(ctx_, pak);
  EXPECT_EQ(baseline_, bytes_in_use());
}

}  // namespace
