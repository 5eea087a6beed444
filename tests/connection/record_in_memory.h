// A record built in memory, as the socket's senders and handlers take it.
#pragma once

#include <string>

#include "msg_wire.h"
#include "wire.h"

namespace tarvo::test {

// Header (with the result word for bit-31 ids) and body.
struct Msg {
  std::string bytes;
  explicit Msg(DWORD id, const std::string& body = "", DWORD result = 0)
      : bytes(tarvo::testserver::Frame(id, body, result)) {
    bytes.resize(bytes.size() + 4);  // room for a short record's result word to be read
  }
  TW_MSG* get() { return reinterpret_cast<TW_MSG*>(bytes.data()); }
};

}  // namespace tarvo::test
