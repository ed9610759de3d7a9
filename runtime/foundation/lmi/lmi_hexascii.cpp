// Exporting an entry as a binary data section of text, and importing one.
#include <cstring>

#include "lmihex.h"
#include "lmiint.h"

KVEXPORT int KVAPI LMI_GetHexAsciiForEntry(LMI_LIBRARY* lib, const char* name, KVSTG_POOL* pool, char** text) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!text) return LMI_E_NULLBUF;
    *text = nullptr;
    if (!pool) return LMI_E_NULLPOOL;
    std::string out;
    int r = lib ? LMI_OpenEntry(lib, name, LM_ENTRY_READ, nullptr) : LMI_E_NULLLIB;
    if (r == 0) {
      LMI_ENTRY_INFO info;
      LMI_EntryInformation(lib, name, &info);
      std::string n = info.name;
      lmi::hex_begin(out, n, info.length, info.time);
      BYTE piece[lmi::kHexPiece];
      int got;
      for (;;) {
        // A piece is filled completely unless the data end.
        DWORD have = 0;
        while (have < lmi::kHexPiece && (got = LMI_ReadEntry(lib, piece + have, lmi::kHexPiece - have)) > 0)
          have += static_cast<DWORD>(got);
        if (have == 0) break;
        lmi::hex_data_line(out, piece, have);
        if (have < lmi::kHexPiece) break;
      }
      lmi::hex_end(out, n, info.length, info.time);
      LMI_CloseEntry(lib);
    }
    char* t = static_cast<char*>(kvstg_alc(pool, static_cast<DWORD>(out.size() + 1), nullptr));
    if (!t) return LMI_E_IO;
    memcpy(t, out.c_str(), out.size() + 1);
    *text = t;
    return r;
  });
}

KVEXPORT int KVAPI LMI_EntryFromHexAscii(LMI_LIBRARY* lib, const char* name, const char* text, DWORD length) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    std::vector<BYTE> data;
    if (!lmi::hex_decode(text, length, data)) return LMI_E_NULLBUF;
    // The section carries no comment: a kept one is dropped.
    int r = lmi::open_entry(lib, name, LM_ENTRY_WRITE, nullptr, true);
    if (r < 0) return r;
    int w = data.empty() ? 0 : LMI_WriteEntry(lib, data.data(), static_cast<DWORD>(data.size()));
    int c = LMI_CloseEntry(lib);
    return w < 0 ? w : c;
  });
}
