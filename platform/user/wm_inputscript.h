// The input script of the headless desktop: KVPLAT_INPUT names a file of
// steps fed to the input injection calls, one each time a thread with a
// top-level window finds its queue empty.
#ifndef KV_USER_WM_INPUTSCRIPT_H
#define KV_USER_WM_INPUTSCRIPT_H

#include <string>

#include "windows.h"

// What one line of the script asks for.
enum WmInputVerb {
  WM_INPUT_SKIP,      // an empty line or a comment
  WM_INPUT_KEY,       // press and release vk
  WM_INPUT_TEXT,      // type text
  WM_INPUT_CLICK_AT,  // click at the screen point x, y
  WM_INPUT_CLICK_ID,  // click the visible control of the id x
  WM_INPUT_CLOSE,     // WM_CLOSE to the active window
  WM_INPUT_SHOT       // a screenshot into the file text
};

struct WmInputStep {
  WmInputVerb verb = WM_INPUT_SKIP;
  UINT vk = 0;
  int x = 0;
  int y = 0;
  std::string text;
};

// The step of one line of the script (blanks around it and a carriage
// return at its end ignored); nullptr when the line is one (a skipped line
// too), else why it is not.
const char* wm_input_parse(const std::string& line, WmInputStep* step);

// Called without the lock held by a thread about to wait for its queue:
// runs the script's next step; true when one ran (the caller looks at its
// queue again before it waits).
bool wm_input_script_step();

#endif
