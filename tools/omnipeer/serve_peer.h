// What the omniORB peers share: they serve until their input closes, then
// shut their ORB down and end.
#pragma once
#include <omniORB4/CORBA.h>
#include <unistd.h>

#include <thread>

inline int serve_until_input_closes(CORBA::ORB_ptr orb) {
  std::thread watcher([orb] {
    char c;
    while (read(0, &c, 1) > 0) {
    }
    orb->shutdown(false);
  });
  orb->run();
  watcher.join();
  orb->destroy();
  return 0;
}
