// The game's log lines: refused records and files, sent to the run log once the application sets it.
#pragma once

// Receives one finished line (no line feed).
using GameLogSink = void (*)(const char* line);

// Routes the game's log lines; null restores the default (standard error).
void SetGameLogSink(GameLogSink sink);
// Formats one line as printf does (cut at 511 bytes) and hands it to the sink.
void GameLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
