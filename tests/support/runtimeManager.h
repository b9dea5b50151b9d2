// A primitive-settings manager as a driver library has one: it attaches what a specifier compiles to a runtime of
// this process, under one primitive ID for the manager's life, and notes the supervisor named at each commit.

#pragma once

#include "platform/runtime/runtime.h"
#include "qbskw/primitiveSettingsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nTest {

class tRuntimeManager : public nQBSKW220::iPrimitiveSettingsManager
{
public:
    explicit tRuntimeManager(nQBTEV110::iRuntime& runtime) : runtime_(runtime)
    {
        nQBHASK100::tStatus2 status;
        id_ = runtime_.allocatePrimitiveID(status);
        EXPECT_EQ(status.code(), 0);
    }

    uint32_t isRemote(nQBHASK100::tStatus2&) override { return 0; }
    void getHostName(std::u16string&, nQBHASK100::tStatus2&) override {}
    uint32_t getRuntimePrimitiveID(nQBHASK100::tStatus2& status) override
    {
        return status.isError() ? nQBTEV100::kNoPrimitiveID : id_;
    }

    void commitPrimitive(const nQBTEV100::iPrimitiveSettings& settings, const std::string& supervisorClassName,
                         const nQBTEV100::tEnvironmentID& environment, nQBHASK100::tStatus2& status) override
    {
        change(status, [&](nQBTEV100::iRuntimeSpecificationChangeList& changes) {
            changes.addPrimitive(settings, supervisorClassName, environment, status);
        });
        supervisors.push_back(supervisorClassName);
    }

    void uncommitPrimitive(uint32_t& id, const nQBTEV100::tEnvironmentID& environment,
                           nQBHASK100::tStatus2& status) override
    {
        change(status, [&](nQBTEV100::iRuntimeSpecificationChangeList& changes) {
            changes.removePrimitive(id, environment, status);
        });
    }

    void updatePrimitive(const nQBTEV100::iPrimitiveSettings& settings, const nQBTEV100::tEnvironmentID& environment,
                         uint32_t flags, nQBHASK100::tStatus2& status) override
    {
        change(status, [&](nQBTEV100::iRuntimeSpecificationChangeList& changes) {
            changes.updatePrimitive(settings, environment, flags, status);
        });
    }

    /// The supervisor class named at each commit, in order.
    std::vector<std::string> supervisors;

private:
    template <class tChange>
    void change(nQBHASK100::tStatus2& status, tChange&& make)
    {
        if (status.isError())
            return;
        nQBTEV100::iRuntimeSpecificationChangeList* changes =
            nQBTEV100::tRuntimeSpecificationChangeListFactory::createChangeList(status);
        if (changes) {
            make(*changes);
            runtime_.applyChangeList(*changes, status);
        }
        nQBTEV100::tRuntimeSpecificationChangeListFactory::destroyChangeList(changes, status);
    }

    nQBTEV110::iRuntime& runtime_;
    uint32_t id_ = nQBTEV100::kNoPrimitiveID;
};

} // namespace nTest
