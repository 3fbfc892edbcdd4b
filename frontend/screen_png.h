// The PNG form of the QBKIT_SCREEN dump: the visual page as a picture.
#pragma once

#include <string>

namespace qbkit::platform {
class Pc;
}

namespace qbkit::frontend {

// Whether `path` asks for a PNG (its name ends in .png, in any case).
bool names_png(const std::string& path);

// Writes the visual page to the open file `fd` as an 8-bit RGB PNG at the
// mode's own resolution (text modes 640 x 400); false when it cannot be
// written.
bool write_screen_png(const platform::Pc& pc, int fd);

}  // namespace qbkit::frontend
