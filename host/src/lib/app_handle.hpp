#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/command_error.hpp"

namespace brindlework {

// What commands that resolve folders receive as `app`: the process environment and the executable's
// location. Tests hand in a fake to point the folders anywhere.
class AppHandle {
 public:
  virtual ~AppHandle() = default;
  virtual std::optional<std::string> environment(std::string_view name) const;
  virtual Result<std::filesystem::path> executable_dir() const;
};

}  // namespace brindlework
