#pragma once

namespace brindlework {

// The whole life of the process: start-up, the main window and the event loop. Exits the process
// with status 0 when the last window closes, or 101 when start-up fails; never returns.
[[noreturn]] void run_application();

}  // namespace brindlework
