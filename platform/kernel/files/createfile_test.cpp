// CreateFileA: creation dispositions, access checks, directories, the null
// device and the read-only attribute.
#include "files_fixture.h"

namespace {

// Opens files through the fixture's open helper and compares the returned handle and GetLastError
// with what Windows callers expect, often looking at the file from the host side as well. The host
// view matters because a refused open must also leave existing content, directories and modes as
// they were. Handles that do open are then used with ReadFile, WriteFile and SetEndOfFile to see
// that the access asked for at open time still binds later calls. Tests that reuse a name close
// the earlier handle first or open with share flags that admit the second one.
struct DispositionCase {
  DWORD disposition;
  bool existed;
  bool opens;
  DWORD error;          // last error after the call
  const char* content;  // file content afterwards, null: no file
};

class CreateFileTest : public FilesTest {};

TEST_F(CreateFileTest, DispositionsTable) {
  const DispositionCase cases[] = {
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_NEW, false, true, NO_ERROR, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {CREATE_ALWAYS, false, true, NO_ERROR, ""},
      {OPEN_EXISTING, true, true, NO_ERROR, "old"},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {OPEN_ALWAYS, false, true, NO_ERROR, ""},
      {TRUNCATE_EXISTING, true, true, NO_ERROR, ""},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
  };
  for (const DispositionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " existed " << c.existed);
    // Each row starts from a known state whatever the row before left behind. The result is
    // ignored because the file is often not there.
    unlink(host("f.dat").c_str());
    if (c.existed) write_host("f.dat", "old");
    // The marker shows that a successful open sets the last error itself. Rows that expect
    // NO_ERROR would fail if the call left 0xDEAD in place.
    SetLastError(0xDEAD);
    HANDLE h = open("C:\\f.dat", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    if (h != INVALID_HANDLE_VALUE) {
      // The handle shares nothing, so it is closed before the next row opens the same name.
      EXPECT_TRUE(CloseHandle(h));
    }
    // An empty string and null differ here: "" means the file exists with no bytes, as after
    // CREATE_ALWAYS over "old". CREATE_NEW on an existing file fails and must still leave "old".
    if (c.content) {
      EXPECT_EQ(read_host("f.dat"), c.content);
    } else {
      EXPECT_FALSE(host_exists("f.dat"));
    }
  }
}

// Here the parent is missing, not just the file, so the error differs from the
// ERROR_FILE_NOT_FOUND in the table above. The dispositions that create files do not create the
// directory for them.
TEST_F(CreateFileTest, MissingDirectoryIsPathNotFound) {
  for (DWORD disposition : {OPEN_EXISTING, CREATE_NEW, OPEN_ALWAYS}) {
    EXPECT_EQ(open("C:\\nodir\\f.dat", GENERIC_WRITE, 0, disposition), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND) << disposition;
  }
}

TEST_F(CreateFileTest, DirectoriesAreRefused) {
  mkdir_host("d");
  for (DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS}) {
    for (DWORD access : {(DWORD)GENERIC_READ, (DWORD)GENERIC_WRITE}) {
      EXPECT_EQ(open("C:\\d", access, FILE_SHARE_READ, disposition), INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED) << disposition << " " << access;
    }
  }
  // CREATE_ALWAYS with write access was among the refused opens, so this checks that the directory
  // was not replaced by a file.
  struct stat st;
  ASSERT_EQ(stat(host("d").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(CreateFileTest, HandleAccessIsChecked) {
  HANDLE w = open("C:\\a.dat", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_NEW);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  // A nonzero start makes the later check for 0 meaningful: ReadFile has to clear the count even
  // when it refuses the handle.
  DWORD n = 7;
  char buf[4];
  EXPECT_FALSE(ReadFile(w, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(WriteFile(w, "abcd", 4, &n, nullptr));
  EXPECT_EQ(n, 4u);

  // This second handle has its own file pointer at 0, so it reads "abcd" from the start although
  // the writing handle already stands at 4.
  HANDLE r = open("C:\\a.dat", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_NE(r, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(SetEndOfFile(r));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_TRUE(ReadFile(r, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "abcd");
  // At the end a read succeeds with no bytes.
  EXPECT_TRUE(ReadFile(r, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 0u);

  // An OVERLAPPED is refused even on a handle with the right access, since reads and writes on
  // files are synchronous only.
  OVERLAPPED ov = {};
  EXPECT_FALSE(ReadFile(r, buf, 1, &n, &ov));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(WriteFile(w, "x", 1, &n, &ov));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(CloseHandle(r));
  EXPECT_TRUE(CloseHandle(w));

  // Nothing is opened between the close and this read, so the old value cannot have been given to
  // a new handle.
  EXPECT_FALSE(ReadFile(r, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(CreateFileTest, RefusedArguments) {
  EXPECT_EQ(open("C:\\a.dat", GENERIC_READ, 0, OPEN_ALWAYS, FILE_FLAG_OVERLAPPED), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // The valid dispositions run from CREATE_NEW (1) to TRUNCATE_EXISTING (5), so 0 and 6 test both
  // sides of the range.
  EXPECT_EQ(open("C:\\a.dat", GENERIC_READ, 0, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(open("C:\\a.dat", GENERIC_READ, 0, 6), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // The file must exist here, or TRUNCATE_EXISTING would fail for a missing file. It is refused
  // because truncating needs write access, and "keep" shows that nothing was cut first.
  write_host("a.dat", "keep");
  EXPECT_EQ(open("C:\\a.dat", GENERIC_READ, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_EQ(read_host("a.dat"), "keep");
  EXPECT_EQ(open("", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(open("\\\\server\\share\\f", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_PATHNAME);
  // 5000 characters exceed the Linux limits both for one name (255 bytes) and for a whole path
  // (4096).
  EXPECT_EQ(open(("C:\\" + std::string(5000, 'n')).c_str(), GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(CreateFileTest, NulIsTheNullDevice) {
  // The device is recognised by the last part of the path in either case, and the directories in
  // front of it need not exist.
  for (const char* name : {"nul", "NUL", "C:\\some\\dir\\nul"}) {
    HANDLE h = open(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "discarded", 9, &n, nullptr));
    EXPECT_EQ(n, 9u);
    char buf[4];
    // Nothing written comes back: a read reports the end at once, as success with 0 bytes.
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(GetFileType(h), (DWORD)FILE_TYPE_CHAR);
    EXPECT_TRUE(CloseHandle(h));
  }
  // Creating it again neither fails nor makes a file.
  HANDLE h = open("nul", GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(host_exists("nul"));
}

TEST_F(CreateFileTest, ReadOnlyAttributeKeepsWritersOut) {
  HANDLE h = open("C:\\ro.dat", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n;
  EXPECT_TRUE(WriteFile(h, "data", 4, &n, nullptr));  // the creating handle writes
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_NE(GetFileAttributesA("C:\\ro.dat") & FILE_ATTRIBUTE_READONLY, 0u);

  // CREATE_NEW is left out because the file already exists, which is a different failure from
  // being read-only.
  for (DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
    EXPECT_EQ(open("C:\\ro.dat", GENERIC_READ | GENERIC_WRITE, 0, disposition), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED) << disposition;
  }
  // CREATE_ALWAYS and TRUNCATE_EXISTING would empty the file, so the refusal has to come before
  // any truncation.
  EXPECT_EQ(read_host("ro.dat"), "data");
  h = open("C:\\ro.dat", GENERIC_READ, 0, OPEN_EXISTING);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(h));
}

// A new file named as a program can be run by whoever may read it; other
// names, and a program file that was there before, keep their modes.
TEST_F(CreateFileTest, NewProgramFilesCanBeRun) {
  // The expected modes depend on the umask, so it is fixed: 0777 without 022 gives 0755, and 0666
  // without 022 gives 0644. It belongs to the whole process and is put back at the end.
  const mode_t mask = umask(022);
  write_host("old.exe", "old");
  // 0640 is a mode that none of the newly created files gets, so a change to the existing file
  // would show.
  chmod(host("old.exe").c_str(), 0640);
  // "app.exe.kvl" ends in another extension and "exe" has no dot, so neither counts as a program.
  // "APP2.EXE" shows that the case of the extension does not matter.
  struct {
    const char* name;
    DWORD disposition, attributes;
    mode_t mode;
  } cases[] = {
      {"app.exe", CREATE_NEW, 0, 0755},         {"APP2.EXE", CREATE_ALWAYS, 0, 0755},
      {"ro.exe", CREATE_NEW, FILE_ATTRIBUTE_READONLY, 0555},
      {"app.exe.kvl", CREATE_NEW, 0, 0644},     {"exe", CREATE_NEW, 0, 0644},
      {"old.exe", OPEN_ALWAYS, 0, 0640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE h = open((std::string("C:\\") + c.name).c_str(), GENERIC_WRITE, 0, c.disposition, c.attributes);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(h));
    struct stat st;
    ASSERT_EQ(stat(host(c.name).c_str(), &st), 0);
    // The mask drops the file type bits that stat returns along with the permissions.
    EXPECT_EQ(st.st_mode & 0777, c.mode);
  }
  umask(mask);
}

TEST_F(CreateFileTest, NamesAreFoundWithoutRegardToCase) {
  mkdir_host("Data");
  write_host("Data/Report.TXT", "contents");
  // Drive letter, directory and file name all differ in case from what was made on the host, so
  // every part of the path has to be matched.
  HANDLE h = open("c:\\DATA\\report.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[16];
  DWORD n;
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "contents");
  EXPECT_TRUE(CloseHandle(h));
  // OPEN_ALWAYS on another case of the name opens the same file.
  h = open("C:\\data\\REPORT.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS);
  // This error is the proof that the existing file was found. A new file under the other spelling
  // would have given NO_ERROR.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(CloseHandle(h));
}

}  // namespace
