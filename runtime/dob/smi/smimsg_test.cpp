/*
 * Checks messages by comparing their raw images with expected bytes and by reading them back
 * through the accessors. Images go both ways: written messages are turned into strings with Bytes,
 * and strings, good or damaged, become messages again through Received. A separate reader run with
 * python3 is held against the same layout, and a settable clock makes the time stamp predictable
 * in the last test. In an image the stream header takes offsets 0 to 9, the message header 10 to
 * 27, and the body starts at 28.
 */
#include <gtest/gtest.h>

#include "command_output.h"
#include "smi_test_support.h"

namespace {

using smitest::Received;
std::string Bytes(SMIMSG* m) { return smitest::MessageImage(m); }

TEST(SmiMessage, ARequestHeaderIsWrittenBehindTheBufferHeader) {
  SMI_SERVICE_MANAGER* manager = nullptr;
  smi_get_service_manager(&manager);
  SMIMSG* m = smi_new_message(0);
  // Room for the header is set aside from the start: 10 bytes of stream header plus 18 of message
  // header.
  EXPECT_EQ(m->GetSize(), 28u);
  const uint32_t before = manager->GetTime();
  // The number 0 asks for a generated sequence number.
  ASSERT_EQ(m->InitRequest(0, 0), 0);
  m->Reset();
  const std::string b = Bytes(m);
  ASSERT_EQ(b.size(), 28u);
  // The explicit length 20 is needed because the literal holds zero bytes. The 0x12 in front of
  // the tag is the header length, 18.
  EXPECT_EQ(b.substr(0, 20), std::string("\x00\x0A" "MIBLOB\x00\x00\x00\x12" "SMIMSG\x00\x00", 20));
  uint32_t number = 0, stamp = 0;
  ASSERT_EQ(m->GetSequenceNumber(&number), 0);
  EXPECT_NE(number, 0u);
  // Numbers lie in the image high byte first; the cast to unsigned char keeps bytes from 0x80 up
  // from being sign-extended.
  const auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) << 24 | static_cast<uint8_t>(b[at + 1]) << 16 |
                                 static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]));
  };
  EXPECT_EQ(u32(20), number);
  ASSERT_EQ(m->GetTimeStamp(&stamp), 0);
  EXPECT_EQ(u32(24), stamp);
  EXPECT_GE(stamp, before);
  // The write position stands at the body.
  shmi_DataBlob_addULong(m->Blob(), 0xCAFE);
  EXPECT_EQ(m->GetSize(), 32u);
  // Two requests made with 0 get different numbers.
  SMIMSG* other = smi_new_message(0);
  other->InitRequest(3, 0);
  uint32_t second = 0;
  other->GetSequenceNumber(&second);
  EXPECT_NE(second, number);
  other->Release();
  m->Release();
}

TEST(SmiMessage, AReplyCarriesItsFlagsAndKeepsItsHeaderOverAReset) {
  SMIMSG* m = smi_new_message(64);
  ASSERT_EQ(m->InitReply(0, 1, 77, 0), 0);
  shmi_DataBlob_addString(m->Blob(), "first body");
  // Drops "first body" but keeps the header, so the 9 lands at offset 28.
  m->Reset();
  shmi_DataBlob_addByte(m->Blob(), 9);
  const std::string b = Bytes(m);
  // Reply is bit 0 and the flag is bit 1: 1 + 2 = 3.
  EXPECT_EQ(static_cast<uint8_t>(b[18]), 0x03);
  EXPECT_EQ(static_cast<uint8_t>(b[19]), 0);
  EXPECT_EQ(b.substr(20, 4), std::string("\x00\x00\x00\x4D", 4));
  int32_t reply = 0, flag = 0, more = 1;
  ASSERT_EQ(m->GetFlags(&reply, &flag, &more), 0);
  EXPECT_EQ(reply, 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(more, 0);
  m->InitReply(5, 0, 78, 1);
  // Reply plus more is 1 + 4 = 5; the service id, also 5, lies one byte further on, at 19.
  EXPECT_EQ(static_cast<uint8_t>(Bytes(m)[18]), 0x05);
  m->Release();
}

struct DamagedCase {
  const char* what;
  std::string image;
  int32_t code;
};

TEST(SmiMessage, DamagedHeadersAnswerEveryAccessorWithTheirCode) {
  const std::string good = std::string("\x00\x0A" "MIBLOB\x00\x00\x00\x12" "SMIMSG\x07\x07\x00\x00\x00\x05\x00\x00\x00\x09", 28);
  std::string tag = good;
  // Offset 17 is the last letter of the tag, and offset 11 below is the low byte of the length
  // word, where 0x11 claims 17 instead of 18.
  tag[17] = 'X';
  std::string length = good;
  length[11] = 0x11;
  const DamagedCase cases[] = {
      {"tag", tag, SMI_E_MSG_TAG},
      {"length", length, SMI_E_MSG_LENGTH},
      {"short", good.substr(0, 22), SHMI_E_UNDERRUN},
  };
  for (const DamagedCase& c : cases) {
    SMIMSG* m = Received(c.image);
    // The accessors return the error before they touch their outputs, so the 7s must survive;
    // GetBodyIterator differs, as it clears its output first. A failed parse leaves the header
    // invalid, so each accessor reads it again and comes to the same code.
    int32_t reply = 7, flag = 7, more = 7;
    uint8_t id = 7;
    uint32_t number = 7, stamp = 7;
    DataIter* body = reinterpret_cast<DataIter*>(1);
    EXPECT_EQ(m->GetFlags(&reply, &flag, &more), c.code) << c.what;
    EXPECT_EQ(reply, 7) << c.what;
    EXPECT_EQ(m->GetServiceId(&id), c.code) << c.what;
    EXPECT_EQ(m->GetSequenceNumber(&number), c.code) << c.what;
    EXPECT_EQ(m->GetTimeStamp(&stamp), c.code) << c.what;
    EXPECT_EQ(m->GetBodyIterator(&body), c.code) << c.what;
    EXPECT_EQ(body, nullptr) << c.what;
    m->Release();
  }
  SMIMSG* m = Received(good);
  uint8_t id = 0;
  uint32_t number = 0;
  int32_t reply = 0, flag = 0, more = 0;
  ASSERT_EQ(m->GetFlags(&reply, &flag, &more), 0);
  // Each value is 0 or 1, so the weighted sum is 7 only if all three are set.
  EXPECT_EQ(reply + flag * 2 + more * 4, 7);
  ASSERT_EQ(m->GetServiceId(&id), 0);
  EXPECT_EQ(id, 7);
  ASSERT_EQ(m->GetSequenceNumber(&number), 0);
  EXPECT_EQ(number, 5u);
  m->Release();
}

TEST(SmiMessage, AReceivedImageIsExactlyWhatTheBlockWriteBrought) {
  SMIMSG* sent = smi_new_message(0);
  sent->InitRequest(2, 11);
  shmi_DataBlob_addULong(sent->Blob(), 5);
  shmi_DataBlob_addULong(sent->Blob(), 6);
  const std::string image = Bytes(sent);
  sent->Release();
  // 28 bytes of headers and two numbers of 4 each.
  ASSERT_EQ(image.size(), 36u);
  SMIMSG* m = Received(image);
  EXPECT_EQ(m->GetSize(), 36u);
  EXPECT_EQ(Bytes(m), image);
  DataIter* body = nullptr;
  ASSERT_EQ(m->GetBodyIterator(&body), 0);
  uint32_t a = 0, b = 0, c = 0;
  EXPECT_EQ(shmi_DataIter_GetULong(body, &a), 0);
  EXPECT_EQ(shmi_DataIter_GetULong(body, &b), 0);
  // The body ends right behind the second number; extra zeros at the end of the image would make
  // this read succeed.
  EXPECT_EQ(shmi_DataIter_GetULong(body, &c), SHMI_E_UNDERRUN);
  EXPECT_EQ(a + b, 11u);
  shmi_DataIter_Release(body);
  m->Release();
}

TEST(SmiMessage, ANewMessageWithoutHeaderHasNone) {
  SMIMSG* m = smi_new_message(0);
  int32_t reply = 9, flag = 9, more = 9;
  uint32_t number = 9;
  // Nothing was received, so no header is parsed: unlike with a damaged image the outputs are set
  // to 0 along with the error.
  EXPECT_EQ(m->GetFlags(&reply, &flag, &more), SMI_E_MSG_NO_HEADER);
  EXPECT_EQ(reply + flag + more, 0);
  EXPECT_EQ(m->GetSequenceNumber(&number), SMI_E_MSG_NO_HEADER);
  EXPECT_EQ(number, 0u);
  DataIter* body = nullptr;
  // A missing header is no error for the body iterator, which then adds a header length of 0.
  ASSERT_EQ(m->GetBodyIterator(&body), 0);  // the body then starts at 10
  EXPECT_EQ(shmi_DataIter_GetCurrentPosition(body), 10u);
  shmi_DataIter_Release(body);
  m->Release();
}

TEST(SmiMessage, TheBodyIteratorResetsToTheBody) {
  SMIMSG* m = smi_new_message(0);
  m->InitRequest(1, 42);
  shmi_DataBlob_addULong(m->Blob(), 1234);
  shmi_DataBlob_addString(m->Blob(), "two");
  DataIter* body = nullptr;
  ASSERT_EQ(m->GetBodyIterator(&body), 0);
  uint32_t v = 0;
  char* text = nullptr;
  ASSERT_EQ(shmi_DataIter_GetULong(body, &v), 0);
  EXPECT_EQ(v, 1234u);
  ASSERT_EQ(shmi_DataIter_GetString(body, nullptr, nullptr, &text), 0);
  EXPECT_STREQ(text, "two");
  free(text);
  EXPECT_EQ(shmi_DataIter_GetULong(body, &v), SHMI_E_UNDERRUN);
  // Goes back to the start of the body, not of the stream, so the first read gives 1234 again.
  shmi_DataIter_Reset(body);
  v = 0;
  ASSERT_EQ(shmi_DataIter_GetULong(body, &v), 0);
  EXPECT_EQ(v, 1234u);
  m->Release();  // the iterator holds the stream, not the message
  ASSERT_EQ(shmi_DataIter_GetString(body, nullptr, nullptr, &text), 0);
  EXPECT_STREQ(text, "two");
  free(text);
  shmi_DataIter_Release(body);
}

std::string PeerReads(const std::string& path) {
  return kvtest::CommandOutput("python3 " KV_TOOLS_DIR "/dobpeer/smimsg.py " + path);
}

// The independent reader takes every message the system writes, and the
// system reads what the reader's writer makes.
TEST(SmiMessage, ThePeerToolReadsWhatTheSystemWritesAndBack) {
  const std::string dir = smitest::TempDir();
  struct Written {
    bool reply;
    uint8_t id;
    int32_t flag, more;
    uint32_t number;
  };
  // No case uses 0 as the number, since it would be replaced by a generated one and the expected
  // text would not match.
  const Written cases[] = {{false, 0, 0, 0, 17}, {true, 0, 1, 1, 77}, {true, 0xFF, 0, 0, 0xFFFFFFFF}, {false, 9, 0, 0, 1}};
  for (const Written& c : cases) {
    SMIMSG* m = smi_new_message(0);
    if (c.reply)
      m->InitReply(c.id, c.flag, c.number, c.more);
    else
      m->InitRequest(c.id, c.number);
    shmi_DataBlob_addString(m->Blob(), "body");
    uint32_t stamp = 0;
    m->GetTimeStamp(&stamp);
    const std::string path = dir + "/m.bin";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool reads it.
    std::ofstream(path, std::ios::binary) << Bytes(m);
    // The string body is a 4-byte length, 5 with the closing zero counted, then "body" and that
    // zero: 4 + 5 = 9 bytes.
    char expected[400];
    snprintf(expected, sizeof expected,
             "%s\n  reply %d\n  service_flag %d\n  more %d\n  service_id %d\n  sequence %u\n  time_stamp %u\n"
             "  body 9 bytes 00000005626f647900\n",
             path.c_str(), c.reply ? 1 : 0, c.flag, c.more, c.id, c.number, stamp);
    EXPECT_EQ(PeerReads(path), expected);
    m->Release();
  }
  const std::string image = kvtest::CommandOutput(
      "python3 -c 'import sys; sys.path.insert(0, \"" KV_TOOLS_DIR "/dobpeer\"); import smimsg; "
      "sys.stdout.write(smimsg.write_message(200, 4000000000, 99, reply=True, more=True, body=b\"\\x00\\x00\\x00\\x07\").hex())'");
  // 32 bytes as hex digits: 28 of headers and 4 of body.
  ASSERT_EQ(image.size(), 64u);
  std::string bin;
  for (size_t i = 0; i < image.size(); i += 2) bin += static_cast<char>(std::stoi(image.substr(i, 2), nullptr, 16));
  SMIMSG* m = Received(bin);
  int32_t reply = 0, flag = 1, more = 0;
  uint8_t id = 0;
  uint32_t number = 0, stamp = 0;
  ASSERT_EQ(m->GetFlags(&reply, &flag, &more), 0);
  EXPECT_EQ(reply, 1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(more, 1);
  ASSERT_EQ(m->GetServiceId(&id), 0);
  EXPECT_EQ(id, 200);
  ASSERT_EQ(m->GetSequenceNumber(&number), 0);
  // 4000000000 lies above the signed 32-bit range, so the number has to stay unsigned all the way.
  EXPECT_EQ(number, 4000000000u);
  ASSERT_EQ(m->GetTimeStamp(&stamp), 0);
  EXPECT_EQ(stamp, 99u);
  DataIter* body = nullptr;
  ASSERT_EQ(m->GetBodyIterator(&body), 0);
  int32_t v = 0;
  ASSERT_EQ(shmi_DataIter_GetLong(body, &v), 0);
  EXPECT_EQ(v, 7);
  shmi_DataIter_Release(body);
  m->Release();
}

}  // namespace

// Every header field lands at its place in the image, the time stamp being
// the layer's clock at the write, and reads back from a received copy.
uint32_t g_clock = 0;
uint32_t clock_now() { return g_clock; }
uint32_t clock_wait(HANDLE, uint32_t) { return WAIT_TIMEOUT; }

TEST(SmiMessage, EveryHeaderFieldRoundTripsThroughTheImage) {
  static const SMI_TIME_SOURCE kClock = {clock_now, clock_wait};
  smi_set_time_source(&kClock);
  struct Case {
    uint8_t id;
    int32_t reply, flag, more;
    uint32_t number, stamp;
    uint8_t flagsByte;
  };
  // flagsByte is reply + 2 * flag + 4 * more, so the fourth case has 1 + 4 = 5. Numbers with four
  // different bytes, such as 0x01020304, would show a wrong byte order.
  const Case cases[] = {
      {0, 0, 0, 0, 1, 0, 0x00},
      {0x5A, 1, 0, 0, 0x01020304u, 0xA1B2C3D4u, 0x01},
      {0xFF, 1, 1, 0, 0xFFFFFFFEu, 0xFFFFFFFFu, 0x03},
      {7, 1, 0, 1, 0x80000000u, 0x00000080u, 0x05},
      {200, 1, 1, 1, 0x00FF00FFu, 0x7F000001u, 0x07},
  };
  for (const Case& c : cases) {
    // Has to be set before the Init calls, which stamp the header.
    g_clock = c.stamp;
    SMIMSG* m = smi_new_message(0);
    shmi_DataBlob_addString(m->Blob(), "an earlier body");  // rewritten by the header's write
    if (c.reply)
      m->InitReply(c.id, c.flag, c.number, c.more);
    else
      m->InitRequest(c.id, c.number);
    shmi_DataBlob_addByte(m->Blob(), 0x99);
    const std::string b = Bytes(m);
    std::string want("\x00\x0A" "MIBLOB\x00\x00\x00\x12" "SMIMSG", 18);
    want += static_cast<char>(c.flagsByte);
    want += static_cast<char>(c.id);
    // Number first, then stamp, each high byte first: 0x01020304 becomes 01 02 03 04.
    for (uint32_t v : {c.number, c.stamp})
      for (int shift = 24; shift >= 0; shift -= 8) want += static_cast<char>(v >> shift);
    ASSERT_GE(b.size(), 29u) << int(c.id);
    EXPECT_EQ(b.substr(0, 28), want) << int(c.id);
    EXPECT_EQ(static_cast<uint8_t>(b[28]), 0x99) << "the body starts behind the header";

    SMIMSG* copy = Received(b.substr(0, 29));
    int32_t reply = -1, flag = -1, more = -1;
    uint8_t id = 0;
    uint32_t number = 0, stamp = 0;
    ASSERT_EQ(copy->GetFlags(&reply, &flag, &more), 0);
    copy->GetServiceId(&id);
    copy->GetSequenceNumber(&number);
    copy->GetTimeStamp(&stamp);
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(more, c.more);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(stamp, c.stamp);
    copy->Release();
    m->Release();
  }
  smi_set_time_source(nullptr);
}
