#pragma once
// The picture the social network's stand-in shows for an account: a PNG of bands in two colours
// taken from the social id, so each account has a picture of its own that looks like no
// generated avatar of the game.

#include <string>

namespace server {

std::string standInPicturePng(const std::string& socialId);

}  // namespace server
