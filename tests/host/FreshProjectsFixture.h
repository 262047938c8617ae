#pragma once
// A fresh host on a fresh installation, with no saved project in the
// documents folder before the test nor after it.

#include <gtest/gtest.h>

#include <QDir>

#include "HostTestSupport.h"
#include "model/MeetDocumentStore.h"

namespace corvexa::testing {

class FreshProjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        QDir(MeetDocumentStore::shared().documentsFolder()).removeRecursively();
        host = makeHost();
    }
    void TearDown() override
    {
        host.reset();
        QDir(MeetDocumentStore::shared().documentsFolder()).removeRecursively();
        resetHostEnvironment();
    }

    std::unique_ptr<HostController> host;
};

} // namespace corvexa::testing
