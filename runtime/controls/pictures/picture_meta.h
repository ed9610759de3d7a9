// Windows metafiles of picture records: read from files and memory blocks,
// played into a rectangle, deleted.
#ifndef KV_PICTURE_META_H
#define KV_PICTURE_META_H

#include "controls/api/ospicture.h"

// The key that opens a placeable metafile.
constexpr uint32_t kKvPlaceableKey = 0x9AC6CDD7u;

// Reads the metafile file at path into the emptied record; dc gives the
// pixels per inch of a placeable one's size. False leaves no handle.
bool kv_meta_read_file(HDC dc, const char* path, OS_METAFILE* meta);
// Reads a placeable metafile image held in memory.
bool kv_meta_read_memory(HDC dc, const void* data, uint32_t size, OS_METAFILE* meta);
// Plays the metafile into (x, y, width, height) of dc, clipped to it.
void kv_meta_play(const OS_METAFILE* meta, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height);
// Deletes the metafile's handle.
void kv_meta_delete(OS_METAFILE* meta);

#endif
