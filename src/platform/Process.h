// Process: starting other programs directly (no shell ever reads their arguments) and waiting
// for them while the window stays responsive.
#pragma once

#include <string>
#include <vector>

// A command line split into arguments as Windows programs split theirs: blanks and tabs
// separate arguments; a double quote begins or ends a quoted part, in which blanks and tabs
// are kept; inside a quoted part two double quotes give one; 2n backslashes before a double
// quote give n backslashes (the quote keeps its meaning), 2n + 1 give n backslashes and a
// plain double quote; other backslashes are plain. Shell characters mean nothing.
std::vector<std::string> SplitCommandLine(const std::string& line);

using TProcessId = int; // 0: no process

// Starts program with args (argv[1..]) and folder as its current folder (unchanged when
// empty). program is a path (a relative one is taken from the runner's current folder, not
// from folder), or with search_path a name looked up in PATH. 0 when it cannot be started,
// with error set to the reason.
TProcessId StartProcess(const std::string& program, const std::vector<std::string>& args,
                        const std::string& folder, bool search_path, std::string* error = nullptr);
// Waits until the process has ended, calling pump (when given) between the questions; the
// exit code, or -1 when it did not exit normally (or is not ours).
int WaitForProcess(TProcessId id, void (*pump)());
// Collects the exit states of started processes that were not waited for and have ended
// (StartProcess does this too), so that none lingers.
void ReapProcesses();
// Processes started and neither waited for nor collected yet.
int PendingProcessCount();
