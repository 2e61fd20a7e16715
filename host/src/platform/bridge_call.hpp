#pragma once

#include <functional>
#include <optional>
#include <string>

#include "lib/invocation.hpp"

namespace brindlework {

// The checks every command call passes, whichever way it reached the host (the app scheme or our
// web-process extension), so both refuse the same calls with the same texts.

// True when `given` is this start's key.
bool call_key_accepted(const std::string& expected, const char* given);

// False when a call's Origin header names another origin than our page's (a sandboxed frame's "null"
// included): such a document may have learnt the key but is not our page, and is refused as a wrong
// key is. The web view sends the header with every call that crosses origins and with none from our
// own page, so a call without it came from our origin.
bool call_origin_accepted(const char* origin);

// Turns a call to an application command (not a "plugin:" name) into its invocation: a raw body as it
// is, or the JSON arguments read from the body text. Answers the bridge's rejection text instead when
// the arguments cannot be read.
std::optional<std::string> command_invocation(std::string name, bool raw, Bytes body, Invocation& invocation);

// Runs `work` on the main thread: at once when called there, otherwise queued behind earlier work, so
// replies keep their completion order. WebKit objects may only be touched there.
void run_on_main_thread(std::function<void()> work);

}  // namespace brindlework
