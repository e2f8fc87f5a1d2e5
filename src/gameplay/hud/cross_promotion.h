#pragma once
// The two sibling games offered by the in-level cross-promotion buttons. They identify
// the maker's accounts, so they are set per build here and nowhere else.

#include <string>
#include <string_view>

#include "flow/store_links.h"

namespace offroad::cross_promotion {

inline constexpr std::string_view FirstSiblingPackage = "com.offroad.hillclimbtrucks";
inline constexpr std::string_view SecondSiblingPackage = "com.offroad.snowrescue";

inline std::string firstSiblingPage() { return store_links::detailsPageFor(FirstSiblingPackage); }
inline std::string secondSiblingPage() { return store_links::detailsPageFor(SecondSiblingPackage); }

}  // namespace offroad::cross_promotion
