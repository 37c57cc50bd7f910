#pragma once
// An output flag that names one of the run's inputs would destroy it: such a run is refused
// before anything is opened.
#include <string>

#include "app/CommandLine.h"

// False with a one-line reason when an output names the same file as an input or another
// output: the same regular file by device and inode (links and other spellings included), or
// for a file that does not exist yet, the same path.
bool CheckFileClashes(const CommandLine& cmd, std::string& error);
