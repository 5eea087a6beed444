// The chat server's records, as the chat control and the test server's chat side exchange them.
#pragma once

#include <cstdint>

namespace tarvo::chat {

// Every record, little-endian:
//   0 id u32 | 4 length u32 (body bytes) | 8 body
// kJoin (control -> server), sent once the control is logged in and connected:
//   the member pane's column table as the header call gave it
//     (u32 size | u32 count | u32 width per column | each title in a field of its width),
//   then the own row: each column's text in a field of the column's width
// kMember (server -> control), for every other member at the table, and again on each join:
//   0 member number u32 (never 0) | 4 that member's join body
// kGone (server -> control): 0 member number u32; the member's connection ended
enum : uint32_t { kJoin = 1, kMember = 2, kGone = 3 };
constexpr uint32_t kHeaderBytes = 8;
// Largest body either side takes: a longer one ends the connection.
constexpr uint32_t kMaxBody = 4096;

}  // namespace tarvo::chat
