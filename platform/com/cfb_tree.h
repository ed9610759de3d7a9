// The elements of a compound file held in memory, and the codec between them
// and the file's bytes (512-byte sectors, allocation table, mini stream for
// small streams, directory of 128-byte entries).
#ifndef KVPLAT_CFB_TREE_H
#define KVPLAT_CFB_TREE_H

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "objidl.h"

namespace cfb {

enum : uint8_t { kStorage = 1, kStream = 2, kRoot = 5 };

struct Node {
  std::u16string name;
  uint8_t type = kStream;
  std::vector<uint8_t> data;     // stream contents
  std::vector<Node*> children;   // storage elements, in no particular order
  Node* parent = nullptr;
  CLSID clsid{};
  uint32_t state_bits = 0;
  FILETIME ctime{};
  FILETIME mtime{};
  bool removed = false;  // destroyed or replaced while an interface may still hold it
};

// Owns every node made for one open file; removed nodes stay until the file closes.
struct Tree {
  std::vector<std::unique_ptr<Node>> nodes;
  Node* root = nullptr;
  Node* add(Node* parent, std::u16string name, uint8_t type);
  void remove(Node* n);
};

// Directory order of names: shorter first, then by upper-cased code units.
int compare_names(const std::u16string& a, const std::u16string& b);
char16_t upper(char16_t c);

// Builds the tree from a file's bytes; S_OK, or an STG_E_ code for a file
// that is no compound file or is damaged (nothing read past its end).
HRESULT read_file_bytes(const uint8_t* data, size_t size, Tree& out);
// The whole file for the tree.
std::vector<uint8_t> write_file_bytes(const Tree& tree);

}  // namespace cfb

#endif
