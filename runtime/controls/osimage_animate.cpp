// Animation of picture records whose decoder made no frames: nothing plays.
// UNFINISHED: the frames of animated GIF pictures are neither made nor played yet.
#include "ospicture.h"

int32_t KVAPI osAnimatedPictureReset(OS_IMAGE*) { return 0; }

int32_t KVAPI osAnimatedPictureTimer(OS_IMAGE*, int32_t* delay) {
  if (delay) *delay = 0;
  return 0;
}

int32_t KVAPI osAnimatedPictureDraw(OS_IMAGE*, HWND, int32_t, int32_t) { return 0; }
