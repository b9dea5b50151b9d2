// This test process as a host that serves its own facade on a loopback port, so that a network facade made for that
// port reaches the process's sample machine through a real connection.

#pragma once

#include "platform/rpc/rpc.h"
#include "qbskw/remoting.h"
#include "simulator/machine/sampleMachine.h"

#include <gtest/gtest.h>

#include <string>

namespace nTest {

class tServedHere
{
public:
    /// With `listen` false the server runs without this library's listener, for a test to register its own.
    explicit tServedHere(bool listen = true)
    {
        int32_t status = 0;
        nQBYBRPCServer100::tRPCServer::start({.address = "", .port = 0}, &status);
        EXPECT_EQ(status, 0);
        if (listen) {
            EXPECT_EQ(qbskwInitialize(), 0);
        }
        host = "127.0.0.1:" + std::to_string(nQBYBRPCServer100::tRPCServer::port());
    }
    tServedHere(const tServedHere&) = delete;
    ~tServedHere()
    {
        qbskwCleanup();
        nQBYBRPCServer100::tRPCServer::stop();
    }

    /// The host name under which the process reaches itself.
    std::string host;
};

/// A host at which nothing listens.
inline const std::string kNobodyListens = "127.0.0.1:1";

} // namespace nTest
