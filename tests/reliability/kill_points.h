#pragma once

// The moments a crash test kills the process at. A process killed between
// two changes of the disk leaves the same files wherever it stood, so the
// points worth killing at are the changes themselves: SQLite's writes,
// truncations and deletions of its files, and the renames and hard links of
// the file handling around the database (restore, backup). Each is a "file
// step". On a server the changes are the statements the program sends
// (libpq's PQexec and PQexecParams): each is a step as well. The process
// can kill itself (SIGKILL) just before the N-th step.
namespace crash {

// Puts the step counter in front of SQLite's file calls. Once per process,
// before any database connection opens; costs nothing while not armed.
void installFileSteps();

// Counts the steps from here on; the process kills itself just before
// step `killAt` (1 is the first). 0 counts without killing.
void armFileSteps(long killAt);
void disarmFileSteps();
// Steps taken since the last arm.
long fileSteps();
// Of those, the statements sent to a server.
long statementSteps();

}  // namespace crash
