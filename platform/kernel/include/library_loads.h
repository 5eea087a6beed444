// The process's first library of its own, for work that holds the loader's lock for long.
//
// Loading SDL and its forty libraries holds the loader's lock for 20 to 30 ms, and a program's
// first LoadLibrary (its resources) comes a few milliseconds into its start: loaded meanwhile on
// another thread, SDL would hold that load, and the whole start behind it, all that time. Between
// the program's first library and its next ones there is a quiet spell long enough for SDL.
#pragma once

namespace tarvo::kernel {

// Waits until a library has been loaded with LoadLibrary (true), or `milliseconds` passed (false).
bool AwaitFirstLibrary(int milliseconds);

}  // namespace tarvo::kernel
