// Test support shared by the tests of stored sections: a session over a
// fresh pool, library files in a temporary directory, entries written
// through the session's entry writer and read back as bytes, and the
// independent section checker.
#ifndef KV_OB_SECTION_TEST_H
#define KV_OB_SECTION_TEST_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kvstg.h"
#include "lmi.h"
#include "core/api/obentryio.h"
#include "ob_session.h"
#include "core/api/obmgr.h"
#include "shdbg.h"

#define KV_GRPCHECK KV_TOOLS_DIR "/grpcheck/grpcheck.py"

class SessionTest : public ::testing::Test {
 protected:
  // system_library: the session's system library (null: the default name).
  explicit SessionTest(const char* system_library = nullptr) : system_library_(system_library) {}

  void SetUp() override {
    char dir[] = "/tmp/kvglbsym.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    session_ = std::make_unique<obtest::Session>(system_library_);
    pool_ = session_->pool();
    trace_ = session_->trace();
    ctx_ = session_->ctx();
    ASSERT_NE(ctx_, nullptr);
    lib_ = make_library("main.kvl");
  }

  void TearDown() override {
    session_.reset();
    std::filesystem::remove_all(dir_);
  }

  // A new empty library file in the temporary directory; its path.
  std::string make_library(const std::string& name) {
    std::string path = dir_ + "/" + name;
    EXPECT_EQ(LMI_CreateLibrary(pool_, path.c_str(), "test"), 0);
    return path;
  }

  // Runs the writer with the entry open for writing in the session; the
  // writer's result.
  int write_entry(const std::string& library, const std::string& entry, const std::function<int()>& writer) {
    EXPECT_EQ(ob_open_lib_for_write(ctx_, library.c_str()), 0);
    EXPECT_EQ(ob_open_entry_for_write(ctx_, entry.c_str(), nullptr), 0);
    int rc = writer();
    ob_close_entry(ctx_);
    ob_close_lib(ctx_);
    return rc;
  }

  // Stores bytes as an entry without the session (fixtures of stored forms).
  void put_entry(const std::string& library, const std::string& entry, const std::vector<uint8_t>& bytes) {
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool_, library.c_str(), 3, 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(LMI_OpenEntry(lib, entry.c_str(), 3, nullptr), 0);
    if (!bytes.empty()) {
      EXPECT_EQ(LMI_WriteEntry(lib, bytes.data(), (DWORD)bytes.size()), (int)bytes.size());
    }
    LMI_CloseEntry(lib);
    LMI_CloseLibrary(lib);
  }

  // The stored bytes of an entry.
  std::vector<uint8_t> entry_bytes(const std::string& library, const std::string& entry) {
    std::vector<uint8_t> bytes;
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool_, library.c_str(), 1, 0);
    EXPECT_NE(lib, nullptr);
    if (!lib) return bytes;
    LMI_ENTRY_INFO info{};
    EXPECT_EQ(LMI_EntryInformation(lib, entry.c_str(), &info), 0);
    bytes.resize(info.length);
    EXPECT_EQ(LMI_OpenEntry(lib, entry.c_str(), 1, nullptr), 0);
    if (info.length) {
      EXPECT_EQ(LMI_ReadEntry(lib, bytes.data(), info.length), (int)info.length);
    }
    LMI_CloseEntry(lib);
    LMI_CloseLibrary(lib);
    return bytes;
  }

  // Opens the entry for reading through the session; its records are then
  // taken from the entry buffer. close_read ends it.
  void open_read(const std::string& library, const std::string& entry) {
    ASSERT_EQ(ob_open_lib_for_read(ctx_, library.c_str()), 0);
    ASSERT_EQ(ob_open_entry_for_read(ctx_, entry.c_str()), 0);
  }
  void close_read() {
    ob_close_entry(ctx_);
    ob_close_lib(ctx_);
  }
  uint32_t read_position() const { return ctx_->entry_pos; }

  // Exit status of the independent checker on the bytes as one section.
  int check_section(const std::string& kind, const std::vector<uint8_t>& bytes) {
    std::string file = dir_ + "/section.bin";
    FILE* f = fopen(file.c_str(), "wb");
    if (!f) return -1;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    std::string cmd = "python3 " KV_GRPCHECK " --section " + kind + " " + file + " >/dev/null";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

  // Each fixture, stored as an entry, reads as null and fails the checker.
  void expect_truncated_reads_fail(const std::string& kind, const std::vector<std::vector<uint8_t>>& fixtures,
                                   const std::function<void*()>& read) {
    for (const std::vector<uint8_t>& bytes : fixtures) {
      SCOPED_TRACE(::testing::Message() << kind << " fixture of " << bytes.size() << " bytes");
      put_entry(lib_, "cut.bin", bytes);
      open_read(lib_, "cut.bin");
      EXPECT_EQ(read(), nullptr);
      close_read();
      EXPECT_EQ(check_section(kind, bytes), 1);
    }
  }

  std::unique_ptr<obtest::Session> session_;
  KVSTG_POOL* pool_ = nullptr;
  SH_DBG_CONTEXT* trace_ = nullptr;
  obThis* ctx_ = nullptr;
  std::string dir_;
  std::string lib_;

 private:
  const char* system_library_;
};

#endif
