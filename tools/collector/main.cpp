// The loopback analytics collector, run by hand: collector_main --out FILE [--port N] [--schema FILE].
// It prints its address and the certificate authority to trust, then runs until stopped.

#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "tools/collector/Collector.h"

namespace {
// volatile sig_atomic_t is a type that a signal handler may portably write while the main loop
// reads it.
volatile std::sig_atomic_t g_Stop = 0;
}

int main(int argc, char** argv) {
    Collector::CollectorOptions options;
    options.schemaFile = Collector::ReportSchema::DefaultPath(DV_SOURCE_DIR);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value falls through to the usage text and exit code 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue) {
            options.outputFile = argv[++i];
        } else if (arg == "--port" && hasValue) {
            options.port = static_cast<uint16_t>(std::stoi(argv[++i]));
        } else if (arg == "--schema" && hasValue) {
            options.schemaFile = argv[++i];
        } else {
            std::cerr << "usage: collector_main --out FILE [--port N] [--schema FILE]\n";
            // Exit codes: 0 for help or a normal stop, 1 when the server cannot start, 2 for wrong
            // arguments.
            return arg == "--help" ? 0 : 2;
        }
    }
    if (options.outputFile.empty()) {
        std::cerr << "collector_main: --out FILE is needed\n";
        return 2;
    }
    Collector::Server server(options);
    std::string error;
    if (!server.Start(&error)) {
        std::cerr << "collector_main: " << error << "\n";
        return 1;
    }
    // std::endl flushes, so a script reading through a pipe gets the address before the program
    // settles into waiting.
    std::cout << "collector: listening on " << server.Url() << "\ncollector: certificate authority " << server.CaFile() << std::endl;
    // The handlers only set the flag. The loop sees it within about 100 ms and main then returns
    // normally, which lets the server's destructor remove its temporary folder.
    std::signal(SIGINT, [](int) { g_Stop = 1; });
    std::signal(SIGTERM, [](int) { g_Stop = 1; });
    while (!g_Stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Stopping comes before the totals are read, so batches still being handled are included.
    server.Stop();
    std::cout << "collector: " << server.Accepted() << " lines kept, " << server.Rejected() << " rejected" << std::endl;
    return 0;
}
