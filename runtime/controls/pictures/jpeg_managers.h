// The JPEG library's source and error managers for pictures held in memory.
#ifndef KV_JPEG_MANAGERS_H
#define KV_JPEG_MANAGERS_H

#include <setjmp.h>
#include <stdio.h>

#include <jerror.h>
#include <jpeglib.h>

#include "jpeg_glue.h"

// The error manager: a fatal error reports the message and jumps back to
// the decode's setjmp.
struct KvJpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
  KV_JPEG_REPORT report;
  void* context;
};

// Fills the manager and installs it in the decompressor.
void kv_jpeg_errors(j_decompress_ptr cinfo, KvJpegError* err, KV_JPEG_REPORT report, void* context);
// Makes the whole of data the decompressor's input; once it is spent the
// input ends with an end-of-image marker.
void kv_jpeg_memory_source(j_decompress_ptr cinfo, const void* data, uint32_t size);

#endif
