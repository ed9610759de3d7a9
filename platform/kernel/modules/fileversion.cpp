// Version resources: the module's VS_VERSION_INFO (resource 1 of type 16)
// read with the module loaded as data, and the walk of its tree of blocks
// (length, value length, type, UTF-16 key, value, children, each part on a
// 4-byte boundary). GetFileVersionInfoA leaves as much room again after the
// resource; VerQueryValueA writes a text's code-page-932 form there, at
// the offset of its UTF-16 form.
#include <string.h>

#include <string>

#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "winerror.h"
#include "winnls.h"
#include "winver.h"

namespace {

constexpr DWORD kHeader = 6;

struct Node {
  DWORD start, end;          // the node's bytes
  DWORD value, value_bytes;  // its value
  DWORD children;            // where its children start
  bool text;
  std::u16string key;
};

WORD word_at(const BYTE* b, DWORD at) { return (WORD)(b[at] | (b[at + 1] << 8)); }

DWORD align4(DWORD at) { return (at + 3) & ~3u; }

// The node at `at` inside [at, limit); false when it does not fit.
bool read_node(const BYTE* b, DWORD at, DWORD limit, Node* node) {
  if (at > limit || limit - at < kHeader) return false;
  const DWORD length = word_at(b, at), value_length = word_at(b, at + 2), type = word_at(b, at + 4);
  if (length < kHeader || length > limit - at || type > 1) return false;
  node->start = at;
  node->end = at + length;
  node->text = type == 1;
  node->key.clear();
  DWORD p = at + kHeader;
  for (;; p += 2) {
    if (p + 2 > node->end) return false;
    const WORD c = word_at(b, p);
    if (c == 0) break;
    node->key.push_back((char16_t)c);
  }
  node->value = align4(p + 2);
  node->value_bytes = node->text ? value_length * 2u : value_length;
  if (node->value > node->end) node->value = node->end;
  if (node->value_bytes > node->end - node->value) return false;
  node->children = align4(node->value + node->value_bytes);
  return true;
}

bool same_key(const std::u16string& key, const std::string& part) {
  WCHAR wide[256];
  const int n = MultiByteToWideChar(932, 0, part.data(), (int)part.size(), wide, 255);
  if (n != (int)key.size() || (part.size() > 0 && n == 0)) return false;
  for (int i = 0; i < n; ++i) {
    char16_t a = key[i], c = wide[i];
    if (a >= 'a' && a <= 'z') a = (char16_t)(a - 32);
    if (c >= 'a' && c <= 'z') c = (char16_t)(c - 32);
    if (a != c) return false;
  }
  return true;
}

// The module's version resource; false when it has none.
bool version_resource(LPCSTR file, std::string* out) {
  HMODULE module = file ? LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE) : nullptr;
  if (module == nullptr) return false;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), RT_VERSION);
  const DWORD size = found ? SizeofResource(module, found) : 0;
  HGLOBAL data = found ? LoadResource(module, found) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  if (bytes != nullptr && size >= kHeader) out->assign(static_cast<const char*>(bytes), size);
  FreeLibrary(module);
  if (out->empty()) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return !out->empty();
}

}  // namespace

DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle != nullptr) *lpdwHandle = 0;
  std::string resource;
  if (!version_resource(lptstrFilename, &resource)) return 0;
  return (DWORD)resource.size() * 2;
}

BOOL WINAPI GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  std::string resource;
  if (lpData == nullptr || !version_resource(lptstrFilename, &resource)) return FALSE;
  memset(lpData, 0, dwLen);
  memcpy(lpData, resource.data(), resource.size() < dwLen ? resource.size() : dwLen);
  if (dwLen < resource.size() * 2) {
    // Too short for the texts' room: the tree ends where the room begins.
    const WORD fits = (WORD)(dwLen / 2 < 0xFFFF ? dwLen / 2 : 0xFFFF);
    static_cast<BYTE*>(lpData)[0] = (BYTE)fits;
    static_cast<BYTE*>(lpData)[1] = (BYTE)(fits >> 8);
  }
  return TRUE;
}

BOOL WINAPI VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
  if (pBlock == nullptr || lpSubBlock == nullptr || lplpBuffer == nullptr || puLen == nullptr) return FALSE;
  BYTE* b = static_cast<BYTE*>(const_cast<void*>(pBlock));
  const DWORD total = word_at(b, 0);
  Node node;
  if (!read_node(b, 0, total, &node)) return FALSE;
  std::string path = lpSubBlock;
  size_t at = 0;
  while (at < path.size()) {
    while (at < path.size() && path[at] == '\\') ++at;
    if (at >= path.size()) break;
    const size_t end = path.find('\\', at);
    const std::string part = path.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? path.size() : end;
    bool found = false;
    Node child;
    for (DWORD c = node.children; c < node.end; c = align4(child.end)) {
      if (!read_node(b, c, node.end, &child)) return FALSE;
      if (same_key(child.key, part)) {
        found = true;
        break;
      }
    }
    if (!found) return FALSE;
    node = child;
  }
  if (!node.text || node.value_bytes == 0) {
    *lplpBuffer = node.value_bytes != 0 ? b + node.value : nullptr;
    *puLen = node.value_bytes;
    return node.value_bytes != 0 || node.start != 0;
  }
  // The text in code page 932 in the room after the tree (a character of
  // UTF-16 takes at most two bytes there).
  const int chars = (int)(node.value_bytes / 2);
  char* narrow = reinterpret_cast<char*>(b + total + node.value);
  std::u16string wide;
  for (int i = 0; i < chars; ++i) wide.push_back((char16_t)word_at(b, node.value + 2 * i));
  while (!wide.empty() && wide.back() == 0) wide.pop_back();
  const int n = wide.empty() ? 0
                             : WideCharToMultiByte(932, 0, reinterpret_cast<LPCWSTR>(wide.data()), (int)wide.size(),
                                                   narrow, chars * 2, nullptr, nullptr);
  narrow[n < chars * 2 ? n : chars * 2 - 1] = '\0';
  *lplpBuffer = narrow;
  *puLen = (UINT)strlen(narrow) + 1;
  return TRUE;
}
