#pragma once
// The client program's exit codes (also listed by --help and in the README).

namespace ExitCodes {

constexpr int Done = 0;              // the moves were made, or a frame or time limit or a stop signal ended the run
constexpr int StartUpFailed = 1;     // start-up cannot go on: content, configuration package, game state or board unusable
constexpr int BadCommandLine = 2;    // an argument, the token file or the transport setup was refused before the run
constexpr int ServerUnreachable = 3; // the automatic player pressed Retry its bounded number of times and gave up
constexpr int StoreUnavailable = 4;  // the in-app purchase service could not start (its error dialog was closed)

}  // namespace ExitCodes
