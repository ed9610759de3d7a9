// Test support (see libtest.h).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "libtest.h"

namespace libtest {
namespace {

// Empty until SetUp has run, so paths under dir() can be built only inside tests, not in static
// initializers.
std::string g_dir;

class ScratchDir : public ::testing::Environment {
 public:
  void SetUp() override {
    // tmpfs when there is one: the library is written through to the disk.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    // The process id keeps test programs that run at the same time out of each other's
    // directories.
    g_dir = std::string(base) + "/libfile_test." + std::to_string(getpid());
    std::filesystem::create_directories(g_dir);
  }
  void TearDown() override { std::filesystem::remove_all(g_dir); }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ScratchDir);

std::string checker_path() { return std::string(KV_SOURCE_DIR) + "/../../../tools/libcheck/libcheck.py"; }

int KVAPI collect(LMI_LIBRARY*, const LM_ENTRY* e, void* arg) {
  static_cast<std::vector<std::string>*>(arg)->push_back(e->name);
  return 0;
}

}  // namespace

const std::string& dir() { return g_dir; }

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void put_file(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

long long file_size(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

std::string check(const std::string& path) { return check(std::vector<std::string>{path}); }

// The exit status alone decides: output of a run that ends with 0 is dropped, and 2>&1 brings a
// Python traceback into the returned text.
std::string check(const std::vector<std::string>& paths) {
  std::string cmd = "python3 '" + checker_path() + "'";
  for (const std::string& path : paths) cmd += " '" + path + "'";
  cmd += " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "checker did not start";
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int status = pclose(p);
  return status == 0 ? std::string() : "checker: " + out;
}

KVSTG_POOL* pool() {
  // Started by the first caller and shared by all later ones.
  static KVSTG_POOL* p = kvstg_begin(0);
  return p;
}

int write_entry(LMI_LIBRARY* lib, const std::string& name, const std::string& data) {
  int r = LM_DirSearch(lib, name.c_str());
  if (r < 0) return r;
  if (r == LM_FOUND) {
    LM_ENTRY* e = LM_DirRecord(lib);
    int rc = LM_ReleaseChain(lib, e->first, e->length);
    if (rc) return rc;
    e = LM_DirRecord(lib);
    // The old blocks are given up by now, so the record stops naming them before the new chain is
    // allocated.
    e->first = e->length = 0;
  } else if (int rc = LM_DirPlace(lib, name.c_str())) {
    return rc;
  }
  LM_ChainStartWrite(lib);
  int n = LM_ChainWrite(lib, data.data(), static_cast<DWORD>(data.size()));
  // The chain writer returns a byte count, so only a negative value is a failure here.
  if (n < 0) return n;
  if (int rc = LM_ChainFlush(lib)) return rc;
  LM_ENTRY* e = LM_DirRecord(lib);
  // Valid only after the flush, which allocates the blocks and sets write_first. Empty data
  // allocates none, and the record gets first 0 and length 0.
  e->first = lib->write_first;
  e->length = lib->write_length;
  e->comment_length = 0;
  if (int rc = LM_DirWriteRecord(lib)) return rc;
  if (int rc = LM_FlushFreeSpace(lib)) return rc;
  return lib->released ? LM_Shrink(lib) : 0;
}

bool read_entry(LMI_LIBRARY* lib, const std::string& name, std::string* data) {
  if (LM_DirSearch(lib, name.c_str()) != LM_FOUND) return false;
  LM_ENTRY* e = LM_DirRecord(lib);
  DWORD length = e->length;
  LM_ChainStartRead(lib, e->first, e->length);
  // One byte more than recorded is asked for, so a chain holding too much shows: with a length of
  // 600, a last block with surplus bytes makes the read return 601, and the caller's comparison
  // fails.
  data->assign(length + 1, '\0');
  int n = LM_ChainRead(lib, data->data(), length + 1);
  if (n < 0) return false;
  data->resize(n);
  return true;
}

int delete_entry(LMI_LIBRARY* lib, const std::string& name) {
  int r = LM_DirSearch(lib, name.c_str());
  if (r != LM_FOUND) return r < 0 ? r : LME_NOTFOUND;
  LM_ENTRY* e = LM_DirRecord(lib);
  // The record supplies the chain's start and length, so it is removed last; a chain found damaged
  // is reported with the record still in place.
  int rc = LM_ReleaseChain(lib, e->first, e->length);
  if (!rc) rc = LM_DirRemove(lib);
  if (!rc) rc = LM_FlushFreeSpace(lib);
  return rc;
}

std::vector<std::string> list_names(LMI_LIBRARY* lib) {
  std::vector<std::string> names;
  // A failed listing marks the test as failed, yet the names gathered so far are still returned.
  EXPECT_EQ(0, LM_DirList(lib, collect, &names));
  return names;
}

}  // namespace libtest
