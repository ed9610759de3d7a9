// Modules loaded as data files: resources read from the file, no code run,
// damaged files refused.
#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "datafile_image.h"
#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "module_testing.h"
#include "shellapi.h"
#include "winerror.h"
#include "winuser.h"
#include "winver.h"

using kvmod_testing::TempDir;
using kvmod_testing::win_path;

namespace {

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

// Each case over the module as linked by default (with the GNU symbol hash)
// and with the older hash table only.
class DataFileTest : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    module_ = dir_.path() + "/KvModData.dll";
    std::filesystem::copy_file(GetParam(), module_);
    marker_ = dir_.path() + "/marker";
    setenv("KV_CTOR_MARKER", marker_.c_str(), 1);
  }
  void TearDown() override { unsetenv("KV_CTOR_MARKER"); }
  bool marker_written() const { return std::filesystem::exists(marker_); }

  TempDir dir_;
  std::string module_, marker_;
};

TEST_P(DataFileTest, ResourcesAreReadAndNoCodeRuns) {
  const std::string path = win_path(module_);
  HMODULE h = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(h, nullptr);
  char text[64] = "";
  EXPECT_EQ(LoadStringA(h, 3, text, sizeof text), (int)strlen("\x83\x66\x81\x5b\x83\x5e\x82\xbe\x82\xaf"));
  EXPECT_STREQ(text, "\x83\x66\x81\x5b\x83\x5e\x82\xbe\x82\xaf"); // "データだけ" in code page 932
  EXPECT_EQ(LoadStringA(h, 4, text, sizeof text), 0);
  HICON icon = LoadIconA(h, MAKEINTRESOURCEA(4));
  EXPECT_NE(icon, nullptr);
  // A data module is no loaded module: nothing to call, no name to find.
  EXPECT_EQ(GetProcAddress(h, "getenv"), nullptr);
  EXPECT_EQ(GetModuleHandleA("KvModData.dll"), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_FALSE(FreeLibrary(h));

  // Readers that load the file as data on their own.
  EXPECT_EQ((UINT)(uintptr_t)ExtractIconA(nullptr, path.c_str(), 0xFFFFFFFFu), 1u);
  HICON extracted = ExtractIconA(nullptr, path.c_str(), 0);
  EXPECT_NE(extracted, nullptr);
  if (extracted) DestroyIcon(extracted);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), handle, size, block.data()));
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwFileVersionMS, (DWORD)MAKELONG(0, 7));
  EXPECT_EQ(fixed->dwFileVersionLS, (DWORD)MAKELONG(12, 4));

  EXPECT_FALSE(marker_written());
  // The fixture is sound: loaded as code, the module leaves its marker.
  HMODULE code = LoadLibraryA(path.c_str());
  ASSERT_NE(code, nullptr);
  EXPECT_TRUE(marker_written());
  // Asked for as data while loaded, the module answers with its own handle.
  HMODULE again = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_EQ(again, code);
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_TRUE(FreeLibrary(code));
}

TEST_P(DataFileTest, EachLoadIsFreedOnItsOwn) {
  const std::string path = win_path(module_);
  HMODULE a = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HMODULE b = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_NE(FindResourceA(b, MAKEINTRESOURCEA(1), RT_VERSION), nullptr);
  SetLastError(0);
  EXPECT_EQ(FindResourceA(a, MAKEINTRESOURCEA(1), RT_VERSION), nullptr);
  EXPECT_TRUE(FreeLibrary(b));
  EXPECT_FALSE(marker_written());
}

// The fields of the file that the reader follows, each spoilt in a copy.
TEST_P(DataFileTest, DamagedFilesAreRefused) {
  const std::vector<unsigned char> good = file_bytes(module_);
  ASSERT_GT(good.size(), sizeof(Elf32_Ehdr));
  KvModDataImage image;
  ASSERT_TRUE(kvmod_data_image_read(good.data(), good.size(), &image));
  ASSERT_NE(image.table, nullptr);
  EXPECT_EQ(image.table->count, 5u); // string block, two icon sizes, icon group, version

  Elf32_Ehdr eh;
  memcpy(&eh, good.data(), sizeof eh);
  auto phdr_field = [&](uint32_t type, size_t field_off) -> size_t {
    for (size_t i = 0; i < eh.e_phnum; ++i) {
      Elf32_Phdr ph;
      memcpy(&ph, good.data() + eh.e_phoff + i * sizeof ph, sizeof ph);
      if (ph.p_type == type) return eh.e_phoff + i * sizeof ph + field_off;
    }
    ADD_FAILURE() << "no segment " << type;
    return 0;
  };
  struct Spoil {
    const char* what;
    size_t at;
    uint32_t value;
  } spoils[] = {
      {"magic", 0, 0x464c457e},
      {"machine", offsetof(Elf32_Ehdr, e_machine), EM_X86_64 | (ET_DYN << 16)},
      {"program headers past the end", offsetof(Elf32_Ehdr, e_phoff), (uint32_t)good.size()},
      {"load segment past the end", phdr_field(PT_LOAD, offsetof(Elf32_Phdr, p_filesz)), 0x7fffffff},
      {"segments far apart", phdr_field(PT_LOAD, offsetof(Elf32_Phdr, p_vaddr)), 0x70000000},
      {"more file bytes than memory", phdr_field(PT_LOAD, offsetof(Elf32_Phdr, p_memsz)), 0},
      {"dynamic section past the end", phdr_field(PT_DYNAMIC, offsetof(Elf32_Phdr, p_offset)), 0xfffffff0},
  };
  for (const Spoil& s : spoils) {
    SCOPED_TRACE(s.what);
    std::vector<unsigned char> bad = good;
    memcpy(bad.data() + s.at, &s.value, s.at == offsetof(Elf32_Ehdr, e_machine) ? 2 : 4);
    EXPECT_FALSE(kvmod_data_image_read(bad.data(), bad.size(), &image));
    EXPECT_EQ(image.block, nullptr);
  }
  // A large zero tail (uninitialised data) is no damage: it is not read.
  {
    std::vector<unsigned char> big = good;
    const uint32_t huge = 0x7fff0000;
    memcpy(big.data() + phdr_field(PT_LOAD, offsetof(Elf32_Phdr, p_memsz)), &huge, sizeof huge);
    EXPECT_TRUE(kvmod_data_image_read(big.data(), big.size(), &image));
    EXPECT_LT(image.size, good.size() + 4 * 65536);
  }
  // Cut files, down to nothing.
  for (size_t size : {good.size() / 2, sizeof(Elf32_Ehdr), (size_t)4, (size_t)0}) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(kvmod_data_image_read(good.data(), size, &image));
  }

  // Through the loader: refused with the loader's answer, nothing left open.
  std::vector<unsigned char> cut(good.begin(), good.begin() + good.size() / 2);
  const std::string cut_path = dir_.path() + "/Cut.dll";
  write_file(cut_path, cut);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryExA(win_path(cut_path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_EXE_FORMAT);
  const std::string text_path = dir_.path() + "/Text.dll";
  write_file(text_path, {'n', 'o', 't', ' ', 'E', 'L', 'F'});
  EXPECT_EQ(LoadLibraryExA(win_path(text_path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_EXE_FORMAT);
  EXPECT_FALSE(marker_written());
}

// A table whose pointers leave the image is refused, not followed.
TEST_P(DataFileTest, TablePointingOutsideTheImageIsRefused) {
  const std::vector<unsigned char> good = file_bytes(module_);
  KvModDataImage image;
  ASSERT_TRUE(kvmod_data_image_read(good.data(), good.size(), &image));
  ASSERT_NE(image.table, nullptr);
  // Where the table's count lies in the file: find the table's bytes.
  const auto* img = reinterpret_cast<const unsigned char*>(image.block.get());
  const size_t table_off = (size_t)((const unsigned char*)image.table - img);
  const size_t count_off = table_off + offsetof(KVPLAT_RESOURCE_TABLE, count);
  uint32_t count;
  memcpy(&count, img + count_off, sizeof count);
  // The image lays segments at their addresses; find the same words in the file.
  const unsigned char want[8] = {0x4b, 0x56, 0x53, 0x52, 1, 0, 0, 0};
  size_t found = 0, hits = 0;
  for (size_t i = 0; i + sizeof want <= good.size(); ++i)
    if (memcmp(good.data() + i, want, sizeof want) == 0 && memcmp(good.data() + i + 8, &count, 4) == 0) {
      found = i;
      ++hits;
    }
  ASSERT_EQ(hits, 1u);
  std::vector<unsigned char> bad = good;
  const uint32_t huge = 0x00ffffff;
  memcpy(bad.data() + found + 8, &huge, sizeof huge);
  EXPECT_FALSE(kvmod_data_image_read(bad.data(), bad.size(), &image));
}

INSTANTIATE_TEST_SUITE_P(HashStyles, DataFileTest, ::testing::Values(KVMOD_DATA_MODULE, KVMOD_DATA_MODULE_SYSV));

} // namespace
