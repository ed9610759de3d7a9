/*
 * Checks the trace object through what it leaves behind: option strings are turned into bits and a
 * result code, and log files are read back and compared as text. The fixture supplies a directory,
 * a log name inside it and a trace object; the log itself is opened only when a test passes
 * options. File mode, symbolic links, protected sessions and a second set of options are covered
 * too.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "smi_test_support.h"

namespace {

struct OptionCase {
  const char* text;
  uint32_t bits;
  int32_t result;
};

// Bits add up, so Connection and SmiCalls give 0x4 | 0x40 = 0x44.
TEST(SmiTrace, OptionTextsGiveTheirBits) {
  const OptionCase cases[] = {
      {"Connection=1,SmiCalls=1", 0x44, 0},
      {"connection = 1 , smicalls = 1", 0x44, 0},
      {"All=1,RefCount=0", 0xFFF8FFFF, 0},  // a 0 never clears a bit
      {"All=1", 0xFFF8FFFF, 0},
      {"Level=1", 0x1001E, 0},
      {"Unknown=5,Memory=1", 0x2, 0},
      {"Memory=0", 0x0, 0},
      {"Memory=65536", 0x0, 0},  // only the low 16 bits count
      {"Memory", 0x0, static_cast<int32_t>(E_FAIL)},
      {"Memory=1;Connection=1", 0x2, static_cast<int32_t>(E_FAIL)},
      {"=1", 0x0, static_cast<int32_t>(E_FAIL)},
      {"Log=\"/nonexistent-dir/x.log\"", 0x0, 0},  // names a file, sets no bit
      {"", 0x0, 0},
  };
  for (const OptionCase& c : cases) {
    SMI_TRACE* t = smi_new_trace();
    EXPECT_EQ(t->SetOptions(c.text), c.result) << c.text;
    EXPECT_EQ(t->bits, c.bits) << c.text;
    // The full text is kept even when parsing fails.
    EXPECT_STREQ(t->optionText, c.text);
    t->Release();
  }
}

class SmiTraceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = smitest::TempDir();
    log_ = dir_ + "/trace.log";
    trace_ = smi_new_trace();
  }
  void TearDown() override { trace_->Release(); }
  // The log comes first, so more must hold the options that follow the comma.
  int32_t Options(const std::string& more) { return trace_->SetOptions(("Log=\"" + log_ + "\"," + more).c_str()); }

  std::string dir_, log_;
  SMI_TRACE* trace_ = nullptr;
};

TEST_F(SmiTraceFile, LinesOfEnabledBitsReachTheLogMadeForTheUserAlone) {
  {
    std::ofstream old(log_);
    old << "earlier contents";
  }
  // An existing file with a wider mode and old contents shows that opening it both truncates and
  // narrows it.
  chmod(log_.c_str(), 0644);
  ASSERT_EQ(Options("SmiCalls=1"), 0);
  trace_->Trace(SMI_TRACE_SMICALLS, 26312, 0x1234, 77);
  trace_->Trace(SMI_TRACE_REFCOUNT, 26300, "X", 1, 1);  // not enabled
  trace_->Indent(SMI_TRACE_SMICALLS);
  trace_->Printf(SMI_TRACE_SMICALLS, "%s=%d\r\n", "n", 5);
  trace_->Unindent(SMI_TRACE_SMICALLS);
  // This number is expected to have no string resource; the fallback line starts at the margin, as
  // Unindent has already run.
  trace_->Trace(SMI_TRACE_SMICALLS, 12345);
  EXPECT_EQ(smitest::FileText(log_),
            "SMI04 Connection(00001234): Waiting for reply: sequenceNumber(77)...\r\n"
            "  n=5\r\n"
            "************* Could not find trace message (12345) *****************\n");
  struct stat st{};
  ASSERT_EQ(stat(log_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SmiTraceFile, ALogNameThatIsASymbolicLinkIsNotFollowed) {
  const std::string target = dir_ + "/target";
  {
    std::ofstream t(target);
    t << "keep";
  }
  ASSERT_EQ(symlink(target.c_str(), log_.c_str()), 0);
  // The refused link does not fail SetOptions; it shows in logFile being -1.
  ASSERT_EQ(Options("SmiCalls=1"), 0);
  trace_->Trace(SMI_TRACE_SMICALLS, 26312, 1, 2);
  EXPECT_EQ(smitest::FileText(target), "keep");
  EXPECT_EQ(trace_->logFile, -1);
}

TEST_F(SmiTraceFile, AProtectedSessionNamesNoLogFiles) {
  // Has to stand before SetOptions, which asks for the protection once, ahead of its parsing.
  smitest::ProtectedSession session;
  ASSERT_EQ(trace_->SetOptions(("SmiCalls=1,Log=\"" + log_ + "\",ActivityLog=\"" + dir_ + "/a.log\"").c_str()), 0);
  EXPECT_EQ(trace_->bits, SMI_TRACE_SMICALLS);
  EXPECT_EQ(trace_->logName, nullptr);
  EXPECT_EQ(trace_->activityLogName, nullptr);
  EXPECT_NE(access(log_.c_str(), F_OK), 0);
  EXPECT_NE(access((dir_ + "/a.log").c_str(), F_OK), 0);
}

TEST_F(SmiTraceFile, NewOptionsCloseTheOldLog) {
  ASSERT_EQ(Options("SmiCalls=1"), 0);
  ASSERT_EQ(trace_->SetOptions("SmiCalls=1"), 0);
  EXPECT_EQ(trace_->logFile, -1);
  // The bit is still enabled, but with the log closed the file stays empty.
  trace_->Trace(SMI_TRACE_SMICALLS, 26312, 1, 2);
  EXPECT_EQ(smitest::FileText(log_), "");
}

TEST_F(SmiTraceFile, AHexDumpPadsTheTextColumnOfItsLastLine) {
  ASSERT_EQ(Options("RecvData=1"), 0);
  // 20 bytes make one full row and one of 4. In the text column 0xFF and the blank both become
  // dots, while the 12 columns without bytes become spaces.
  const uint8_t bytes[20] = {'A', 'b', '9', 0, '-', 'z', 'Z', '0', 1, 2, 3, 4, 5, 6, 7, 8, 'q', 0xFF, ' ', 'R'};
  trace_->HexDump(0x2000, bytes, sizeof bytes);
  char header[80];
  snprintf(header, sizeof header, "\r\nHexdump 0x%lx for 20 bytes\r\n", reinterpret_cast<unsigned long>(bytes));
  EXPECT_EQ(smitest::FileText(log_), std::string(header) +
                                         "Ab9..zZ0........ 41 62 39 00 2d 7a 5a 30 01 02 03 04 05 06 07 08\r\n"
                                         "q..R             71 ff 20 52\r\n");
}

}  // namespace
