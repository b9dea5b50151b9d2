// Serves the simulated sample machine to other hosts: their network facades list its terminals, read its route
// tables, query paths and make immediate connections on it. The protocol has no login, so the server listens on the
// loopback address unless it is told another one.
//
//     serveMachine [--address ADDRESS] [--port PORT] [--port-file FILE] [--max-connections COUNT]
//                  [--call-bytes BYTES]
//
// Without a port file it serves until Enter is pressed. With one it writes the port it listens on into the file, and
// serves until the file is removed; port 0 then picks a free port. The server serves at most COUNT connections at once
// (128 unless given) and lets the calls in flight hold at most BYTES beyond each connection's own share (64 MiB unless
// given); docs/rpc-transport.md says what they bound.

#include "platform/rpc/rpc.h"
#include "qbskw/remoting.h"
#include "simulator/machine/sampleMachine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

struct tOptions
{
    nQBYBRPCServer100::tRPCServerOptions server;
    std::string portFile;
};

bool parse(int argc, char** argv, tOptions& options)
{
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string name = argv[index];
        const char* value = argv[index + 1];
        if (name == "--address")
            options.server.address = value;
        else if (name == "--port")
            options.server.port = static_cast<uint16_t>(std::strtoul(value, nullptr, 10));
        else if (name == "--port-file")
            options.portFile = value;
        else if (name == "--max-connections")
            options.server.maxConnections = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        else if (name == "--call-bytes")
            options.server.callBytes = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        else
            return false;
    }
    return argc % 2 == 1;
}

void serveUntilStopped(const std::string& portFile)
{
    if (portFile.empty()) {
        std::printf("Press Enter to stop.\n");
        std::fflush(stdout);
        std::getchar();
        return;
    }
    // Written under another name first, so that a reader never sees half a number.
    const std::string partial = portFile + ".partial";
    std::ofstream(partial) << nQBYBRPCServer100::tRPCServer::port() << "\n";
    std::filesystem::rename(partial, portFile);
    while (std::filesystem::exists(portFile))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

} // namespace

int main(int argc, char** argv)
{
    tOptions options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: serveMachine [--address ADDRESS] [--port PORT] [--port-file FILE] "
                             "[--max-connections COUNT] [--call-bytes BYTES]\n");
        return 2;
    }
    if (const int32_t installed = qbsim_installSampleMachine(); installed != 0) {
        std::fprintf(stderr, "The sample machine cannot be set up: status %d\n", installed);
        return 1;
    }
    int32_t status = 0;
    nQBYBRPCServer100::tRPCServer::start(options.server, &status);
    if (status == 0)
        status = qbskwInitialize();
    if (status != 0) {
        std::fprintf(stderr, "The machine cannot be served: status %d\n", status);
        nQBYBRPCServer100::tRPCServer::stop();
        return 1;
    }
    std::printf("Serving the sample machine on %s:%u\n",
                options.server.address.empty() ? "127.0.0.1" : options.server.address.c_str(),
                nQBYBRPCServer100::tRPCServer::port());
    std::fflush(stdout);
    serveUntilStopped(options.portFile);
    qbskwCleanup();
    nQBYBRPCServer100::tRPCServer::stop();
    return 0;
}
