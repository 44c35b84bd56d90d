// The built-in Korean face, part of the program itself: the last route of
// font loading, which therefore cannot fail for want of a file. The build
// takes it from Debian's fonts-nanum (NanumGothic); the program ships its
// licence beside itself. The browser build renders no text and leaves it out.
#pragma once

#include <cstddef>
#include <span>

namespace nuriham {

// The face's TrueType bytes; empty in a build that leaves it out.
std::span<const unsigned char> builtin_face();

}  // namespace nuriham
