#pragma once
// The start of a loopback session that the end-to-end tests of the core share: the stand-in server, a fresh
// player token and a real transport that trusts the server's certificate. Header only.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/net/CurlTransport.h"
#include "tools/devserver/Server.h"

namespace CoreTestSupport {

// Starts `server`, mints `token` and makes `curl`; a server or transport that cannot start fails the test
// fatally (call it inside ASSERT_NO_FATAL_FAILURE).
inline void StartLoopback(DevServer::Server& server, std::string& token, std::unique_ptr<Engine::Net::CurlTransport>& curl) {
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    token = server.MintToken();
    curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = server.CaFile()});
    ASSERT_EQ("", curl->ConfigurationError());
}

}  // namespace CoreTestSupport
