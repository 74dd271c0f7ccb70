// A configuration loaded whole from one folder: every file its versions table lists under
// "config", under its plain name.
#pragma once

#include <string>

#include "lib/multiplatform/config/ConfigAPI.h"

namespace lib {

class ConfigAPILocal : public ConfigAPI {
public:
    ConfigAPILocal(std::string configUrl, rt::Value versions);

    // Rejects with "load.configFailed" when a file cannot be had.
    Promise load() override;

    const rt::Value versions;
};

}  // namespace lib
