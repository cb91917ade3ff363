#pragma once
// How the programs' heap keeps memory it has been given back.

namespace base {

// Freed memory up to a few tens of megabytes stays with the program instead of going back to the
// system at once. Reading a large data file takes a buffer the size of the file and builds
// thousands of records; with the allocator's defaults the next file opened had to fault all of it
// in again page by page, which made opening the same file anywhere from one to eight times
// slower from one run of the program to the next. Called once at start, before any thread.
void KeepFreedMemoryForReuse();

} // namespace base
