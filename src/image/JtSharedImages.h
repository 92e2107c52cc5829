#pragma once
// Images of the plug-in module decoded once for the loaded library and shared by
// every effect instance that shows them.
//
// A shared image is immutable: nobody writes to it after the decode, so any thread
// may read it without a lock. It is reference-counted: the last holder to let go
// (normally the last skin of the last instance) frees it, and a later request
// decodes it again.
//
// Threads: any thread but the audio thread. A request takes a lock, and decodes
// (allocating) under it, so that two instances created at once decode an image once.
#include <memory>

#include "image/JtBitmap.h"

// The named resource of the given type, decoded; the same bitmap for every request
// while anyone holds it. Missing, empty or undecodable resources and images without
// pixels give none; error (when given) receives 0 or why, as loadImageResource tells.
std::shared_ptr<const JtBitmap> loadSharedImageResource(const char* name, const char* type,
                                                        int* error = nullptr);
