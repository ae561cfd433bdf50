#pragma once

namespace stakeholder_map::platform {

// Run first thing in main, before anything opens a file. A program started
// without a terminal (from a desktop launcher, or by a parent that closed
// them) may lack descriptors 0, 1 and 2; the next file it opens would then
// become "standard error" and receive log lines. Each missing one is opened
// on /dev/null (reading for 0, writing for 1 and 2); descriptors that exist
// are left as they are. Also ignores SIGPIPE, so a closed reader of our
// output makes writes fail instead of killing the process.
void guard_standard_streams();

}  // namespace stakeholder_map::platform
