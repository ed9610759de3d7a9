// The serialization stream: its header, every value's bytes (checked by
// Python's struct module as well), reading back, underruns and the text
// lock, growth, and the iterators' moves.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "command_output.h"
#include "datablob_local.h"
#include "memory_bytes.h"
#include "shmi.h"
#include "winerror.h"

namespace {

std::vector<uint8_t> Bytes(DataBlob* blob) {
  DataIter* all = shmi_DataBlob_GetBlobIterator(blob);
  std::vector<uint8_t> out(shmi_DataIter_GetBlockPointer(all), shmi_DataIter_GetBlockPointer(all) + shmi_DataIter_GetSize(all));
  shmi_DataIter_Release(all);
  return out;
}

std::vector<uint8_t> Data(DataBlob* blob) {
  std::vector<uint8_t> all = Bytes(blob);
  return std::vector<uint8_t>(all.begin() + SHMI_HEADER_SIZE, all.end());
}

TEST(DataBlob, HeaderAndEncodings) {
  SH_DEC dec = {};
  dec.flags = 1, dec.scale = 2, dec.mag[0] = 0x1234, dec.mag[4] = 0xABCD;
  SH_TIME t = {123456, 101, 11, 31, 23, 59, 58, 0x77};
  const uint8_t blockBytes[] = {3, 0, 0, 0, 'x', 'y', 'z'};
  struct Case {
    const char* name;
    void (*write)(DataBlob*, const void*);
    const void* arg;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"byte", [](DataBlob* b, const void*) { shmi_DataBlob_addByte(b, 0xFE); }, nullptr, {0xFE}},
      {"bool", [](DataBlob* b, const void*) { shmi_DataBlob_addBool(b, 42); shmi_DataBlob_addBool(b, 0); }, nullptr, {1, 0}},
      {"short", [](DataBlob* b, const void*) { shmi_DataBlob_addShort(b, -2); }, nullptr, {0xFF, 0xFE}},
      {"ushort", [](DataBlob* b, const void*) { shmi_DataBlob_addUShort(b, 0x8001); }, nullptr, {0x80, 0x01}},
      {"long", [](DataBlob* b, const void*) { shmi_DataBlob_addLong(b, -16909061); }, nullptr, {0xFE, 0xFD, 0xFC, 0xFB}},
      {"ulong", [](DataBlob* b, const void*) { shmi_DataBlob_addULong(b, 0x01020304); }, nullptr, {1, 2, 3, 4}},
      {"float", [](DataBlob* b, const void*) { shmi_DataBlob_addFloat(b, 1.5f); }, nullptr, {0x3F, 0xC0, 0, 0}},
      {"double", [](DataBlob* b, const void*) { shmi_DataBlob_addDouble(b, -2.0); }, nullptr, {0xC0, 0, 0, 0, 0, 0, 0, 0}},
      {"string", [](DataBlob* b, const void*) { shmi_DataBlob_addString(b, "ab"); }, nullptr, {0, 0, 0, 3, 'a', 'b', 0}},
      {"null string", [](DataBlob* b, const void*) { shmi_DataBlob_addString(b, nullptr); }, nullptr, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"decimal", [](DataBlob* b, const void* a) { shmi_DataBlob_addDecimal(b, static_cast<const SH_DEC*>(a)); }, &dec,
       {0, 1, 0, 2, 0x12, 0x34, 0, 0, 0, 0, 0, 0, 0xAB, 0xCD}},
      {"date-time", [](DataBlob* b, const void* a) { shmi_DataBlob_addDateTime(b, static_cast<const SH_TIME*>(a)); }, &t,
       {0x00, 0x01, 0xE2, 0x40, 0x00, 0x65, 11, 31, 23, 59, 58}},
      {"byte block", [](DataBlob* b, const void* a) { shmi_DataBlob_addShBlob(b, a); }, blockBytes, {0, 0, 0, 3, 'x', 'y', 'z'}},
  };
  for (const Case& c : cases) {
    DataBlob* blob = shmi_CreateDataBlob();
    ASSERT_NE(blob, nullptr);
    c.write(blob, c.arg);
    std::vector<uint8_t> all = Bytes(blob);
    EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.begin() + SHMI_HEADER_SIZE),
              (std::vector<uint8_t>{0x00, 0x0A, 'M', 'I', 'B', 'L', 'O', 'B', 0, 0}))
        << c.name;
    EXPECT_EQ(Data(blob), c.bytes) << c.name;
    shmi_DataBlob_Release(blob);
  }
}

TEST(DataBlob, ValuesReadBackAsPythonReadsThem) {
  DataBlob* blob = shmi_CreateDataBlob();
  shmi_DataBlob_addString(blob, "Korvanthemis");
  shmi_DataBlob_addLong(blob, -7);
  shmi_DataBlob_addDouble(blob, 0.1);
  shmi_DataBlob_addFloat(blob, -3.25f);
  shmi_DataBlob_addUShort(blob, 65535);
  SH_TIME t = {5, 126, 0, 1, 2, 3, 4, 0};
  shmi_DataBlob_addDateTime(blob, &t);
  std::vector<uint8_t> bytes = Bytes(blob);
  char path[] = "/tmp/kvmiblobXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  const std::string python = kvtest::CommandOutput(
      "python3 -c 'import struct, sys\n"
      "b = open(sys.argv[1], \"rb\").read()\n"
      "assert b[:10] == b\"\\x00\\x0aMIBLOB\\x00\\x00\"\n"
      "n, = struct.unpack_from(\">I\", b, 10)\n"
      "s = b[14:14 + n - 1].decode()\n"
      "at = 14 + n\n"
      "l, d, f, u = struct.unpack_from(\">idfH\", b, at)\n"
      "us, y, mo, da, h, mi, se = struct.unpack_from(\">IhBBBBB\", b, at + 18)\n"
      "print(s, l, repr(d), f, u, us, y, mo, da, h, mi, se, len(b) - at - 29)' " +
      std::string(path) + " 2>&1");
  unlink(path);
  EXPECT_EQ(python, "Korvanthemis -7 0.1 -3.25 65535 5 126 0 1 2 3 4 0\n");

  DataIter* it = shmi_DataBlob_GetDataIterator(blob);
  char* text = nullptr;
  int32_t l = 0;
  double d = 0;
  float f = 0;
  uint16_t u = 0;
  SH_TIME back;
  memset(&back, 0x5A, sizeof back);
  ASSERT_EQ(shmi_DataIter_GetString(it, nullptr, nullptr, &text), SHMI_OK);
  EXPECT_STREQ(text, "Korvanthemis");
  free(text);
  EXPECT_EQ(shmi_DataIter_GetLong(it, &l), SHMI_OK);
  EXPECT_EQ(shmi_DataIter_GetDouble(it, &d), SHMI_OK);
  EXPECT_EQ(shmi_DataIter_GetFloat(it, &f), SHMI_OK);
  EXPECT_EQ(shmi_DataIter_GetUShort(it, &u), SHMI_OK);
  EXPECT_EQ(shmi_DataIter_GetDateTime(it, &back), SHMI_OK);
  EXPECT_EQ(l, -7);
  EXPECT_EQ(d, 0.1);
  EXPECT_EQ(f, -3.25f);
  EXPECT_EQ(u, 65535);
  EXPECT_EQ(back.microsecond, 5);
  EXPECT_EQ(back.year, 126);
  EXPECT_EQ(back.second, 4);
  EXPECT_EQ(back.spare, 0x5A);  // the pad byte is not stored
  // At the end every read underruns and leaves its target as it was.
  uint8_t byte = 9;
  EXPECT_EQ(shmi_DataIter_GetByte(it, &byte), SHMI_E_UNDERRUN);
  EXPECT_EQ(byte, 9);
  EXPECT_EQ(shmi_DataIter_Reset(it), SHMI_OK);
  EXPECT_EQ(shmi_DataIter_GetCurrentPosition(it), 10u);
  shmi_DataIter_Release(it);
  shmi_DataBlob_Release(blob);
}

// A stream of raw data bytes (after the header) read by a data iterator.
struct Raw {
  DataBlob* blob = shmi_CreateDataBlob();
  DataIter* it = nullptr;
  explicit Raw(const std::vector<uint8_t>& data) {
    for (uint8_t b : data) shmi_DataBlob_addByte(blob, b);
    it = shmi_DataBlob_GetDataIterator(blob);
  }
  ~Raw() {
    shmi_DataIter_Release(it);
    shmi_DataBlob_Release(blob);
  }
};

TEST(DataBlob, ShortAndMalformedReads) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    int32_t (*read)(DataIter*);
    int32_t result;
    uint32_t position;  // where the iterator stands afterwards
  } cases[] = {
      {"long of 3", {1, 2, 3}, [](DataIter* i) { int32_t v; return shmi_DataIter_GetLong(i, &v); }, SHMI_E_UNDERRUN, 10},
      {"decimal of 13", std::vector<uint8_t>(13), [](DataIter* i) { SH_DEC v; return shmi_DataIter_GetDecimal(i, &v); },
       SHMI_E_UNDERRUN, 10},
      {"date-time of 10", std::vector<uint8_t>(10), [](DataIter* i) { SH_TIME v; return shmi_DataIter_GetDateTime(i, &v); },
       SHMI_E_UNDERRUN, 10},
      {"string longer than the rest", {0, 0, 0, 9, 'a', 0},
       [](DataIter* i) { char* t = nullptr; return shmi_DataIter_GetString(i, nullptr, nullptr, &t); }, SHMI_E_UNDERRUN, 14},
      {"string without its terminator", {0, 0, 0, 2, 'a', 'b'},
       [](DataIter* i) { char* t = nullptr; return shmi_DataIter_GetString(i, nullptr, nullptr, &t); }, SHMI_E_UNDERRUN, 14},
      {"block longer than the rest", {0x7F, 0xFF, 0xFF, 0xFF, 1},
       [](DataIter* i) { void* b = nullptr; return shmi_DataIter_GetShBlob(i, nullptr, nullptr, &b); }, SHMI_E_UNDERRUN, 14},
      {"bool of 2", {2}, [](DataIter* i) { int32_t v = 5; shmi_DataIter_GetBool(i, &v); return v; }, 0, 11},
      {"move beyond the end", {1, 2}, [](DataIter* i) { return shmi_DataIter_MoveTo(i, 13); }, SHMI_E_UNDERRUN, 10},
      {"move to the end", {1, 2}, [](DataIter* i) { return shmi_DataIter_MoveTo(i, 12); }, SHMI_OK, 12},
  };
  for (const Case& c : cases) {
    Raw raw(c.data);
    EXPECT_EQ(c.read(raw.it), c.result) << c.name;
    EXPECT_EQ(shmi_DataIter_GetCurrentPosition(raw.it), c.position) << c.name;
  }
}

TEST(DataBlob, TextLockRefusesTextReads) {
  DataBlob* blob = shmi_CreateDataBlob();
  shmi_DataBlob_addString(blob, "x");
  // Header byte 9, the text flag, set: the write position is at the end.
  uint8_t* end = shmi_DataBlob_GetBlockPointer(blob, 0);
  end[9 - static_cast<int>(shmi_DataBlob_GetSize(blob))] = 1;
  DataIter* it = shmi_DataBlob_GetDataIterator(blob);
  char* text = nullptr;
  char c = 0;
  EXPECT_EQ(shmi_DataIter_GetString(it, nullptr, nullptr, &text), SHMI_E_TEXTREAD);
  EXPECT_EQ(shmi_DataIter_GetChar(it, &c), SHMI_E_TEXTREAD);
  uint32_t n = 0;
  EXPECT_EQ(shmi_DataIter_GetULong(it, &n), SHMI_OK);  // other reads go on
  EXPECT_EQ(n, 2u);
  shmi_DataIter_Release(it);
  shmi_DataBlob_Release(blob);
}

TEST(DataBlob, GrowthKeepsEveryByteAndPositions) {
  DataBlob* blob = shmi_CreateDataBlob();
  EXPECT_EQ(shmi_DataBlob_GetSize(blob), 10u);
  for (uint32_t i = 0; i < 100000; ++i) shmi_DataBlob_addULong(blob, i);
  EXPECT_EQ(shmi_DataBlob_GetSize(blob), 10u + 400000u);
  EXPECT_EQ(shmi_DataBlob_Failed(blob), 0);
  DataIter* it = shmi_DataBlob_GetDataIterator(blob);
  uint32_t wrong = 0, v = 0;
  for (uint32_t i = 0; i < 100000; ++i)
    if (shmi_DataIter_GetULong(it, &v) != SHMI_OK || v != i) ++wrong;
  EXPECT_EQ(wrong, 0u);
  shmi_DataIter_Release(it);
  // Reset writes over the data again; the size stays the highest written.
  shmi_DataBlob_Reset(blob);
  shmi_DataBlob_addByte(blob, 7);
  EXPECT_EQ(shmi_DataBlob_GetSize(blob), 10u + 400000u);
  EXPECT_EQ(Data(blob)[0], 7);
  // A block write starts over the header.
  shmi_DataBlob_DoingBlockWrite(blob);
  EXPECT_EQ(shmi_DataBlob_IsDoingBlockWrite(blob), 1u);
  shmi_DataBlob_addByte(blob, 0x55);
  EXPECT_EQ(Bytes(blob)[0], 0x55);
  // An advance past the end raises the size; an iterator sees the size it
  // was made with.
  DataIter* before = shmi_DataBlob_GetBlobIterator(blob);
  EXPECT_EQ(shmi_DataBlob_Advance(blob, 400100), 0);
  EXPECT_EQ(shmi_DataBlob_GetSize(blob), 400101u);
  EXPECT_EQ(shmi_DataIter_GetSize(before), 400010u);
  shmi_DataIter_Release(before);
  shmi_DataBlob_Release(blob);
}

// Every reader of a new stream's data iterator finds nothing to read.
TEST(DataBlob, NewStreamHasNothingToRead) {
  DataBlob* blob = shmi_CreateDataBlob();
  DataIter* it = shmi_DataBlob_GetDataIterator(blob);
  EXPECT_EQ(shmi_DataIter_GetSize(it), 10u);
  char c;
  uint8_t b;
  int32_t i32;
  int16_t i16;
  uint16_t u16;
  uint32_t u32;
  float f;
  double d;
  SH_DEC dec;
  SH_TIME t;
  char* text;
  void* block;
  const int32_t results[] = {
      shmi_DataIter_GetChar(it, &c),      shmi_DataIter_GetByte(it, &b),       shmi_DataIter_GetBool(it, &i32),
      shmi_DataIter_GetShort(it, &i16),   shmi_DataIter_GetUShort(it, &u16),   shmi_DataIter_GetLong(it, &i32),
      shmi_DataIter_GetULong(it, &u32),   shmi_DataIter_GetFloat(it, &f),      shmi_DataIter_GetDouble(it, &d),
      shmi_DataIter_GetDecimal(it, &dec), shmi_DataIter_GetDateTime(it, &t),
      shmi_DataIter_GetString(it, nullptr, nullptr, &text), shmi_DataIter_GetShBlob(it, nullptr, nullptr, &block)};
  for (size_t k = 0; k < sizeof results / sizeof results[0]; ++k) EXPECT_EQ(results[k], SHMI_E_UNDERRUN) << k;
  EXPECT_EQ(shmi_DataIter_GetCurrentPosition(it), 10u);
  // Neither object hands out an interface.
  void* out = blob;
  EXPECT_EQ(blob->QueryInterface(nullptr, &out), static_cast<int32_t>(E_NOINTERFACE));
  EXPECT_EQ(out, nullptr);
  out = it;
  EXPECT_EQ(it->QueryInterface(nullptr, &out), static_cast<int32_t>(E_NOINTERFACE));
  EXPECT_EQ(out, nullptr);
  shmi_DataIter_Release(it);
  shmi_DataBlob_Release(blob);
}

// Texts: null stays null, the empty text is its terminator alone.
TEST(DataBlob, NullAndEmptyTextsRoundTrip) {
  DataBlob* blob = shmi_CreateDataBlob();
  shmi_DataBlob_addString(blob, nullptr);
  shmi_DataBlob_addString(blob, "");
  EXPECT_EQ(Data(blob), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0}));
  DataIter* it = shmi_DataBlob_GetDataIterator(blob);
  char* first = reinterpret_cast<char*>(1);
  char* second = nullptr;
  EXPECT_EQ(shmi_DataIter_GetString(it, nullptr, nullptr, &first), SHMI_OK);
  EXPECT_EQ(first, nullptr);
  ASSERT_EQ(shmi_DataIter_GetString(it, nullptr, nullptr, &second), SHMI_OK);
  EXPECT_STREQ(second, "");
  free(second);
  shmi_DataIter_Release(it);
  shmi_DataBlob_Release(blob);
}

// Room made by growth reads as zeros; SetSize never lowers the size and
// puts the write position back after the header.
TEST(DataBlob, GrownRoomIsZeroAndSetSizeNeverShrinks) {
  DataBlob* blob = shmi_CreateDataBlob();
  std::vector<uint8_t> fill(4086, 0xAA);
  memcpy(shmi_DataBlob_GetBlockPointer(blob, 4086), fill.data(), fill.size());
  shmi_DataBlob_Advance(blob, 4086);
  EXPECT_EQ(shmi_DataBlob_GetSize(blob), 4096u);
  ASSERT_EQ(shmi_DataBlob_Advance(blob, 20000), 0);
  std::vector<uint8_t> data = Data(blob);
  ASSERT_EQ(data.size(), 4086u + 20000u);
  EXPECT_EQ(std::count(data.begin(), data.begin() + 4086, 0xAA), 4086);
  EXPECT_EQ(std::count(data.begin() + 4086, data.end(), 0), 20000);

  DataBlob* small = shmi_CreateDataBlob();
  shmi_DataBlob_Advance(small, 90);
  shmi_DataBlob_SetSize(small, 5);
  EXPECT_EQ(shmi_DataBlob_GetSize(small), 100u);
  shmi_DataBlob_addByte(small, 9);
  EXPECT_EQ(Data(small)[0], 9);  // written at position 10
  shmi_DataBlob_SetSize(small, 200);
  EXPECT_EQ(shmi_DataBlob_GetSize(small), 210u);
  shmi_DataBlob_Release(small);
  shmi_DataBlob_Release(blob);
}

// A stream made after others were dropped on the same thread (whose first
// buffers it may reuse) starts as a new one: its room reads zero, on this
// thread and on another.
TEST(DataBlob, AStreamAfterDroppedOnesStartsZeroed) {
  auto dirty_then_fresh = [] {
    for (int i = 0; i < 6; ++i) {
      DataBlob* used = shmi_CreateDataBlob();
      memset(shmi_DataBlob_GetBlockPointer(used, 4086), 0xAA, 4086);
      shmi_DataBlob_Advance(used, 4086);
      shmi_DataBlob_Release(used);
    }
    int dirty = 0;
    for (int i = 0; i < 6; ++i) {
      DataBlob* fresh = shmi_CreateDataBlob();
      EXPECT_EQ(Bytes(fresh).size(), static_cast<size_t>(SHMI_HEADER_SIZE));
      const uint8_t* room = shmi_DataBlob_GetBlockPointer(fresh, 4086);
      dirty += static_cast<int>(4086 - std::count(room, room + 4086, 0));
      shmi_DataBlob_Release(fresh);
    }
    return dirty;
  };
  EXPECT_EQ(dirty_then_fresh(), 0);
  int other = -1;
  std::thread([&] { other = dirty_then_fresh(); }).join();
  EXPECT_EQ(other, 0);
}

// A new stream's buffer may hold an earlier stream's bytes; every byte its
// size takes in without a write reads as zero, whichever call took it in,
// and the bytes written stay as written (also past the first buffer).
TEST(DataBlob, RoomTakenInWithoutAWriteReadsZeroOverAReusedBuffer) {
  struct Case {
    const char* name;
    size_t put;  // bytes of 0x5C added first, behind the header
    void (*take)(DataBlob*);
    size_t written;  // bytes of 0x5C in all
    size_t size;     // the data's size afterwards
  };
  const Case cases[] = {
      {"advance", 4, [](DataBlob* b) { shmi_DataBlob_Advance(b, 300); }, 4, 304},
      {"reserve", 4, [](DataBlob* b) { shmi_DataBlob_Reserve(b, 300); }, 4, 304},
      {"set size", 4, [](DataBlob* b) { shmi_DataBlob_SetSize(b, 300); }, 4, 300},
      {"block written short", 4,
       [](DataBlob* b) {
         memset(shmi_DataBlob_GetBlockPointer(b, 300), 0x5C, 100);
         shmi_DataBlob_Advance(b, 100);
       },
       104, 304},
      {"advance past the first buffer", 4000, [](DataBlob* b) { shmi_DataBlob_Advance(b, 9000); }, 4000, 13000},
      {"block pointer past the first buffer", 4000,
       [](DataBlob* b) {
         memset(shmi_DataBlob_GetBlockPointer(b, 5000), 0x5C, 10);
         shmi_DataBlob_Advance(b, 10);
       },
       4010, 9000},
  };
  for (const Case& c : cases) {
    // Dirty buffers given back to this thread, which the next streams take.
    DataBlob* used[4];
    for (DataBlob*& u : used) {
      u = shmi_CreateDataBlob();
      memset(shmi_DataBlob_GetBlockPointer(u, 4086), 0xAA, 4086);
      shmi_DataBlob_Advance(u, 4086);
    }
    for (DataBlob* u : used) shmi_DataBlob_Release(u);
    DataBlob* blob = shmi_CreateDataBlob();
    for (size_t i = 0; i < c.put; ++i) shmi_DataBlob_addByte(blob, 0x5C);
    c.take(blob);
    const std::vector<uint8_t> data = Data(blob);
    ASSERT_EQ(data.size(), c.size) << c.name;
    EXPECT_EQ(std::count(data.begin(), data.begin() + c.written, 0x5C), static_cast<long>(c.written)) << c.name;
    EXPECT_EQ(std::count(data.begin() + c.written, data.end(), 0), static_cast<long>(c.size - c.written)) << c.name;
    shmi_DataBlob_Release(blob);
  }
}

// An iterator keeps its stream alive and reads the stream's current buffer:
// growth after the iterator was made moves the bytes, not what it reads.
TEST(DataBlob, IteratorHoldsItsStreamThroughGrowthAndRelease) {
  DataBlob* blob = shmi_CreateDataBlob();
  shmi_DataBlob_addULong(blob, 0xCAFEF00D);
  shmi_DataBlob_addString(blob, "kept");
  DataIter* it = shmi_DataBlob_GetDataIterator(blob);
  for (uint32_t i = 0; i < 200000; ++i) shmi_DataBlob_addULong(blob, i);  // many reallocations
  shmi_DataBlob_Release(blob);  // the iterator's reference is the last
  uint32_t v = 0;
  char* text = nullptr;
  EXPECT_EQ(shmi_DataIter_GetULong(it, &v), SHMI_OK);
  EXPECT_EQ(v, 0xCAFEF00Du);
  ASSERT_EQ(shmi_DataIter_GetString(it, nullptr, nullptr, &text), SHMI_OK);
  EXPECT_STREQ(text, "kept");
  free(text);
  EXPECT_EQ(shmi_DataIter_GetULong(it, &v), SHMI_E_UNDERRUN);  // later writes are not seen
  EXPECT_EQ(shmi_DataIter_Reset(it), SHMI_OK);
  EXPECT_EQ(shmi_DataIter_GetULong(it, &v), SHMI_OK);
  EXPECT_EQ(v, 0xCAFEF00Du);
  shmi_DataIter_Release(it);
}

// A stream marked as holding a secret overwrites every buffer it gives up:
// each one growth left behind (from the first, thread-kept size through
// the heap kit's large blocks) and the last when it is freed; the stream
// still reads back whole.
TEST(DataBlob, ASecretStreamWipesTheBuffersItGivesUp) {
  const std::string secret = "Sesame-4711-Sesame-4711-Sesame";
  DataBlob* blob = shmi_CreateDataBlob();
  shmi_DataBlob_MarkSecret(blob);
  shmi_DataBlob_addString(blob, "user");
  shmi_DataBlob_addString(blob, secret.c_str());
  const uint32_t at = SHMI_HEADER_SIZE + 4 + 5 + 4;
  ASSERT_EQ(testsupport::BytesAt(blob->buffer + at, secret.size()), secret) << "the probe reads the live buffer";
  // Each buffer is looked at as soon as it is given up: a later, larger
  // buffer may be placed over it and rightly hold the secret again.
  int growths = 0;
  const std::string pad(1000, 'p');
  for (int i = 0; i < 3000; ++i) {  // about 3 MB: many growths
    const uint8_t* before = blob->buffer;
    shmi_DataBlob_addString(blob, pad.c_str());
    if (blob->buffer == before) continue;
    const std::string left = testsupport::BytesAt(before + at, secret.size());
    EXPECT_EQ(left.find("4711"), std::string::npos) << "buffer " << growths << " given up on growth holds the secret";
    ++growths;
  }
  ASSERT_GE(growths, 4);
  DataIter* it = shmi_DataBlob_GetDataIterator(blob);
  char *user = nullptr, *text = nullptr;
  ASSERT_EQ(shmi_DataIter_GetString(it, nullptr, nullptr, &user), SHMI_OK);
  ASSERT_EQ(shmi_DataIter_GetString(it, nullptr, nullptr, &text), SHMI_OK);
  EXPECT_STREQ(user, "user");
  EXPECT_EQ(text, secret);
  free(user);
  free(text);
  shmi_DataIter_Release(it);
  const uint8_t* last = blob->buffer;
  ASSERT_EQ(testsupport::BytesAt(last + at, secret.size()), secret);
  shmi_DataBlob_Release(blob);
  const std::string left = testsupport::BytesAt(last + at, secret.size());
  EXPECT_EQ(left.find("4711"), std::string::npos) << "the freed buffer holds the secret";
}

// Growth beyond the address room keeps what the stream holds, reports it,
// and writes nothing more, as growth that finds no memory does.
TEST(DataBlob, FailedGrowthKeepsTheStreamAndStopsWriting) {
  DataBlob* blob = shmi_CreateDataBlob();
  shmi_DataBlob_addString(blob, "kept");
  const std::vector<uint8_t> before = Bytes(blob);
  EXPECT_EQ(shmi_DataBlob_Reserve(blob, 0xFFFFFFF0u), -1);
  EXPECT_EQ(shmi_DataBlob_Failed(blob), 1);
  EXPECT_EQ(shmi_DataBlob_GetBlockPointer(blob, 16), nullptr);
  shmi_DataBlob_addULong(blob, 7);
  EXPECT_EQ(Bytes(blob), before);
  DataIter* it = shmi_DataBlob_GetDataIterator(blob);
  char* text = nullptr;
  ASSERT_EQ(shmi_DataIter_GetString(it, nullptr, nullptr, &text), SHMI_OK);
  EXPECT_STREQ(text, "kept");
  free(text);
  shmi_DataIter_Release(it);
  shmi_DataBlob_Release(blob);
}

}  // namespace
