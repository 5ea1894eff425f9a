// The atomic writer's test seam: the few system calls of a save, through
// which tests make any one of them fail. Each step asks the hook first, and
// a non-zero answer makes the step fail with that error (an errno value on
// POSIX systems, a Win32 error code on Windows) as if the system had
// returned it.
#pragma once

namespace atomic_file_seam {

enum class Step {
  Create,  // making the temporary file
  Write,   // a write of buffered bytes while the file is written
  Flush,   // writing out what is still buffered when the file is committed
  Sync,    // forcing the file to the disk
  Rename,  // putting the file in the target's place
  Remove,  // removing a temporary file
};

using FailHook = int (*)(Step step);

// nullptr (the default) lets every step through. Not for concurrent saves.
void SetFailHook(FailHook hook);

// What the hook says of step; 0 without a hook.
int Fail(Step step);

// Forgets the files ProtectNamedFile named: a test process runs many
// command lines, whose deleted files' numbers the system gives out again.
void ForgetNamedFiles();

}  // namespace atomic_file_seam
