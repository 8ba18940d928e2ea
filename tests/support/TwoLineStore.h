#pragma once
// The first store's two lines (mouse and keyboard), for tests whose expectations are stated for
// that small store: the shipped data grows with the game, this file does not.
#include <string>

namespace storefloor_test {

inline std::string TwoLineStorePath() { return STOREFLOOR_TWO_LINE_STORE; }

}  // namespace storefloor_test
