#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "TestDatabase.h"
#include "TestServer.h"
#include "server/Messages.h"

/// A test that runs once per back end (its parameter): a fresh database, and a server over it
/// started by the test with the limits it needs.
class ServerTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>(GetParam());
        if (!database_->available()) GTEST_SKIP() << database_->reason();
    }
    void TearDown() override {
        server_.reset();
        database_.reset();
    }

    TestServer& start(const server::Limits& limits = TestServer::generousLimits(), const TestConnections& connections = {}) {
        server_ = std::make_unique<TestServer>(database_->url(), limits, connections);
        return *server_;
    }
    const std::string& databaseUrl() const { return database_->url(); }

    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<TestServer> server_;
};

/// Runs a ServerTest suite on every back end, named by it.
#define RUN_ON_EVERY_BACKEND(Suite) \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, testing::ValuesIn(backends), \
                             [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); })
