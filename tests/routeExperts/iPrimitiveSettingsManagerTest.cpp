// The class-ID casts of the primitive-settings manager interfaces: how a specifier finds out whether the caller's
// manager also describes its requests.

#include "qbskw/primitiveSettingsManager.h"

#include <gmock/gmock.h>

namespace nQBSKW220 {
namespace {

using nQBHASK100::tStatus2;
using nQBLYX100::classCast;

// Implements the plain interface and nothing more. The bodies are inert because the tests look
// only at what the casts return.
class tPlainManager : public iPrimitiveSettingsManager
{
public:
    uint32_t isRemote(tStatus2&) override { return 0; }
    void getHostName(std::u16string&, tStatus2&) override {}
    uint32_t getRuntimePrimitiveID(tStatus2&) override { return 1; }
    void commitPrimitive(const nQBTEV100::iPrimitiveSettings&, const std::string&, const nQBTEV100::tEnvironmentID&,
                         tStatus2&) override
    {}
    void uncommitPrimitive(uint32_t&, const nQBTEV100::tEnvironmentID&, tStatus2&) override {}
    void updatePrimitive(const nQBTEV100::iPrimitiveSettings&, const nQBTEV100::tEnvironmentID&, uint32_t,
                         tStatus2&) override
    {}
};

/// Derives from something else first, so that its interface does not stand at the object's own address.
struct tOtherBase
{
    // The virtual destructor and the data member give this base a size of its own, so in the usual
    // object layouts the interface that follows it starts at a non-zero offset.
    virtual ~tOtherBase() = default;
    int padding = 0;
};

// The order of the bases matters: with the interface first, its address would equal the object's,
// and a cast that forgot to adjust the pointer would still pass.
class tDescriptiveManager : public tOtherBase, public iDescriptivePrimitiveSettingsManager
{
public:
    uint32_t isRemote(tStatus2&) override { return 0; }
    void getHostName(std::u16string&, tStatus2&) override {}
    uint32_t getRuntimePrimitiveID(tStatus2&) override { return 1; }
    void commitPrimitive(const nQBTEV100::iPrimitiveSettings&, const std::string&, const nQBTEV100::tEnvironmentID&,
                         tStatus2&) override
    {}
    void uncommitPrimitive(uint32_t&, const nQBTEV100::tEnvironmentID&, tStatus2&) override {}
    void updatePrimitive(const nQBTEV100::iPrimitiveSettings&, const nQBTEV100::tEnvironmentID&, uint32_t,
                         tStatus2&) override
    {}
    int32_t getDescriptiveID(tStatus2&) override { return 5; }
    void getDescriptiveName(std::u16string& name, tStatus2&) override { name = u"five"; }
};

TEST(PrimitiveSettingsManager, aPlainManagerAnswersOnlyItsOwnInterface)
{
    tPlainManager manager;
    iPrimitiveSettingsManager* base = &manager;
    EXPECT_EQ(classCast<iPrimitiveSettingsManager>(base), base);
    // An interface that the object lacks gives a null pointer, which is how a caller learns that
    // requests are not described.
    EXPECT_EQ(classCast<iDescriptivePrimitiveSettingsManager>(base), nullptr);
    // The casts are repeated on a const pointer, since a const manager must get the same answer.
    const iPrimitiveSettingsManager* constBase = base;
    EXPECT_EQ(classCast<iDescriptivePrimitiveSettingsManager>(constBase), nullptr);
    EXPECT_EQ(classCast<nQBLYX100::tObject>(base), nullptr);

    tStatus2 status;
    base->reserved(status); // the slot that the library never calls does nothing
    EXPECT_EQ(status.code(), 0);
}

TEST(PrimitiveSettingsManager, aDescriptiveManagerIsFoundThroughEitherInterface)
{
    tDescriptiveManager manager;
    // This conversion already moves the pointer past tOtherBase, so the class-ID cast starts from
    // an address inside the object.
    iPrimitiveSettingsManager* base = &manager;
    iDescriptivePrimitiveSettingsManager* descriptive = classCast<iDescriptivePrimitiveSettingsManager>(base);
    // The compiler's own conversion supplies the expected address. The check is fatal because the
    // pointer is used below.
    ASSERT_EQ(descriptive, static_cast<iDescriptivePrimitiveSettingsManager*>(&manager));
    // The way back must also work, from the descriptive interface to the plain one it derives
    // from.
    EXPECT_EQ(classCast<iPrimitiveSettingsManager>(descriptive), base);

    const iPrimitiveSettingsManager* constBase = base;
    EXPECT_EQ(classCast<iDescriptivePrimitiveSettingsManager>(constBase), descriptive);
    tStatus2 status;
    // Calling through the pointer shows that it reaches the right virtual table: 5 comes from this
    // class's override.
    EXPECT_EQ(descriptive->getDescriptiveID(status), 5);
}

} // namespace
} // namespace nQBSKW220
