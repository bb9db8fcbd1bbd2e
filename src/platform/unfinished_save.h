#pragma once

#include <string_view>

// The new file a save is writing, recorded where the termination signals'
// handler finds it, so that a save cut short by a signal leaves no file
// behind. One save is under way at a time. Each step below lets no signal
// through between its change to the folder and its change to the record.
namespace merivs::unfinished_save {

// Makes the new file `name` in the folder `folder_fd` (exclusively, mode
// 0600) and records it; its descriptor, or -1 with errno set. The folder
// descriptor must stay open while the file is recorded.
int create(int folder_fd, std::string_view name);

// Renames the recorded file to `name` in its folder: 0 or the errno.
int rename_to(std::string_view name);

// Removes the recorded file.
void remove();

// Removes the recorded file, if there is one; for the signal handler.
// Async-signal-safe.
void remove_now();

}  // namespace merivs::unfinished_save
