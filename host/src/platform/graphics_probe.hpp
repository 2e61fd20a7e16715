#pragma once

#include "lib/web_renderer_choice.hpp"

namespace brindlework {

// Looks for a DRM render node the process can open and, on it, for the GL renderer a headless EGL
// context reports. Cheap enough for start-up; leaves nothing open.
GraphicsProbe probe_graphics();

// Before the web context is made: on a machine without a usable GPU, asks WebKit to draw in software
// (unless the environment already says what to do).
void choose_web_renderer();

}  // namespace brindlework
