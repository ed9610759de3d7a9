// Copying the resources a resource-list text names.
#include "lmitest.h"

namespace {

using namespace lmitest;

// Builds a source library, a plain file and a target library, then copies by resource text in both
// ways the export offers: into an open library, and by path. The second pass depends on what the
// first one left in the target.
TEST(CopyResources, LibraryLinesAndFileLines) {
  std::string src = fresh_library("ressrc.kvl");
  put(src, {{"app.rzo", "compiled"}, {"app.bin", "binary"}, {"lone.rzo", "alone"}});
  std::string file = path("icon.ico");
  { std::ofstream(file, std::ios::binary) << std::string("ICO\0data", 8); }
  std::string dst = fresh_library("resdst.kvl");
  // The lines end in CR LF, LF, CR and, for the last, nothing; the blank line is skipped. Two of
  // the five name something missing.
  std::string text = src + "(app)\r\n\r\n" + file + "\n" + src + "(lone)\r" + path("missing.ico") + "\n" + src +
                     "(nothing)";

  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), dst.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(lib, nullptr);
  // With a null window nobody is asked after a failure, so the copying goes on to the last line.
  EXPECT_LT(LMI_CopyResourceFileBuffer(pool(), nullptr, lib, nullptr, text.data(), static_cast<DWORD>(text.size())),
            0)
      << "failed lines are reported, the others copied";
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
  EXPECT_EQ(get(dst, "app.rzo"), "compiled");
  EXPECT_EQ(get(dst, "app.bin"), "binary");
  EXPECT_EQ(get(dst, "lone.rzo"), "alone");
  EXPECT_EQ(get(dst, "lone.bin"), "<-12>") << "a .bin is copied only when there";
  EXPECT_EQ(get(dst, file), std::string("ICO\0data", 8));

  // By path: an entry present already is skipped.
  put(src, {{"app.rzo", "recompiled"}});
  std::string again = src + "(app)\n" + src + "(lone)";
  lib = LMI_OpenLibrary(pool(), dst.c_str(), LM_MODE_UPDATE, 0);
  // Leaves one entry present and one absent, so one text shows a skip and a copy.
  ASSERT_EQ(LMI_DeleteEntry(lib, "lone.rzo"), 0);
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
  EXPECT_EQ(LMI_CopyResourceFileBuffer(pool(), nullptr, nullptr, dst.c_str(), again.data(),
                                       static_cast<DWORD>(again.size())),
            0);
  EXPECT_EQ(get(dst, "app.rzo"), "compiled") << "present: skipped";
  EXPECT_EQ(get(dst, "lone.rzo"), "alone");
  EXPECT_EQ(LMI_CopyResourceFileBuffer(nullptr, nullptr, nullptr, dst.c_str(), "x", 1), LMI_E_NULLPOOL);
}

}  // namespace
