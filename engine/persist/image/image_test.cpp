// The image writer and reader: records and numbering, a definition read back
// and written again to the same bytes, an image of the other byte order, and
// every check that refuses a damaged image.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "core/api/rzinstance.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowstore.h"
#include "image_fixture.h"
#include "kvplat_base.h"
#include "kvrzimage.h"
#include "rzcompile_fixture.h"

using namespace imagetest;

namespace {

struct Record {
  uint32_t offset;  // of the data in the image
  uint32_t length;
};

// The records of an image as a reader independent of the module sees them.
std::vector<Record> split(const std::string& image) {
  std::vector<Record> out;
  EXPECT_GE(image.size(), 12u);
  const uint32_t n = get32(reinterpret_cast<const uint8_t*>(image.data()), 8);
  size_t at = 12;
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_LE(at + 4, image.size());
    const uint32_t len = get32(reinterpret_cast<const uint8_t*>(image.data()), at);
    out.push_back({static_cast<uint32_t>(at + 4), len});
    at += 4 + len;
  }
  EXPECT_EQ(at, image.size()) << "the count word equals the records that follow";
  return out;
}

struct Pool {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  ~Pool() { kvstg_end(pool); }
  uint32_t used() {
    KVSTG_STAT s;
    kvstg_stat(pool, &s);
    return s.blocks_in_use;
  }
};

std::string write_image(const void* instance, uint32_t* number = nullptr) {
  Pool p;
  rzImageWriter w;
  EXPECT_EQ(rzImageWriterBegin(&w, p.pool, p.sub, 64), 1);
  const uint32_t n = rzImageWriteInstance(&w, instance);
  if (number) *number = n;
  MemoryStream out;
  EXPECT_EQ(rzImageWriteStream(&w, out.stream()), 1);
  return out.bytes;
}

// Collects the debug trace while it lives.
struct Trace {
  std::string text;
  Trace() {
    kvplat_set_debug_listener([](const char* t, void* ctx) { static_cast<Trace*>(ctx)->text += t; }, this);
  }
  ~Trace() { kvplat_set_debug_listener(nullptr, nullptr); }
};

// The image loaded in the pool, with the companion data when one is given.
uint8_t* load(Pool& p, const std::string& image, const std::string* companion = nullptr) {
  rzImageReader r;
  rzImageReaderBegin(&r, p.pool, p.sub, nullptr);
  if (companion) {
    r.companion = const_cast<char*>(companion->data());
    r.companion_length = static_cast<uint32_t>(companion->size());
  }
  if (!rzImageReadMemory(&r, image.data(), static_cast<uint32_t>(image.size()))) {
    rzImageFreeTable(&r, r.count);
    return nullptr;
  }
  uint8_t* in = static_cast<uint8_t*>(rzImageResolveInstance(&r, 1));
  rzImageFreeTable(&r, in ? 0 : r.count);
  return in;
}

std::string python(const std::string& args) {
  const std::string out = testing::TempDir() + "krzcheck.out";
  const std::string cmd = std::string(KV_PYTHON) + " " + KV_TOOLS_DIR + "/krzcheck/krzcheck.py " + args + " > " + out;
  EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
  std::ifstream f(out);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string save_file(const std::string& name, const std::string& bytes) {
  const std::string path = testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(ImageWriter, RecordsNumbersAndWordsWrittenAsZero) {
  Definition d;
  uint32_t number = 0;
  const std::string image = write_image(d.instance, &number);
  EXPECT_EQ(number, 1u);
  ASSERT_EQ(image.compare(0, 8, std::string("KRZ0700\0", 8)), 0);
  const std::vector<Record> recs = split(image);
  const uint8_t* base = reinterpret_cast<const uint8_t*>(image.data());
  auto rec = [&](uint32_t n) { return base + recs.at(n - 1).offset; };
  ASSERT_EQ(recs[0].length, 914u);
  const uint8_t* in = rec(1);
  EXPECT_EQ(get32(in, 64), 0u) << "a run-time word of the instance";
  // The title: one record of 70001 bytes.
  EXPECT_EQ(recs.at(get32(in, 372) - 1).length, 70001u);
  const uint32_t band = get32(in, 40);
  const uint32_t column = get32(rec(band), 16), ole = get32(rec(band), 20);
  const uint32_t text = get32(rec(column), 0);
  EXPECT_EQ(get32(rec(text), 0), ole);
  EXPECT_EQ(get32(rec(ole), 36 + 84), 0u) << "an OLE text record word that is no reference";
  EXPECT_EQ(get32(rec(get32(in, 28)), 112), 0x0BADCAFEu) << "a table word kept while +248 is not 2 or 3";
  ASSERT_NE(column, 0u);
  ASSERT_NE(text, 0u);
  EXPECT_EQ(get32(rec(column), 0), text);
  EXPECT_EQ(get32(rec(text), 4), column);
  EXPECT_EQ(get32(rec(column), 16), band);
  EXPECT_EQ(get32(rec(text), 16), band);
  EXPECT_EQ(get32(rec(column), 28), 0u) << "the position cache is written 0";
  EXPECT_EQ(get32(rec(text), 28), 0u);
  // One statement, referred to from both objects and the group.
  const uint32_t stmt = get32(rec(column), 12);
  EXPECT_EQ(get32(rec(text), 12), stmt);
  EXPECT_EQ(get32(rec(get32(in, 56)), 40), stmt);
  EXPECT_EQ(recs.at(stmt - 1).length, 28u);
  EXPECT_EQ(recs.at(get32(rec(stmt), 8) - 1).length, 10u) << "the node's size by its opcode";
  // The font is shared; only the drop-down Rowscriber edit style is stored.
  EXPECT_EQ(get32(rec(column), 36), get32(rec(text), 36));
  EXPECT_EQ(get32(rec(get32(rec(column), 36)), 48), 0u) << "the font cache entry is written 0";
  const uint32_t style = get32(rec(column), 36 + 72);
  EXPECT_EQ(recs.at(style - 1).length, 20u);
  EXPECT_EQ(get32(rec(get32(in, 28)), 68), 0u) << "a run-time word of the table";
  EXPECT_EQ(get32(rec(get32(in, 28)) + 260 + 64, 8), column);
  // Records: instance, table, 2 column names, detail band, group, header
  // band, statement, its text, node, 3 objects, 2 names, font, face, its
  // text, drop-down, its text, title.
  EXPECT_EQ(recs.size(), 21u);
}

TEST(ImageWriter, InstanceAloneAndOutputFailures) {
  Blocks b;
  uint8_t* in = b.block(914);
  const std::string image = write_image(in);
  EXPECT_EQ(split(image).size(), 1u);
  Pool p;
  rzImageWriter w;
  ASSERT_EQ(rzImageWriterBegin(&w, p.pool, p.sub, 0), 1);
  ASSERT_EQ(rzImageWriteInstance(&w, in), 1u);
  MemoryStream broken;
  broken.fail_writes = true;
  EXPECT_EQ(rzImageWriteStream(&w, broken.stream()), 0);
  EXPECT_EQ(rzImageWriteInstance(&w, nullptr), 0u);
}

TEST(ImageWriter, UnknownKindAndNegativeBandHeight) {
  // An object of an unknown kind is stored as 1176 bytes, and refused when
  // read; a band stored with a negative height loads with height 0.
  Blocks b;
  uint8_t* in = b.block(914);
  uint8_t* band = b.block(64);
  put32(band, 8, static_cast<uint32_t>(-5));
  putp(in, 40, band);
  const std::string plain = write_image(in);
  uint8_t* object = b.block(1176);
  put16(object, 32, 20);
  putp(object, 16, band);
  putp(band, 16, object);
  putp(band, 20, object);
  const std::string unknown = write_image(in);
  const std::vector<Record> recs = split(unknown);
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[2].length, 1176u);
  Pool p;
  Trace trace;
  EXPECT_EQ(load(p, unknown), nullptr);
  EXPECT_NE(trace.text.find("object kind 20"), std::string::npos) << trace.text;
  uint8_t* loaded = load(p, plain);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(get32(getp(loaded, 40), 8), 0u);
}

TEST(ImageReader, LoadsWhatWasWrittenAndWritesItAgain) {
  Definition d;
  const std::string image = write_image(d.instance);
  Pool p;
  uint8_t* in = load(p, image);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(memcmp(in, "krz", 4), 0);
  EXPECT_EQ(reinterpret_cast<KVSTG_POOL*>(get32(in, 4)), p.pool);
  EXPECT_EQ(reinterpret_cast<KVSTG_SUBPOOL*>(get32(in, 8)), p.sub);
  EXPECT_NE(get32(in, 304), 0u) << "a new scratch block";
  EXPECT_NE(getp(in, 824), nullptr);
  EXPECT_EQ(get32(getp(in, 836), 48), UINT32_MAX);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(getp(in, 372))), d.title);
  uint8_t* band = getp(in, 40);
  uint8_t* column = getp(band, 16);
  uint8_t* text = getp(column, 0);
  uint8_t* ole = getp(band, 20);
  EXPECT_EQ(getp(text, 0), ole);
  EXPECT_EQ(getp(ole, 36 + 32), ole + 36) << "the OLE part's own address";
  EXPECT_EQ(getp(ole, 36 + 36), in) << "the loading instance";
  EXPECT_EQ(get32(ole, 36 + 84), 0u);
  EXPECT_EQ(get32(getp(in, 28) + table_at, 112), 0x0BADCAFEu);
  EXPECT_EQ(getp(column, 0), text);
  EXPECT_EQ(getp(text, 4), column);
  EXPECT_EQ(getp(text, 16), band);
  EXPECT_STREQ(reinterpret_cast<char*>(getp(column, 8)), "name");
  EXPECT_EQ(getp(column, 12), getp(text, 12)) << "a shared statement is one block";
  EXPECT_EQ(get32(column, 28), 0u);
  EXPECT_EQ(get16(getp(column, 12), 12), 1u) << "a statement's cache flag is reset";
  EXPECT_EQ(get16(getp(getp(column, 12), 8), 4), 2u);
  uint8_t* ddrz = getp(column + 36, 72);
  EXPECT_STREQ(reinterpret_cast<char*>(getp(ddrz, 0)), "d_states");
  EXPECT_EQ(get16(ddrz, 16), 0u);
  EXPECT_EQ(get16(in, 268), 0xFFFF);
  EXPECT_EQ(get16(getp(in, 28) + table_at, 220), 1u);
  // The loaded structures are the definition: written again and loaded, they
  // write the same bytes (its run-time words reset, its made blocks added).
  const std::string again = write_image(in);
  EXPECT_EQ(split(again).size(), split(image).size() + 2) << "the instance's blocks 824 and 836";
  Pool q;
  uint8_t* reloaded = load(q, again);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_TRUE(write_image(reloaded) == again);
}

// A column descriptor's word +44 is the presentation's mark of a column
// known to have no code table: run-time state of the control, which the
// image stores as 0 and a loaded definition starts without (an image from
// elsewhere may hold any word there).
TEST(ImageReader, AColumnsRunTimeMarkIsNeitherStoredNorTakenOver) {
  Definition d;
  put32(d.table + 260 + 64, 44, 1);
  std::string image = write_image(d.instance);
  const std::vector<Record> recs = split(image);
  const uint32_t table = recs.at(get32(reinterpret_cast<const uint8_t*>(image.data()) + recs.at(0).offset, 28) - 1).offset;
  EXPECT_EQ(get32(reinterpret_cast<const uint8_t*>(image.data()) + table + 260 + 64, 44), 0u);
  put32(reinterpret_cast<uint8_t*>(&image[0]) + table + 260 + 64, 44, 0x5A5A5A5A);
  Pool p;
  uint8_t* in = load(p, image);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(get32(getp(in, 28) + table_at + 260 + 64, 44), 0u);
}

TEST(ImageReader, StreamAndEmptyImage) {
  Definition d;
  MemoryStream s;
  s.bytes = write_image(d.instance);
  Pool p;
  rzImageReader r;
  rzImageReaderBegin(&r, p.pool, p.sub, nullptr);
  ASSERT_EQ(rzImageReadStream(&r, s.stream()), 1);
  EXPECT_EQ(r.count, 21u);
  EXPECT_EQ(r.swap, 0);
  ASSERT_NE(rzImageResolveInstance(&r, 1), nullptr);
  rzImageFreeTable(&r, 0);
  // N = 0 reads and holds no records; it resolves to nothing.
  rzImageReaderBegin(&r, p.pool, p.sub, nullptr);
  const std::string empty("KRZ0700\0\0\0\0\0", 12);
  ASSERT_EQ(rzImageReadMemory(&r, empty.data(), 12), 1);
  EXPECT_EQ(r.count, 0u);
  EXPECT_EQ(rzImageResolveInstance(&r, 1), nullptr);
  rzImageFreeTable(&r, 0);
}

// Damage done to a good image, and the check that refuses it.
struct Damage {
  const char* what;
  const char* trace;  // a part of the failed check's text, or two split by "|"
  std::function<void(std::string&, const std::vector<Record>&)> apply;
};

void set32(std::string& image, size_t at, uint32_t v) { memcpy(&image[at], &v, 4); }
void set16(std::string& image, size_t at, uint16_t v) { memcpy(&image[at], &v, 2); }
uint32_t at32(const std::string& image, size_t at) { return get32(reinterpret_cast<const uint8_t*>(image.data()), at); }

TEST(ImageReader, RefusesDamagedImagesLeavingNothing) {
  Definition d;
  const std::string good = write_image(d.instance);
  const std::vector<Record> recs = split(good);
  auto data = [&](uint32_t n) { return recs.at(n - 1).offset; };
  const uint32_t band = at32(good, data(1) + 40);
  const uint32_t column = at32(good, data(band) + 16);
  const uint32_t last = at32(good, data(band) + 20);  // the OLE object
  const uint32_t stmt = at32(good, data(column) + 12);
  const uint32_t node = at32(good, data(stmt) + 8);
  const uint32_t name = at32(good, data(column) + 8);
  const Damage cases[] = {
      {"a number beyond N", "refers to record 99", [&](std::string& i, auto&) { set32(i, data(1) + 40, 99); }},
      {"a last used as a band", "is a band and a last|bytes, a band of 64",
       [&](std::string& i, auto&) { set32(i, data(1) + 44, name); }},
      {"a text without its NUL", "bytes, a text",
       [&](std::string& i, auto&) { i[data(name) + recs[name - 1].length - 1] = 'x'; }},
      {"an opcode beyond 271", "opcode 300", [&](std::string& i, auto&) { set16(i, data(node), 300); }},
      {"an object kind beyond 14", "object kind 20", [&](std::string& i, auto&) { set16(i, data(last) + 32, 20); }},
      {"a node of another opcode's size", "a opcode 29 of 12",
       [&](std::string& i, auto&) { set16(i, data(node), 29); }},
      {"a group count beyond its length", "a group of 48",
       [&](std::string& i, auto&) { set16(i, data(at32(i, data(1) + 56)) + 30, 2); }},
      {"a next without its back link", "does not lead back",
       [&](std::string& i, auto&) { set32(i, data(last) + 4, 0); }},
      {"a band whose objects end elsewhere", "its objects end",
       [&](std::string& i, auto&) { set32(i, data(band) + 20, column); }},
      {"an object chain that does not end", "does not end",
       [&](std::string& i, auto&) { set32(i, data(last), column); set32(i, data(column) + 4, last); }},
      {"an expression inside itself", "inside itself",
       [&](std::string& i, auto&) { set32(i, data(stmt) + 8, stmt); }},
      {"a column beyond the table's", "column 3 of 2", [&](std::string& i, auto&) { set16(i, data(node) + 4, 3); }},
      {"rows per detail no window can hold", "100000000 rows per detail",
       [&](std::string& i, auto&) { set32(i, data(1) + 336, 100000000); }},
      {"an instance of the wrong length", "a instance of 914",
       [&](std::string& i, auto&) { set32(i, 12, 913); i.erase(16 + 913, 1); }},
  };
  for (const Damage& c : cases) {
    std::string image = good;
    c.apply(image, recs);
    Pool p;
    const uint32_t before = p.used();
    Trace trace;
    EXPECT_EQ(load(p, image), nullptr) << c.what;
    const std::string expected = c.trace;
    const size_t bar = expected.find('|');
    const bool found = trace.text.find(expected.substr(0, bar)) != std::string::npos ||
                       (bar != std::string::npos && trace.text.find(expected.substr(bar + 1)) != std::string::npos);
    EXPECT_TRUE(found) << c.what << ": " << trace.text;
    EXPECT_EQ(p.used(), before) << c.what << ": nothing is left in the pool";
  }
  // Headers and short images are refused while reading.
  for (const std::string& bad : {std::string("KRZ0600\0\1\0\0\0", 12), good.substr(0, good.size() - 1),
                                 good.substr(0, 11)}) {
    Pool p;
    EXPECT_EQ(load(p, bad), nullptr);
  }
  std::string huge = good.substr(0, 12);
  set32(huge, 8, 0x40000000);
  Pool p;
  EXPECT_EQ(load(p, huge), nullptr) << "a count the image cannot hold";
}

TEST(ImageReader, ImageOfTheOtherByteOrderLoadsAlike) {
  Definition d;
  const std::string image = write_image(d.instance);
  const std::string path = save_file("image.krz", image);
  const std::string swapped_path = path + ".swapped";
  const std::string report = python(path + " --swap " + swapped_path);
  EXPECT_NE(report.find("records 21"), std::string::npos) << report;
  const std::string swapped = read_file(swapped_path);
  ASSERT_EQ(swapped.size(), image.size());
  EXPECT_EQ(swapped[7], 1);
  EXPECT_NE(swapped, image);
  // The independent reader reads its own copy too, with the same records.
  EXPECT_EQ(python(swapped_path), report);
  Pool p;
  uint8_t* in = load(p, swapped);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(get16(in, 524), 100u);
  EXPECT_EQ(get32(getp(in, 40), 8), 81u);
  EXPECT_EQ(get16(getp(getp(getp(in, 40), 16) + 36, 0), 52), 400u) << "a font's i16";
  EXPECT_STREQ(reinterpret_cast<char*>(getp(getp(getp(in, 40), 16), 8)), "name") << "texts are not swapped";
  Pool q;
  uint8_t* native = load(q, image);
  ASSERT_NE(native, nullptr);
  EXPECT_TRUE(write_image(in) == write_image(native)) << "swapped and loaded, it writes what the original does";
}

// The syntax corpus of the compiler's writer: each source compiled, its
// image written, loaded (in its own pool) and, byte-swapped by the
// independent reader, loaded again; both loaded instances write the syntax
// the compiled one does, and write the same image again.
std::vector<std::string> corpus() {
  const std::string dir = std::string(KV_TOOLS_DIR) + "/../engine/core/writer/testdata/";
  std::vector<std::string> paths;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (strstr(e->d_name, ".rzs")) paths.push_back(dir + e->d_name);
    closedir(d);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// A control's instance holds its HTML settings blocks, made zeroed by its
// window, as a loaded one holds them made by the reader.
void with_html_blocks(RZ_INSTANCE* in) {
  for (void** block : {&in->html_table, &in->html_gen})
    if (!*block) {
      const uint32_t size = block == &in->html_table ? sizeof(RZ_HTMLTABLE) : sizeof(RZ_HTMLGEN);
      *block = kvstg_alc(in->pool, size, in->sub);
      memset(*block, 0, size);
    }
  if (auto* gen = static_cast<RZ_HTMLGEN*>(in->html_gen); gen->page_first_row == 0)
    gen->page_first_row = gen->rows_per_page = -1;
}

TEST(ImageOfCompiled, CorpusLoadsToTheSameDefinition) {
  const std::vector<std::string> sources = corpus();
  ASSERT_GE(sources.size(), 10u);
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    rztest::Compiled c(read_file(source).c_str());
    ASSERT_NE(c.instance, nullptr) << c.error;
    with_html_blocks(c.instance);
    const std::string syntax = rztest::Written(c.instance);
    ASSERT_FALSE(syntax.empty());
    const std::string image = write_image(c.instance);
    ASSERT_GT(image.size(), 12u + 4 + 914);
    Trace trace;
    Pool p;
    auto* loaded = reinterpret_cast<RZ_INSTANCE*>(load(p, image));
    ASSERT_NE(loaded, nullptr) << trace.text;
    EXPECT_EQ(rztest::Written(loaded), syntax);
    EXPECT_TRUE(write_image(loaded) == image) << "a loaded definition writes its image again";

    const std::string name = source.substr(source.rfind('/') + 1);
    const std::string path = save_file(name + ".krz", image);
    const std::string report = python(path + " --swap " + path + ".swapped");
    EXPECT_NE(report.find("records"), std::string::npos) << report;
    const std::string swapped = read_file(path + ".swapped");
    EXPECT_EQ(python(path + ".swapped"), report) << "the swapped copy reads with the same numbers";
    Pool q;
    auto* other = reinterpret_cast<RZ_INSTANCE*>(load(q, swapped));
    ASSERT_NE(other, nullptr) << trace.text;
    EXPECT_EQ(rztest::Written(other), syntax);
  }
}

// An OLE object's data block: the block of its number in the companion
// data {u32 length; bytes}..., copied into a block of the instance's pool;
// none without companion data or for a number past its blocks; lengths in
// the image's byte order.
TEST(ImageReader, OleObjectDataFromTheCompanion) {
  const auto block = [](const std::string& bytes, bool big) {
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    const uint32_t v = big ? __builtin_bswap32(n) : n;
    return std::string(reinterpret_cast<const char*>(&v), 4) + bytes;
  };
  // The detail band's objects: column, text, OLE object.
  const auto data_of = [](uint8_t* in) { return getp(getp(getp(getp(getp(in, 40), 16), 0), 0), 36 + 28); };
  struct Case {
    const char* what;
    uint32_t number;
    const char* expected;  // null: no data block
  } cases[] = {{"the second block", 2, "xy\0z"}, {"the first", 1, "abc"}, {"none asked", 0, nullptr},
               {"past the blocks", 3, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Definition d;
    put32(d.ole, 36 + 56, c.number);
    const std::string image = write_image(d.instance);
    const std::string companion = block("abc", false) + block(std::string("xy\0z", 4), false);
    Pool p;
    uint8_t* in = load(p, image, &companion);
    ASSERT_NE(in, nullptr);
    const uint8_t* data = data_of(in);
    if (!c.expected) {
      EXPECT_EQ(data, nullptr);
      continue;
    }
    ASSERT_NE(data, nullptr);
    const std::string want = c.number == 2 ? std::string("xy\0z", 4) : std::string(c.expected);
    EXPECT_EQ(get32(data, 0), want.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data) + 4, want.size()), want);
    // The other byte order: the swapped image and its companion's lengths.
    const std::string path = save_file("ole.krz", image);
    python(path + " --swap " + path + ".swapped");
    const std::string swapped_companion = block("abc", true) + block(std::string("xy\0z", 4), true);
    Pool q;
    uint8_t* other = load(q, read_file(path + ".swapped"), &swapped_companion);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(data_of(other), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data_of(other)), 4 + want.size()),
              std::string(reinterpret_cast<const char*>(data), 4 + want.size()));
  }
  // Without companion data an OLE object has no data block.
  Definition d;
  put32(d.ole, 36 + 56, 1);
  Pool p;
  uint8_t* in = load(p, write_image(d.instance));
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(data_of(in), nullptr);
}

}  // namespace

// A definition's inline data rows through an image: a column of every type
// the rows keep (and a blob column, which keeps none), a null in each.
const char kDataRows[] =
    "release 5;\r\n"
    "rowscriber(units=3 timer_interval=0 color=0 processing=0)\r\n"
    "header(height=0 )\r\nsummary(height=0 )\r\nfooter(height=0 )\r\ndetail(height=0 )\r\n"
    "table(column=(type=char(5) name=s dbname=\"s\" ) column=(type=number name=n dbname=\"n\" )\r\n"
    " column=(type=decimal(2) name=d dbname=\"d\" ) column=(type=real name=r dbname=\"r\" )\r\n"
    " column=(type=long name=l dbname=\"l\" ) column=(type=ulong name=u dbname=\"u\" )\r\n"
    " column=(type=date name=dt dbname=\"dt\" ) column=(type=time name=tm dbname=\"tm\" )\r\n"
    " column=(type=datetime name=ts dbname=\"ts\" ) column=(type=blob name=b dbname=\"b\" )\r\n"
    " unbound = \"yes\" )\r\n"
    "data(\"abc\", 1, 12.345, -2.5, -7, 4000, 1999-12-31, 23:59:58, 2000-01-02 03:04:05,\r\n"
    " \"x~\"y\", -2.5e10, -0.01, 1e-3, 2147483647, 4294967295, 2001-02-03, 00:00:01, 1900-01-01 00:00:00,\r\n"
    " null, null, null, null, null, null, null, null, null)\r\n";

// The bytes of a kept value of the column type.
size_t value_size(uint8_t type, const void* value) {
  switch (type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP: return strlen(static_cast<const char*>(value)) + 1;
    case RZ_TYPE_NUMBER: return 8;
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME: return 12;
    case RZ_TYPE_DECIMAL: return 16;
    default: return 4;
  }
}

// The kept rows of a definition, cell by cell as "row.column=hex bytes".
std::string kept_rows(const RZ_INSTANCE* in) {
  const RZ_ROW_STORE* s = in->row_store;
  std::string out = std::to_string(s->keptRowCount) + " rows\n";
  for (int32_t r = 0; r < s->keptRowCount; ++r) {
    EXPECT_NE(s->keptRows[r][0], 0u) << "a row holds its trailer";
    for (int16_t c = 1; c < s->cellCount; ++c) {
      const auto* v = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(s->keptRows[r][c]));
      out += std::to_string(r) + "." + std::to_string(c) + "=";
      if (v) {
        char hex[4];
        for (size_t k = 0; k < value_size(s->column[c].type, v); ++k) snprintf(hex, sizeof hex, "%02x", v[k]), out += hex;
      } else {
        out += "null";
      }
      out += "\n";
    }
  }
  return out;
}

// The definition's image loads to the same kept rows and syntax and writes
// itself again, as does the byte-swapped copy krzcheck makes of it (which
// krzcheck reads with the same numbers); krzcheck's report of the image.
std::string ExpectKeptRowsTravel(RZ_INSTANCE* in, const std::string& file) {
  with_html_blocks(in);
  const std::string syntax = rztest::Written(in);
  const std::string rows = kept_rows(in);
  const std::string image = write_image(in);
  Trace trace;
  Pool p;
  auto* loaded = reinterpret_cast<RZ_INSTANCE*>(load(p, image));
  EXPECT_NE(loaded, nullptr) << trace.text;
  if (!loaded) return "";
  EXPECT_EQ(kept_rows(loaded), rows);
  EXPECT_EQ(rztest::Written(loaded), syntax);
  EXPECT_TRUE(write_image(loaded) == image) << "a loaded definition writes its image again";

  const std::string path = save_file(file, image);
  const std::string report = python(path + " --swap " + path + ".swapped");
  const std::string swapped = read_file(path + ".swapped");
  EXPECT_EQ(python(path + ".swapped"), report) << "the swapped copy reads with the same numbers";
  Pool q;
  auto* other = reinterpret_cast<RZ_INSTANCE*>(load(q, swapped));
  EXPECT_NE(other, nullptr) << trace.text;
  if (!other) return report;
  EXPECT_EQ(kept_rows(other), rows);
  EXPECT_EQ(rztest::Written(other), syntax);
  return report;
}

TEST(ImageOfCompiled, InlineDataRowsOfEveryColumnType) {
  rztest::Compiled c(kDataRows);
  ASSERT_NE(c.instance, nullptr) << c.error;
  ASSERT_EQ(c.instance->row_store->keptRowCount, 3);
  const std::string report = ExpectKeptRowsTravel(c.instance, "datarows.krz");
  EXPECT_NE(report.find("datarow 3"), std::string::npos) << report;
  EXPECT_NE(report.find("cellf64 2"), std::string::npos) << report;
}

// A timestamp column's inline cells: the data entry takes null for them
// and refuses a quoted text (only a char column takes one); a kept
// timestamp text travels as its text and loads into its 32-byte block; one
// longer than 32 bytes is refused.
TEST(ImageOfCompiled, InlineTimestampCells) {
  const std::string head =
      "release 7;\r\nrowscriber(units=3 processing=0)\r\ndetail(height=0)\r\n"
      "table(column=(type=timestamp name=t dbname=\"t\") column=(type=char(8) name=c dbname=\"c\") "
      "unbound=\"yes\")\r\n";
  {
    rztest::Compiled quoted((head + "data(\"2001-02-03 04:05:06\", \"a\")\r\n").c_str());
    EXPECT_EQ(quoted.instance, nullptr) << "a quoted text is no timestamp value";
  }
  rztest::Compiled c((head + "data(null, \"a\", null, \"b\")\r\n").c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_ROW_STORE* s = c.instance->row_store;
  ASSERT_EQ(s->keptRowCount, 2);
  EXPECT_EQ(s->keptRows[0][1], 0u);
  const auto stamp = [&](const char* text) {
    char* block = static_cast<char*>(kvstg_alc(c.instance->pool, 48, c.instance->sub));
    memset(block, 0, 48);
    strcpy(block, text);
    return static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(block));
  };
  s->keptRows[1][1] = stamp("2001-02-03 04:05:06.123456");
  const std::string report = ExpectKeptRowsTravel(c.instance, "timestamps.krz");
  EXPECT_NE(report.find("datarow 2"), std::string::npos) << report;
  s->keptRows[1][1] = stamp(std::string(40, '9').c_str());
  Trace trace;
  Pool p;
  const uint32_t before = p.used();
  EXPECT_EQ(load(p, write_image(c.instance)), nullptr);
  EXPECT_NE(trace.text.find("a timestamp of 41 bytes"), std::string::npos) << trace.text;
  EXPECT_EQ(p.used(), before);
}

TEST(ImageReader, RefusesDamagedDataRowsLeavingNothing) {
  rztest::Compiled c(kDataRows);
  ASSERT_NE(c.instance, nullptr) << c.error;
  const std::string good = write_image(c.instance);
  const std::vector<Record> recs = split(good);
  auto data = [&](uint32_t n) { return recs.at(n - 1).offset; };
  const uint32_t table = data(at32(good, data(1) + 28));
  const uint32_t array = at32(good, table + 204);
  const uint32_t row0 = at32(good, data(array)), row1 = at32(good, data(array) + 4);
  const uint32_t text = at32(good, data(row0) + 4);  // "abc"
  const Damage cases[] = {
      {"a count beyond the array", "bytes for 4 data rows", [&](std::string& i, auto&) { set32(i, table + 200, 4); }},
      {"a count short of the array", "bytes for 2 data rows", [&](std::string& i, auto&) { set32(i, table + 200, 2); }},
      {"a negative count", "-1 data rows", [&](std::string& i, auto&) { set32(i, table + 200, UINT32_MAX); }},
      {"an array beyond N", "row array 9999", [&](std::string& i, auto&) { set32(i, table + 204, 9999); }},
      {"a row listed twice", "data row", [&](std::string& i, auto&) { set32(i, data(array) + 4, row0); }},
      {"a missing row", "data row 0", [&](std::string& i, auto&) { set32(i, data(array) + 4, 0); }},
      {"a text as a row", "data row", [&](std::string& i, auto&) { set32(i, data(array) + 4, text); }},
      {"a cell two rows share", "cell is named 2 times",
       [&](std::string& i, auto&) { set32(i, data(row1) + 4, text); }},
      {"a cell of another type", "is a text and a cellf64",
       [&](std::string& i, auto&) { set32(i, data(row0) + 8, text); }},
  };
  for (const Damage& d : cases) {
    std::string image = good;
    d.apply(image, recs);
    Pool p;
    const uint32_t before = p.used();
    Trace trace;
    EXPECT_EQ(load(p, image), nullptr) << d.what;
    EXPECT_NE(trace.text.find(d.trace), std::string::npos) << d.what << ": " << trace.text;
    EXPECT_EQ(p.used(), before) << d.what << ": nothing is left in the pool";
  }
  // A count without an array, or an array without a count, is no rows.
  for (uint32_t word : {200u, 204u}) {
    std::string image = good;
    set32(image, table + word, 0);
    Pool p;
    auto* in = reinterpret_cast<RZ_INSTANCE*>(load(p, image));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->row_store->keptRowCount, 0);
    EXPECT_EQ(in->row_store->keptRows, nullptr);
  }
}
