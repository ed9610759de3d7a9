// The input script of the headless desktop: KVPLAT_INPUT names a file of
// steps fed to the input injection calls, one each time a thread with a
// top-level window finds its queue empty.
#ifndef KV_USER_WM_INPUTSCRIPT_H
#define KV_USER_WM_INPUTSCRIPT_H

// Called without the lock held by a thread about to wait for its queue:
// runs the script's next step; true when one ran (the caller looks at its
// queue again before it waits).
bool wm_input_script_step();

#endif
