// The source manager of pictures in memory: the library gets all the data
// at once; asked for more, it gets an end-of-image marker, so a cut picture
// shows what its data holds.
#include "jpeg_managers.h"

namespace {

struct MemorySource {
  jpeg_source_mgr pub;
  const JOCTET* data;
  size_t left;  // bytes not yet handed over
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void init_source(j_decompress_ptr) {}

boolean fill_input_buffer(j_decompress_ptr cinfo) {
  auto* src = (MemorySource*)cinfo->src;
  if (src->left) {
    src->pub.next_input_byte = src->data;
    src->pub.bytes_in_buffer = src->left;
    src->left = 0;
  } else {
    src->pub.next_input_byte = kEndOfImage;
    src->pub.bytes_in_buffer = sizeof kEndOfImage;
  }
  return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  while ((size_t)count > src->bytes_in_buffer) {
    count -= (long)src->bytes_in_buffer;
    fill_input_buffer(cinfo);
    if (src->next_input_byte == kEndOfImage) return;
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= (size_t)count;
}

void term_source(j_decompress_ptr) {}

}  // namespace

void kv_jpeg_memory_source(j_decompress_ptr cinfo, const void* data, uint32_t size) {
  // In the decompressor's permanent pool, so that it goes with the
  // decompressor whichever way the decode ends.
  auto* src = (MemorySource*)(*cinfo->mem->alloc_small)((j_common_ptr)cinfo, JPOOL_PERMANENT, sizeof(MemorySource));
  src->pub.init_source = init_source;
  src->pub.fill_input_buffer = fill_input_buffer;
  src->pub.skip_input_data = skip_input_data;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = term_source;
  src->pub.next_input_byte = nullptr;
  src->pub.bytes_in_buffer = 0;
  src->data = (const JOCTET*)data;
  src->left = size;
  cinfo->src = &src->pub;
}
