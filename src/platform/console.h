// Standard output and error for the start-up banner and a failure's line.
//
// On Windows the program is a GUI program, so that a double click opens no
// console window; started from a console it then has no standard output of
// its own, and the C library's stdout goes nowhere. Text is then written to
// the console it was started from (attached to for this), in UTF-16, which
// the console shows whatever its code page. Output redirected to a file or
// pipe gets the UTF-8 bytes, as on every other platform.
#pragma once

#include <string_view>

namespace nuriham {

void write_standard_output(std::string_view utf8);
void write_standard_error(std::string_view utf8);

}  // namespace nuriham
