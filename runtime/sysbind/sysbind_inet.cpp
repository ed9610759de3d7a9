// The internet service's routines: a page fetched or a post sent through
// the host's internet provider when the object has one, else over the
// platform's internet calls, bound by name; a received body goes to the
// result object's routine "InternetData" as one blob. A protected session
// (bit 3 of its protection) has no internet at all.
#include <string.h>
#include <strings.h>

#include <vector>

#include <wininet.h>

#include "core/api/otdllcall.h"
#include "core/api/rtexec.h"
#include "kvstg.h"
#include "ole/api/kvcontextsvc.h"
#include "shwinos.h"
#include "sysbind_serviceargs.h"

using sysbind_services::kInetHandleField;
using sysbind_services::provider_of;
using sysbind_services::return_int;

namespace {

constexpr int32_t kNoInternet = 8;
constexpr const char kLibrary[] = "WININET.DLL";
constexpr const char kAgent[] = "Korvanthemis";
// The room of the canonical URL, the first room of a body and the least
// room left free before a read.
constexpr DWORD kUrlRoom = 8192;
constexpr DWORD kBodyRoom = 8192;
constexpr DWORD kLeastFree = 64;

constexpr int16_t kDelivered = 1, kFailed = -1, kBadUrl = -2, kNoSession = -4, kNotHttp = -5, kNotSent = -6;

using Canonicalize = BOOL(WINAPI*)(LPCSTR, LPSTR, LPDWORD, DWORD);
using Crack = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, URL_COMPONENTSA*);
using Open = HINTERNET(WINAPI*)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD);
using OpenUrl = HINTERNET(WINAPI*)(HINTERNET, LPCSTR, LPCSTR, DWORD, DWORD, DWORD_PTR);
using Connect = HINTERNET(WINAPI*)(HINTERNET, LPCSTR, INTERNET_PORT, LPCSTR, LPCSTR, DWORD, DWORD, DWORD_PTR);
using OpenRequest = HINTERNET(WINAPI*)(HINTERNET, LPCSTR, LPCSTR, LPCSTR, LPCSTR, LPCSTR*, DWORD, DWORD_PTR);
using SendRequest = BOOL(WINAPI*)(HINTERNET, LPCSTR, DWORD, LPVOID, DWORD);
using ReadFile = BOOL(WINAPI*)(HINTERNET, LPVOID, DWORD, LPDWORD);
using Close = BOOL(WINAPI*)(HINTERNET);

// The entry point of that name, or null (the binding raised its error).
template <typename F>
F bound(obThis* ctx, const char* name) {
  return reinterpret_cast<F>(ot_get_dll_funcptr_by_name(ctx, kLibrary, name));
}

bool barred(obThis* ctx) { return (ctx->protected_session & kNoInternet) != 0; }

// A block of the session's pool that frees itself.
struct PoolBlock {
  obThis* ctx;
  char* data = nullptr;
  explicit PoolBlock(obThis* c, DWORD size) : ctx(c) {
    data = static_cast<char*>(kvstg_alc(ob_pool(ctx), size, nullptr));
  }
  ~PoolBlock() {
    if (data) kvstg_fee(ob_pool(ctx), data);
  }
  PoolBlock(const PoolBlock&) = delete;
  PoolBlock& operator=(const PoolBlock&) = delete;
};

// The canonical form of the URL: false for one the platform refuses or
// that holds control bytes once decoded.
bool canonical(Canonicalize canonicalize, const char* url, PoolBlock* out) {
  if (out->data == nullptr) return false;
  DWORD size = kUrlRoom;
  if (!canonicalize(url, out->data, &size, ICU_DECODE)) return false;
  for (const unsigned char* p = reinterpret_cast<unsigned char*>(out->data); *p; ++p)
    if (*p < 0x20 || *p == 0x7F) return false;
  return true;
}

// The body of the handle read whole (its room grows by doubling, so that a
// large body costs no more than twice its copies); false when a read
// fails, and nothing of the body counts then.
bool read_body(ReadFile read, HINTERNET h, std::vector<char>* body) {
  body->assign(kBodyRoom, '\0');
  size_t used = 0;
  for (;;) {
    if (body->size() - used < kLeastFree) body->resize(body->size() * 2);
    DWORD got = 0;
    if (!read(h, body->data() + used, static_cast<DWORD>(body->size() - used - 1), &got)) {
      body->clear();
      return false;
    }
    if (got == 0) break;
    used += got;
  }
  body->resize(used);
  return true;
}

// The blob of the bytes as the result object's "InternetData" argument:
// 1 when the routine ran, -1 when it could not be run.
int16_t deliver(obThis* ctx, OB_OBJECT* result, const char* bytes, DWORD length) {
  OT_DATA_NODE item{};
  ob_inet_binary_arg(ctx, &item, bytes, 0, length);
  const int32_t ran = rtRoutineExecByName(ctx, "InternetData", 0, result, RT_MODE_OBJECT, 0, &item, 1,
                                          RT_KIND_FUNCTION, 1);
  // The call consumed the blob, whatever its outcome.
  rtReturnValFree(ctx);
  return ran == RT_EXEC_RAN ? kDelivered : kFailed;
}

// The body read from the handle, delivered when it holds a byte.
int16_t read_and_deliver(obThis* ctx, ReadFile read, HINTERNET h, OB_OBJECT* result) {
  std::vector<char> body;
  if (!read_body(read, h, &body) || body.empty()) return kFailed;
  return deliver(ctx, result, body.data(), static_cast<DWORD>(body.size()));
}

int16_t get_url(obThis* ctx, const char* url, OB_OBJECT* result) {
  if (auto* provider = static_cast<KvInternetProvider*>(provider_of(ctx, kInetHandleField)))
    return provider->vtbl->GetURL(provider, ctx, url, result) == S_OK ? kDelivered : kFailed;
  auto canonicalize = bound<Canonicalize>(ctx, "InternetCanonicalizeUrlA");
  if (canonicalize == nullptr) return kFailed;
  auto open = bound<Open>(ctx, "InternetOpenA");
  auto open_url = bound<OpenUrl>(ctx, "InternetOpenUrlA");
  auto close = bound<Close>(ctx, "InternetCloseHandle");
  auto read = bound<ReadFile>(ctx, "InternetReadFile");
  if (!open || !open_url || !close || !read) return kFailed;
  PoolBlock address(ctx, kUrlRoom);
  if (!canonical(canonicalize, url, &address)) return kBadUrl;
  HINTERNET session = open(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (session == nullptr) return kNoSession;
  int16_t answer = kFailed;
  if (HINTERNET h = open_url(session, address.data, nullptr, 0, INTERNET_FLAG_RELOAD, 0)) {
    answer = read_and_deliver(ctx, read, h, result);
    close(h);
  }
  close(session);
  return answer;
}

// The six parts a URL is cracked into, each in a block of its own.
struct Parts {
  PoolBlock scheme, host, user, password, path, extra;
  URL_COMPONENTSA c{};
  Parts(obThis* ctx, DWORD room)
      : scheme(ctx, room), host(ctx, room), user(ctx, room), password(ctx, room), path(ctx, room), extra(ctx, room) {
    c.dwStructSize = sizeof c;
    PoolBlock* blocks[] = {&scheme, &host, &user, &password, &path, &extra};
    LPSTR* fields[] = {&c.lpszScheme, &c.lpszHostName, &c.lpszUserName, &c.lpszPassword, &c.lpszUrlPath,
                       &c.lpszExtraInfo};
    DWORD* lengths[] = {&c.dwSchemeLength, &c.dwHostNameLength, &c.dwUserNameLength, &c.dwPasswordLength,
                        &c.dwUrlPathLength, &c.dwExtraInfoLength};
    for (int i = 0; i < 6; ++i) {
      *fields[i] = blocks[i]->data;
      *lengths[i] = room;
    }
  }
  bool made() const { return scheme.data && host.data && user.data && password.data && path.data && extra.data; }
};

int16_t post_url(obThis* ctx, const char* url, const uint8_t* blob, const char* headers, OB_OBJECT* result) {
  uint32_t length = 0;
  memcpy(&length, blob, sizeof length);
  const uint8_t* bytes = blob + sizeof length;
  if (auto* provider = static_cast<KvInternetProvider*>(provider_of(ctx, kInetHandleField)))
    return provider->vtbl->PostURL(provider, ctx, url, bytes, length, headers, result) == S_OK ? kDelivered
                                                                                               : kFailed;
  auto canonicalize = bound<Canonicalize>(ctx, "InternetCanonicalizeUrlA");
  if (canonicalize == nullptr) return kFailed;
  auto crack = bound<Crack>(ctx, "InternetCrackUrlA");
  auto open = bound<Open>(ctx, "InternetOpenA");
  auto connect = bound<Connect>(ctx, "InternetConnectA");
  auto open_request = bound<OpenRequest>(ctx, "HttpOpenRequestA");
  auto send = bound<SendRequest>(ctx, "HttpSendRequestA");
  auto close = bound<Close>(ctx, "InternetCloseHandle");
  auto read = bound<ReadFile>(ctx, "InternetReadFile");
  if (!crack || !open || !connect || !open_request || !send || !close || !read) return kFailed;
  PoolBlock address(ctx, kUrlRoom);
  if (!canonical(canonicalize, url, &address)) return kBadUrl;
  Parts parts(ctx, static_cast<DWORD>(strlen(address.data) + 1));
  if (!parts.made() || !crack(address.data, 0, ICU_ESCAPE, &parts.c)) return kBadUrl;
  if (strcasecmp(parts.scheme.data, "HTTP") != 0) return kNotHttp;
  HINTERNET session = open(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (session == nullptr) return kNoSession;
  int16_t answer = kNotSent;
  // The post goes to the port and with the query the URL names.
  HINTERNET connection = connect(session, parts.host.data, parts.c.nPort, parts.user.data, parts.password.data,
                                 INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = nullptr;
  if (connection) {
    static const char* kAccepted[] = {"image/gif", "image/x-xbitmap", "image/jpeg", "image/pjpeg", "*/*", nullptr};
    PoolBlock target(ctx, static_cast<DWORD>(strlen(parts.path.data) + strlen(parts.extra.data) + 1));
    if (target.data) {
      strcpy(target.data, parts.path.data);
      if (parts.extra.data[0] == '?') strcat(target.data, parts.extra.data);
      request = open_request(connection, "POST", target.data, "HTTP/1.0", nullptr, kAccepted, 0, 0);
    }
  }
  if (request && send(request, headers, static_cast<DWORD>(strlen(headers)), const_cast<uint8_t*>(bytes), length))
    answer = read_and_deliver(ctx, read, request, result);
  if (request) close(request);
  if (connection) close(connection);
  close(session);
  return answer;
}

int16_t hyperlink(obThis* ctx, const char* url) {
  if (auto* provider = static_cast<KvInternetProvider*>(provider_of(ctx, kInetHandleField)))
    return provider->vtbl->HyperlinkToURL(provider, ctx, url) == 0 ? kDelivered : kFailed;
  return shRunDefltBrowser(url) == 0 ? kDelivered : kFailed;
}

// The result object argument; null for a null one.
OB_OBJECT* object_arg(obThis* ctx) {
  uint32_t word = 0;
  int32_t null = 0;
  ot_get_obinstarg(ctx, &word, &null);
  return null ? nullptr : reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(word));
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI ob_inet_binary_arg(obThis* ctx, OT_DATA_NODE* item, const void* bytes, uint32_t,
                                          uint32_t count) {
  auto* blob = static_cast<uint8_t*>(kvstg_alc(ob_pool(ctx), count + 5, ctx->value_subpool));
  if (blob) {
    memcpy(blob, &count, sizeof count);
    if (count) memcpy(blob + 4, bytes, count);
    blob[4 + count] = 0;
  }
  item->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(blob));
  item->flags = static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | (blob ? 0 : OT_FLAG_NULL));
  item->type = OT_BLOB;
  return 1;
}

KVEXPORT int32_t KVAPI ob_get_url(obThis* ctx, uint32_t) {
  const OT_VALUE_ARG url = ot_next_value_arg(ctx);
  OB_OBJECT* result = object_arg(ctx);
  if (url.null || url.data == nullptr || result == nullptr)
    return_int(ctx, 0, true);
  else
    return_int(ctx, barred(ctx) ? kFailed : get_url(ctx, static_cast<const char*>(url.data), result), false);
  ot_free_value_arg(ctx, &url);
  return 1;
}

KVEXPORT int32_t KVAPI ob_put_url(obThis* ctx, uint32_t) {
  const OT_VALUE_ARG url = ot_next_value_arg(ctx);
  const OT_VALUE_ARG data = ot_next_value_arg(ctx);
  const OT_VALUE_ARG headers = ot_next_value_arg(ctx);
  OB_OBJECT* result = object_arg(ctx);
  if (url.null || !url.data || data.null || !data.data || headers.null || !headers.data || result == nullptr)
    return_int(ctx, 0, true);
  else
    return_int(ctx,
               barred(ctx) ? kFailed
                           : post_url(ctx, static_cast<const char*>(url.data), static_cast<const uint8_t*>(data.data),
                                      static_cast<const char*>(headers.data), result),
               false);
  ot_free_value_arg(ctx, &url);
  ot_free_value_arg(ctx, &data);
  ot_free_value_arg(ctx, &headers);
  return 1;
}

KVEXPORT int32_t KVAPI ob_hlink_to_url(obThis* ctx, uint32_t) {
  const OT_VALUE_ARG url = ot_next_value_arg(ctx);
  if (url.null || url.data == nullptr)
    return_int(ctx, 0, true);
  else
    return_int(ctx, barred(ctx) ? kFailed : hyperlink(ctx, static_cast<const char*>(url.data)), false);
  ot_free_value_arg(ctx, &url);
  return 1;
}

}  // extern "C"
