// A review picture of an atlas: every region on a checkerboard cell, scaled down to fit when it
// is large, with its name and size below it.
#pragma once

#include <string>

#include "atlas/AtlasPacker.h"

namespace atlas {

class ContactSheet {
public:
    static bool write(const std::string& path, const std::string& title, const AtlasPacker::Result& packed,
                      std::string* error);
};

}  // namespace atlas
