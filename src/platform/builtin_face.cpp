/*
 * Exposes a font file built into the program as a span of bytes. Inline assembly places the file
 * named by NURIHAM_BUILTIN_FACE_FILE between two global symbols in read-only data, and
 * builtin_face() returns the range between them. Without that macro it returns an empty span.
 */
#include "platform/builtin_face.h"

namespace nuriham {

#if defined(NURIHAM_BUILTIN_FACE_FILE)

// The font file's bytes assembled into read-only data; the assembler reads
// the file named by the build.
#if defined(_WIN32)
#define NURIHAM_FACE_SECTION ".section .rdata,\"dr\"\n"
// On Windows the block ends by switching to .text rather than popping a saved section.
#define NURIHAM_FACE_SECTION_END ".text\n"
#else
#define NURIHAM_FACE_SECTION ".pushsection .rodata\n"
#define NURIHAM_FACE_SECTION_END ".popsection\n"
#endif

// The trailing zero byte comes after the end symbol, so it lies outside the span.
__asm__(NURIHAM_FACE_SECTION
        ".balign 16\n"
        ".globl nuriham_builtin_face_begin\n"
        "nuriham_builtin_face_begin:\n"
        ".incbin \"" NURIHAM_BUILTIN_FACE_FILE
        "\"\n"
        ".globl nuriham_builtin_face_end\n"
        "nuriham_builtin_face_end:\n"
        ".byte 0\n" NURIHAM_FACE_SECTION_END);

extern "C" const unsigned char nuriham_builtin_face_begin[];
extern "C" const unsigned char nuriham_builtin_face_end[];

std::span<const unsigned char> builtin_face() {
  // The end symbol marks one past the file's last byte, so the span's size is the file's size.
  return {nuriham_builtin_face_begin, nuriham_builtin_face_end};
}

#else

std::span<const unsigned char> builtin_face() { return {}; }

#endif

}  // namespace nuriham
