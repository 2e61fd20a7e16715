#pragma once

#include <string>
#include <string_view>

namespace brindlework {

// A GTK button label as plain text, for a window title: "_Save" → "Save", "保存(_S)" → "保存" (the
// bracketed mnemonic that CJK translations append), "a__b" → "a_b".
std::string label_without_mnemonic(std::string_view label);

}  // namespace brindlework
