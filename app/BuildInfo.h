#pragma once
// The build's identity, sent with every game request.

namespace BuildInfo {

inline constexpr const char* Version = "0.1.0";
inline constexpr const char* Identifier = "com.tolmarine.dunvarro";

}  // namespace BuildInfo
