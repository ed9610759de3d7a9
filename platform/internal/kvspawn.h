// Starting a host program with an argument vector, never through a shell
// (internal to the platform layer).
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// Starts file (a host path in UTF-8; a name without '/' is looked up along
// the host's PATH only when search_path is set) with the UTF-8 arguments
// after the program name, in the process's environment. The program runs
// on by itself and is reaped when it ends. 0 when it started, else the
// errno value of the failure.
int kvplat_spawn(const std::string& file, bool search_path, const std::vector<std::string>& args);

// Starts file with the whole vector argv (argv[0] included) in directory dir
// (empty: the current one); no descriptor above 2 is inherited. Sets *pid;
// the caller reaps the program. 0 when it started, else the errno value of
// the failure, also of a failed exec.
int kvplat_spawn_pid(const std::string& file, bool search_path, const std::vector<std::string>& argv,
                     const std::string& dir, pid_t* pid);
