// Any bytes as the store's data file: read and checked and, when accepted, built into a store in
// memory and run for a few frames, as a start would. A ContentError is the answer expected of
// bad input; anything else (a crash, an exception escaping, a sanitizer report, a timeout) is a
// finding. Inputs that found something belong in tests/content/data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/StoreTrial.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    testing_support::TryStoreData(text, "fuzz.json", 3);
    return 0;
}
