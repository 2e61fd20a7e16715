#pragma once

// SVG texts the host tests share: a hostile one and one as a common drawing program writes it.

#include <string>

namespace brindlework::test_support {

// Nested internal entities, ten uses a level: a little over 500 bytes that would expand to 10^10
// characters in a parser without a bound.
inline std::string entity_bomb_svg() {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY e0 \"laugh\">\n";
  for (int level = 1; level <= 9; ++level) {
    text += "<!ENTITY e" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i) text += "&e" + std::to_string(level - 1) + ";";
    text += "\">\n";
  }
  text += "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&e9;</text></svg>\n";
  return text;
}

// How Adobe Illustrator writes its SVG: the namespaces are internal entities.
inline constexpr const char* kIllustratorSvg = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- Generator: Adobe Illustrator 16.0.0, SVG Export Plug-In . SVG Version: 6.00 Build 0)  -->
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" [
	<!ENTITY ns_svg "http://www.w3.org/2000/svg">
	<!ENTITY ns_xlink "http://www.w3.org/1999/xlink">
]>
<svg version="1.1" xmlns="&ns_svg;" xmlns:xlink="&ns_xlink;" width="120" height="80" viewBox="0 0 120 80">
<path fill="#000000" d="M10 10H110V70H10Z"/>
</svg>
)";

// The root element of the Illustrator sample once its entities are expanded.
inline constexpr const char* kIllustratorRootExpanded =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
    "width=\"120\"";

// A drawing of `bytes` bytes (at least 11): an empty root padded with blanks, so its size alone decides.
inline std::string padded_svg(std::size_t bytes) { return "<svg>" + std::string(bytes - 11, ' ') + "</svg>"; }

}  // namespace brindlework::test_support
