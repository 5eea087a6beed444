// Marks the functions of one message's way through the event loop and a socket (the wait, the
// notification's post and dispatch, the read, the send). Marked, they are placed together in the
// program's code. On a machine without tagged address caches every system call forgets the
// address translations of the program's pages, and a round trip makes three: kept together, its
// way touches a handful of code pages after each call instead of some thirty-five spread apart.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define TARVO_HOT __attribute__((hot))
#else
#define TARVO_HOT
#endif
