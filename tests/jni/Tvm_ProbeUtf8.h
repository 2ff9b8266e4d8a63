// The probes' text out: the display's UTF-16 texts appended as UTF-8 to a
// fixed buffer, cut before it would overflow and always terminated.
#pragma once

#include <cstddef>
#include <cstdint>

// Appends t (0-terminated) to out[*used ..]; with blanks, a tab or a line
// break becomes a space, so one text stays one field of a line.
inline void Probe_AppendUtf8(char* out, size_t size, size_t* used, const uint16_t* t, bool blanks = false) {
  for (int i = 0; t[i] != 0 && *used + 4 < size; ++i) {
    const uint16_t c = t[i];
    if (blanks && (c == '\t' || c == '\n')) {
      out[(*used)++] = ' ';
    } else if (c < 0x80) {
      out[(*used)++] = static_cast<char>(c);
    } else if (c < 0x800) {
      out[(*used)++] = static_cast<char>(0xC0 | (c >> 6));
      out[(*used)++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out[(*used)++] = static_cast<char>(0xE0 | (c >> 12));
      out[(*used)++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out[(*used)++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out[*used] = '\0';
}
