// GIF and JPEG pictures made into images from files and library entries
// named for their kind, from memory, and at the size asked.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "decode_testing.h"
#include "lmi.h"
#include "lmlib.h"
#include "controls/api/ospicture.h"

namespace {

// Checks osImageCreate and osImageCreateMemory against the pixels PIL reads from the same
// pictures. The two PilCases functions each run their Python writer once, on first use, and keep
// its files until the program ends, so both tests can share them. The first test loads by name,
// from plain files and from a library it builds itself; the second loads from memory and asks for
// a larger size. Each test destroys its images before it ends the pool they were made in.
const PilCases& gif_files() {
  static PilCases cases("gif_cases.py");
  return cases;
}
const PilCases& jpeg_files() {
  static PilCases cases("jpeg_cases.py");
  return cases;
}

// ASSERT_NE needs a function that returns void, and its failure leaves just this function, so the
// calling test goes on.
void write_file(const std::string& path, const std::vector<BYTE>& data) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(data.data(), 1, data.size(), f);
  fclose(f);
}

TEST(CodedImages, LoadFromFilesAndLibraryEntriesNamedForTheirKind) {
  KVSTG_POOL* pool = kvstg_begin(0);
  const std::vector<BYTE> gif = gif_files().bytes("plain87a", ".gif"), jpeg = jpeg_files().bytes("baseline420", ".jpg");
  const PilPicture &gif_pixels = gif_files().cases.at("plain87a"), &jpeg_pixels = jpeg_files().cases.at("baseline420");
  // KVROOT must name a directory that the test can write to.
  const std::string dir = getenv("KVROOT"), library = dir + "/coded.kvl";
  write_file(dir + "/still.GIF", gif);
  write_file(dir + "/photo.Jpeg", jpeg);
  write_file(dir + "/photo.gif", jpeg);  // the name's kind fails, and so does the bitmap reader
  ASSERT_EQ(LMI_CreateLibrary(pool, library.c_str(), "pictures"), 0);
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, library.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(LMI_OpenEntry(lib, "entry.jpg", LM_ENTRY_WRITE, nullptr), 0);
  LMI_WriteEntry(lib, jpeg.data(), (DWORD)jpeg.size());
  LMI_CloseEntry(lib);
  LMI_CloseLibrary(lib);
  char* list[] = {(char*)library.c_str(), nullptr};
  HDC screen = GetDC(nullptr);
  const std::string still = dir + "/still.GIF", photo = dir + "/photo.Jpeg", wrong = dir + "/photo.gif";
  // The name entry.jpg loads with the library list and fails without it, which shows that the
  // picture came from the library.
  struct Case {
    const char* name;
    char** libraries;
    const PilPicture* want;  // null: nothing loads
  } cases[] = {{still.c_str(), nullptr, &gif_pixels},
               {photo.c_str(), nullptr, &jpeg_pixels},
               {"entry.jpg", list, &jpeg_pixels},
               {"entry.jpg", nullptr, nullptr},
               {wrong.c_str(), nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OS_IMAGE_DESC desc{};
    desc.pool = pool;
    desc.dc = screen;
    desc.name = c.name;
    desc.library_list = c.libraries;
    desc.flags = OS_IMAGE_NATURAL_SIZE;
    OS_IMAGE* image = osImageCreate(&desc);
    ASSERT_EQ(image != nullptr, c.want != nullptr);
    if (!image) continue;
    EXPECT_EQ(image->width, c.want->width);
    EXPECT_EQ(image->height, c.want->height);
    EXPECT_EQ(bitmap_pixels(image->bitmap, c.want->width, c.want->height), c.want->frames[0]);
    osImageDestroy(image);
  }
  ReleaseDC(nullptr, screen);
  kvstg_end(pool);
}

TEST(CodedImages, StillPicturesFromMemoryHoldABitmapOfTheSizeAsked) {
  KVSTG_POOL* pool = kvstg_begin(0);
  struct Case {
    const PilCases* files;
    const char* name;
    const char* ext;
  } cases[] = {{&gif_files(), "transparent89a", ".gif"}, {&jpeg_files(), "baseline444", ".jpg"}};
  HDC screen = GetDC(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PilPicture& want = c.files->cases.at(c.name);
    const std::vector<BYTE> data = c.files->bytes(c.name, c.ext);
    // Width and height grow by different factors, so a mix-up of the two would show.
    OS_IMAGE* image = image_of_bytes(pool, screen, data, 0, want.width * 2, want.height * 3);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, want.width * 2);
    BITMAP bm{};
    GetObjectA(image->bitmap, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, want.width * 2);
    EXPECT_EQ(bm.bmHeight, want.height * 3);
    const std::vector<uint32_t> px = bitmap_pixels(image->bitmap, bm.bmWidth, bm.bmHeight);
    // Each source pixel becomes a block 2 wide and 3 high: pixel (5, 7) must equal source pixel
    // (2, 2). Counting the misses gives one failure a picture instead of one a pixel.
    int wrong = 0;
    for (int y = 0; y < bm.bmHeight; ++y)
      for (int x = 0; x < bm.bmWidth; ++x) wrong += px[(size_t)y * bm.bmWidth + x] != want.at(0, x / 2, y / 3);
    EXPECT_EQ(wrong, 0);
    osImageDestroy(image);
  }
  ReleaseDC(nullptr, screen);
  kvstg_end(pool);
}

}  // namespace
