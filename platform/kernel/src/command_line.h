// Splitting and joining command lines by the platform's rules, and the terminal's text at the edge.
#pragma once

#include <string>
#include <vector>

namespace tarvo::process {

// The words of a command line: the program by its own rule (quoted or up to white space, no
// escapes), then arguments where 2n backslashes before a quote give n and the quote toggles
// quoting, 2n+1 give n and a literal quote, and "" inside quotes is a literal quote.
std::vector<std::string> SplitCommandLine(const std::string& line);
// Code page 936 to and from UTF-8; bytes that do not convert are kept as they are.
std::string Cp936ToUtf8(const std::string& text);
std::string Utf8ToCp936(const std::string& text);

}  // namespace tarvo::process
