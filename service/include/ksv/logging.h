// Log events for the manager. Texts are message keys of the form
// "$$$/area/key=Default text with ^0, ^1" whose placeholders the manager fills
// from the parameters. logEvent never blocks on the network and never throws:
// events are batched and sent by a background thread; when none runs (before
// the controller is connected, or after it stopped), they are written to
// standard error as "(level) message # p0 # p1".
#pragma once

namespace VarnoServer {

// Smaller is more severe; an event passes when its level is at most the
// threshold the manager sets (7 until it sets one).
enum LogLevel : int {
  LevelEmergency = 0,
  LevelAlert = 1,
  LevelCritical = 2,
  LevelError = 3,
  LevelWarning = 4,
  LevelNotice = 5,
  LevelInfo = 6,
  LevelDebug = 7,
};

// Null texts are logged as empty ones.
void logEvent(LogLevel level, const wchar_t* message);
void logEvent(LogLevel level, const wchar_t* message, const wchar_t* p0);
void logEvent(LogLevel level, const wchar_t* message, const wchar_t* p0, const wchar_t* p1);
void logEvent(LogLevel level, const wchar_t* message, const wchar_t* p0, const wchar_t* p1,
              const wchar_t* p2);
void logEvent(LogLevel level, const wchar_t* message, const wchar_t* p0, const wchar_t* p1,
              const wchar_t* p2, const wchar_t* p3);
void logEvent(LogLevel level, const wchar_t* message, const wchar_t* p0, const wchar_t* p1,
              const wchar_t* p2, const wchar_t* p3, const wchar_t* p4);
void logEvent(LogLevel level, const wchar_t* message, const wchar_t* p0, const wchar_t* p1,
              const wchar_t* p2, const wchar_t* p3, const wchar_t* p4, const wchar_t* p5);
void logEvent(LogLevel level, const wchar_t* message, int count, const wchar_t** params);

}  // namespace VarnoServer

// Always true: hosts may log debug events unconditionally; the manager's
// threshold filters them.
bool isDebugEnabled();
