// What the sample does at start-up, as its options ask: read properties and
// directories from the manager, use temporary files and data buffers, log a
// burst. Each outcome is logged, so that the manager shows what happened.
#pragma once

#include "service/sample/sample_options.h"

namespace ksvsample {

void readProperties(const std::vector<PropertyRequest>& properties);
void logDirectories();
void useTempFile();
void useDataBuffer(const std::string& path);
void askPathOfNullBuffer();
// Uses the data manager's client classes directly, as a service does for the
// operations the library does not wrap.
void manageFile(const std::string& path);
// `count` events, from `threads` threads at once when it is above 0.
void logBurst(int count, int threads);
void logOddTexts();

}  // namespace ksvsample
