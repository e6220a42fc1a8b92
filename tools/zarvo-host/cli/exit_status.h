// zarvo-host's exit statuses.
#ifndef ZARVO_TOOLS_ZARVO_HOST_CLI_EXIT_STATUS_H
#define ZARVO_TOOLS_ZARVO_HOST_CLI_EXIT_STATUS_H

constexpr int kExitExported = 0;
constexpr int kExitFailure = 1;     // the export failed, or an input or the plug-in could not be read
constexpr int kExitUsage = 2;       // refused before anything was opened for writing
constexpr int kExitInterrupted = 130;  // Ctrl-C, as shells report SIGINT

#endif
