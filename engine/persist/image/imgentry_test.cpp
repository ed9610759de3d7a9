// The image as a library entry: written entry by entry as the stream holds
// it, read from the first library of a list that has the entry, with the
// ".rzo" and ".bin" names and the companion entry of OLE object data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_fixture.h"
#include "kvrzimage.h"
#include "library_file.h"
#include "lmi.h"
#include "lmlib.h"
#include "state_dir.h"

using namespace imagetest;
using rztest::make_library;

namespace {

struct EntryPool {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  ~EntryPool() { kvstg_end(pool); }
};

// The fixture's image as the stream writer writes it.
std::string stream_image(const void* instance) {
  EntryPool p;
  rzImageWriter w;
  EXPECT_EQ(rzImageWriterBegin(&w, p.pool, p.sub, 64), 1);
  EXPECT_EQ(rzImageWriteInstance(&w, instance), 1u);
  MemoryStream out;
  EXPECT_EQ(rzImageWriteStream(&w, out.stream()), 1);
  return out.bytes;
}

// The image a loaded definition writes (its run-time words reset, its made
// blocks added): what the entry's image and the stream's give alike.
std::string loaded_image(rzImageReader* r) {
  void* in = rzImageResolveInstance(r, 1);
  rzImageFreeTable(r, in ? 0 : r->count);
  return in ? stream_image(in) : "unresolved";
}

std::string loaded_image(const std::string& image) {
  EntryPool p;
  rzImageReader r;
  rzImageReaderBegin(&r, p.pool, p.sub, nullptr);
  EXPECT_EQ(rzImageReadMemory(&r, image.data(), static_cast<uint32_t>(image.size())), 1);
  return loaded_image(&r);
}

int write_entry(const void* instance, const std::string& library, const char* entry) {
  EntryPool p;
  rzImageWriter w;
  EXPECT_EQ(rzImageWriterBegin(&w, p.pool, p.sub, 64), 1);
  EXPECT_EQ(rzImageWriteInstance(&w, instance), 1u);
  return rzImageWriteEntry(&w, library.c_str(), entry);
}

class ImageEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir_));
    first_ = dir_ + "/first.kvl";
    second_ = dir_ + "/second.kvl";
    put32(d_.ole, 36 + 56, 1);  // the OLE object's data: the companion's first block
    image_ = stream_image(d_.instance);
    ASSERT_NO_FATAL_FAILURE(make_library(first_, {{"d_ole.rzo", image_},
                                                  {"d_ole.bin", companion_},
                                                  {"d_plain.rzo", image_},
                                                  {"d_ext.def", image_},
                                                  {"d_ext.bin", std::string("\x03\0\0\0ext", 7)},
                                                  {"d_text.rzo", "release 7;"},
                                                  {"d_empty.rzo", ""}}));
    ASSERT_NO_FATAL_FAILURE(make_library(second_, {{"d_second.rzo", image_}, {"d_plain.rzo", "not an image"}}));
  }

  // What reading the entry from the libraries gives: "" when it fails,
  // else "instance" and, after a '|', the OLE object's data block from the
  // companion ("-" for none). The instance read is checked to be the stored
  // definition.
  std::string read(const std::vector<std::string>& libraries, const char* entry) {
    std::vector<const char*> list;
    for (const std::string& l : libraries) list.push_back(l.c_str());
    EntryPool p;
    rzImageReader r;
    rzImageReaderBegin(&r, p.pool, p.sub, nullptr);
    if (!rzImageReadEntry(&r, list.data(), static_cast<int32_t>(list.size()), entry)) {
      rzImageFreeTable(&r, r.count);
      rzImageFreeCompanion(&r);
      return "";
    }
    auto* in = static_cast<uint8_t*>(rzImageResolveInstance(&r, 1));
    rzImageFreeTable(&r, in ? 0 : r.count);
    rzImageFreeCompanion(&r);
    if (!in) return "unresolved";
    const uint8_t* data = getp(getp(getp(in, 40), 20), 36 + 28);  // the detail band's last object: the OLE object
    const std::string ole = data ? std::string(reinterpret_cast<const char*>(data) + 4, get32(data, 0)) : "-";
    EXPECT_TRUE(stream_image(in) == loaded_image(image_)) << entry;
    return "instance|" + ole;
  }

  Definition d_;
  std::string dir_, first_, second_, image_;
  // One data block {length; bytes}.
  const std::string companion_ = std::string("\x05\0\0\0olecp", 9);
};

TEST_F(ImageEntry, TheEntryHoldsWhatTheStreamHolds) {
  ASSERT_EQ(write_entry(d_.instance, second_, "d_new.rzo"), 1);
  EXPECT_TRUE(rztest::entry_data(second_, "d_new.rzo") == image_);
  // Written again, the entry is replaced.
  Definition other;
  put16(other.instance, 524, 200);
  ASSERT_EQ(write_entry(other.instance, second_, "d_new.rzo"), 1);
  EXPECT_TRUE(rztest::entry_data(second_, "d_new.rzo") == stream_image(other.instance));
  EXPECT_EQ(write_entry(d_.instance, dir_ + "/missing.kvl", "d_new.rzo"), 0) << "no library to write";
}

TEST_F(ImageEntry, TheFirstLibraryHoldingTheEntryIsReadWithItsCompanion) {
  const std::string missing = dir_ + "/missing.kvl";
  const struct {
    const char* what;
    std::vector<std::string> libraries;
    const char* entry;
    std::string read;  // "" for nothing read
  } cases[] = {
      {"a name without '.' reads <name>.rzo and <name>.bin", {first_}, "d_ole", "instance|olecp"},
      {"the suffix given", {first_}, "d_ole.rzo", "instance|olecp"},
      {"without a companion entry the object has no data", {first_, second_}, "d_plain", "instance|-"},
      {"an extension of its own: the companion replaces it", {first_}, "d_ext.def", "instance|ext"},
      {"an entry of that name without the extension is another", {first_}, "d_ext", ""},
      {"the list's order decides", {second_, first_}, "d_plain", ""},
      {"a library that does not open is passed over", {missing, second_}, "d_second", "instance|-"},
      {"the first library lacks it", {first_, second_}, "d_second", "instance|-"},
      {"no library holds it", {first_, second_}, "d_none", ""},
      {"source syntax is no image", {first_}, "d_text", ""},
      {"an empty entry is no image", {first_}, "d_empty", ""},
      {"an empty name", {first_}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(c.libraries, c.entry), c.read);
  }
  EntryPool p;
  rzImageReader r;
  rzImageReaderBegin(&r, p.pool, p.sub, nullptr);
  const char* list[] = {first_.c_str()};
  EXPECT_EQ(rzImageReadEntry(&r, list, 0, "d_ole"), 0) << "a count of 0 reads nothing";
  EXPECT_EQ(rzImageReadEntry(&r, nullptr, 1, "d_ole"), 0);
  EXPECT_EQ(r.table, nullptr);
  EXPECT_EQ(r.companion, nullptr);
}

}  // namespace
