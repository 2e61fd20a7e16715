#pragma once

namespace brindlework {

// Makes the application icon the default of every window. The icon is looked up by the application
// identifier in the icon theme, which also searches the icons beside the program: those of the
// build tree, and those of the installed prefix wherever it is.
void use_application_icon();

}  // namespace brindlework
