// The stored prototype list of a class: byte-for-byte round trips, the
// independent checker, an empty list and a short entry.
#include <string.h>

#include <vector>

#include "typedef_session.h"
#include "core/api/obproto.h"

namespace {

// Installs three prototypes that differ in name, symbol number and event data, so a record read
// back into the wrong place fails the byte comparison.
class ProtoIo : public TypedefSession {
 protected:
  void SetUp() override {
    TypedefSession::SetUp();
    g_ = group("w_main");
    w_ = cls(g_, "w_main");
    ob_type_init_process(ctx_, g_, w_, 0);
    const char* names[] = {"of_a", "clicked", "of_b"};
    for (int i = 0; i < 3; i++) {
      int status = -1;
      ob_type_proto_decl(ctx_, g_, w_, names[i], i == 1, OT_LONG, (uint16_t)(10 + i), nullptr, 0, 0, nullptr, nullptr,
                         (uint16_t)i, 1, 2, 1, i == 1, i == 1 ? 22 : OB_NO_INDEX, 0, &status);
      ASSERT_EQ(status, 0);
    }
    ob_type_process_protos(ctx_, g_, w_);
  }

  // A definition whose header claims count prototypes, read from the entry.
  int read_list(const std::string& entry, uint16_t count, OB_CLASS_DEF* out, OB_CLASS_HEADER* header,
                bool* exact) {
    memset(out, 0, sizeof *out);
    memset(header, 0, sizeof *header);
    // The stored list holds no count, so it must be in the header before the read. The header
    // belongs to the caller and has to outlive out, which points to it.
    header->protos = count;
    out->header = header;
    // The reader returns 0 or 1, so -1 would show that it never ran.
    int rc = -1;
    *exact = read_entry(entry, [&] { rc = ob_protolist_read(ctx_, out, g_->subpool); });
    return rc;
  }

  OB_GROUP* g_ = nullptr;
  uint16_t w_ = 0;
};

TEST_F(ProtoIo, ListRoundTripsByteForByte) {
  OB_CLASS_DEF* d = def(g_, w_);
  ASSERT_EQ(d->header->protos, 3);
  // Copied before the write, because writing flips the records in place and has to restore them.
  std::vector<OB_PROTOTYPE> before(d->proto_records, d->proto_records + 3);
  ASSERT_EQ(write_entry("p1", [&] { return ob_protolist_write(ctx_, d); }), 0);
  EXPECT_EQ(memcmp(before.data(), d->proto_records, sizeof(OB_PROTOTYPE) * 3), 0) << "records are put back";
  std::vector<uint8_t> bytes = entry_bytes("p1");
  EXPECT_EQ(bytes.size(), 3 * sizeof(OB_PROTOTYPE));

  OB_CLASS_DEF read;
  OB_CLASS_HEADER header;
  bool exact = false;
  ASSERT_EQ(read_list("p1", 3, &read, &header, &exact), 1);
  EXPECT_TRUE(exact);
  ASSERT_NE(+read.proto_list, nullptr);
  for (int i = 0; i < 3; i++) {
    // Each entry must point into the newly read record array, at its own index.
    EXPECT_EQ(read.proto_list[i].record, &read.proto_records[i]);
    EXPECT_EQ(read.proto_list[i].native, nullptr);
    EXPECT_EQ(memcmp(read.proto_list[i].record, &before[i], sizeof(OB_PROTOTYPE)), 0) << i;
  }
  // Writing the list just read must give the same bytes, which shows that reading lost nothing.
  ASSERT_EQ(write_entry("p2", [&] { return ob_protolist_write(ctx_, &read); }), 0);
  EXPECT_EQ(entry_bytes("p2"), bytes);
  EXPECT_EQ(check_section("protolist", bytes), 0);
  // The checker must also refuse the same list cut short by four bytes.
  EXPECT_NE(check_section("protolist", std::vector<uint8_t>(bytes.begin(), bytes.end() - 4)), 0);
}

TEST_F(ProtoIo, StoredCountZeroLeavesTheListEmpty) {
  put_entry("none", {1, 2, 3, 4});
  OB_CLASS_DEF read;
  OB_CLASS_HEADER header;
  // Starts true so that the expected false has to come from the read.
  bool exact = true;
  ASSERT_EQ(read_list("none", 0, &read, &header, &exact), 1);
  EXPECT_FALSE(exact) << "nothing is taken";
  EXPECT_EQ(+read.proto_list, nullptr);
  EXPECT_EQ(+read.proto_records, nullptr);
}

TEST_F(ProtoIo, ShortEntryFails) {
  OB_CLASS_DEF* d = def(g_, w_);
  ASSERT_EQ(write_entry("p1", [&] { return ob_protolist_write(ctx_, d); }), 0);
  std::vector<uint8_t> bytes = entry_bytes("p1");
  // One byte is missing from the third record; the read must fail as a whole and not return the
  // two complete ones.
  put_entry("short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
  OB_CLASS_DEF read;
  OB_CLASS_HEADER header;
  bool exact = false;
  EXPECT_EQ(read_list("short", 3, &read, &header, &exact), 0);
  EXPECT_EQ(+read.proto_list, nullptr);
}

}  // namespace
