#pragma once
// Large pages for the heap. A store's objects lie all over tens of megabytes of heap, and with
// small pages nearly every object a frame visits costs a walk of the page tables as well as the
// cache miss; with 2 MB pages the table entries for the whole heap stay cached.
//
// Call UseLargePages once at the start of the program, before the scene is built, and
// KeepLargePages once a frame: it asks again for whatever the heap grew by since (next to free
// when it did not grow). Where the system has no such pages, both do nothing.
namespace engine {

void UseLargePages();
void KeepLargePages();

}  // namespace engine
