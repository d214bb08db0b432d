// Opened TrueType fonts, shared by every label: a file is read once and
// opened once per pixel size. Main thread only.
#pragma once

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine::detail {

// The font for `fontName` (through fontFileFor) at `pixelSize`; null, after
// one log line per file, when it cannot be opened. The font lives until
// the process ends.
TTF_Font* ttfFont(const std::string& fontName, int pixelSize);

}  // namespace engine::detail
