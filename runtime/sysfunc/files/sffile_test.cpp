// Script files: their numbers, the arguments FileOpen refuses, replace and
// append, line and stream reads in their pieces, writes cut to 32,765
// bytes, seeks, the named-file functions, the end of a run's files and the
// refusal in a protected session.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "commdlg.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnsessionend.h"
#include "sysfunc/frame/sfcall_test.h"
#include "sffiletable.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

using Read = std::pair<int16_t, std::string>;

// filemode, fileaccess, filelock and writemode values.
constexpr int16_t kLine = 0, kStream = 1, kRead = 0, kWrite = 1, kShared = 3, kAppend = 0, kReplace = 1;

// Gives each test its own temporary directory and a fresh runtime context. The table of open files
// hangs off rt_, so numbers start at 1 in each test. The helpers call the handlers as a script
// would, and hide the system calls of the same names.
class ScriptFiles : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    char tmpl[] = "/tmp/sffile_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ctx_->window_context = &rt_;
  }
  void TearDown() override {
    // The files are closed while the context is still attached, as the table is reached through
    // it. The number map is returned to the pool before the base class takes its turn.
    fnFileCloseAll(ctx_);
    kvstg_fee(pool_, rt_.file_numbers);
    ctx_->window_context = nullptr;
    std::filesystem::remove_all(dir_);
    HandlerTest::TearDown();
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // The stream is a temporary, so it is flushed and closed by the end of the statement and the
  // file is complete when a handler opens it.
  void put(const std::string& name, const std::string& bytes) { std::ofstream(path(name), std::ios::binary) << bytes; }
  std::string contents(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // FileOpen of the name with the numeric arguments given.
  int16_t open(const std::string& name, std::vector<int16_t> values = {}) {
    // Values not given are not passed at all, so a call with the name alone tests the handler's
    // own defaults.
    std::vector<OT_DATA_NODE> args{stringv(name.c_str())};
    for (int16_t v : values) args.push_back(i(v));
    return int_of(fnFileOpen, std::move(args));
  }
  int16_t close(int16_t number) { return int_of(fnFileClose, {i(number)}); }
  // FileRead into a variable of the type: the answer and the variable's
  // text or bytes afterwards.
  std::pair<int16_t, std::string> read(int16_t number, uint16_t type = OT_STRING) {
    Ref v = ref(type == OT_BLOB ? blob("") : stringv(""));
    const int16_t n = int_of(fnFileRead, {i(number), v.arg()});
    const char* data = at<char>(v.var.value);
    // A blob is read by the length in its first four bytes, a text up to its first zero. Either is
    // copied before drop releases the variable.
    std::string got = type == OT_BLOB ? std::string(data + 4, *(const uint32_t*)data) : std::string(data);
    drop(v);
    return {n, got};
  }
  int16_t write(int16_t number, const std::string& text) { return int_of(fnFileWrite, {i(number), stringv(text.c_str())}); }

  FN_RTCONTEXT rt_{};
  std::string dir_;
};

TEST_F(ScriptFiles, NumbersAreTheLowestFreeAndAFailedOpenKeepsNone) {
  for (const char* n : {"a", "b", "c"}) put(n, "x");
  EXPECT_EQ(open(path("a")), 1);
  EXPECT_EQ(open(path("b")), 2);
  EXPECT_EQ(open(path("c")), 3);
  EXPECT_EQ(close(2), 1);
  EXPECT_EQ(close(2), -1);
  // The failed open had taken number 2, the lowest free one, and must give it back: the next open
  // of an existing file gets 2 again.
  EXPECT_EQ(open(path("missing"), {kLine, kRead}), -1);
  EXPECT_EQ(open(path("b")), 2);
  EXPECT_EQ(close(1), 1);
  EXPECT_EQ(open(path("a")), 1);
  EXPECT_NE(FN_FileGetHandle(ctx_, 3), -1);
  EXPECT_EQ(FN_FileGetHandle(ctx_, 4), -1);
  // More files than the first map holds get the numbers after it.
  std::vector<int16_t> opened;
  put("many", "x");
  // The same file is opened 40 times, which needs the shared lock, since the default lock is
  // exclusive. Numbers 1 to 3 are in use, so these run from 4 to 43.
  for (int k = 0; k < 40; ++k) opened.push_back(open(path("many"), {kLine, kRead, kShared}));
  EXPECT_EQ(opened.front(), 4);
  EXPECT_EQ(opened.back(), 43);
  EXPECT_EQ(rt_.file_number_count, 64u);
}

TEST_F(ScriptFiles, OpenRefusesValuesOutOfRangeAndUnusableNamesAndOpensNothing) {
  put("f", "x");
  // The name alone has 300 characters, which is over the limit whatever the directory's length.
  const std::string too_long = dir_ + "/" + std::string(300, 'n');
  const struct {
    const char* what;
    std::string name;
    std::vector<int16_t> values;
  } cases[] = {
      {"lock 4", path("f"), {kLine, kRead, 4}},
      {"mode 2", path("f"), {2}},
      {"access 2", path("f"), {kLine, 2}},
      {"write mode 2", path("f"), {kLine, kWrite, kShared, 2}},
      {"mode -1", path("f"), {-1}},
      {"empty name", "", {}},
      {"name over the path limit", too_long, {kStream, kWrite, kShared, kReplace}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(open(c.name, c.values), -1);
    // The list is still empty after each refusal, so neither a bad value nor a failed open has
    // left an entry behind.
    EXPECT_EQ(rt_.script_files, nullptr);
  }
  // Had the name been cut to fit the path buffer and then created, a shorter file would be found
  // here.
  EXPECT_FALSE(std::filesystem::exists(too_long.substr(0, 255)));
  bool null = false;
  EXPECT_EQ(int_of(fnFileOpen, {stringv(path("f").c_str()), nullv(OT_INTEGER)}, &null), -1);
  EXPECT_TRUE(null);
  // The first number is still free after all the refusals.
  EXPECT_EQ(open(path("f")), 1);
}

TEST_F(ScriptFiles, ReplaceEmptiesAppendAddsAndBothCreate) {
  put("f", "old text");
  int16_t n = open(path("f"), {kStream, kWrite, kShared, kReplace});
  // The three bytes take the place of eight, so leftovers of the old text would show if replace
  // didn't empty the file.
  EXPECT_EQ(write(n, "new"), 3);
  close(n);
  EXPECT_EQ(contents("f"), "new");
  n = open(path("f"), {kStream, kWrite, kShared, kAppend});
  EXPECT_EQ(write(n, "er"), 2);
  close(n);
  EXPECT_EQ(contents("f"), "newer");
  // The two modes are 0 and 1, so the files are "made0" and "made1". Neither exists beforehand.
  // Each write answers 1 for its one byte, while the file also holds the line end.
  for (int16_t mode : {kAppend, kReplace}) {
    const std::string name = "made" + std::to_string(mode);
    n = open(path(name), {kLine, kWrite, kShared, mode});
    ASSERT_GT(n, 0);
    EXPECT_EQ(write(n, "a"), 1);
    close(n);
    EXPECT_EQ(contents(name), "a\r\n");
  }
}

TEST_F(ScriptFiles, LineReadsEndAtCrLfOrEitherAloneAndComeInPiecesOf32765) {
  // The CR is byte 1,024 and the LF byte 1,025. A reader that works in chunks of 1,024 has to look
  // into the next chunk, or it would report an extra empty line.
  const std::string chunk_end = std::string(1023, 'x') + "\r\ny";
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::pair<int16_t, std::string>> reads;  // then -100
  } cases[] = {
      {"CR LF", "abc\r\ndef", {{3, "abc"}, {3, "def"}}},
      {"lone CR and lone LF", "a\rb\nc", {{1, "a"}, {1, "b"}, {1, "c"}}},
      {"empty lines", "\r\n\nx", {{0, ""}, {0, ""}, {1, "x"}}},
      {"CR as the chunk's last byte, LF next", chunk_end, {{1023, std::string(1023, 'x')}, {1, "y"}}},
      {"CR as the file's last byte", "abc\r", {{3, "abc"}}},
      {"a line of 40,000", std::string(40000, 'z'), {{32765, std::string(32765, 'z')}, {7235, std::string(7235, 'z')}}},
      {"a line of 2,100 with its end", std::string(2100, 'w') + "\nv", {{2100, std::string(2100, 'w')}, {1, "v"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put("lines", c.bytes);
    const int16_t n = open(path("lines"));
    // The file of the previous round was closed, so its number is given out again.
    ASSERT_EQ(n, 1);
    // The reads run on one open file, so each starts where the last one stopped. The line of
    // 40,000 comes as 32,765 and 7,235 bytes, with no line end found between them.
    for (const auto& expected : c.reads) EXPECT_EQ(read(n), expected);
    EXPECT_EQ(read(n).first, -100);
    // A blob variable takes no lines.
    EXPECT_EQ(read(n, OT_BLOB).first, -1);
    close(n);
  }
}

TEST_F(ScriptFiles, StreamReadsComeInPiecesAndBlobsKeepTheirZeroBytes) {
  put("big", std::string(40000, 'q'));
  int16_t n = open(path("big"), {kStream});
  EXPECT_EQ(read(n).first, 32765);
  EXPECT_EQ(read(n), (Read{7235, std::string(7235, 'q')}));
  EXPECT_EQ(read(n).first, -100);
  close(n);
  // The length is given explicitly, as the literal would otherwise end at its inner zero.
  put("zero", std::string("a\0b", 3));
  n = open(path("zero"), {kStream});
  EXPECT_EQ(read(n, OT_BLOB), (Read{3, std::string("a\0b", 3)}));
  // Back to the start, so that the same three bytes can be read into a text variable next.
  EXPECT_EQ(call(fnFileSeek, {i(n), longv(0)}).item.value, 0u);
  // All three bytes are counted in the answer, but the helper reads the variable up to its first
  // zero and so sees just "a".
  EXPECT_EQ(read(n), (Read{3, "a"}));
  close(n);
}

TEST_F(ScriptFiles, WritesAreCutTo32765AndTakeOnlyTextsAndBlobs) {
  const std::string text(40000, 't');
  int16_t n = open(path("out"), {kLine, kWrite, kShared, kReplace});
  // The answer is the shortened count. The remaining 7,235 bytes are dropped, not kept for the
  // next write.
  EXPECT_EQ(write(n, text), 32765);
  // A number is no data to write.
  EXPECT_EQ(int_of(fnFileWrite, {i(n), longv(7)}), -1);
  close(n);
  EXPECT_EQ(contents("out"), std::string(32765, 't') + "\r\n");
  n = open(path("out"), {kStream, kWrite, kShared, kAppend});
  // Stream mode adds no line end, so the two bytes of the blob, its zero included, are all that is
  // appended.
  EXPECT_EQ(int_of(fnFileWrite, {i(n), blob(std::string("\0z", 2))}), 2);
  EXPECT_EQ(read(n).first, -1);  // opened for writing
  close(n);
  // 32,765 bytes of text, 2 of line end and 2 of the blob.
  EXPECT_EQ(contents("out").size(), 32769u);
  n = open(path("out"));
  EXPECT_EQ(write(n, "x"), -1);  // opened for reading
  // No file has this number, and the write fails in the same way as one to a file opened for
  // reading.
  EXPECT_EQ(write(99, "x"), -1);
  close(n);
}

TEST_F(ScriptFiles, SeekLengthExistsAndDelete) {
  put("f", "0123456789");
  const int16_t n = open(path("f"), {kStream});
  // The order of the rows matters, since each seek moves the same file: to the end at 10, to 4,
  // then 3 further to 7, then 2 back from the end to 8. The last row uses a number that isn't open
  // and moves nothing.
  const struct {
    std::vector<OT_DATA_NODE> args;
    int32_t at;
  } seeks[] = {
      {{i(n), longv(0), i(2)}, 10},
      {{i(n), longv(4)}, 4},
      {{i(n), longv(3), i(1)}, 7},
      {{i(n), longv(-2), i(2)}, 8},
      {{i(99), longv(0)}, -1},
  };
  for (const auto& s : seeks) {
    OT_STACK_NODE r = call(fnFileSeek, s.args);
    EXPECT_EQ(r.item.type, OT_LONG);
    EXPECT_EQ((int32_t)r.item.value, s.at);
  }
  // The file was left at position 8, so two bytes remain.
  EXPECT_EQ(read(n), (Read{2, "89"}));
  close(n);
  EXPECT_EQ((int32_t)call(fnFileLength, {stringv(path("f").c_str())}).item.value, 10);
  EXPECT_EQ((int32_t)call(fnFileLength, {stringv(path("none").c_str())}).item.value, -1);
  EXPECT_EQ(call(fnFileExists, {stringv(path("f").c_str())}).item.value, 1u);
  EXPECT_EQ(call(fnFileExists, {stringv(path("none").c_str())}).item.value, 0u);
  EXPECT_EQ(call(fnFileDelete, {stringv(path("f").c_str())}).item.value, 1u);
  EXPECT_FALSE(std::filesystem::exists(path("f")));
  // The file is gone after the first delete, so the second one answers false.
  EXPECT_EQ(call(fnFileDelete, {stringv(path("f").c_str())}).item.value, 0u);
  EXPECT_TRUE(is_null(call(fnFileExists, {nullv(OT_STRING)})));
}

// A file that another process holds open with no sharing still exists,
// though it cannot be opened; once that process ends it opens again.
TEST_F(ScriptFiles, AFileHeldExclusivelyByAnotherProcessExists) {
  put("held", "x");
  // Two pipes keep the processes in step. The helper reports on the first that it has tried to
  // open the file, then waits on the second until it may end.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    // A share mode of 0 keeps every other open out for as long as this handle lives.
    HANDLE h = CreateFileA(path("held").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    char c = h == INVALID_HANDLE_VALUE ? 'f' : 'o';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    // Ends the helper without running the fixture's teardown, which would delete the directory
    // that the parent is still using. The end of the process also gives up the file.
    _exit(0);
  }
  char c = 0;
  // Blocks until the helper has reported. Without this wait the open below could come first and
  // succeed.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'o') << "the helper process holds the file";
  EXPECT_EQ(open(path("held"), {kStream, kRead, kShared}), -1) << "held exclusively";
  EXPECT_EQ(call(fnFileExists, {stringv(path("held").c_str())}).item.value, 1u);
  EXPECT_EQ(call(fnFileExists, {stringv(path("none").c_str())}).item.value, 0u);
  (void)!::write(done[1], &c, 1);
  int status = -1;
  // The hold is sure to be gone once the process has ended, so the file is opened again after this
  // wait and not before.
  waitpid(pid, &status, 0);
  // The global close is named explicitly because the fixture has a close of its own, which takes a
  // script file number.
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  const int16_t n = open(path("held"), {kStream, kRead, kShared});
  EXPECT_GT(n, 0) << "free once the helper has ended";
  close(n);
}

TEST_F(ScriptFiles, TheEndOfARunClosesEveryFileAndNumbersStartAgain) {
  put("f", "x");
  // Both opens use the shared lock, so the same file can be open for writing and for reading at
  // once.
  EXPECT_EQ(open(path("f"), {kLine, kWrite, kShared, kAppend}), 1);
  EXPECT_EQ(open(path("f"), {kLine, kRead, kShared}), 2);
  // Kept so that the platform can be asked about it later. Closing it again has to fail, which
  // shows that the end of the run closed the handle itself and didn't just forget the number.
  const HANDLE first = (HANDLE)(uintptr_t)FN_FileGetHandle(ctx_, 1);
  fnFileCloseAll(ctx_);
  EXPECT_EQ(rt_.script_files, nullptr);
  EXPECT_EQ(FN_FileGetHandle(ctx_, 1), -1);
  EXPECT_FALSE(CloseHandle(first));
  EXPECT_EQ(open(path("f")), 1);
}

TEST_F(ScriptFiles, EachIsRefusedInAProtectedSession) {
  // Pairs each handler with the name it passes to sf::refuse, so a handler that lacked the check
  // or gave another function's name would be noticed.
  expect_refusals({{fnFileOpen, "FileOpen"},
                   {fnFileRead, "FileRead"},
                   {fnFileWrite, "FileWrite"},
                   {fnFileSeek, "FileSeek"},
                   {fnFileClose, "FileClose"},
                   {fnFileDelete, "FileDelete"},
                   {fnFileExists, "FileExists"},
                   {fnFileLength, "FileLength"}});
}

}  // namespace

namespace {

// What the file dialog was given, and what its responder answers.
struct DialogSeen {
  // Stays -1 until the responder runs, which lets a test show that no dialog was opened.
  int kind = -1;
  std::string title, initial_name;
  std::vector<std::string> filter;  // the description and pattern pairs
  bool has_filter = false;
  DWORD flags = 0, max_file = 0, size = 0;
  bool hooked = false;
  std::string answer;  // the bytes to write, "" to cancel
};

// Stands in for the user. It notes what the dialog was given, then either cancels or writes the
// prepared answer into the name buffer and accepts.
BOOL CALLBACK respond(int kind, LPOPENFILENAMEA ofn, void* ctx) {
  auto* seen = static_cast<DialogSeen*>(ctx);
  seen->kind = kind;
  seen->title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
  seen->initial_name = ofn->lpstrFile;
  seen->has_filter = ofn->lpstrFilter != nullptr;
  // The filter is a run of zero-ended strings closed by an empty one, so each step skips a string
  // and its zero.
  for (const char* f = ofn->lpstrFilter; f && *f; f += strlen(f) + 1) seen->filter.emplace_back(f);
  seen->flags = ofn->Flags;
  seen->max_file = ofn->nMaxFile;
  seen->size = ofn->lStructSize;
  seen->hooked = ofn->lpfnHook == FN_FileDlgHook;
  if (seen->answer.empty()) return FALSE;
  // Copies exactly the bytes of the answer. The test has to put the ending zero into the answer
  // itself, and can put zeros between several names.
  memcpy(ofn->lpstrFile, seen->answer.data(), seen->answer.size());
  return TRUE;
}

class FileDialogs : public ScriptFiles {
 protected:
  void SetUp() override {
    ScriptFiles::SetUp();
    // Remembered before any dialog runs, so that TearDown can go back to it.
    GetCurrentDirectoryA(sizeof directory_, directory_);
    kvplat_set_file_dialog_responder(respond, &seen_);
  }
  // A choice makes its directory the current one, as the dialogs do.
  void TearDown() override {
    // The responder holds a pointer to seen_, so it is taken out before the fixture goes away. The
    // directory is restored before the base class deletes the temporary one, which may be the
    // current directory by then.
    kvplat_set_file_dialog_responder(nullptr, nullptr);
    SetCurrentDirectoryA(directory_);
    ScriptFiles::TearDown();
  }
  std::string text_of(const Ref& r) { return at<char>(r.var.value); }
  DialogSeen seen_;
  char directory_[MAX_PATH] = "";
};

TEST_F(FileDialogs, FiltersAreCommaSeparatedPairsAndNoneWithoutAComma) {
  // In the last row the description holds the byte 0x2C, the code of a comma, as the second half
  // of a character. It must come through whole, with the split at the real comma after it.
  const struct {
    const char* what;
    const char* filter;  // null: not passed
    bool has_filter;
    std::vector<std::string> pairs;
  } cases[] = {
      {"not passed", nullptr, true, {"All Files (*.*)", "*.*"}},
      {"two pairs", "Text,*.txt,All,*.*", true, {"Text", "*.txt", "All", "*.*"}},
      {"no comma", "*.txt", false, {}},
      {"a double-byte description", "\x95\x2c\x8e\x9a,*.txt", true, {"\x95\x2c\x8e\x9a", "*.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the last case left behind. The empty answer makes the responder cancel, which is
    // enough here, as the filter has been noted by then.
    seen_ = DialogSeen{};
    Ref path = ref(stringv("")), name = ref(stringv(""));
    std::vector<OT_DATA_NODE> args{stringv("Pick"), path.arg(), name.arg()};
    if (c.filter) {
      // The filter is the fifth argument, so an extension has to be passed ahead of it.
      args.push_back(stringv("txt"));
      args.push_back(stringv(c.filter));
    }
    EXPECT_EQ(int_of(fnGetFileOpenName, args), 0);  // cancelled
    EXPECT_EQ(seen_.kind, KVPLAT_FILE_OPEN);
    EXPECT_EQ(seen_.has_filter, c.has_filter);
    EXPECT_EQ(seen_.filter, c.pairs);
    drop(path);
    drop(name);
  }
}

TEST_F(FileDialogs, AChoiceFillsPathAndNameAndACancelLeavesThem) {
  const std::string chosen = path("pick.txt");
  // The extra byte is the ending zero of c_str, which the responder copies along with the path.
  seen_.answer = std::string(chosen.c_str(), chosen.size() + 1);
  put("pick.txt", "x");
  Ref p = ref(stringv("before")), n = ref(stringv("before"));
  EXPECT_EQ(int_of(fnGetFileOpenName, {stringv("Pick one"), p.arg(), n.arg()}), 1);
  EXPECT_EQ(text_of(p), chosen);
  EXPECT_EQ(text_of(n), "pick.txt");
  EXPECT_EQ(seen_.title, "Pick one");
  EXPECT_EQ(seen_.initial_name, "");  // the open dialog starts empty
  EXPECT_EQ(seen_.size, 76u);
  EXPECT_EQ(seen_.max_file, 260u);
  EXPECT_TRUE(seen_.hooked);
  EXPECT_EQ(seen_.flags, 0x1424u | OFN_EXPLORER);
  // An empty answer is a cancel. The variables already hold the first choice, so the second call
  // would show if a cancel overwrote them.
  seen_.answer.clear();
  EXPECT_EQ(int_of(fnGetFileOpenName, {stringv("Pick one"), p.arg(), n.arg()}), 0);
  EXPECT_EQ(text_of(n), "pick.txt");
  drop(p);
  drop(n);
}

TEST_F(FileDialogs, SaveStartsFromThePathNameAndMultipleSelectionFillsAnArray) {
  // Unlike the open dialog, the save dialog offers the text already in the path variable as its
  // starting name.
  Ref p = ref(stringv("draft.txt")), n = ref(stringv(""));
  EXPECT_EQ(int_of(fnGetFileSaveName, {stringv("Save"), p.arg(), n.arg()}), 0);
  EXPECT_EQ(seen_.kind, KVPLAT_FILE_SAVE);
  EXPECT_EQ(seen_.initial_name, "draft.txt");
  drop(p);
  drop(n);

  put("a.txt", "a");
  put("b.txt", "b");
  seen_ = DialogSeen{};
  // The answer is the directory followed by the names, each ended by a zero. The length of 13
  // covers the leading zero, two names of five bytes and the zero after each.
  seen_.answer = dir_ + std::string("\0a.txt\0b.txt\0", 13);
  // Passing an array for the names is what asks for multiple selection; the larger name buffer and
  // the flag checked below follow from it.
  Ref dir = ref(stringv("")), names = ref(string_array());
  EXPECT_EQ(int_of(fnGetFileOpenName, {stringv("Many"), dir.arg(), names.arg()}), 1);
  EXPECT_EQ(seen_.max_file, 3052u);
  EXPECT_NE(seen_.flags & OFN_ALLOWMULTISELECT, 0u);
  EXPECT_EQ(text_of(dir), dir_);
  EXPECT_EQ(texts_of(names.var), (std::vector<std::string>{"a.txt", "b.txt"}));
  drop(dir);
  drop(names);
}

TEST_F(FileDialogs, ANullArgumentShowsNoDialogAndEachIsRefusedWhenProtected) {
  Ref p = ref(stringv("")), n = ref(stringv(""));
  bool null = false;
  EXPECT_EQ(int_of(fnGetFileOpenName, {nullv(OT_STRING), p.arg(), n.arg()}, &null), -1);
  EXPECT_TRUE(null);
  EXPECT_EQ(int_of(fnGetFileSaveName, {stringv("t"), p.arg(), n.arg(), nullv(OT_STRING)}, &null), -1);
  EXPECT_TRUE(null);
  // Neither call reached the responder: a null title and a null extension are both caught before
  // the dialog is shown.
  EXPECT_EQ(seen_.kind, -1);
  drop(p);
  drop(n);
  expect_refusals({{fnGetFileOpenName, "GetFileOpenName"}, {fnGetFileSaveName, "GetFileSaveName"}});
}

}  // namespace
