// Compound files by name: create, open, recognise; writing the file whole.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "cfb_format.h"
#include "com_local.h"
#include "kvplat_base.h"
#include "stgobjects.h"
#include "fileapi.h"
#include "winnls.h"

namespace stg {
namespace {

using kvcom::host_path;

HRESULT errno_result(int e) {
  switch (e) {
    case ENOENT: return STG_E_FILENOTFOUND;
    case ENOTDIR: return STG_E_PATHNOTFOUND;
    case EEXIST: return STG_E_FILEALREADYEXISTS;
    case ENOSPC: return STG_E_MEDIUMFULL;
    case EMFILE: case ENFILE: return STG_E_TOOMANYOPENFILES;
    default: return STG_E_ACCESSDENIED;
  }
}

bool write_all(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool read_whole(const std::string& path, std::vector<uint8_t>& out, int& err) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  uint8_t buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      err = errno;
      ::close(fd);
      return false;
    }
    if (r == 0) break;
    out.insert(out.end(), buf, buf + r);
  }
  ::close(fd);
  return true;
}

std::u16string wide(LPCOLESTR s) {
  std::u16string out;
  while (*s) out.push_back(*s++);
  return out;
}

// A new empty file of its own in the temporary directory, created
// exclusively and readable by its owner only; its host path and its Windows
// name.
HRESULT make_temporary(std::string& host, std::u16string& name) {
  char dir[MAX_PATH];
  DWORD n = GetTempPathA(sizeof dir, dir);
  if (n == 0 || n >= sizeof dir) return STG_E_PATHNOTFOUND;
  char buf[4096];
  int len = kvplat_path_to_host(dir, buf, sizeof buf);
  if (len < 0) return STG_E_PATHNOTFOUND;
  std::string path(buf, static_cast<size_t>(len));
  if (path.empty() || path.back() != '/') path += '/';
  const size_t base = path.size();
  path += "~df";
  path += "XXXXXX";
  int fd = ::mkstemp(path.data());  // O_EXCL, mode 0600
  if (fd < 0) return errno_result(errno);
  ::close(fd);
  host = path;
  OLECHAR wdir[MAX_PATH];
  int w = MultiByteToWideChar(932, 0, dir, -1, wdir, MAX_PATH);
  name.assign(wdir, w > 0 ? static_cast<size_t>(w - 1) : 0);
  if (name.empty() || name.back() != u'\\') name.push_back(u'\\');
  for (size_t i = base; i < path.size(); ++i) name.push_back(static_cast<unsigned char>(path[i]));  // ASCII
  return S_OK;
}

}  // namespace

void doc_add_ref(Doc* d) { ++d->refs; }

// The file is written whole into a new file beside it, flushed to the disk
// and renamed over it, so that a failed write leaves the old file as it was.
HRESULT doc_flush(Doc* d) {
  if (!d->dirty) return S_OK;
  std::vector<uint8_t> bytes = cfb::write_file_bytes(d->tree);
  if (d->bytes) {
    HRESULT hr = doc_flush_bytes(d, bytes);
    if (SUCCEEDED(hr)) d->dirty = false;
    return hr;
  }
  const size_t slash = d->host_path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : d->host_path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? d->host_path : d->host_path.substr(slash + 1);
  std::string temporary = dir + "." + base + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return errno_result(errno);
  // The new file takes the old one's permissions.
  struct stat old;
  const mode_t mode = ::stat(d->host_path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  int e = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok && ::rename(temporary.c_str(), d->host_path.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return e == ENOSPC ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
  }
  d->dirty = false;
  return S_OK;
}

void doc_release(Doc* d) {
  if (--d->refs > 0) return;
  if (d->delete_on_release)
    ::unlink(d->host_path.c_str());
  else
    doc_flush(d);
  if (d->bytes) d->bytes->lpVtbl->Release(d->bytes);
  delete d;
}

HRESULT check_name(LPCOLESTR name, std::u16string& out) {
  if (!name) return STG_E_INVALIDPOINTER;
  out.clear();
  for (; *name; ++name) {
    if (*name == u'/' || *name == u'\\' || *name == u':' || *name == u'!') return STG_E_INVALIDNAME;
    if (out.size() == 31) return STG_E_INVALIDNAME;
    out.push_back(*name);
  }
  return out.empty() ? STG_E_INVALIDNAME : S_OK;
}

HRESULT check_mode(DWORD mode) {
  if ((mode & 3) == 3) return STG_E_INVALIDFLAG;
  if (mode & STGM_TRANSACTED) return STG_E_INVALIDFUNCTION;
  return S_OK;
}

HRESULT fill_stat(const cfb::Node* n, const std::u16string& name, DWORD mode, DWORD flag, STATSTG* out) {
  if (!out) return STG_E_INVALIDPOINTER;
  memset(out, 0, sizeof *out);
  if (flag != STATFLAG_NONAME) {
    out->pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
    if (!out->pwcsName) return STG_E_INSUFFICIENTMEMORY;
    memcpy(out->pwcsName, name.c_str(), (name.size() + 1) * sizeof(OLECHAR));
  }
  out->type = n->type == cfb::kStream ? STGTY_STREAM : STGTY_STORAGE;
  out->cbSize.QuadPart = n->data.size();
  out->mtime = n->mtime;
  out->ctime = n->ctime;
  out->grfMode = mode;
  out->clsid = n->clsid;
  out->grfStateBits = n->state_bits;
  return S_OK;
}

bool is_iid(const IID* iid, DWORD data1) {
  static const BYTE kTail[8] = {0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  return iid && iid->Data1 == data1 && iid->Data2 == 0 && iid->Data3 == 0 && memcmp(iid->Data4, kTail, 8) == 0;
}

}  // namespace stg

// A wide Windows path to a host path through the platform's path rules.
bool kvcom::host_path(LPCOLESTR name, std::string& out) {
  int n = WideCharToMultiByte(932, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  std::string mb(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(932, 0, name, -1, mb.data(), n, nullptr, nullptr);
  char buf[4096];
  int len = kvplat_path_to_host(mb.c_str(), buf, sizeof buf);
  if (len < 0) return false;
  out.assign(buf, static_cast<size_t>(len));
  return true;
}

HRESULT WINAPI StgCreateDocfile(LPCOLESTR pwcsName, DWORD grfMode, DWORD, IStorage** ppstgOpen) {
  if (!ppstgOpen) return STG_E_INVALIDPOINTER;
  *ppstgOpen = nullptr;
  if (HRESULT hr = stg::check_mode(grfMode); FAILED(hr)) return hr;
  if (!stg::mode_writes(grfMode)) return STG_E_INVALIDFLAG;
  auto* d = new stg::Doc;
  std::u16string name;
  if (!pwcsName) {
    if (HRESULT hr = stg::make_temporary(d->host_path, name); FAILED(hr)) {
      delete d;
      return hr;
    }
  } else {
    if (!stg::host_path(pwcsName, d->host_path)) {
      delete d;
      return STG_E_PATHNOTFOUND;
    }
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | ((grfMode & STGM_CREATE) ? O_TRUNC : O_EXCL);
    int fd = ::open(d->host_path.c_str(), flags, 0666);
    if (fd < 0) {
      // A name that cannot be made for want of its directory is a path fault.
      HRESULT hr = errno == ENOENT ? STG_E_PATHNOTFOUND : stg::errno_result(errno);
      delete d;
      return hr;
    }
    ::close(fd);
    name = stg::wide(pwcsName);
  }
  d->delete_on_release = (grfMode & STGM_DELETEONRELEASE) != 0;
  d->name = name;
  d->writable = true;
  d->dirty = true;
  d->tree.root = d->tree.add(nullptr, u"Root Entry", cfb::kRoot);
  if (HRESULT hr = stg::doc_flush(d); FAILED(hr)) {
    delete d;
    return hr;
  }
  *ppstgOpen = stg::new_storage(d, d->tree.root, grfMode);
  stg::doc_release(d);  // the storage holds the file now
  return S_OK;
}

HRESULT WINAPI StgOpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB, DWORD,
                              IStorage** ppstgOpen) {
  if (!ppstgOpen) return STG_E_INVALIDPOINTER;
  *ppstgOpen = nullptr;
  if (pstgPriority || !pwcsName) return STG_E_INVALIDFUNCTION;
  if (HRESULT hr = stg::check_mode(grfMode); FAILED(hr)) return hr;
  if (grfMode & (STGM_CREATE | STGM_CONVERT)) return STG_E_INVALIDFLAG;
  auto* d = new stg::Doc;
  std::vector<uint8_t> bytes;
  int err = 0;
  if (!stg::host_path(pwcsName, d->host_path)) {
    delete d;
    return STG_E_PATHNOTFOUND;
  }
  if (!stg::read_whole(d->host_path, bytes, err)) {
    delete d;
    return stg::errno_result(err);
  }
  if (HRESULT hr = cfb::read_file_bytes(bytes.data(), bytes.size(), d->tree); FAILED(hr)) {
    delete d;
    return hr;
  }
  if (stg::mode_writes(grfMode) && ::access(d->host_path.c_str(), W_OK) != 0) {
    delete d;
    return STG_E_ACCESSDENIED;
  }
  d->name = stg::wide(pwcsName);
  d->writable = stg::mode_writes(grfMode);
  *ppstgOpen = stg::new_storage(d, d->tree.root, grfMode);
  stg::doc_release(d);
  return S_OK;
}

HRESULT WINAPI StgIsStorageFile(LPCOLESTR pwcsName) {
  if (!pwcsName) return STG_E_INVALIDNAME;
  std::string path;
  if (!stg::host_path(pwcsName, path)) return STG_E_FILENOTFOUND;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return stg::errno_result(errno);
  uint8_t sig[8];
  ssize_t r = ::read(fd, sig, sizeof sig);
  ::close(fd);
  return r == 8 && memcmp(sig, cfb::kSignature, 8) == 0 ? S_OK : S_FALSE;
}
