// Faults: failed writes and the retry dialog, two writers of one library,
// and a library carried behind an executable that must stay findable.
#include <sys/wait.h>
#include <unistd.h>

#include "kvplat_responder.h"
#include "libtest.h"
#include "windows.h"

using namespace libtest;

namespace {

struct Box {
  std::string caption, text;
  UINT type = 0;
  int answers = 0;
  std::vector<int> replies;  // answers in order; Cancel when used up
};

int CALLBACK answer(LPCSTR caption, LPCSTR text, UINT type, void* ctx) {
  Box* box = static_cast<Box*>(ctx);
  box->caption = caption;
  box->text = text;
  box->type = type;
  int i = box->answers++;
  return i < static_cast<int>(box->replies.size()) ? box->replies[i] : IDCANCEL;
}

// Texts of the string table in code page 932.
const char kCaption[] = "\x83\x89\x83\x43\x83\x75\x83\x89\x83\x8a \x83\x7d\x83\x6c\x81\x5b\x83\x57\x83\x83";
const char kDiskError[] =
    "\x92\x76\x96\xbd\x93\x49\x82\xc8\x83\x66\x83\x42\x83\x58\x83\x4e\x83\x47\x83\x89\x81\x5b\x81\x42"
    "\x8d\xc4\x8e\x8e\x8d\x73\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";
const char kDiskFull[] =
    "\x83\x66\x83\x42\x83\x58\x83\x4e\x97\x65\x97\xca\x82\xaa\x82\xa2\x82\xc1\x82\xcf\x82\xa2\x82\xc5"
    "\x82\xb7\x81\x42\x8d\xc4\x8e\x8e\x8d\x73\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";

std::string new_library(const char* name) {
  std::string path = dir() + "/" + name;
  EXPECT_EQ(0, LM_CreateFile(path.c_str(), nullptr));
  return path;
}

// The start named by a valid trailer in the file's last block, or -1.
long long trailer_start(const std::string& path) {
  std::vector<unsigned char> b = file_bytes(path);
  if (b.size() < 512) return -1;
  size_t at = b.size() - 512;
  if (memcmp(&b[at], "TRL*", 4) != 0) return -1;
  for (size_t i = 8; i < 512; ++i)
    if (b[at + i]) return -1;
  return u32_at(b, at + 4);
}

}  // namespace

// A failed write asks with the disk-error text; Cancel gives -3. A short
// write asks with the disk-full text; Cancel gives -17; Retry repeats it
// and the entry is then whole.
TEST(LibraryFaults, RetryDialogOnFailedWrites) {
  std::string path = new_library("faults.kvl");
  LMI_LIBRARY* lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, lib);
  struct {
    int kind;
    std::vector<int> replies;
    const char* text;
    int result;
  } cases[] = {
      {0, {}, kDiskError, LME_IO},
      {1, {}, kDiskFull, LME_NOROOM},
      {0, {IDRETRY}, kDiskError, 0},
      {1, {IDRETRY}, kDiskFull, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    Box box;
    box.replies = c.replies;
    kvplat_set_responder(answer, &box);
    LM_TestFailWrite(1, c.kind);
    std::string name = "entry" + std::to_string(n++);
    std::string data(5000, static_cast<char>('a' + n));
    EXPECT_EQ(c.result, write_entry(lib, name, data)) << name;
    LM_TestFailWrite(0, 0);
    kvplat_set_responder(nullptr, nullptr);
    EXPECT_EQ(static_cast<int>(c.replies.size()) + (c.result ? 1 : 0), box.answers);
    EXPECT_EQ(kCaption, box.caption);
    EXPECT_EQ(c.text, box.text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONHAND | MB_RETRYCANCEL), box.type);
    if (c.result == 0) {
      std::string back;
      ASSERT_TRUE(read_entry(lib, name, &back));
      EXPECT_TRUE(back == data);
    }
  }
  EXPECT_EQ(0, LM_CloseFile(lib));
}

// A write open holds the file's lock: a second writer, in this process or
// another, is refused until the first closes; readers are not held up.
TEST(LibraryFaults, OneWriterAtATime) {
  std::string path = new_library("locked.kvl");
  LM_TestSetRetryWait(10);
  LMI_LIBRARY* first = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(nullptr, LM_OpenFile(pool(), path.c_str(), LM_MODE_WRITE, 0));
  pid_t child = fork();
  if (child == 0) {
    LMI_LIBRARY* other = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
    _exit(other ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process got the library for writing";
  LMI_LIBRARY* reader = LM_OpenFile(pool(), path.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(nullptr, reader);
  EXPECT_EQ(0, LM_CloseFile(reader));
  EXPECT_EQ(0, LM_CloseFile(first));
  LMI_LIBRARY* second = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(0, LM_CloseFile(second));
  LM_TestSetRetryWait(5000);
}

// A library behind an executable (no .exe suffix, as on Linux) opens through
// its trailer; updates keep the trailer the last block with the same start,
// also when an update breaks off at any of its writes.
TEST(LibraryFaults, CarriedLibraryKeepsItsTrailer) {
  std::string exe = dir() + "/launcher";
  std::vector<unsigned char> image(1000);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i * 7);
  put_file(exe, image);
  ASSERT_EQ(1024, LM_AppendEmptyLibrary(exe.c_str()));
  EXPECT_EQ(1024 + 4096 + 512, file_size(exe));
  EXPECT_EQ(1024, trailer_start(exe));
  EXPECT_EQ("", check(exe));

  LMI_LIBRARY* lib = LM_OpenFile(pool(), exe.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, lib);
  EXPECT_EQ(1, lib->carried);
  EXPECT_EQ(1024u, lib->start);
  std::string keep(20000, 'k');
  ASSERT_EQ(0, write_entry(lib, "keep", keep));
  ASSERT_EQ(0, write_entry(lib, "gone", std::string(70000, 'g')));
  EXPECT_EQ(1024, trailer_start(exe));
  ASSERT_EQ(0, delete_entry(lib, "gone"));
  ASSERT_EQ(0, LM_CloseFile(lib));
  EXPECT_EQ(1024, trailer_start(exe));
  EXPECT_EQ(1024 + 4096 + 40 * 512 + 512, file_size(exe));
  EXPECT_EQ("", check(exe));
  EXPECT_TRUE(file_bytes(exe).size() > 1000 &&
              std::equal(image.begin(), image.end(), file_bytes(exe).begin()));

  // An update that breaks off at its n-th write (Cancel in the dialog),
  // its commit at the close included.
  for (int n = 1;; ++n) {
    lib = LM_OpenFile(pool(), exe.c_str(), LM_MODE_UPDATE, 0);
    ASSERT_NE(nullptr, lib);
    Box box;
    kvplat_set_responder(answer, &box);
    LM_TestFailWrite(n, 0);
    int rc = write_entry(lib, "new" + std::to_string(n), std::string(40000, 'n'));
    if (int closed = LM_CloseFile(lib); !rc) rc = closed;
    LM_TestFailWrite(0, 0);
    kvplat_set_responder(nullptr, nullptr);
    ASSERT_EQ(1024, trailer_start(exe)) << "write " << n;
    lib = LM_OpenFile(pool(), exe.c_str(), LM_MODE_READ, 0);
    ASSERT_NE(nullptr, lib) << "write " << n;
    std::string back;
    EXPECT_TRUE(read_entry(lib, "keep", &back) && back == keep) << "write " << n;
    LM_CloseFile(lib);
    if (rc == 0) break;
  }
}
