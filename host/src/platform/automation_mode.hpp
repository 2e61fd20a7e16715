#pragma once

namespace brindlework {

// Whether the program was started with --automation, for WebDriver to take over its view.
enum class AutomationMode { Off, On };

}  // namespace brindlework
