/*
 * Holds the background queue's fixed texts: the progress alert's title and messages, the log lines
 * written as the worker starts, works each key and finishes, and the local notification shown when
 * background time runs out.
 */
#pragma once
// The background queue's and its progress alert's texts, in one place.

namespace QuorvelsLib::BackgroundQueueTexts {

inline constexpr const char* AlertTitle = "Working";
inline constexpr const char* AlertMessage = "Please wait...";
inline constexpr const char* StopButton = "Stop";
inline constexpr const char* Stopping = "Stopping after the current item...";
// Put in front of the key being worked, so key "a" shows "Processing a".
inline constexpr const char* ProcessingPrefix = "Processing ";
inline constexpr const char* Started = "Background queue: worker started";
inline constexpr const char* ItemStarted = "Background queue: processing ";
inline constexpr const char* ItemDone = "Background queue: done with ";
inline constexpr const char* Finished = "Background queue: worker finished";
inline constexpr const char* ExpiryAction = "OK";
inline constexpr const char* ExpiryAlert = "Background work was stopped: the app ran out of background time.";
// Logged ahead of the seconds left, then " s".
inline constexpr const char* ExpiryRemaining = "Background queue: background time remaining ";
inline constexpr const char* Expired = "Background queue: background time expired, stopping";

}  // namespace QuorvelsLib::BackgroundQueueTexts
