#pragma once
// Addresses of the maker's store pages and documents. They identify the maker's
// accounts, so they are set per build here and nowhere else.

#include <string>
#include <string_view>

namespace offroad::store_links {

// The store page that lists every game of the maker.
inline constexpr std::string_view MoreGamesUrl = "https://store.example.com/developer?id=Offroad+Games";
// The store's details page; the application's package identifier is appended.
inline constexpr std::string_view DetailsPageUrl = "https://store.example.com/details?id=";
// The privacy policy document.
inline constexpr std::string_view PrivacyPolicyUrl = "https://offroad-games.example.com/privacy-policy.html";

// The details page of one application.
inline std::string detailsPageFor(std::string_view packageIdentifier) {
  std::string url(DetailsPageUrl);
  url += packageIdentifier;
  return url;
}

}  // namespace offroad::store_links
