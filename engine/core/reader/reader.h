// The reader's own steps between rzCompile and its dispatch loop.
#ifndef KV_RZ_READER_H
#define KV_RZ_READER_H

#include <stdint.h>

#include "core/api/rzcompile.h"

extern "C" {

// Records a message of the string table as the compile's error (the first
// error only).
void rzReaderFail(RZ_COMPILE_STATE* cs, uint16_t id);
// The release number of the release statement; 0 when missing or malformed.
int32_t rzReaderRelease(RZ_COMPILE_STATE* cs);
// Reads the entries up to the end of the text, then runs the finishing
// pass; a failing entry records the error and ends the loop.
void rzCompileDispatch(RZ_COMPILE_STATE* cs);

}

#endif
