// A module read as data: the load segments of its file laid out at their
// addresses in a block of its own, the module's relocations against itself
// applied there, and its resource table found through its dynamic symbol
// table. Nothing of the file is mapped to run and none of its code runs.
#ifndef KVPLAT_MODULES_DATAFILE_IMAGE_H
#define KVPLAT_MODULES_DATAFILE_IMAGE_H
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kvplat_resources.h"

struct KvModDataImage {
  std::unique_ptr<uint64_t[]> block; // the laid-out segments
  size_t size = 0;                    // bytes of block
  // The module's resource table inside block; null when it has none.
  const KVPLAT_RESOURCE_TABLE* table = nullptr;
};

// Reads the bytes of a module file (a shared object of this machine). False
// when they are not one, or when what they hold lies outside them: its
// segments, dynamic section, symbols, relocations, or a resource table whose
// entries, names or data leave the image.
bool kvmod_data_image_read(const unsigned char* file, size_t size, KvModDataImage* out);

#endif
