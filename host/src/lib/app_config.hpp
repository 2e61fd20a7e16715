#pragma once

namespace brindlework {

inline constexpr const char* kProductName = "Brindlework";
inline constexpr const char* kProductVersion = "1.0.1";
// Names the per-user folders: settings under the config home, packs and web data under the data home.
inline constexpr const char* kApplicationId = "org.brindlework.editor";
// The application's own origin; the page, its files and the command bridge all live on it.
inline constexpr const char* kAppScheme = "brindlework";
inline constexpr const char* kAppOrigin = "brindlework://localhost";

}  // namespace brindlework
